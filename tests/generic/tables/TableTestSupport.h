#pragma once
// What the table tests share: builders of table tags, references, cells and server tables, a
// fixture with a host table placed in a text frame, and fixtures over the table doubles with the
// sample server logged in (the retrieval caches emptied
// around each test), one of them with the server's "SizeChart" of P101 as the host table on a
// left-hand page of two columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "goxObjectRetrievalInterface.h"
#include "goxPageItemTable.h"
#include "support/SampleLogin.h"
#include "support/TableHelperDouble.h"

namespace tabletest {

using Cell = goxTable::Row::Cell;
using Rows = std::vector<std::vector<Cell>>;

// A table tag of the keys.
inline goxXMLElement tag(const std::wstring& keys)
{
    goxXMLElement element;
    element.setString(L"<KOVATABLE " + keys + L"/>");
    return element;
}

inline goxAttribID attr(const std::wstring& id)
{
    return goxAttribID(id, 0, goxTransformation::ID());
}

// A reference to an attribute of an object (none when the object is empty).
inline goxReference reference(const std::wstring& attribute, const std::wstring& object = L"P100", int32_t type = 0)
{
    goxReference r;
    r.refType = type;
    r.attribute = attr(attribute);
    if (!object.empty())
        r.object = goxKOVAObjectRef(object, L"Product");
    return r;
}

inline Cell cell(const std::wstring& content, const std::vector<goxReference>& references = {}, bool typed = true)
{
    Cell c;
    c.fContent = content;
    c.fReferences = references;
    c.fTypedReferences = typed;
    return c;
}

// A server table of the type, one row per vector of cells.
inline goxTable table(const Rows& rows, const std::wstring& type = L"TechSpecs")
{
    goxTable t;
    t.fTableType = attr(type);
    for (const auto& cells : rows) {
        goxTable::Row row;
        row.fCells = cells;
        t.fRows.push_back(row);
    }
    return t;
}

// A text frame over a story of the table doubles, and a host table placed in it.
class PlacedTableTest : public ::testing::Test {
protected:
    // Places a host table of the tag's keys whose cells hold the rows, one vector per row: its
    // part, in the text frame.
    kovatest::Frame& place(const Rows& rows, const std::wstring& keys)
    {
        host = tables.addTable(tag(keys), story);
        host->setRows(std::vector<double>(rows.size(), 7.0));
        for (size_t r = 0; r < rows.size(); ++r) {
            host->cells[r].resize(rows[r].size());
            for (size_t c = 0; c < rows[r].size(); ++c)
                host->cells[r][c].content = rows[r][c];
        }
        part = &tables.addPart(host, text, 10, 20, 110, 220);
        return *part;
    }
    // What reached each cell, "r/c call", in walk order.
    std::vector<std::string> cellCalls() const
    {
        std::vector<std::string> out;
        for (size_t r = 0; r < host->cells.size(); ++r)
            for (size_t c = 0; c < host->cells[r].size(); ++c)
                for (const std::string& call : host->cells[r][c].story->calls)
                    out.push_back(std::to_string(r) + "/" + std::to_string(c) + " " + call);
        return out;
    }

    kovatest::FrameStore store;
    kovatest::StoryFactoryDouble factory{store};
    kovatest::Tables tables{store};
    std::shared_ptr<kovatest::Story> story = std::make_shared<kovatest::Story>();
    kovatest::Frame& text = tables.addText(story, 0, 0, 0, 300, 400);
    std::shared_ptr<kovatest::TableHost> host;
    kovatest::Frame* part = nullptr;
};

// Table doubles over one story, with the sample server logged in.
class TablesOnSampleServer : public kovatest::SampleLoginTest {
protected:
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        startAndLogin();
    }
    void TearDown() override { goxObjectRetrievalInterface::it()->clearPrefetchCache(false); }

    kovatest::FrameStore store;
    kovatest::StoryFactoryDouble factory{store};
    kovatest::Tables tables{store};
    std::shared_ptr<kovatest::Story> story = std::make_shared<kovatest::Story>();
};

// The server's "SizeChart" of P101 as the story's host table, on a left-hand page of two columns
// of 720 points (254 mm), the second starting at 110.
class SizeChartOnSampleServer : public TablesOnSampleServer {
protected:
    void SetUp() override
    {
        TablesOnSampleServer::SetUp();
        goxPagePlaceData page;
        page.fLeftPage = true;
        page.fColumns = {goxColumnData(0, 100, 0, 720), goxColumnData(110, 210, 0, 720)};
        store.document->pages = {page};
        goxXMLElement element;
        element.setString(L"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\"/>");
        host = tables.addTable(element, story);
    }

    std::shared_ptr<kovatest::TableHost> host;
};

}  // namespace tabletest
