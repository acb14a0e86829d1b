#pragma once
// The host creator of a graphic frame that does not exist yet: told where the frame goes (a
// rectangle on a document layer, or the place of a text frame), it makes a rectangular graphic
// frame there; or it anchors a graphic inline in a story at a text index, a new empty frame or a
// copy of an existing item. A located creator never makes inline graphics, and once something is
// made every further creation only answers true. Every change is one host command inside the
// caller's command sequence.
#include <memory>
#include <string>

#include "goxPageItemAssetNewHelper.h"
#include "host/PMString.h"
#include "host/UIDRef.h"
#include "inKOVANewFrameSite.h"

class inKOVAPageItemAssetNewHelper : public goxPageItemAssetNewHelper {
public:
    inKOVAPageItemAssetNewHelper() = default;

    // --- goxPageItemAssetNewHelper, in slot order ---
    // A side of no or negative size is reported and widened to 18 points.
    bool setLocation(const goxLocation& topLeft, double right, double bottom) override;
    // The text frame's bounds, layer and document.
    bool setLocation(goxPageItemText& text) override;
    bool setDocument(goxDocument& document) override;
    bool create() override;
    bool createInline(goxPageItemText& text, long index, double width, double height) override;
    // Anchors a copy of the item at the index; the paragraph there takes the style of the
    // source's anchor paragraph when the destination document has a style of that name.
    bool makeInline(goxPageItemText& text, long index, const goxPageItemIDData& source) override;
    bool setLayer(const std::wstring& layer, bool createLayer) override;
    std::unique_ptr<goxPageItemHelper> getPageItemHelper() override;
    std::unique_ptr<goxPageItemAssetHelper> getPageItemAssetHelper() override;

    // A new empty frame of that size anchored at the index; the null reference when it fails.
    host::UIDRef createInline(const host::UIDRef& story, long index, double width, double height);
    // Inserts an anchor character at the index and anchors the item (which belongs to nothing)
    // there; the item, or the null reference when it fails.
    host::UIDRef makeInline(const host::UIDRef& story, long index, const host::UIDRef& item);
    // The name of the paragraph style at the anchor of the inline graphic that holds the item.
    host::PMString getSrcParaStyle(const goxPageItemIDData& source);
    // Applies the destination document's paragraph style of that name at the index, if it has one.
    void applyStyleToDest(const host::UIDRef& story, const host::PMString& name, long index);

    const host::UIDRef& getCreatedItem() const { return fCreatedItem; }

private:
    inKOVANewFrameSite fSite;
    bool fCreated = false;
    host::UIDRef fCreatedItem;
};
