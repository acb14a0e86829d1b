#pragma once
// Where a frame still to be made goes: its document, its layer (by name, made on request) and its
// bounds in pasteboard points. The creators of new text and graphic frames hold one each and ask
// it for the parent and bounds the frame takes on its spread.
#include <string>

#include "goxLocation.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

class goxDocument;
class goxPageItemText;

class inKOVANewFrameSite {
public:
    // A side of no or negative size is reported in the name of the caller and widened to
    // 18 points.
    void setBounds(const goxLocation& topLeft, double right, double bottom, const char* caller);
    // The bounds and layer of an existing text item, in the document of the given frame (kept as
    // it was when the frame is the null reference).
    void takeFrom(const goxPageItemText& text, const host::UIDRef& frame);
    void setLayer(const std::wstring& layer, bool createLayer);
    // False when the document has no host document.
    bool setDocument(goxDocument& document);

    bool isLocated() const { return fLocated; }
    // The parent and bounds of a new frame on the layer (made if asked for). False without a
    // location, a document or a layer name, and on a locked layer.
    bool parentForNewFrame(host::UIDRef& parent, host::PMRect& bounds) const;

private:
    host::UIDRef fDocument;
    double fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    std::wstring fLayerName;
    bool fCreateLayer = false;
    bool fLocated = false;
};
