#pragma once
// The template-section parts of a document, indexed for one document pass.
//
// Finding a section's parts walks the whole document; a pass that acts on every section part
// (update, layer action, update data) would walk it once per frame. While a pass is open, the
// first search walks the document once and notes every frame with a source-bearing attribute
// under its section ID and layer, in walk order; later searches read the frames noted for their
// section and look at each again (a frame destroyed or changed since drops out).
//
// The index is dropped whenever frames are created, destroyed or moved through the page items,
// and is not used at all while a section is being rebuilt (`Change`): the next search walks the
// document again. A search for a frame the index has not seen (a new frame, or a frame of another
// document) walks again too.
#include <cstdint>
#include <string>
#include <vector>

#include "goxPageItemIDData.h"

class goxPageItem;

class goxSectionPartIndex {
public:
    struct Entry {
        goxPageItemIDData id;
        int pageIndex = -1;
    };

    // Opened by a document pass; passes nest. The index lives until the outermost one closes.
    class Pass {
    public:
        Pass();
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    };

    // Brackets a change to a section's parts (placing, rebuilding, relinking with parts added or
    // removed): searches walk the document meanwhile, and the index is dropped on both ends.
    class Change {
    public:
        Change();
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
    };

    // Forgets the index (frames were created, destroyed or moved); the next search rebuilds it.
    static void drop();

    // The frames noted for the section and layer of the item's document, in walk order, or false
    // when the index cannot answer (no pass open, a change going on, an item without frame): the
    // caller then walks the document itself. Walks and notes the document when needed.
    static bool find(const goxPageItem* item, int32_t sectionID, const std::wstring& layer,
                     std::vector<Entry>& entries);

    // How many times the index walked a document (for tests and benchmarks).
    static unsigned long walks();
};
