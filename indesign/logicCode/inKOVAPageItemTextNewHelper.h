#pragma once
// The host side of a text frame still to be made: collects the document, layer and bounds
// (pasteboard points; a collapsed or inverted side becomes 18 points, reported once) and makes the
// frame once, on the spread that holds the bounds' top-left corner, or over an existing text
// frame on its spread layer. Nothing is made on a locked layer. Afterwards it hands out a new
// page item helper and a new text frame helper of the frame on every call.
#include <memory>
#include <string>

#include "goxPageItemTextNewHelper.h"
#include "host/PMGeometry.h"
#include "inKOVANewFrameSite.h"
#include "host/UIDRef.h"

class inKOVAPageItemTextNewHelper : public goxPageItemTextNewHelper {
public:
    bool setLocation(const goxLocation& topLeft, double right, double bottom) override;
    bool setLocation(const goxPageItemText* other) override;
    bool setLayer(const std::wstring& layer, bool createLayer) override;
    bool setDocument(goxDocument& document) override;
    bool create() override;
    bool createFrom(const goxPageItemText* other) override;
    std::unique_ptr<goxPageItemHelper> getPageItemHelper() override;
    std::unique_ptr<goxPageItemTextHelper> getPageItemTextHelper() override;

    const host::UIDRef& getFrame() const { return fFrame; }

private:
    bool makeFrame(const host::UIDRef& parent, const host::PMRect& bounds);

    inKOVANewFrameSite fSite;
    host::UIDRef fFrame;
    bool fCreated = false;
};
