/*
 * Stores a sequence of indexes either inside the object or in a heap block it owns, with fCapacity
 * alone telling which member of the union is in use. Allocation happens only in reserve, so code
 * that adds indexes calls it first, then writes through data() and sets fSize. Moves hand the heap
 * block over instead of copying it.
 */
#include "goxIntPath.h"

#include <algorithm>

goxIntPath::goxIntPath(const_iterator first, const_iterator last)
{
    const auto count = static_cast<uint32_t>(last - first);
    reserve(count);
    std::copy(first, last, data());
    fSize = count;
}

goxIntPath::goxIntPath(goxIntPath&& other) noexcept : fSize(other.fSize), fCapacity(other.fCapacity)
{
    if (other.onHeap()) {
        fHeap = other.fHeap;
        // Puts the source back in place, so its destructor does not free the block taken over.
        other.fCapacity = kInline;
    } else {
        std::copy(other.fInline, other.fInline + fSize, fInline);
    }
    other.fSize = 0;
}

goxIntPath& goxIntPath::operator=(const goxIntPath& other)
{
    // Without this test, reserve and copy would work on the path's own indexes.
    if (this != &other) {
        reserve(other.fSize);
        std::copy(other.begin(), other.end(), data());
        fSize = other.fSize;
    }
    return *this;
}

goxIntPath& goxIntPath::operator=(goxIntPath&& other) noexcept
{
    if (this == &other)
        return *this;
    if (other.onHeap()) {
        if (onHeap())
            delete[] fHeap;
        fHeap = other.fHeap;
        fCapacity = other.fCapacity;
        other.fCapacity = kInline;
    } else {
        // Held in place: copied into whatever room this path has (at least kInline).
        std::copy(other.fInline, other.fInline + other.fSize, data());
    }
    fSize = other.fSize;
    other.fSize = 0;
    return *this;
}

void goxIntPath::reserve(uint32_t capacity)
{
    if (capacity <= fCapacity)
        return;
    // At least doubles, so repeated push_back calls seldom allocate: the fifth index takes the
    // room from 4 to 8.
    const uint32_t grown = std::max(capacity, 2 * fCapacity);
    auto* block = new int32_t[grown];
    std::copy(begin(), end(), block);
    if (onHeap())
        delete[] fHeap;
    // Overwrites the in-place indexes, which share this storage, so the copy has to come first.
    fHeap = block;
    fCapacity = grown;
}

void goxIntPath::push_back(int32_t index)
{
    reserve(fSize + 1);
    data()[fSize++] = index;
}

bool operator==(const goxIntPath& a, const goxIntPath& b)
{
    // The size test comes first because std::equal reads as many elements of b as a has.
    return a.fSize == b.fSize && std::equal(a.begin(), a.end(), b.begin());
}

int goxIntPath::comparePaths(const goxIntPath& other) const
{
    const size_t common = std::min(size(), other.size());
    const int32_t* mine = data();
    const int32_t* theirs = other.data();
    for (size_t i = 0; i < common; ++i) {
        if (mine[i] < theirs[i])
            return -1;
        if (mine[i] > theirs[i])
            return 1;
    }
    return 0;
}

int goxIntPath::compare(const goxIntPath& other) const
{
    if (const int byIndexes = comparePaths(other))
        return byIndexes;
    // One path is the start of the other here: (0) sorts before (0, 1).
    if (size() == other.size())
        return 0;
    return size() < other.size() ? -1 : 1;
}

goxIntPath goxIntPath::getParent() const
{
    return empty() ? goxIntPath() : goxIntPath(begin(), end() - 1);
}

goxIntPath goxIntPath::getChild(int32_t index) const
{
    goxIntPath child;
    // Makes room for the extra index up front, so a child needs at most one allocation.
    child.reserve(fSize + 1);
    std::copy(begin(), end(), child.data());
    child.data()[fSize] = index;
    child.fSize = fSize + 1;
    return child;
}

std::string goxIntPath::toString() const
{
    std::string text;
    for (size_t i = 0; i < size(); ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(data()[i]);
    }
    return text;
}
