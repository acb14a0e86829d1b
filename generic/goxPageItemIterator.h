#pragma once
// Walks frames of a document, a page, a frame's children or a list, yielding those that pass the
// filter it was made with (the filter must outlive it). Callers call hasNext before each get.
// The host layer implements it; goxPageFactory and the host document make them.
#include <memory>

#include "goxBaseClass.h"

class goxPageItem;

class goxPageItemIterator : public goxBaseClass {
public:
    // Advances to the next frame that passes the filter; false at the end.
    virtual bool hasNext() = 0;
    virtual int getSpreadNumber() const = 0;
    virtual int getPageIndex() const = 0;
    // The text index of an item anchored in text; -1 for every other item.
    virtual int getTextIndex() const { return -1; }
    // A new page item of the right kind for the current frame; empty when none.
    virtual std::unique_ptr<goxPageItem> get() = 0;
};

// Runs the visitor on every page item the iterator yields (positions that yield none are
// skipped); each item is deleted after its visit unless the visitor took it.
template <class Visit>
void forEachPageItem(std::unique_ptr<goxPageItemIterator> iterator, Visit&& visit)
{
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (item)
            visit(item);
    }
}

// The same, stopping once the visitor answers false.
template <class Visit>
void forEachPageItemWhile(std::unique_ptr<goxPageItemIterator> iterator, Visit&& visit)
{
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (item && !visit(item))
            return;
    }
}
