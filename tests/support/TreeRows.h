#pragma once
// Finding a tree view's row by the name it shows, as a user reads the tree.
#include <string>
#include <vector>

#include "host/ui/TreeView.h"

namespace kovatest {

// The index of the first row whose first text is the name (or, with `prefix`, starts with it); -1
// when none is.
inline int32_t rowNamed(const host::ui::TreeViewMgr& tree, const std::u16string& name, bool prefix = false)
{
    const std::vector<host::ui::TreeRow> rows = tree.rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].texts.empty())
            continue;
        const std::u16string& text = rows[i].texts.front();
        if (prefix ? text.starts_with(name) : text == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace kovatest
