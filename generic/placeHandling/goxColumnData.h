#pragma once
// One text column of a page as placement sees it: its box (points, pasteboard coordinates, y
// growing downwards) and the vertical ranges that frames already occupy, in increasing order of
// start. A plain value; copies are deep.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

class goxColumnData {
public:
    class UsedRange {
    public:
        UsedRange() = default;
        UsedRange(double start, double end) : fStart(start), fEnd(end) {}
        double fStart = 0.0;  // top of the occupied range
        double fEnd = 0.0;    // its bottom
    };

    // The used ranges, a vector that notices its changes: it keeps the running maximum of the
    // ranges' ends, so that placement finds how far the ranges starting above a point reach, and
    // where a new range goes, by bisection rather than by a walk of every range (the ends are not
    // sorted: a widened range may reach past the ranges after it). Any non-const access counts
    // as a change; the maximum is made again at the next read.
    class UsedRanges {
    public:
        using value_type = UsedRange;
        using iterator = std::vector<UsedRange>::iterator;
        using const_iterator = std::vector<UsedRange>::const_iterator;

        UsedRanges() = default;
        UsedRanges(std::initializer_list<UsedRange> ranges) : fRanges(ranges), fMaxEndValid(false) {}

        const_iterator begin() const { return fRanges.begin(); }
        const_iterator end() const { return fRanges.end(); }
        iterator begin() { return changed().begin(); }
        iterator end() { return changed().end(); }
        size_t size() const { return fRanges.size(); }
        bool empty() const { return fRanges.empty(); }
        const UsedRange& operator[](size_t i) const { return fRanges[i]; }
        UsedRange& operator[](size_t i) { return changed()[i]; }
        const UsedRange& front() const { return fRanges.front(); }
        const UsedRange& back() const { return fRanges.back(); }
        UsedRange& front() { return changed().front(); }
        UsedRange& back() { return changed().back(); }

        template <class... Args>
        UsedRange& emplace_back(Args&&... args)
        {
            UsedRange& added = fRanges.emplace_back(std::forward<Args>(args)...);
            if (fMaxEndValid)
                fMaxEnd.push_back(fMaxEnd.empty() ? added.fEnd : std::max(fMaxEnd.back(), added.fEnd));
            return added;
        }
        void push_back(const UsedRange& range) { emplace_back(range); }
        iterator insert(const_iterator at, const UsedRange& range) { return changed().insert(at, range); }
        iterator erase(const_iterator at) { return changed().erase(at); }
        iterator erase(const_iterator first, const_iterator last) { return changed().erase(first, last); }
        void clear() { changed().clear(); }

        // The number of ranges that start above y (the ranges being in order of start).
        size_t countStartingBefore(double y) const
        {
            return static_cast<size_t>(std::partition_point(fRanges.begin(), fRanges.end(),
                                                            [y](const UsedRange& r) { return r.fStart < y; }) -
                                       fRanges.begin());
        }
        // The greatest end among the first `count` ranges; minus infinity for none.
        double maxEnd(size_t count) const
        {
            if (count == 0)
                return -std::numeric_limits<double>::infinity();
            return maxEnds()[std::min(count, fRanges.size()) - 1];
        }
        // Of the first `count` ranges, the first that reaches down to y or below it; `count` when
        // none does.
        size_t firstReaching(double y, size_t count) const
        {
            const std::vector<double>& ends = maxEnds();
            count = std::min(count, ends.size());
            return static_cast<size_t>(std::lower_bound(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(count), y) -
                                       ends.begin());
        }
        // Widens range i to take in [start, end].
        void widen(size_t i, double start, double end)
        {
            UsedRange& range = fRanges[i];
            range.fStart = std::min(range.fStart, start);
            range.fEnd = std::max(range.fEnd, end);
            if (!fMaxEndValid)
                return;
            for (size_t j = i; j < fMaxEnd.size() && fMaxEnd[j] < range.fEnd; ++j)
                fMaxEnd[j] = range.fEnd;
        }
        // Puts the range in at position i.
        void insertAt(size_t i, const UsedRange& range)
        {
            fRanges.insert(fRanges.begin() + static_cast<std::ptrdiff_t>(i), range);
            if (!fMaxEndValid)
                return;
            fMaxEnd.insert(fMaxEnd.begin() + static_cast<std::ptrdiff_t>(i),
                           i == 0 ? range.fEnd : std::max(fMaxEnd[i - 1], range.fEnd));
            for (size_t j = i + 1; j < fMaxEnd.size() && fMaxEnd[j] < range.fEnd; ++j)
                fMaxEnd[j] = range.fEnd;
        }

    private:
        std::vector<UsedRange>& changed()
        {
            fMaxEndValid = false;
            return fRanges;
        }
        const std::vector<double>& maxEnds() const
        {
            if (!fMaxEndValid) {
                fMaxEnd.resize(fRanges.size());
                double reach = -std::numeric_limits<double>::infinity();
                for (size_t i = 0; i < fRanges.size(); ++i)
                    fMaxEnd[i] = reach = std::max(reach, fRanges[i].fEnd);
                fMaxEndValid = true;
            }
            return fMaxEnd;
        }

        std::vector<UsedRange> fRanges;
        mutable std::vector<double> fMaxEnd;  // fMaxEnd[i]: the greatest end of ranges 0..i
        mutable bool fMaxEndValid = true;
    };

    goxColumnData() = default;
    goxColumnData(double left, double right, double top, double bottom)
        : fLeft(left), fRight(right), fTop(top), fBottom(bottom)
    {
    }
    goxColumnData(const goxColumnData&) = default;
    goxColumnData& operator=(const goxColumnData&) = default;
    goxColumnData(goxColumnData&&) = default;
    goxColumnData& operator=(goxColumnData&&) = default;
    ~goxColumnData() = default;

    // Where the free area from `top` down ends: at the column bottom, or at the start of the first
    // used range that begins at `top` or below it; a range that begins right at `top` leaves no room.
    double freeAreaEnd(double top) const
    {
        double end = fBottom;
        for (const UsedRange& range : fUsedRanges)
            if (range.fStart >= top && range.fStart < end)
                end = range.fStart;
        return end;
    }

    double fLeft = 0.0;
    double fRight = 0.0;
    double fTop = 0.0;
    double fBottom = 0.0;
    UsedRanges fUsedRanges;
};
