/*
 * Turns the plain records of a page's space usage into indented element text, from the page down
 * through its boxes and frames to usages, oversets, assets and rectangles. A container writes its
 * start tag, asks its members for their text at the indent they should stand at, and closes with
 * the end tag of the same element, so the nesting follows the ownership of the records. Rectangles
 * format themselves, while the other elements go through goxXMLElement. The page item filter kept
 * here is one object shared by its callers.
 */
#include "goxSpaceUsageModel.h"

#include <sstream>
#include <utility>

#include "goxXMLElement.h"

const goxPageItemFilter& goxSpaceUsageModel::getPageItemFilter()
{
    // One process-wide filter (iterators keep a reference to it); every call puts the table,
    // group-member, host-check and whole-table options back off.
    static goxPageItemFilter filter(true, true, true, true, true, true, true, false, false, false);
    // The constructor above runs on the first call only, whereas these assignments run on each
    // call, so the four options have these values whatever the arguments gave them.
    filter.tableItems = false;
    filter.enterGroups = false;
    filter.layerCheck = false;
    filter.wholeTables = false;
    return filter;
}

const wchar_t* const goxSpaceUsageModel::RECT_ELEMENT = L"Rect";
const wchar_t* const goxSpaceUsageModel::L_ATTRIB = L"L";
const wchar_t* const goxSpaceUsageModel::T_ATTRIB = L"T";
const wchar_t* const goxSpaceUsageModel::R_ATTRIB = L"R";
const wchar_t* const goxSpaceUsageModel::B_ATTRIB = L"B";
const wchar_t* const goxSpaceUsageModel::USAGE_ELEMENT = L"Usage";
const wchar_t* const goxSpaceUsageModel::OVERSET_ELEMENT = L"Overset";
// The same letter as T_ATTRIB. The two do not clash, because this one stands on usage and overset
// elements and the other on rectangles.
const wchar_t* const goxSpaceUsageModel::TYPE_ATTRIB = L"T";
const wchar_t* const goxSpaceUsageModel::OBJ_ATTRIB = L"O";
const wchar_t* const goxSpaceUsageModel::OBJTYPE_ATTRIB = L"OT";
const wchar_t* const goxSpaceUsageModel::ATTRIB_ATTRIB = L"A";
const wchar_t* const goxSpaceUsageModel::TEXT_ATTRIB = L"TC";
const wchar_t* const goxSpaceUsageModel::FRAME_ELEMENT = L"Frame";
const wchar_t* const goxSpaceUsageModel::FRAMETYPE_ATTRIB = L"FT";
const wchar_t* const goxSpaceUsageModel::FRAMELAYER_ATTRIB = L"layer";
const wchar_t* const goxSpaceUsageModel::PAGE_ELEMENT = L"Page";
const wchar_t* const goxSpaceUsageModel::NUM_ATTRIB = L"N";
const wchar_t* const goxSpaceUsageModel::MARGIN_ELEMENT = L"Margin";
const wchar_t* const goxSpaceUsageModel::COLUMN_ELEMENT = L"Col";
const wchar_t* const goxSpaceUsageModel::ASSET_DETAILS_ELEMENT = L"AssetDetail";

namespace {

// The attributes a usage or overset record shares: type, object, attribute and text.
goxXMLElement contentElement(const wchar_t* name, int32_t type, const goxKOVAObjectRef& object,
                             const goxAttribID& attribute, const std::wstring& text)
{
    goxXMLElement element;
    element.setElement(name);
    element.setAttrValue(goxSpaceUsageModel::TYPE_ATTRIB, static_cast<int>(type));
    element.setAttrValue(goxSpaceUsageModel::OBJ_ATTRIB, goxSpaceUsageModel::OBJTYPE_ATTRIB, object);
    element.setAttrValue(goxSpaceUsageModel::ATTRIB_ATTRIB,
                         attribute.isSimpleAttribID() ? attribute.getID() : attribute.toString());
    element.setAttrValue(goxSpaceUsageModel::TEXT_ATTRIB, text);
    return element;
}

// Writes one tag form per call, so a container calls it twice with the same element, for the start
// and the end tag, and puts its members between.
std::wstring line(const std::wstring& indent, const goxXMLElement& element, goxXMLElement::StringForm form)
{
    return indent + element.toString(form) + L"\n";
}

}  // namespace

// Keeps the smaller left and top and the larger right and bottom, so a rectangle never shrinks. A
// default rectangle counts as the point 0, 0: expanded by 10, 20, 30, 40 it becomes 0, 0, 30, 40.
// For a tight union, start from the first real box.
void goxSpaceUsageModel::Rectangle::expand(double left, double top, double right, double bottom)
{
    if (left < fLeft)
        fLeft = left;
    if (top < fTop)
        fTop = top;
    if (right > fRight)
        fRight = right;
    if (bottom > fBottom)
        fBottom = bottom;
}

bool goxSpaceUsageModel::Rectangle::intersects(const Rectangle& other) const
{
    // The comparisons are strict: boxes spanning 0 to 10 and 10 to 20 across give 10 > 10, which
    // is false.
    return other.fRight > fLeft && fRight > other.fLeft && other.fBottom > fTop && fBottom > other.fTop;
}

std::wstring goxSpaceUsageModel::Rectangle::toString(const std::wstring& indent, const std::wstring& name) const
{
    std::wostringstream out;
    // The stream keeps its default precision of six significant digits, so 1234.5678 is written as
    // 1234.57. The name goes in as it is and must be a valid element name.
    out << indent << L'<' << name;
    const std::pair<const wchar_t*, double> values[] = {
        {L_ATTRIB, fLeft}, {T_ATTRIB, fTop}, {R_ATTRIB, fRight}, {B_ATTRIB, fBottom}};
    for (const auto& [key, value] : values)
        out << L' ' << key << L"=\"" << value << L'"';
    out << L" />\n";
    return out.str();
}

void goxSpaceUsageModel::Rectangle::dump(std::ostream& out, const std::string& name) const
{
    out << '<' << name << " L=\"" << fLeft << "\" T=\"" << fTop << "\" R=\"" << fRight << "\" B=\"" << fBottom
        << "\" />";
}

std::wstring goxSpaceUsageModel::OversetInfo::toString(const std::wstring& indent) const
{
    const goxXMLElement element = contentElement(OVERSET_ELEMENT, fType, fObject, fAttribute, fText);
    return line(indent, element, goxXMLElement::START_TAG) + line(indent, element, goxXMLElement::END_TAG);
}

std::wstring goxSpaceUsageModel::UsageInfo::toString(const std::wstring& indent) const
{
    const goxXMLElement element = contentElement(USAGE_ELEMENT, fType, fObject, fAttribute, fText);
    std::wstring out = line(indent, element, goxXMLElement::START_TAG);
    // The assets stand at the usage's own indent, the rectangles one tab deeper.
    for (const goxAssetDetail& asset : fAssets) {
        // The assets come out in the sort order of the set, not in the order they were added.
        goxXMLElement detail;
        detail.setElement(ASSET_DETAILS_ELEMENT);
        detail.setAttrValue(OBJ_ATTRIB, OBJTYPE_ATTRIB, asset.object);
        out += line(indent, detail, goxXMLElement::EMPTY_ELEMENT);
    }
    for (const Rectangle& rect : fRects)
        out += rect.toString(indent + L"\t", RECT_ELEMENT);
    return out + line(indent, element, goxXMLElement::END_TAG);
}

std::wstring goxSpaceUsageModel::FrameInfo::toString(const std::wstring& indent) const
{
    // Starting from the place data's element keeps its attributes, and the frame type and layer
    // are then added to this local element; the place data itself stays unchanged.
    goxXMLElement element = fPlaceData.toXMLElement();
    element.setElement(FRAME_ELEMENT);
    element.setAttrValue(FRAMETYPE_ATTRIB, static_cast<int>(fFrameType));
    element.setAttrValue(FRAMELAYER_ATTRIB, fLayer);
    const std::wstring inner = indent + L"\t";
    std::wstring out = line(indent, element, goxXMLElement::START_TAG);
    // The frame's bounds come first, directly inside the frame, whereas the rectangles of a usage
    // are nested in that usage's element.
    out += fBounds.toString(inner, RECT_ELEMENT);
    for (const UsageInfo& usage : fUsages)
        out += usage.toString(inner);
    for (const OversetInfo& overset : fOversets)
        out += overset.toString(inner);
    return out + line(indent, element, goxXMLElement::END_TAG);
}

std::wstring goxSpaceUsageModel::PageInfo::toString() const
{
    goxXMLElement element;
    element.setElement(PAGE_ELEMENT);
    element.setAttrValue(NUM_ATTRIB, static_cast<int>(fPageNumber));
    const std::wstring inner = L"\t";
    std::wstring out = line(L"", element, goxXMLElement::START_TAG);
    // The page box, margin box and columns share one format and are told apart by their element
    // names only.
    out += fPage.toString(inner, RECT_ELEMENT);
    out += fMargin.toString(inner, MARGIN_ELEMENT);
    for (const Rectangle& column : fColumns)
        out += column.toString(inner, COLUMN_ELEMENT);
    for (const FrameInfo& frame : fFrames)
        out += frame.toString(inner);
    return out + line(L"", element, goxXMLElement::END_TAG);
}
