#pragma once
// The host side of a text frame that does not exist yet: it records where the frame goes
// (document, layer and rectangle, or those of an existing text frame), makes it, and then hands
// out the helpers of the new frame. The host layer implements it. The operations keep the order
// of the virtual table.
#include <memory>
#include <string>

#include "goxBaseClass.h"
#include "goxLocation.h"

class goxDocument;
class goxPageItemHelper;
class goxPageItemText;
class goxPageItemTextHelper;

class goxPageItemTextNewHelper : public goxBaseClass {
public:
    ~goxPageItemTextNewHelper() override = default;

    // 1. The frame's rectangle: its top-left corner and its far edges in the same coordinates. A
    // rectangle without width or height is reported and given a minimum size by the host.
    virtual bool setLocation(const goxLocation& topLeft, double right, double bottom) = 0;
    // 2. Rectangle, layer and document of an existing text frame; answers whether a location is
    // recorded (null records nothing).
    virtual bool setLocation(const goxPageItemText* other) = 0;
    // 3. The layer by name, and whether to create it when the document lacks it.
    virtual bool setLayer(const std::wstring& layer, bool createLayer) = 0;
    // 4. False when the document has no host document.
    virtual bool setDocument(goxDocument& document) = 0;
    // 5. Makes the frame on its page and layer with the recorded rectangle; true when made.
    virtual bool create() = 0;
    // 6. Makes a new frame with the geometry of an existing text frame.
    virtual bool createFrom(const goxPageItemText* other) = 0;
    // 7, 8. Helpers of the frame made (owned by the caller); null before one was made.
    virtual std::unique_ptr<goxPageItemHelper> getPageItemHelper() = 0;
    virtual std::unique_ptr<goxPageItemTextHelper> getPageItemTextHelper() = 0;
};
