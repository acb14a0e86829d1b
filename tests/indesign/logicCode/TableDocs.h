#pragma once
// Stand-in documents with tables in text frames for the host layer's table tests: stories
// threaded through frames of 100 pt height (six lines of the default text, four default rows),
// tables anchored in them, cell text written by the story's own commands.
#include <gtest/gtest.h>

#include <string>

#include "TextFrameDocs.h"
#include "host/TableLayout.h"

namespace tabledocs {

using namespace host;

class TableDocTest : public textdocs::TextFrameDocTest {
protected:
    // A frame 300 x 100 at the spread position; the spline.
    UID frameAt(double left, double top, UID parent = kInvalidUID)
    {
        return textFrame({left, top, left + 300, top + 100}, 1, parent);
    }
    // Two threaded frames one above the other (the second at secondLeft); `lines` paragraphs of text before the table
    // anchored at the story's end (six lines fill the first frame).
    UID threadedTable(int lines, int32_t rows, int32_t cols, UID secondParent = kInvalidUID, double secondLeft = 50)
    {
        first = frameAt(50, 50);
        second = frameAt(secondLeft, 300, secondParent);
        story = storyOf(first);
        link(first, second);
        std::u16string text;
        for (int i = 0; i < lines; ++i)
            text += u"line\r";
        if (!text.empty())
            insert(story, 0, text);
        return table(story, length(story) - 1, rows, cols);
    }
    // Writes the text at the start of the cell's text.
    void cellText(UID tableUID, GridAddress cell, const std::u16string& text)
    {
        const std::optional<CellThread> thread = db->query<TableTextContainer>(tableUID)->GetCellThread(cell);
        ASSERT_TRUE(thread);
        insert(story, thread->start, text);
        compose(story);
    }
    std::vector<TableLayoutPart> parts(UID tableUID) const { return db->query<TableLayout>(tableUID)->GetParts(); }
    UIDRef frameOfPart(UID tableUID, size_t i) const { return parts(tableUID).at(i).frameRef; }
    static PMRect board(const TableLayoutPart& part) { return part.transform.transform(part.frameBounds); }

    UID first = kInvalidUID, second = kInvalidUID, story = kInvalidUID;
};

} // namespace tabledocs
