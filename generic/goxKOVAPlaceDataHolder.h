#pragma once
// The record a frame keeps of how it came onto the page: which object was placed, where, from
// which plan and plan cell, with which template, in which section, and which object automatic
// pagination was mounting. Also the record of a plan mark. Stored on the frame as the one-line
// text of a "KOVAPLACE" element.
#include <string>

#include "goxCell.h"
#include "goxKOVAObjectRef.h"
#include "goxPlaceData.h"
#include "goxPlanMountRef.h"
#include "goxXMLElement.h"

class goxKOVAPlaceDataHolder {
public:
    static const wchar_t* const PLACE_ELEMENT;
    static const wchar_t* const OBJ_ATTRIB;
    static const wchar_t* const OBJTYPE_ATTRIB;
    static const wchar_t* const X_ATTRIB;
    static const wchar_t* const Y_ATTRIB;
    static const wchar_t* const PLAN_ATTRIB;
    static const wchar_t* const CELL_L_ATTRIB;
    static const wchar_t* const CELL_T_ATTRIB;
    static const wchar_t* const CELL_R_ATTRIB;
    static const wchar_t* const CELL_B_ATTRIB;
    static const wchar_t* const CELL_ID_ATTRIB;
    static const wchar_t* const MOUNT_SOURCE_ATTRIB;
    static const wchar_t* const MOUNT_TYPE_ATTRIB;
    static const wchar_t* const SECTION_ATTRIB;
    static const wchar_t* const NTH_IN_SECTION_ATTRIB;
    static const wchar_t* const XDELTA_ATTRIB;
    static const wchar_t* const YDELTA_ATTRIB;
    static const wchar_t* const AUTOPAGE_MOUNT_O_ATTRIB;
    static const wchar_t* const AUTOPAGE_MOUNT_OT_ATTRIB;

    goxKOVAPlaceDataHolder() = default;
    goxKOVAPlaceDataHolder(const goxKOVAPlaceDataHolder&) = default;
    goxKOVAPlaceDataHolder& operator=(const goxKOVAPlaceDataHolder&) = default;
    goxKOVAPlaceDataHolder(goxKOVAPlaceDataHolder&&) = default;
    goxKOVAPlaceDataHolder& operator=(goxKOVAPlaceDataHolder&&) = default;
    // The request's current item, destination, plan, cell (bounds rounded to whole numbers),
    // template, section and mount object, with the given offset.
    goxKOVAPlaceDataHolder(const goxPlaceData& request, double deltaX, double deltaY);
    // The object at index of a mounted cell; a default holder when the index is beyond its objects.
    goxKOVAPlaceDataHolder(const goxPlanMountRef& mount, unsigned long index);
    // Reads the keys of the element, whatever its name.
    explicit goxKOVAPlaceDataHolder(const goxXMLElement& element);
    explicit goxKOVAPlaceDataHolder(const std::wstring& text);

    goxXMLElement toXMLElement() const;
    std::wstring toString() const;
    static const wchar_t* getTagName() { return PLACE_ELEMENT; }

    goxPlanMountRef toPlanMountRef() const;
    // Turns the record back into a request for the same object at the same place.
    void setPlaceData(goxPlaceData& request, const goxPlaceData::VersionIDSet& versions) const;

    bool objectMatch(const goxKOVAObjectRef& other) const { return object == other; }
    // The same placement: object, plan, cell origin and section; location, template, deltas and
    // mount object aside.
    bool placeMatch(const goxKOVAPlaceDataHolder& other) const;
    bool operator==(const goxKOVAPlaceDataHolder& other) const;
    bool operator!=(const goxKOVAPlaceDataHolder& other) const { return !(*this == other); }
    void copyDeltas(const goxKOVAPlaceDataHolder& other);

    goxKOVAObjectRef object;
    double x = 0.0;
    double y = 0.0;
    std::wstring planID;
    goxCell cell;
    std::wstring mountSource;
    int32_t mountType = 0;
    std::wstring sectionObjectID;
    unsigned long sectionNth = 0;
    double deltaX = 0.0;
    double deltaY = 0.0;
    goxKOVAObjectRef autopageMountObject;
};
