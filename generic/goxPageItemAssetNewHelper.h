#pragma once
// The host side of an image frame that does not exist yet: it records where the frame goes
// (document, layer and bounds, or the template section of an existing text frame), makes it, or
// makes an inline graphic in a story, and then hands out the helpers of the new frame. The host
// layer implements it. The operations keep the order of the virtual table.
#include <memory>
#include <string>

#include "goxBaseClass.h"
#include "goxLocation.h"
#include "goxPageItemIDData.h"

class goxDocument;
class goxPageItemAssetHelper;
class goxPageItemHelper;
class goxPageItemText;

class goxPageItemAssetNewHelper : public goxBaseClass {
public:
    ~goxPageItemAssetNewHelper() override = default;

    // 1. The frame's bounds: left and top from topLeft, right and bottom in page coordinates.
    virtual bool setLocation(const goxLocation& topLeft, double right, double bottom) = 0;
    // 2. Document, layer and bounds (over all parts of its template section) of a text frame;
    // answers whether a location is recorded.
    virtual bool setLocation(goxPageItemText& text) = 0;
    // 3. False when the document has no host document.
    virtual bool setDocument(goxDocument& document) = 0;
    // 4. Makes the frame on its page and layer with the recorded bounds; true when made.
    virtual bool create() = 0;
    // 5. A new inline graphic frame of that size at the story index of the text frame's story.
    virtual bool createInline(goxPageItemText& text, long index, double width, double height) = 0;
    // 6. Turns an existing graphic frame into an inline graphic at the story index.
    virtual bool makeInline(goxPageItemText& text, long index, const goxPageItemIDData& frame) = 0;
    // 7. The layer by name, and whether to create it when the document lacks it.
    virtual bool setLayer(const std::wstring& layer, bool createLayer) = 0;
    // 8, 9. Helpers of the frame made (owned by the caller); null before one was made.
    virtual std::unique_ptr<goxPageItemHelper> getPageItemHelper() = 0;
    virtual std::unique_ptr<goxPageItemAssetHelper> getPageItemAssetHelper() = 0;
};
