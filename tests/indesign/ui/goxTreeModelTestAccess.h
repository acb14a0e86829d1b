#pragma once
// The tests' way to empty the whole structure tree model, nodes beyond their parents' counts
// included, so that a test starts from an empty model whatever ran before it.
#include <cstddef>

#include "goxTreeModel.h"

class goxTreeModelTestAccess {
public:
    static void clear() { goxTreeModel::it().nodes.clear(); }
    static size_t size() { return goxTreeModel::it().nodes.size(); }
};
