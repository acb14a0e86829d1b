#pragma once
// Places one object in galley mode: the one text frame of the object's template has its
// reference tags filled with the object's data, and the filled content is appended to the text
// frame of the destination that lies under the place location on the layer that the version's
// layer mapping names, one object after another.
//
// The flat plan's galley template derives from it and calls place once per object of a galley
// cell; it also asks wantsKeyletter.
#include <string>
#include <vector>

#include "goxPlaceHandler.h"
#include "goxVersionDetail.h"

class goxPageItemFilter;

class goxGalleyPlaceHandler : public goxPlaceHandler {
public:
    // What placeIntoDestination answers.
    enum DestinationResult { kNoDestination = 0, kAppendFailed = 1, kAppended = 2 };

    goxGalleyPlaceHandler(goxDocument& source, goxDocument& destination, goxPlaceData& placeData);
    ~goxGalleyPlaceHandler() override;

    // Appends the object once per layer that each of its versions owns; false when a version had
    // no template frame or an append failed (the other versions are still placed).
    bool place() override;

    // The text frame of the template that the version's object is taken from (owned by the
    // caller; null when there is none). A template that does not hold exactly one frame, a text
    // frame, on the version's layers is reported; the first text frame is still used.
    goxPageItem* locateSrcItem(const goxVersionDetail& version, bool singleVersion) const;
    // Appends the source's filled content to the first frame under the place location on the
    // layer.
    int placeIntoDestination(const goxPageItemFilter& filter, const std::wstring& layer, const goxPageItem* source);
    // Whether the template's text frame holds a reference to the keyletter.
    bool wantsKeyletter() const;

private:
    // The plan the first frame under the place location on the first of the layers that has one
    // was placed for, which the appended tags are filled under; empty when there is no such frame.
    std::wstring destinationPlanID(const goxPageItemFilter& filter, const std::vector<std::wstring>& layers) const;
};
