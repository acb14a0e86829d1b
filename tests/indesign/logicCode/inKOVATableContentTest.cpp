// What a table model that carries the table content interface is told while a server table is
// built into it fragment by fragment: the start once, each cell with its server values, and the
// completion once the last fragment is in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IinKOVATableContent.h"
#include "TableDocs.h"
#include "goxPageItemTable.h"
#include "host/ClassRegistry.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextHelper.h"

namespace inKOVATableContentTest {

using namespace tabledocs;

// The calls the content interface received, one line each.
std::vector<std::string>* gTableContentCalls = nullptr;

std::string narrow(const host::WideString& text)
{
    std::string out;
    for (char16_t c : text.units())
        out += static_cast<char>(c);
    return out;
}

// A component of the stand-in table model implementing the interface: it writes down its calls
// while a test listens, and does nothing otherwise.
class RecordingTableContent : public host::ComponentOf<RecordingTableContent, IinKOVATableContent::kIID>,
                              public IinKOVATableContent {
public:
    void buildingStarts() const override { note("start"); }
    void cellContent(const host::GridAddress& cell, const host::WideString& text, int32_t rowSpan, int32_t colSpan,
                     const host::WideString& textStyle, const host::WideString& background,
                     const host::WideString& ruleAbove, const host::WideString& ruleBelow,
                     const host::WideString& ruleLeft, const host::WideString& ruleRight, int32_t vJust,
                     bool containsAssets, const host::WideString& processingFlags, int32_t rotation,
                     int32_t storyDirection) const override
    {
        note("cell " + std::to_string(cell.row) + "," + std::to_string(cell.col) + " '" + narrow(text) + "' span " +
             std::to_string(rowSpan) + "x" + std::to_string(colSpan) + " TS '" + narrow(textStyle) + "' BG '" +
             narrow(background) + "' rules '" + narrow(ruleAbove) + "' '" + narrow(ruleBelow) + "' '" +
             narrow(ruleLeft) + "' '" + narrow(ruleRight) + "' VJ " + std::to_string(vJust) + " assets " +
             std::to_string(containsAssets) + " PF '" + narrow(processingFlags) + "' RO " + std::to_string(rotation) +
             " SD " + std::to_string(storyDirection));
    }
    void buildingComplete() const override { note("complete"); }

private:
    static void note(const std::string& call)
    {
        if (gTableContentCalls)
            gTableContentCalls->push_back(call);
    }
};

goxTable tableValue(size_t rows)
{
    goxTable t;
    t.fColumns.resize(2);
    for (goxTable::Column& c : t.fColumns)
        c.fWidth = {3, 60, false};
    for (size_t r = 0; r < rows; ++r) {
        goxTable::Row row;
        row.fHeight = {3, 20, false};
        for (size_t c = 0; c < 2; ++c) {
            goxTable::Row::Cell cell;
            cell.fContent = std::to_wstring(r) + L"." + std::to_wstring(c);
            row.fCells.push_back(cell);
        }
        t.fRows.push_back(row);
    }
    return t;
}

class TableContentTest : public TableDocTest {
protected:
    void SetUp() override
    {
        TableDocTest::SetUp();
        // Table models made from now on carry the recording component (for the whole process:
        // the registry cannot drop it again; it records only while a test listens).
        static const bool registered = [] {
            host::Session& session = host::Session::current();
            host::InterfaceInfo info;
            info.iid = IinKOVATableContent::kIID;
            info.name = "inKOVATableContentRecorder";
            info.make = [] { return std::make_unique<RecordingTableContent>(); };
            return session.registry().registerInterface(info) &&
                   session.addInterfaces(host::kTableModelBoss, {IinKOVATableContent::kIID});
        }();
        ASSERT_TRUE(registered);
        gTableContentCalls = &calls;
    }
    void TearDown() override
    {
        gTableContentCalls = nullptr;
        TableDocTest::TearDown();
    }

    std::vector<std::string> calls;
};

TEST_F(TableContentTest, TheContentInterfaceHearsTheStartEachCellAndTheCompletion)
{
    const UID frame = textFrame({36, 36, 576, 400});
    insert(storyOf(frame), 0, u"ab");
    goxTable value = tableValue(3);
    goxTable::Row::Cell& styled = value.fRows[1].fCells[1];
    styled.fTextStyle = L"Body";
    styled.fBackgroundColour = L"Grey";
    styled.fRuleAbove = L"Thick";
    styled.fRuleRight = L"Thin";
    styled.fVJust = 1;
    goxXMLElement tag;
    tag.setString(L"<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"Specs\"/>");
    inKOVAPageItemTextHelper helper(UIDRef(db, frame));

    // The first fragment: two rows, more to come.
    std::unique_ptr<goxPageItemTable> part = helper.insertTableFragment(value, tag, 1, 2, false, 1);
    ASSERT_NE(part, nullptr);
    const UID model = dynamic_cast<const inKOVAPageItemTableHelper*>(part->getTableHelper())->getModelUIDRef().GetUID();
    ASSERT_NE(IinKOVATableContent::query(UIDRef(db, model)), nullptr);
    auto cell = [&](int r, int c, const std::string& rest = "") {
        return "cell " + std::to_string(r) + "," + std::to_string(c) + " '" + std::to_string(r) + "." +
               std::to_string(c) + "' span 1x1 " +
               (rest.empty() ? "TS '' BG '' rules '' '' '' '' VJ -1 assets 0 PF '' RO 0 SD 0" : rest);
    };
    EXPECT_EQ(calls, (std::vector<std::string>{"start", cell(0, 0), cell(0, 1), cell(1, 0),
                                               cell(1, 1, "TS 'Body' BG 'Grey' rules 'Thick' '' '' 'Thin' VJ 1 assets 0 "
                                                          "PF '' RO 0 SD 0")}));

    // The last fragment completes the table.
    calls.clear();
    part->addToTableFragment(value, tag, 2, 3, true);
    EXPECT_EQ(calls, (std::vector<std::string>{cell(2, 0), cell(2, 1), "complete"}));
}

} // namespace inKOVATableContentTest
