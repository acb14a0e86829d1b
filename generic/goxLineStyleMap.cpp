/*
 * Keeps a list of named line styles and four map-wide insets, and converts them to and from text.
 * Each style is an element whose attributes hold its properties, and the keyOf() overloads
 * translate a property into its attribute key. The text has two forms, and the version picks the
 * one toString() writes: nested from 1 on, flat below that. Successful edits through set(),
 * insert() and a non-empty import raise the version to 1, because the flat form cannot hold every
 * property.
 */
#include "goxLineStyleMap.h"

#include <algorithm>
#include <cstdint>

#include "goxLogMessage.h"

const wchar_t* const goxLineStyleMap::INSET_ELEMENT = L"IN";
const wchar_t* const goxLineStyleMap::STYLE_ELEMENT = L"ST";
const wchar_t* const goxLineStyleMap::VERS = L"VER";
const wchar_t* const goxLineStyleMap::NAME_ATTRIB = L"NA";
const wchar_t* const goxLineStyleMap::COLOUR_ATTRIB = L"COL";
const wchar_t* const goxLineStyleMap::GAP_COLOUR_ATTRIB = L"Gc";
const wchar_t* const goxLineStyleMap::WEIGHT_ATTRIB = L"WT";
const wchar_t* const goxLineStyleMap::LEFTINSET_ATTRIB = L"LI";
const wchar_t* const goxLineStyleMap::RIGHTINSET_ATTRIB = L"RI";
const wchar_t* const goxLineStyleMap::ABOVEINSET_ATTRIB = L"AI";
const wchar_t* const goxLineStyleMap::BELOWINSET_ATTRIB = L"BI";
const wchar_t* const goxLineStyleMap::COLOUR_TINT_ATTRIB = L"Ct";
const wchar_t* const goxLineStyleMap::GAP_TINT_ATTRIB = L"Gt";
const wchar_t* const goxLineStyleMap::LINE_TYPE_ATTRIB = L"LT";

namespace {

const char* const kLineStyleCategory = "LineStyles";

// Tint and line type that styles read from the flat format receive.
constexpr double kFlatColourTint = 100.0;
constexpr unsigned long kFlatLineType = 23081;

}  // namespace

// ---- one style ----

goxLineStyleMap::LineStyle::LineStyle()
{
    setElement(STYLE_ELEMENT);
}

goxLineStyleMap::LineStyle::LineStyle(const goxXMLElement& element)
{
    setElement(STYLE_ELEMENT);
    // An element of another name contributes nothing: the style then has no attributes and so no
    // name.
    if (element.getElementName() == STYLE_ELEMENT)
        fAttributes = element.getAttributes();
}

const wchar_t* goxLineStyleMap::LineStyle::keyOf(StyleString which)
{
    switch (which) {
    case Name: return NAME_ATTRIB;
    case Colour: return COLOUR_ATTRIB;
    case GapColour: return GAP_COLOUR_ATTRIB;
    }
    // Reached only by a value outside the enumeration; the numeric readers and writers test for
    // null before they use the key.
    return nullptr;
}

const wchar_t* goxLineStyleMap::LineStyle::keyOf(StyleDouble which)
{
    switch (which) {
    case Weight: return WEIGHT_ATTRIB;
    case LeftInset: return LEFTINSET_ATTRIB;
    case RightInset: return RIGHTINSET_ATTRIB;
    case AboveInset: return ABOVEINSET_ATTRIB;
    case BelowInset: return BELOWINSET_ATTRIB;
    case ColourTint: return COLOUR_TINT_ATTRIB;
    case GapTint: return GAP_TINT_ATTRIB;
    }
    return nullptr;
}

const wchar_t* goxLineStyleMap::LineStyle::keyOf(StyleUnsignedLong which)
{
    return which == LineType ? LINE_TYPE_ATTRIB : nullptr;
}

double goxLineStyleMap::LineStyle::get(StyleDouble which) const
{
    double value = 0.0;
    if (const wchar_t* key = keyOf(which))
        getAttrValue(key, value);
    return value;
}

unsigned long goxLineStyleMap::LineStyle::get(StyleUnsignedLong which) const
{
    unsigned long value = 0;
    if (const wchar_t* key = keyOf(which))
        getAttrValue(key, value);
    return value;
}

const std::wstring& goxLineStyleMap::LineStyle::get(StyleString which) const
{
    static const std::wstring kEmpty;
    const wchar_t* key = keyOf(which);
    return key ? getAttrValue(key) : kEmpty;
}

bool goxLineStyleMap::LineStyle::operator==(const LineStyle& other) const
{
    return fName == other.fName && fAttributes == other.fAttributes;
}

bool goxLineStyleMap::LineStyle::operator<(const LineStyle& other) const
{
    // Only the name decides the order, so two styles of one name are equivalent here even where
    // operator== tells them apart.
    return goxXMLElement::KeyLess()(get(Name), other.get(Name));
}

// ---- the map ----

bool goxLineStyleMap::operator==(const goxLineStyleMap& other) const
{
    // The version is left out, so a map kept in the flat format can equal one kept in the nested
    // format. The order of the styles counts.
    return styles == other.styles && leftInset == other.leftInset && rightInset == other.rightInset &&
           aboveInset == other.aboveInset && belowInset == other.belowInset;
}

// Names can occur twice in the list; the first one in list order is found.
goxLineStyleMap::StyleList::const_iterator goxLineStyleMap::find(const std::wstring& name) const
{
    return std::find_if(styles.begin(), styles.end(),
                        [&](const LineStyle& s) { return s.get(LineStyle::Name) == name; });
}

goxLineStyleMap::StyleList::iterator goxLineStyleMap::findInternal(const std::wstring& name)
{
    return std::find_if(styles.begin(), styles.end(),
                        [&](const LineStyle& s) { return s.get(LineStyle::Name) == name; });
}

void goxLineStyleMap::assign(const std::wstring& name, LineStyle::StyleDouble which, double& value) const
{
    if (name.empty())
        return;
    const auto it = find(name);
    if (it == styles.end())
        return;
    const double property = it->get(which);
    // A property of 0 leaves the caller's value alone: a value of 0.5 stays 0.5 for a weight of 0
    // and becomes 2 for a weight of 2.
    if (property != 0.0)
        value = property;
}

void goxLineStyleMap::set(const std::wstring& name, LineStyle::StyleUnsignedLong which, unsigned long value)
{
    const auto it = findInternal(name);
    if (it == styles.end())
        return;
    // The flat format drops the line type, so without the switch to the nested one the change
    // would be missing from the next toString().
    version = 1;
    if (const wchar_t* key = LineStyle::keyOf(which))
        it->setAttrValue(key, value);
}

void goxLineStyleMap::set(const std::wstring& name, LineStyle::StyleDouble which, double value)
{
    const auto it = findInternal(name);
    if (it == styles.end())
        return;
    // Switches the format even for a weight or an inset, which the flat format could hold.
    version = 1;
    if (const wchar_t* key = LineStyle::keyOf(which))
        it->setAttrValue(key, value);
}

void goxLineStyleMap::set(const std::wstring& name, LineStyle::StyleString which, const std::wstring& value)
{
    const auto it = findInternal(name);
    if (it == styles.end())
        return;
    // A name is refused: no sort follows here, so a new one could leave the list out of order. The
    // return comes before the version is raised, so the text format stays as it was.
    if (which != LineStyle::Colour && which != LineStyle::GapColour) {
        goxLogMessage::error(GOX_SITE, "unhandled string property %d, %ls\n", static_cast<int>(which), value.c_str());
        return;
    }
    version = 1;
    it->setAttrValue(LineStyle::keyOf(which), value);
}

void goxLineStyleMap::insert(const std::wstring& name)
{
    version = 1;
    LineStyle style;
    style.setAttrValue(NAME_ATTRIB, name);
    styles.push_back(style);
    // The style lists read the map in name order; a name already there is kept twice, the new
    // one after the old.
    std::stable_sort(styles.begin(), styles.end());
}

void goxLineStyleMap::importLineStyles(const goxLineStyleMap& other)
{
    // Returns before the version is raised, so importing an empty map does not change the text
    // format.
    if (other.styles.empty())
        return;
    bool appended = false;
    for (const LineStyle& style : other.styles) {
        // The lookup also sees styles appended by this loop: when the other map holds a new name
        // twice, the first is appended and the second replaces it.
        const auto it = findInternal(style.get(LineStyle::Name));
        if (it != styles.end()) {
            *it = style;
        } else {
            styles.push_back(style);
            appended = true;
        }
    }
    version = 1;
    // A replaced style keeps its name and therefore its place; only appended ones call for a sort.
    if (appended)
        std::stable_sort(styles.begin(), styles.end());
}

std::wstring goxLineStyleMap::toString() const
{
    goxXMLElement root;
    root.setElement(INSET_ELEMENT);
    root.setAttrValue(VERS, version);
    root.setAttrValue(LEFTINSET_ATTRIB, leftInset);
    root.setAttrValue(RIGHTINSET_ATTRIB, rightInset);
    root.setAttrValue(ABOVEINSET_ATTRIB, aboveInset);
    root.setAttrValue(BELOWINSET_ATTRIB, belowInset);
    std::wstring text;
    if (version >= 1) {
        for (const LineStyle& style : styles)
            root.addChild(style);
        text = root.toString(goxXMLElement::HIERARCHY);
        goxTraceFlow::method(GOX_SITE, kLineStyleCategory, "to [%ls]\n", text.c_str());
    } else {
        // The flat format has no room for the tints, the gap colour and the line type.
        text = root.toString(goxXMLElement::EMPTY_ELEMENT);
        for (const LineStyle& style : styles) {
            // A copy, so that erasing the keys leaves the style in the map whole.
            goxXMLElement flat(style);
            for (const wchar_t* key : {COLOUR_TINT_ATTRIB, GAP_COLOUR_ATTRIB, GAP_TINT_ATTRIB, LINE_TYPE_ATTRIB})
                flat.eraseKey(key);
            text += flat.toString(goxXMLElement::EMPTY_ELEMENT);
        }
        goxTraceFlow::method(GOX_SITE, kLineStyleCategory, "legacy to [%ls]\n", text.c_str());
    }
    return text;
}

void goxLineStyleMap::fromString(const std::wstring& text)
{
    goxTraceFlow::method(GOX_SITE, kLineStyleCategory, "from [%ls]\n", text.c_str());
    styles.clear();
    goxXMLElement root;
    const bool nested = text.find(std::wstring(VERS) + L"=\"") != std::wstring::npos;
    if (nested)
        root.parseHierarchy(text);
    else
        root.setString(text);
    root.getAttrValue(LEFTINSET_ATTRIB, leftInset);
    root.getAttrValue(RIGHTINSET_ATTRIB, rightInset);
    root.getAttrValue(ABOVEINSET_ATTRIB, aboveInset);
    root.getAttrValue(BELOWINSET_ATTRIB, belowInset);

    if (root.hasAttrKey(VERS)) {
        for (const goxXMLElement& child : root.getChildren())
            styles.push_back(LineStyle(child));
        // The text is in the nested format: keep writing it so, or the tints, the gap colour
        // and the line type would be lost when a map that held the flat format is stored.
        int storedVersion = 0;
        root.getAttrValue(VERS, storedVersion);
        version = std::max(storedVersion, 1);
        return;
    }

    // The trailing space keeps the search from matching an element whose name merely begins with
    // this one.
    const std::wstring start = L"<" + std::wstring(STYLE_ELEMENT) + L" ";
    size_t close = 0;
    bool searched = false;
    for (size_t at = text.find(start); at != std::wstring::npos; at = text.find(start, at + 1)) {
        // An end found earlier is reused while it still lies ahead, so the text is not searched
        // again for each start. With starts at 0, 5 and 30 and an end at 20, the start at 5 reuses
        // 20 and the one at 30 searches anew. The flag forces the first search, since a start at 0
        // is not past the initial 0.
        if (!searched || close < at) {
            close = text.find(L"/>", at);
            searched = true;
        }
        if (close == std::wstring::npos)
            break;  // no later occurrence has one either
        goxXMLElement piece;
        // The 2 takes in the closing "/>": a start at 10 and an end at 40 give 32 characters,
        // indexes 10 to 41.
        piece.setString(text.substr(at, close + 2 - at));
        LineStyle style(piece);
        style.setAttrValue(COLOUR_TINT_ATTRIB, kFlatColourTint);
        style.setAttrValue(LINE_TYPE_ATTRIB, kFlatLineType);
        styles.push_back(style);
    }
    // Filling in the tint and line type above does not count as an edit: toString() goes on
    // writing the flat format, without those keys, until a change raises the version.
    version = 0;
}
