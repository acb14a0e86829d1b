#pragma once
// The path of a node in a tree: the child positions from the root down, the empty path being
// the root. Paths order element by element, the shorter first (depth-first pre-order).
#include <cstdint>
#include <vector>

using goxIntPath = std::vector<int32_t>;
