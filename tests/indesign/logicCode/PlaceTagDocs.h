#pragma once
// Stand-in documents for the place tag tests: text frames, graphic frames and groups on a new
// document's page, placements marked on them through the document adaptor, and the place tag
// elements read back from the document's structure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TextFrameDocs.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageItem.h"
#include "goxPlaceData.h"
#include "host/LayoutCommands.h"
#include "host/Structure.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"

namespace placetags {

using namespace host;

class PlaceTagTest : public textdocs::TextFrameDocTest {
protected:
    void SetUp() override
    {
        TextFrameDocTest::SetUp();
        doc = std::make_unique<inKOVADocumentHelper>(db->GetRootRef());
    }
    // A request for the object (type "10"), with a plan when given, in a section when given.
    static goxPlaceData request(const std::wstring& object, const std::wstring& plan = L"",
                                const std::wstring& section = L"")
    {
        goxPlaceData data;
        data.appendItem(goxKOVAObjectRef(object, L"10"));
        if (!plan.empty())
            data.plan = goxKOVAObjectRef(plan, L"Planned Page");
        data.sectionObjectID = section;
        return data;
    }
    // Generic page items of the frames; owned by the test.
    std::vector<goxPageItem*> items(const std::vector<UID>& frames)
    {
        std::vector<goxPageItem*> made;
        for (UID frame : frames) {
            owned.push_back(inKOVALogicUtils::createPageItem(UIDRef(db, frame)));
            EXPECT_NE(owned.back(), nullptr) << "frame " << frame;
            made.push_back(owned.back().get());
        }
        return made;
    }
    void mark(const goxPlaceData& data, const std::vector<UID>& frames)
    {
        std::vector<goxPageItem*> list = items(frames);
        doc->markPlacedItems(data, list, {});
    }
    // A text frame on the page with its story filled.
    UID filledFrame(const PMRect& bounds, const std::u16string& text = u"Text")
    {
        const UID frame = textFrame(bounds);
        insert(storyOf(frame), 0, text);
        return frame;
    }
    const XMLElement* root() const { return QueryUtils<XMLUtils>()->QueryRootElement(db).Instantiate(); }
    // The root's children tagged "KOVAPLACE", in order.
    std::vector<const XMLElement*> placeElements() const
    {
        std::vector<const XMLElement*> found;
        for (int32_t i = 0; i < root()->GetChildCount(); ++i) {
            const XMLElement* e = root()->GetNthChild(i).Instantiate();
            if (e->GetTagString() == u"KOVAPLACE")
                found.push_back(e);
        }
        return found;
    }
    static goxKOVAPlaceDataHolder holderOf(const XMLElement* element)
    {
        return goxKOVAPlaceDataHolder(inKOVALogicUtils::makeElement(*element));
    }
    // The members' contents, in member order.
    static std::vector<UID> members(const XMLElement* element)
    {
        std::vector<UID> contents;
        for (int32_t i = 0; i < element->GetChildCount(); ++i)
            contents.push_back(element->GetNthChild(i).Instantiate()->GetContentItem());
        return contents;
    }
    bool exists(UID uid) const { return db->GetClass(uid) != kInvalidClass; }
    // A spread of that many pages after the last.
    void addSpread(int32_t count)
    {
        auto command = CmdUtils::CreateCommand(kNewSpreadCmdBoss);
        command->query<NewSpreadCmdData>()->Set(db->GetRootRef(), 1, -1, 0, count, 0, 0, 0, kPMPageSizeNeighbor);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    // The frames' page item data with these applied versions.
    void withVersions(UID frame, std::initializer_list<const wchar_t*> versions)
    {
        goxKOVAPageItemDataHolder data = inKOVAPageItemHelper(UIDRef(db, frame)).getKOVAPageItemData();
        for (const wchar_t* v : versions)
            data.appliedVersions.insert(v);
        inKOVAPageItemHelper(UIDRef(db, frame)).setKOVAPageItemData(data);
    }

    std::unique_ptr<inKOVADocumentHelper> doc;
    std::vector<std::unique_ptr<goxPageItem>> owned;
};

} // namespace placetags
