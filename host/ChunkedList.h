#pragma once
// A sequence kept in chunks that copies share. Copying the list copies the chunk pointers and two
// small tables of chunk starts; a change builds new chunks only for the few it touches, so the
// journal's copy of a long story before an edit stays cheap and the edit costs the same wherever
// the story is long. Each item has a weight (a run's length, one for an anchor character) and the
// weight before each chunk is kept too, so items are found by index or by weight with a binary
// search over the chunks and a walk through one chunk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace host {

template <class T, class Weight, size_t kChunk>
class ChunkedList {
public:
    using value_type = T;

    ChunkedList() = default;
    ChunkedList(std::initializer_list<T> items) { replace(0, 0, items.begin(), items.size()); }
    template <class It>
    ChunkedList(It first, It last)
    {
        const std::vector<T> items(first, last);
        replace(0, 0, items.data(), items.size());
    }

    size_t size() const { return fStarts.back(); }
    bool empty() const { return size() == 0; }
    int64_t totalWeight() const { return fWeights.back(); }

    const T& operator[](size_t i) const
    {
        const size_t c = chunkOf(i);
        return fChunks[c]->items[i - fStarts[c]];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }

    // The weight of the items before an index.
    int64_t weightBefore(size_t index) const
    {
        if (index >= size())
            return totalWeight();
        const size_t c = chunkOf(index);
        int64_t weight = fWeights[c];
        const std::vector<T>& items = fChunks[c]->items;
        for (size_t k = 0; k < index - fStarts[c]; ++k)
            weight += Weight()(items[k]);
        return weight;
    }

    // The item whose weight holds a position, with the weight before it: the last item for a
    // position past the end; {0, 0} when empty. For lists whose items all weigh something.
    std::pair<size_t, int64_t> findWeight(int64_t position) const
    {
        if (fChunks.empty())
            return {0, 0};
        auto it = std::upper_bound(fWeights.begin(), fWeights.end() - 1, position);
        const size_t c = it == fWeights.begin() ? 0 : static_cast<size_t>(it - fWeights.begin()) - 1;
        int64_t before = fWeights[c];
        const std::vector<T>& items = fChunks[c]->items;
        for (size_t k = 0; k < items.size(); ++k) {
            const int64_t weight = Weight()(items[k]);
            if (position < before + weight || (c + 1 == fChunks.size() && k + 1 == items.size()))
                return {fStarts[c] + k, before};
            before += weight;
        }
        return {fStarts[c + 1], before};  // not reached while every item weighs something
    }

    // Replaces `length` items at `position` by `n` others (positions and lengths are clamped).
    void replace(size_t position, size_t length, const T* items, size_t n)
    {
        position = std::min(position, size());
        length = std::min(length, size() - position);
        size_t c = 0, d = 0;
        if (!fChunks.empty()) {
            c = chunkOf(std::min(position, size() - 1));
            d = chunkOf(length == 0 ? std::min(position, size() - 1) : position + length - 1) + 1;
        }
        std::vector<T> merged;
        for (size_t k = c; k < d; ++k)
            merged.insert(merged.end(), fChunks[k]->items.begin(), fChunks[k]->items.end());
        const size_t at = position - fStarts[c];
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(at),
                     merged.begin() + static_cast<std::ptrdiff_t>(at + length));
        merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(at), items, items + n);
        // A small remainder joins a neighbour, so that chunks stay reasonably full.
        if (merged.size() < kChunk / 4 && d < fChunks.size()) {
            merged.insert(merged.end(), fChunks[d]->items.begin(), fChunks[d]->items.end());
            ++d;
        } else if (merged.size() < kChunk / 4 && c > 0) {
            --c;
            merged.insert(merged.begin(), fChunks[c]->items.begin(), fChunks[c]->items.end());
        }
        std::vector<std::shared_ptr<const Chunk>> pieces;
        const size_t count = (merged.size() + kChunk - 1) / kChunk;
        for (size_t k = 0; k < count; ++k) {
            auto chunk = std::make_shared<Chunk>();
            const size_t from = merged.size() * k / count;
            const size_t to = merged.size() * (k + 1) / count;
            chunk->items.assign(std::make_move_iterator(merged.begin() + static_cast<std::ptrdiff_t>(from)),
                                std::make_move_iterator(merged.begin() + static_cast<std::ptrdiff_t>(to)));
            for (const T& item : chunk->items)
                chunk->weight += Weight()(item);
            pieces.push_back(std::move(chunk));
        }
        fChunks.erase(fChunks.begin() + static_cast<std::ptrdiff_t>(c), fChunks.begin() + static_cast<std::ptrdiff_t>(d));
        fChunks.insert(fChunks.begin() + static_cast<std::ptrdiff_t>(c), pieces.begin(), pieces.end());
        fStarts.resize(fChunks.size() + 1);
        fWeights.resize(fChunks.size() + 1);
        for (size_t k = c; k < fChunks.size(); ++k) {
            fStarts[k + 1] = fStarts[k] + fChunks[k]->items.size();
            fWeights[k + 1] = fWeights[k] + fChunks[k]->weight;
        }
    }
    void insert(size_t position, const T* items, size_t n) { replace(position, 0, items, n); }
    void insert(size_t position, const std::vector<T>& items) { replace(position, 0, items.data(), items.size()); }
    void erase(size_t position, size_t length) { replace(position, length, nullptr, 0); }
    void set(size_t index, const T& item) { replace(index, 1, &item, 1); }
    void push_back(const T& item) { replace(size(), 0, &item, 1); }

    // A copy of the items of a range.
    std::vector<T> slice(size_t position, size_t length) const
    {
        std::vector<T> out;
        position = std::min(position, size());
        length = std::min(length, size() - position);
        out.reserve(length);
        for (auto it = iteratorAt(position); out.size() < length; ++it)
            out.push_back(*it);
        return out;
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const T& operator*() const { return fList->fChunks[fChunk]->items[fItem]; }
        const T* operator->() const { return &**this; }
        const_iterator& operator++()
        {
            if (++fItem == fList->fChunks[fChunk]->items.size()) {
                ++fChunk;
                fItem = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.fChunk == b.fChunk && a.fItem == b.fItem;
        }

    private:
        friend class ChunkedList;
        const_iterator(const ChunkedList* list, size_t chunk, size_t item) : fList(list), fChunk(chunk), fItem(item) {}
        const ChunkedList* fList = nullptr;
        size_t fChunk = 0;
        size_t fItem = 0;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, fChunks.size(), 0); }
    const_iterator iteratorAt(size_t index) const
    {
        if (index >= size())
            return end();
        const size_t c = chunkOf(index);
        return const_iterator(this, c, index - fStarts[c]);
    }

    friend bool operator==(const ChunkedList& a, const ChunkedList& b)
    {
        if (a.size() != b.size())
            return false;
        if (a.fChunks == b.fChunks)
            return true;
        return std::equal(a.begin(), a.end(), b.begin());
    }

private:
    struct Chunk {
        std::vector<T> items;
        int64_t weight = 0;
    };

    // The chunk holding an index (below size()).
    size_t chunkOf(size_t index) const
    {
        auto it = std::upper_bound(fStarts.begin(), fStarts.end() - 1, index);
        return static_cast<size_t>(it - fStarts.begin()) - 1;
    }

    std::vector<std::shared_ptr<const Chunk>> fChunks;
    std::vector<size_t> fStarts{0};    // the index of each chunk's first item, then the size
    std::vector<int64_t> fWeights{0};  // the weight before each chunk, then the whole weight
};

} // namespace host
