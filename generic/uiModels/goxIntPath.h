#pragma once
// The path of a node in a tree: the child positions from the root down, the empty path being
// the root. Every tree model of the UI keys its nodes by such paths. Paths order element by
// element, the shorter first (depth-first pre-order: (), (0), (0, 0), (0, 1), (1), ...).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class goxIntPath {
public:
    using const_iterator = std::vector<int32_t>::const_iterator;

    goxIntPath() = default;
    goxIntPath(std::initializer_list<int32_t> indexes) : fPath(indexes) {}
    goxIntPath(const_iterator first, const_iterator last) : fPath(first, last) {}

    // -1 or 1 at the first differing index of the common prefix (signed comparison); 0 when the
    // common prefix is equal, also when either path is empty.
    int comparePaths(const goxIntPath& other) const;
    // comparePaths, then the shorter path first.
    int compare(const goxIntPath& other) const;
    // Without the last index; the root's parent is the root.
    goxIntPath getParent() const;
    // With the index appended.
    goxIntPath getChild(int32_t index) const;
    // The indexes in decimal separated by ", "; the root gives the empty string.
    std::string toString() const;

    // The sequence itself.
    size_t size() const { return fPath.size(); }
    bool empty() const { return fPath.empty(); }
    int32_t operator[](size_t depth) const { return fPath[depth]; }
    int32_t& operator[](size_t depth) { return fPath[depth]; }
    int32_t back() const { return fPath.back(); }
    void push_back(int32_t index) { fPath.push_back(index); }
    void pop_back() { fPath.pop_back(); }
    const_iterator begin() const { return fPath.begin(); }
    const_iterator end() const { return fPath.end(); }

    friend bool operator==(const goxIntPath&, const goxIntPath&) = default;
    bool operator<(const goxIntPath& other) const { return compare(other) < 0; }

private:
    std::vector<int32_t> fPath;
};
