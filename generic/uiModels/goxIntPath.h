#pragma once
// The path of a node in a tree: the child positions from the root down, the empty path being
// the root. Every tree model of the UI keys its nodes by such paths. Paths order element by
// element, the shorter first (depth-first pre-order: (), (0), (0, 0), (0, 1), (1), ...).
//
// The models' paths are short (a branch, a group, an attribute and perhaps one more level), so a
// path of up to kInline indexes keeps them in the object itself: a map keyed by paths then holds
// each key inside its own entry, and the paths made for each lookup (a parent, a child) cost no
// allocation. Longer paths move their indexes to the heap.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class goxIntPath {
public:
    using const_iterator = const int32_t*;

    goxIntPath() = default;
    goxIntPath(std::initializer_list<int32_t> indexes) : goxIntPath(indexes.begin(), indexes.end()) {}
    goxIntPath(const_iterator first, const_iterator last);
    goxIntPath(const goxIntPath& other) : goxIntPath(other.begin(), other.end()) {}
    goxIntPath(goxIntPath&& other) noexcept;
    goxIntPath& operator=(const goxIntPath& other);
    goxIntPath& operator=(goxIntPath&& other) noexcept;
    ~goxIntPath()
    {
        if (onHeap())
            delete[] fHeap;
    }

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
    size_t size() const { return fSize; }
    bool empty() const { return fSize == 0; }
    int32_t operator[](size_t depth) const { return data()[depth]; }
    int32_t& operator[](size_t depth) { return data()[depth]; }
    int32_t back() const { return data()[fSize - 1]; }
    void push_back(int32_t index);
    void pop_back() { --fSize; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + fSize; }

    friend bool operator==(const goxIntPath& a, const goxIntPath& b);
    bool operator<(const goxIntPath& other) const { return compare(other) < 0; }

private:
    static constexpr uint32_t kInline = 4;

    bool onHeap() const { return fCapacity > kInline; }
    int32_t* data() { return onHeap() ? fHeap : fInline; }
    const int32_t* data() const { return onHeap() ? fHeap : fInline; }
    // Room for at least `capacity` indexes, the present ones kept.
    void reserve(uint32_t capacity);

    uint32_t fSize = 0;
    // kInline while the indexes are held in place, the heap block's length once they are not.
    uint32_t fCapacity = kInline;
    union {
        int32_t fInline[kInline];
        int32_t* fHeap;
    };
};
