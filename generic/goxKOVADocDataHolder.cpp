/*
 * Turns a document's server data into one XML element with a child per drop version, and reads it
 * back. Writing starts from getDocXMLElement, which supplies the attributes; toString and dump
 * then place the drop version children between its start and end tags. fromString runs the other
 * way and overwrites the members of an existing holder. Both directions share the marker
 * constants, so a new member needs a marker, a line in each direction and a term in operator==.
 */
#include "goxKOVADocDataHolder.h"

#include "goxKOVAStringUtils.h"

// These strings are the stored form itself: text written under one marker is only found again
// under the same marker. Changing a value cuts the reader off from text already saved with the old
// one.
const wchar_t* const goxKOVADocDataHolder::KOVADOCDATA = L"KOVADOCDATA";
const wchar_t* const goxKOVADocDataHolder::KOVAVERSIONDATA = L"VERS";
const wchar_t* const goxKOVADocDataHolder::CONTEXT_MARKER = L"C";
const wchar_t* const goxKOVADocDataHolder::WORKSPACE_MARKER = L"W";
const wchar_t* const goxKOVADocDataHolder::OBJ_MARKER = L"O";
const wchar_t* const goxKOVADocDataHolder::OBJTYPE_MARKER = L"OT";
const wchar_t* const goxKOVADocDataHolder::PARENTOBJ_MARKER = L"PO";
const wchar_t* const goxKOVADocDataHolder::PARENTOBJTYPE_MARKER = L"POT";
const wchar_t* const goxKOVADocDataHolder::VERSION_MARKER = L"V";
const wchar_t* const goxKOVADocDataHolder::DATALEVEL_MARKER = L"DL";
const wchar_t* const goxKOVADocDataHolder::SECTIONID_MARKER = L"SI";
const wchar_t* const goxKOVADocDataHolder::TEMPLATEMINWIDTH_MARKER = L"Tiw";
const wchar_t* const goxKOVADocDataHolder::TEMPLATEMAXWIDTH_MARKER = L"Taw";
const wchar_t* const goxKOVADocDataHolder::TEMPLATEMINHEIGHT_MARKER = L"Tih";
const wchar_t* const goxKOVADocDataHolder::TEMPLATEMAXHEIGHT_MARKER = L"Tah";
const wchar_t* const goxKOVADocDataHolder::LINESTYLES_MARKER = L"LS";
const wchar_t* const goxKOVADocDataHolder::DROP_VERSION_MARKER = L"DV";

// Sizes are compared as exact doubles, without tolerance, and drop versions in order, so the lists
// 3, 5 and 5, 3 are unequal. The raw templateSizeSet flag counts too, not hasTemplateSize().
bool goxKOVADocDataHolder::operator==(const goxKOVADocDataHolder& other) const
{
    return contextID == other.contextID && workspaceID == other.workspaceID && objectRef == other.objectRef &&
           parentObjectRef == other.parentObjectRef && versionID == other.versionID &&
           dataLevel == other.dataLevel && lineStyles == other.lineStyles && dropVersions == other.dropVersions &&
           sectionID == other.sectionID && templateSizeSet == other.templateSizeSet &&
           templateMinWidth == other.templateMinWidth && templateMaxWidth == other.templateMaxWidth &&
           templateMinHeight == other.templateMinHeight && templateMaxHeight == other.templateMaxHeight;
}

// Leaves dataLevel alone, so the sizes are written out only if the holder is, or later becomes, a
// PRODUCT_TEMPLATE.
void goxKOVADocDataHolder::setTemplateSize(double minWidth, double maxWidth, double minHeight, double maxHeight)
{
    templateMinWidth = minWidth;
    templateMaxWidth = maxWidth;
    templateMinHeight = minHeight;
    templateMaxHeight = maxHeight;
    templateSizeSet = true;
}

goxXMLElement goxKOVADocDataHolder::getDocXMLElement() const
{
    goxXMLElement e;
    e.setElement(KOVADOCDATA);
    e.setAttrValue(CONTEXT_MARKER, contextID);
    e.setAttrValue(WORKSPACE_MARKER, workspaceID);
    e.setAttrValue(OBJ_MARKER, OBJTYPE_MARKER, objectRef);
    e.setAttrValue(PARENTOBJ_MARKER, PARENTOBJTYPE_MARKER, parentObjectRef);
    e.setAttrValue(VERSION_MARKER, versionID);
    // The enum goes out as its number, PAGE_DATA as 2 for example, so the enum values must stay
    // fixed for stored text to keep its meaning.
    e.setAttrValue(DATALEVEL_MARKER, static_cast<int>(dataLevel));
    e.setAttrValue(LINESTYLES_MARKER, lineStyles.toString());
    e.setAttrValue(SECTIONID_MARKER, static_cast<int>(sectionID));
    // Sizes left over from a time when the document was a product template are not written once
    // dataLevel has changed.
    if (hasTemplateSize()) {
        e.setAttrValue(TEMPLATEMINWIDTH_MARKER, templateMinWidth);
        e.setAttrValue(TEMPLATEMAXWIDTH_MARKER, templateMaxWidth);
        e.setAttrValue(TEMPLATEMINHEIGHT_MARKER, templateMinHeight);
        e.setAttrValue(TEMPLATEMAXHEIGHT_MARKER, templateMaxHeight);
    }
    return e;
}

goxXMLElement goxKOVADocDataHolder::dropVersionElement(const std::wstring& dropVersion) const
{
    goxXMLElement child;
    child.setElement(KOVAVERSIONDATA);
    child.setAttrValue(DROP_VERSION_MARKER, dropVersion);
    return child;
}

std::wstring goxKOVADocDataHolder::toString() const
{
    // The one element yields both the start and the end tag. Two drop versions give four lines;
    // none gives the start tag, a line break and the end tag.
    const goxXMLElement e = getDocXMLElement();
    std::wstring text = e.toString(goxXMLElement::START_TAG) + L"\n";
    for (const std::wstring& dropVersion : dropVersions)
        text += L"\t" + dropVersionElement(dropVersion).toString(goxXMLElement::EMPTY_ELEMENT) + L"\n";
    text += e.toString(goxXMLElement::END_TAG);
    return text;
}

void goxKOVADocDataHolder::dump(std::ostream& out) const
{
    const goxXMLElement e = getDocXMLElement();
    out << goxKOVAStringUtils::toUTF8(e.toString(goxXMLElement::START_TAG));
    for (const std::wstring& dropVersion : dropVersions)
        out << goxKOVAStringUtils::toUTF8(dropVersionElement(dropVersion).toString(goxXMLElement::EMPTY_ELEMENT));
    out << goxKOVAStringUtils::toUTF8(e.toString(goxXMLElement::END_TAG));
}

void goxKOVADocDataHolder::fromString(const std::wstring& text)
{
    goxXMLElement e;
    e.setString(text);
    e.getContextID(CONTEXT_MARKER, contextID);
    e.getWorkspaceID(WORKSPACE_MARKER, workspaceID);
    e.getKOVAObjectRef(OBJ_MARKER, OBJTYPE_MARKER, objectRef);
    e.getKOVAObjectRef(PARENTOBJ_MARKER, PARENTOBJTYPE_MARKER, parentObjectRef);
    e.getAttrValue(VERSION_MARKER, versionID);
    // The level is read through an int because dataLevel is an enum. It starts at 0, which is
    // NO_CHOICE.
    int level = 0;
    e.getAttrValue(DATALEVEL_MARKER, level);
    dataLevel = static_cast<DataChoice>(level);
    e.getAttrValue(SECTIONID_MARKER, sectionID);
    lineStyles.fromString(e.getAttrValue(LINESTYLES_MARKER));

    // The flag is cleared first so that an earlier text's setting cannot survive. The test needs
    // dataLevel, so it must stay after the level has been read. One size attribute is enough: DL 1
    // with only Tiw sets the flag, while DL 2 with all four leaves it false.
    templateSizeSet = false;
    if (dataLevel == PRODUCT_TEMPLATE &&
        (e.hasAttrKey(TEMPLATEMINWIDTH_MARKER) || e.hasAttrKey(TEMPLATEMAXWIDTH_MARKER) ||
         e.hasAttrKey(TEMPLATEMINHEIGHT_MARKER) || e.hasAttrKey(TEMPLATEMAXHEIGHT_MARKER))) {
        templateSizeSet = true;
        e.getAttrValue(TEMPLATEMINWIDTH_MARKER, templateMinWidth);
        e.getAttrValue(TEMPLATEMAXWIDTH_MARKER, templateMaxWidth);
        e.getAttrValue(TEMPLATEMINHEIGHT_MARKER, templateMinHeight);
        e.getAttrValue(TEMPLATEMAXHEIGHT_MARKER, templateMaxHeight);
    }

    // Without the clear, reading into a used holder would append to its old list.
    dropVersions.clear();
    e.forEachEmptyChild(text, [this](const goxXMLElement& child) {
        if (child.getElementName() == KOVAVERSIONDATA) {
            const std::wstring& dropVersion = child.getAttrValue(DROP_VERSION_MARKER);
            // A child without a drop version adds nothing, so an empty entry in the list does not
            // survive writing and reading back.
            if (!dropVersion.empty())
                dropVersions.push_back(dropVersion);
        }
    });
}
