/*
 * Keeps one placement of an object on a planned page as a flat record and moves it between three
 * forms: a place request, a plan mount reference and the attributes of a "KOVAPLACE" element. The
 * constructors take in a request, one object of a mount, an element or its text; toXMLElement(),
 * toPlanMountRef() and setPlaceData() lead back out. Cells taken from a request or mount are
 * brought to whole units, which lets placeMatch() compare their corners exactly. Throughout the
 * constructors an empty mount source goes with a mount type of 0.
 */
#include "goxKOVAPlaceDataHolder.h"

#include <cmath>

// These names are the stored format; the element constructor and toXMLElement() must use the same
// ones.
const wchar_t* const goxKOVAPlaceDataHolder::PLACE_ELEMENT = L"KOVAPLACE";
const wchar_t* const goxKOVAPlaceDataHolder::OBJ_ATTRIB = L"O";
const wchar_t* const goxKOVAPlaceDataHolder::OBJTYPE_ATTRIB = L"OT";
const wchar_t* const goxKOVAPlaceDataHolder::X_ATTRIB = L"X";
const wchar_t* const goxKOVAPlaceDataHolder::Y_ATTRIB = L"Y";
const wchar_t* const goxKOVAPlaceDataHolder::PLAN_ATTRIB = L"PL";
const wchar_t* const goxKOVAPlaceDataHolder::CELL_L_ATTRIB = L"CL";
const wchar_t* const goxKOVAPlaceDataHolder::CELL_T_ATTRIB = L"CT";
const wchar_t* const goxKOVAPlaceDataHolder::CELL_R_ATTRIB = L"CR";
const wchar_t* const goxKOVAPlaceDataHolder::CELL_B_ATTRIB = L"CB";
const wchar_t* const goxKOVAPlaceDataHolder::CELL_ID_ATTRIB = L"CID";
// The value under "T" also decides how "MT" is read: without a mount source the type is 0 whatever
// "MT" holds.
const wchar_t* const goxKOVAPlaceDataHolder::MOUNT_SOURCE_ATTRIB = L"T";
const wchar_t* const goxKOVAPlaceDataHolder::MOUNT_TYPE_ATTRIB = L"MT";
const wchar_t* const goxKOVAPlaceDataHolder::SECTION_ATTRIB = L"S";
const wchar_t* const goxKOVAPlaceDataHolder::NTH_IN_SECTION_ATTRIB = L"NS";
const wchar_t* const goxKOVAPlaceDataHolder::XDELTA_ATTRIB = L"Xd";
const wchar_t* const goxKOVAPlaceDataHolder::YDELTA_ATTRIB = L"Yd";
const wchar_t* const goxKOVAPlaceDataHolder::AUTOPAGE_MOUNT_O_ATTRIB = L"AMO";
const wchar_t* const goxKOVAPlaceDataHolder::AUTOPAGE_MOUNT_OT_ATTRIB = L"AMOT";

namespace {

// Plan cells are kept in whole units: the whole part of bound + 0.5.
double wholeBound(double bound)
{
    // trunc() cuts towards zero after the addition: 10.4 gives 10, 10.5 gives 11 and -10.4 gives
    // -9.
    return std::trunc(bound + 0.5);
}

// The cell ID is passed on unchanged; only the four bounds are converted.
goxCell wholeCell(const goxCell& cell)
{
    return goxCell(wholeBound(cell.left), wholeBound(cell.top), wholeBound(cell.right), wholeBound(cell.bottom),
                   cell.cellID);
}

}  // namespace

// A request without data gives an empty object reference instead of asking for its first item. The
// location is kept with its fraction, unlike the cell, and the deltas come from the caller, not
// from the request.
goxKOVAPlaceDataHolder::goxKOVAPlaceDataHolder(const goxPlaceData& request, double deltaX, double deltaY)
    : object(request.hasData() ? request.getObjectRef() : goxKOVAObjectRef()),
      x(request.destLocation.x),
      y(request.destLocation.y),
      planID(request.plan.getObjectID()),
      cell(wholeCell(request.cell)),
      mountSource(request.mountSource),
      mountType(request.mountSource.empty() ? 0 : request.mountType),
      sectionObjectID(request.sectionObjectID),
      sectionNth(request.sectionNth),
      deltaX(deltaX),
      deltaY(deltaY),
      autopageMountObject(request.autopageMountObject)
{
}

goxKOVAPlaceDataHolder::goxKOVAPlaceDataHolder(const goxPlanMountRef& mount, unsigned long index)
{
    // An index past the end, which includes any index into an empty list, leaves the record at its
    // defaults, with no plan or mount taken over.
    if (index >= mount.objects.size())
        return;
    // A mount can list several objects; one record holds one of them, so a caller needs a record
    // per index. Location, section and deltas are not taken from the mount and keep their
    // defaults.
    object = mount.objects[index];
    planID = mount.planID;
    cell = wholeCell(mount.cell);
    mountSource = mount.mountSource;
    mountType = mount.mountSource.empty() ? 0 : mount.mountType;
}

goxKOVAPlaceDataHolder::goxKOVAPlaceDataHolder(const goxXMLElement& element)
{
    object = element.getKOVAObjectRef(OBJ_ATTRIB, OBJTYPE_ATTRIB);
    element.getAttrValue(X_ATTRIB, x);
    element.getAttrValue(Y_ATTRIB, y);
    element.getAttrValue(PLAN_ATTRIB, planID);
    // Bounds are read as stored and not rounded again.
    element.getAttrValue(CELL_L_ATTRIB, cell.left);
    element.getAttrValue(CELL_T_ATTRIB, cell.top);
    element.getAttrValue(CELL_R_ATTRIB, cell.right);
    element.getAttrValue(CELL_B_ATTRIB, cell.bottom);
    element.getAttrValue(CELL_ID_ATTRIB, cell.cellID);
    element.getAttrValue(XDELTA_ATTRIB, deltaX);
    element.getAttrValue(YDELTA_ATTRIB, deltaY);
    // Has to be read before the mount type is chosen below. With a source present, "MT" of 0 gives
    // 0 and a missing "MT" gives 2.
    element.getAttrValue(MOUNT_SOURCE_ATTRIB, mountSource);
    // Records written before the mount type was stored name template assets (2).
    if (mountSource.empty())
        mountType = 0;
    else if (element.hasAttrKey(MOUNT_TYPE_ATTRIB))
        mountType = element.getIntValue(MOUNT_TYPE_ATTRIB);
    else
        mountType = 2;
    element.getAttrValue(SECTION_ATTRIB, sectionObjectID);
    element.getAttrValue(NTH_IN_SECTION_ATTRIB, sectionNth);
    autopageMountObject = element.getKOVAObjectRef(AUTOPAGE_MOUNT_O_ATTRIB, AUTOPAGE_MOUNT_OT_ATTRIB);
}

goxKOVAPlaceDataHolder::goxKOVAPlaceDataHolder(const std::wstring& text)
{
    goxXMLElement element;
    // Parses the text, then lets the element constructor do the reading, so that both ways in
    // share the same rules, the mount type default included.
    element.setString(text);
    *this = goxKOVAPlaceDataHolder(element);
}

goxXMLElement goxKOVAPlaceDataHolder::toXMLElement() const
{
    goxXMLElement element;
    element.setElement(PLACE_ELEMENT);
    element.setAttrValue(OBJ_ATTRIB, OBJTYPE_ATTRIB, object);
    element.setAttrValue(X_ATTRIB, x);
    element.setAttrValue(Y_ATTRIB, y);
    // The plan key is left out altogether when there is no plan.
    if (!planID.empty())
        element.setAttrValue(PLAN_ATTRIB, planID);
    element.setAttrValue(CELL_L_ATTRIB, cell.left);
    element.setAttrValue(CELL_T_ATTRIB, cell.top);
    element.setAttrValue(CELL_R_ATTRIB, cell.right);
    element.setAttrValue(CELL_B_ATTRIB, cell.bottom);
    element.setAttrValue(CELL_ID_ATTRIB, cell.cellID);
    element.setAttrValue(XDELTA_ATTRIB, deltaX);
    element.setAttrValue(YDELTA_ATTRIB, deltaY);
    element.setAttrValue(MOUNT_SOURCE_ATTRIB, mountSource);
    // Without a mount source no type is written, as the element constructor sets it to 0 in that
    // case anyway.
    if (!mountSource.empty()) {
        // A missing "MT" reads as 2 beside a template, so a mount type of 0 is written out.
        if (mountType == 0)
            element.setAttrValue(MOUNT_TYPE_ATTRIB, std::wstring(L"0"));
        else
            element.setAttrValue(MOUNT_TYPE_ATTRIB, static_cast<int>(mountType));
    }
    element.setAttrValue(SECTION_ATTRIB, sectionObjectID);
    element.setAttrValue(NTH_IN_SECTION_ATTRIB, sectionNth);
    element.setAttrValue(AUTOPAGE_MOUNT_O_ATTRIB, AUTOPAGE_MOUNT_OT_ATTRIB, autopageMountObject);
    return element;
}

std::wstring goxKOVAPlaceDataHolder::toString() const
{
    // The record lives in attributes alone, so the element needs no separate end tag.
    return toXMLElement().toString(goxXMLElement::EMPTY_ELEMENT);
}

// Counterpart of the mount constructor: the result lists a single object, found at index 0.
// Location, section, deltas and autopage mount object are not carried over.
goxPlanMountRef goxKOVAPlaceDataHolder::toPlanMountRef() const
{
    goxPlanMountRef mount;
    mount.objects.push_back(object);
    mount.planID = planID;
    mount.cell = cell;
    mount.mountSource = mountSource;
    mount.mountType = mountType;
    return mount;
}

void goxKOVAPlaceDataHolder::setPlaceData(goxPlaceData& request, const goxPlaceData::VersionIDSet& versions) const
{
    // The old items go first, because appendItem() adds to the list and the request should name
    // this record's object only.
    request.clearItemList();
    request.appendItem(object);
    request.destLocation = goxLocation(x, y);
    // The record keeps just the plan's ID, so the reference is rebuilt here as a planned page; the
    // section below is rebuilt from its ID in the same way.
    request.plan = goxKOVAObjectRef::Factory::createAssetObjectRef(planID, goxKOVAObjectRef::Factory::PLANNED_PAGE);
    request.cell = cell;
    request.mountSource = mountSource;
    request.mountType = mountType;
    request.setSectionInfo(goxKOVAObjectRef::Factory::createPublicationSection(sectionObjectID), sectionNth);
    // The deltas are not passed to the request; a caller that needs them must keep the record.
    request.autopageMountObject = autopageMountObject;
    for (const std::wstring& version : versions)
        request.addVersionObjectID(version);
}

bool goxKOVAPlaceDataHolder::placeMatch(const goxKOVAPlaceDataHolder& other) const
{
    // Looser than operator==: the right and bottom bounds, location, mount and deltas do not
    // count. Cells with left 10 and top 20 match even if one ends at 50 and the other at 80, so a
    // resized cell is still the same place.
    return object == other.object && planID == other.planID && cell.left == other.cell.left &&
           cell.top == other.cell.top && sectionObjectID == other.sectionObjectID && sectionNth == other.sectionNth;
}

bool goxKOVAPlaceDataHolder::operator==(const goxKOVAPlaceDataHolder& other) const
{
    // Exact comparison of the doubles, deltas included, so a record that placeMatch() accepts can
    // still be unequal here.
    return object == other.object && x == other.x && y == other.y && planID == other.planID && cell == other.cell &&
           mountSource == other.mountSource && mountType == other.mountType &&
           sectionObjectID == other.sectionObjectID && sectionNth == other.sectionNth && deltaX == other.deltaX &&
           deltaY == other.deltaY && autopageMountObject == other.autopageMountObject;
}

void goxKOVAPlaceDataHolder::copyDeltas(const goxKOVAPlaceDataHolder& other)
{
    // Neither delta is looked at by placeMatch(), so copying them does not change which places
    // this record matches.
    deltaX = other.deltaX;
    deltaY = other.deltaY;
}
