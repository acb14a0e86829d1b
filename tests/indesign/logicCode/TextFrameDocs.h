#pragma once
// Stand-in documents with text frames for the host layer's text and walk tests: text frames made
// by the host's own commands on a new document's page, their stories filled, threaded, given
// tables, inline frames and reference tag elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "host/HostText.h"
#include "host/LayoutUtils.h"
#include "host/Structure.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/XMLReference.h"

namespace textdocs {

using namespace host;

class TextFrameDocTest : public frametest::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        db = newDocument();
        layer = spreadLayer(*db, 0);
    }
    // A text frame of the columns on "Layer 1" (spread coordinates); the spline.
    UID textFrame(const PMRect& bounds, int32_t columns = 1, UID parent = kInvalidUID)
    {
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, parent == kInvalidUID ? layer : parent), bounds, columns);
        EXPECT_NE(spline, kInvalidUID) << HostText::toUTF8(session.GetGlobalErrorString());
        return spline;
    }
    UID storyOf(UID spline) const { return TextFrames::storyOf(*db, spline); }
    UID multiColumn(UID spline) const { return TextFrames::textFrameOf(*db, spline); }
    void link(UID from, UID to) { ASSERT_EQ(TextFrames::Link(*db, multiColumn(from), multiColumn(to)), kSuccess); }
    void insert(UID story, int32_t at, const std::u16string& s)
    {
        auto command = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), at, s);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess) << HostText::toUTF8(session.GetGlobalErrorString());
    }
    int32_t length(UID story) const { return db->query<TextModel>(story)->TotalLength(); }
    void compose(UID story) { db->query<FrameListComposer>(story)->RecomposeThruLastFrame(); }
    // An empty table of rows x cols anchored at the index; the table model.
    UID table(UID story, int32_t at, int32_t rows, int32_t cols)
    {
        EXPECT_EQ(QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), at, rows, cols, 0, 0, 0, 0), kSuccess);
        compose(story);
        return QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), at).GetUID();
    }
    // A frame anchored at the U+FFFC at the index (a text frame when text is set); the frame.
    UID inlineFrame(UID story, int32_t at, double width, double height, bool text)
    {
        UID frame = kInvalidUID;
        if (text) {
            frame = textFrame({0, 0, width, height});
            // Anchored frames have no parent of their own.
            change([&] {
                auto& children = db->modify<Hierarchy>(layer)->children;
                children.erase(std::find(children.begin(), children.end(), frame));
                db->modify<Hierarchy>(frame)->parent = kInvalidUID;
            });
        } else {
            frame = QueryUtils<PathUtils>()->CreateRectangleSpline(UIDRef(db, kInvalidUID), {0, 0, width, height}).GetUID();
        }
        EXPECT_NE(TextFrames::MakeInline(*db, story, at, frame), kInvalidUID)
            << HostText::toUTF8(session.GetGlobalErrorString());
        compose(story);
        return frame;
    }
    // A "KOVAREF" (or other) element over [start, end) of the story, under the story's element.
    UID element(UID story, int32_t start, int32_t end, const std::u16string& tag = u"KOVAREF")
    {
        XMLReference made;
        EXPECT_EQ(QueryUtils<XMLElementCommands>()->CreateElement(tag, kInvalidUID, UIDRef(db, story), start, end,
                                                                  kInvalidXMLReference, true, 0, &made),
                  kSuccess)
            << HostText::toUTF8(session.GetGlobalErrorString());
        compose(story);
        return made.GetUID();
    }

    Database* db = nullptr;
    UID layer = kInvalidUID;
};

} // namespace textdocs
