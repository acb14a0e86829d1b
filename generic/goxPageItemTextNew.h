#pragma once
// A text page item whose host frame is still to be made. The caller tells it where (document,
// layer and rectangle, or an existing text frame) and lets it create the frame; from then on it
// is an ordinary text page item over the new frame. Until then it has neither a page item helper
// nor a text helper and answers as a text item without a frame.
#include <memory>
#include <string>

#include "goxLocation.h"
#include "goxPageItemText.h"
#include "goxPageItemTextNewHelper.h"

class goxDocument;

class goxPageItemTextNew : public goxPageItemText {
public:
    // Takes the host's creator over (null allowed: every operation then answers false).
    explicit goxPageItemTextNew(goxPageItemTextNewHelper* creator);
    // The creator goes before the base part.
    ~goxPageItemTextNew() override;

    bool setLocation(const goxLocation& topLeft, double right, double bottom);
    bool setLocation(const goxPageItemText* other);
    bool setLayer(const std::wstring& layer, bool createLayer);
    bool setDocument(goxDocument& document);
    // Makes the frame once; true once it exists. A failed creation can be tried again.
    bool create();

    bool isCreated() const { return fCreated; }

private:
    bool fCreated = false;
    std::unique_ptr<goxPageItemTextNewHelper> fTextNewHelper;
};
