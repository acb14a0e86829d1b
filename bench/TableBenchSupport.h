#pragma once
// What the table benchmarks stand on: the table doubles over one story shown in a text frame, and
// server tables of plain text cells.
#include <functional>
#include <memory>
#include <string>

#include "goxPageItemTable.h"
#include "support/TableHelperDouble.h"

namespace kovabench {

// The table doubles over one story shown in a text frame of 300 by 4,000 points.
struct TableStory {
    kovatest::FrameStore store;
    kovatest::StoryFactoryDouble factory{store};
    kovatest::Tables tables{store};
    std::shared_ptr<kovatest::Story> story = std::make_shared<kovatest::Story>();
    kovatest::Frame& frame = tables.addText(story, 0, 0, 0, 300, 4000);
};

// A table of `rows` rows and `columns` columns of the width (points; 0 leaves it to be worked out),
// row r as high as rowHeight(r) points; the cell in row r and column c holds "cell r/c".
inline goxTable textTable(int rows, int columns, double columnWidth, const std::function<double(int)>& rowHeight)
{
    goxTable table;
    for (int c = 0; c < columns; ++c) {
        goxTable::Column column;
        column.fWidth = {3, columnWidth, false};
        table.fColumns.push_back(column);
    }
    for (int r = 0; r < rows; ++r) {
        goxTable::Row row;
        row.fHeight = {3, rowHeight(r), false};
        for (int c = 0; c < columns; ++c) {
            goxTable::Row::Cell cell;
            cell.fContent = L"cell " + std::to_wstring(r) + L"/" + std::to_wstring(c);
            row.fCells.push_back(cell);
        }
        table.fRows.push_back(row);
    }
    return table;
}

}  // namespace kovabench
