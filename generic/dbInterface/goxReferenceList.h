#pragma once
// The references of a table cell: a sequence of goxReference with the vector operations the
// cells need. A cell read from the server without references holds one default reference; a
// reply of thousands of such cells would allocate, fill and free a default reference for each.
// The list keeps that one reference as a mark instead: read through const access it is the
// default reference (size one, front() the default value), and the first non-const access or
// change turns it into a real element, so every caller sees a list of one default reference.
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "goxReference.h"

class goxReferenceList {
public:
    using value_type = goxReference;
    using size_type = std::size_t;
    using iterator = goxReference*;
    using const_iterator = const goxReference*;

    goxReferenceList() = default;
    goxReferenceList(const std::vector<goxReference>& references) : fList(references) {}
    goxReferenceList(std::vector<goxReference>&& references) noexcept : fList(std::move(references)) {}
    goxReferenceList(std::initializer_list<goxReference> references) : fList(references) {}
    goxReferenceList(const goxReferenceList&) = default;
    goxReferenceList& operator=(const goxReferenceList&) = default;
    // As a vector's, the source is left empty.
    goxReferenceList(goxReferenceList&& source) noexcept
        : fList(std::move(source.fList)), fDefaultOnly(std::exchange(source.fDefaultOnly, false)) {}
    goxReferenceList& operator=(goxReferenceList&& source) noexcept
    {
        fList = std::move(source.fList);
        fDefaultOnly = std::exchange(source.fDefaultOnly, false);
        return *this;
    }
    ~goxReferenceList() = default;

    // A list of exactly one default reference, without allocating it.
    static goxReferenceList defaultOnly()
    {
        goxReferenceList list;
        list.fDefaultOnly = true;
        return list;
    }
    // The default reference (every member at its default).
    static const goxReference& defaultReference();

    size_type size() const { return fDefaultOnly ? 1 : fList.size(); }
    bool empty() const { return !fDefaultOnly && fList.empty(); }

    const_iterator begin() const { return fDefaultOnly ? &defaultReference() : fList.data(); }
    const_iterator end() const { return begin() + size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    iterator begin() { return materialized().data(); }
    iterator end() { return materialized().data() + fList.size(); }

    const goxReference& front() const { return *begin(); }
    const goxReference& back() const { return *(end() - 1); }
    const goxReference& operator[](size_type n) const { return begin()[n]; }
    goxReference& front() { return materialized().front(); }
    goxReference& back() { return materialized().back(); }
    goxReference& operator[](size_type n) { return materialized()[n]; }

    void reserve(size_type n) { materialized().reserve(n); }
    void clear()
    {
        fList.clear();
        fDefaultOnly = false;
    }
    void push_back(const goxReference& reference) { materialized().push_back(reference); }
    void push_back(goxReference&& reference) { materialized().push_back(std::move(reference)); }
    template <class... Args>
    goxReference& emplace_back(Args&&... args)
    {
        return materialized().emplace_back(std::forward<Args>(args)...);
    }
    // Inserts [first, last) before pos (an iterator of this list, const or not).
    template <class InputIt>
    iterator insert(const_iterator pos, InputIt first, InputIt last)
    {
        const auto at = pos - cbegin();
        std::vector<goxReference>& list = materialized();
        return list.data() + (list.insert(list.begin() + at, first, last) - list.begin());
    }
    iterator erase(const_iterator pos)
    {
        const auto at = pos - cbegin();
        std::vector<goxReference>& list = materialized();
        return list.data() + (list.erase(list.begin() + at) - list.begin());
    }

    // Element by element, whether the default reference is a mark or an element.
    bool operator==(const goxReferenceList& other) const;
    bool operator!=(const goxReferenceList& other) const { return !(*this == other); }

private:
    std::vector<goxReference>& materialized()
    {
        if (fDefaultOnly) {
            fList.emplace_back();
            fDefaultOnly = false;
        }
        return fList;
    }

    std::vector<goxReference> fList;
    // The list is one default reference that is not in fList (which is then empty).
    bool fDefaultOnly = false;
};
