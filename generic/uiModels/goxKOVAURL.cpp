/*
 * Parses a link into a type word and a map of items, writes it back as text, and brings the views
 * to the object it names. Values stay escaped in the map: addData escapes on the way in, getValue
 * decodes on the way out and toString writes them as stored. getObjectRef and typeWord are two
 * halves of one mapping between type words and object types, so a change to one needs the matching
 * change in the other. applyChanges compares two links, switches the version first, then fetches
 * the object's paths and hands the chosen one to showPath.
 */
#include "goxKOVAURL.h"

#include <cwctype>

#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVATreeViewUtils.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"

namespace {

const std::wstring PREFIX = L"kova://";
const wchar_t INITIAL_SEP = L'?';
const wchar_t PARAM_SEP = L'&';
const wchar_t ITEMVALUE_SEP = L'=';
const std::wstring CONTEXT_MARKER = L"contextid";
const std::wstring WORKSPACE_MARKER = L"workspaceid";
const std::wstring VERSION_MARKER = L"versionid";
const std::wstring OBJECTID_MARKER = L"id";
const std::wstring EDITOR_MARKER = L"editor";
// typeWord joins this start with one of the four ends below. getObjectRef looks for the end alone,
// so a word with another start still counts as a template.
const std::wstring TEMPLATE_TYPE_START = L"InDesign";
const std::wstring PUBLICATION_TEMPLATE_TYPE_END = L"PublicationTemplate";
const std::wstring PAGE_TEMPLATE_TYPE_END = L"PageTemplateDocument";
const std::wstring PRODUCT_TEMPLATE_TYPE_END = L"ProductTemplate";
const std::wstring PRICE_TEMPLATE_TYPE_END = L"PriceTemplate";

const std::wstring PLANNED_PAGE_TYPE = L"Planned Page";
const std::wstring DOCUMENT_TYPE = L"GOXDocument";
const std::wstring ACTUAL_PAGE_TYPE = L"Actual Page";

// Works on its own copy and changes the first character only: "Logo" becomes "logo" with upper
// false. Empty text comes back empty.
std::wstring withFirst(std::wstring text, bool upper)
{
    if (!text.empty())
        text[0] = static_cast<wchar_t>(upper ? std::towupper(text[0]) : std::towlower(text[0]));
    return text;
}

}  // namespace

const std::wstring goxKOVAURL::STRUCTURE_EDITOR = L"GOXStructureView";
const std::wstring goxKOVAURL::PUBLICATION_EDITOR = L"GOXPublicationView";

// Empty until somebody sets it; showPath tests it before the call because calling an empty
// std::function throws.
std::function<void(const std::wstring&, const std::vector<goxObjectDetail>&)> goxKOVAURL::viewCallHook;

goxKOVAURL::goxKOVAURL(const std::wstring& text)
{
    if (text.compare(0, PREFIX.size(), PREFIX) != 0)
        return;
    const size_t query = text.find(INITIAL_SEP);
    if (query == std::wstring::npos)
        return;
    fType = text.substr(PREFIX.size(), query - PREFIX.size());
    size_t start = query + 1;
    // The last item has no "&" after it, which ends the loop. Nothing between two separators, or
    // after the last one, is stored as an empty key.
    for (;;) {
        const size_t end = text.find(PARAM_SEP, start);
        std::wstring item = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // Plus signs become spaces here, before any "%" is decoded, so an escaped "%2B" still
        // comes out of getValue as a real plus.
        for (wchar_t& c : item)
            if (c == L'+')
                c = L' ';
        insertItem(item);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}

void goxKOVAURL::insertItem(const std::wstring& item)
{
    const size_t sep = item.find(ITEMVALUE_SEP);
    if (sep == std::wstring::npos)
        fItems[item] = std::wstring();
    else
        fItems[item.substr(0, sep)] = item.substr(sep + 1);
}

std::wstring goxKOVAURL::getValue(const std::wstring& key) const
{
    const auto found = fItems.find(key);
    if (found == fItems.end())
        return std::wstring();
    const std::wstring& stored = found->second;
    std::wstring out;
    out.reserve(stored.size());
    // Decoded characters are not looked at again: "%2541" gives "%41", not "A".
    for (size_t i = 0; i < stored.size(); ++i) {
        // A "%" without two hex digits after it stays as it is.
        if (stored[i] == L'%' && i + 2 < stored.size()) {
            const int high = goxKOVAStringUtils::hexDigitValue(stored[i + 1]);
            const int low = goxKOVAStringUtils::hexDigitValue(stored[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%20" this is 2 * 16 + 0 = 32, a space. Each pair makes one character in the
                // range 0 to 255.
                out += static_cast<wchar_t>(high * 16 + low);
                // Passes the two digits; the loop's own step passes the "%".
                i += 2;
                continue;
            }
        }
        out += stored[i];
    }
    return out;
}

goxContextID goxKOVAURL::getContextID() const
{
    return goxContextID(getValue(CONTEXT_MARKER));
}

goxWorkspaceID goxKOVAURL::getWorkspaceID() const
{
    return goxWorkspaceID(getValue(WORKSPACE_MARKER));
}

std::wstring goxKOVAURL::getVersionID() const
{
    return getValue(VERSION_MARKER);
}

std::wstring goxKOVAURL::getEditor() const
{
    const std::wstring editor = getValue(EDITOR_MARKER);
    return editor == STRUCTURE_EDITOR || editor == PUBLICATION_EDITOR ? editor : std::wstring();
}

goxKOVAObjectRef goxKOVAURL::getObjectRef() const
{
    const std::wstring id = getValue(OBJECTID_MARKER);
    if (fType == L"PlannedPage")
        return goxKOVAObjectRef::Factory::createPlannedPageObjectRef(id);
    if (fType == L"publicationdocument")
        return goxKOVAObjectRef::Factory::createAssetObjectRef(id, goxKOVAObjectRef::Factory::DOCUMENT);
    if (fType == L"ActualPage")
        return goxKOVAObjectRef(id, ACTUAL_PAGE_TYPE);
    // The ends are searched for anywhere in the word, once the exact words have failed. All four
    // give the same document type, so the kind of template does not survive in the object
    // reference.
    for (const std::wstring* end : {&PUBLICATION_TEMPLATE_TYPE_END, &PAGE_TEMPLATE_TYPE_END, &PRODUCT_TEMPLATE_TYPE_END,
                                    &PRICE_TEMPLATE_TYPE_END})
        if (fType.find(*end) != std::wstring::npos)
            return goxKOVAObjectRef(id, DOCUMENT_TYPE);
    // Undoes the lower-casing at the end of typeWord, which restores types that begin with a
    // capital.
    return goxKOVAObjectRef(id, withFirst(fType, true));
}

void goxKOVAURL::addData(const std::wstring& key, const std::wstring& value)
{
    if (value.empty())
        return;
    fItems[key] = goxKOVAStringUtils::kovaLinkValue(value);
}

// The user types are tried before the document type: a template stored as a "GOXDocument" would
// otherwise be linked as "publicationdocument" and lose its kind.
std::wstring goxKOVAURL::typeWord(const goxKOVAObjectRef& object, const std::wstring& userType)
{
    const std::wstring& type = object.getObjectTypeID();
    if (type == PLANNED_PAGE_TYPE)
        return L"PlannedPage";
    if (userType == goxKOVAStringSupport::MASTER_DOCUMENT_STR)
        return TEMPLATE_TYPE_START + PUBLICATION_TEMPLATE_TYPE_END;
    if (userType == goxKOVAStringSupport::PAGE_TEMPLATE_STR)
        return TEMPLATE_TYPE_START + PAGE_TEMPLATE_TYPE_END;
    if (userType == goxKOVAStringSupport::PRODUCT_TEMPLATE_STR)
        return TEMPLATE_TYPE_START + PRODUCT_TEMPLATE_TYPE_END;
    if (userType == goxKOVAStringSupport::PRICE_TEMPLATE_STR)
        return TEMPLATE_TYPE_START + PRICE_TEMPLATE_TYPE_END;
    if (type == DOCUMENT_TYPE)
        return L"publicationdocument";
    if (type == ACTUAL_PAGE_TYPE)
        return L"ActualPage";
    return withFirst(type, false);
}

goxKOVAURL& goxKOVAURL::setGOXUrl(const std::wstring& editor)
{
    // Cleared before the selection is read, so that with nothing selected the caller gets an empty
    // link and not the former one.
    fType.clear();
    fItems.clear();
    goxKOVAObjectRef object;
    std::wstring userType;
    // Any editor but the publication view reads the structure tree. Only the tree supplies a user
    // type; for the publication view typeWord has just the object type to go by.
    if (editor == PUBLICATION_EDITOR) {
        object = goxKOVAPublicationViewUtils::getSelection();
    } else {
        goxKOVAPageItemDataHolder holder;
        goxKOVATreeViewUtils::getFirstSelection(holder, userType);
        object = holder.objectRef;
    }
    if (object.getObjectTypeID().empty())
        return *this;
    fType = typeWord(object, userType);
    const goxVersionDetail& version = goxUIDBFacade::it()->getCurrentVersion();
    addData(CONTEXT_MARKER, version.contextID.getID());
    addData(VERSION_MARKER, version.versionID);
    addData(WORKSPACE_MARKER, version.workspaceID.getID());
    addData(OBJECTID_MARKER, object.getObjectID());
    addData(EDITOR_MARKER, editor);
    return *this;
}

std::wstring goxKOVAURL::toString() const
{
    std::wstring out = PREFIX;
    if (fType.empty())
        return out;
    out += fType;
    out += INITIAL_SEP;
    bool first = true;
    // The map sorts by key, so a full link reads contextid, editor, id, versionid, workspaceid,
    // whatever the order of adding.
    for (const auto& [key, value] : fItems) {
        if (!first)
            out += PARAM_SEP;
        first = false;
        out += key;
        if (!value.empty()) {
            out += ITEMVALUE_SEP;
            out += value;
        }
    }
    return out;
}

void goxKOVAURL::showPath(const std::wstring& editor, const std::vector<goxObjectDetail>& path)
{
    if (editor != PUBLICATION_EDITOR && editor != STRUCTURE_EDITOR)
        return;
    if (viewCallHook)
        viewCallHook(editor, path);
    if (editor == PUBLICATION_EDITOR)
        goxKOVAPublicationViewUtils::gotoObject(path);
    else
        goxKOVATreeViewUtils::gotoObject(path);
}

void goxKOVAURL::applyChanges(const goxKOVAURL& previous, const std::wstring& defaultEditor) const
{
    std::wstring editor = getEditor();
    if (editor.empty())
        editor = defaultEditor;
    goxUIDBFacade* facade = goxUIDBFacade::it();
    const goxKOVAObjectRef object = getObjectRef();
    // A changed version leads on to showing the object even when the object is the same; only with
    // an equal version are the objects compared.
    if (getVersionID() != previous.getVersionID()) {
        // When the display context follows the version, the link's own context goes along;
        // otherwise the context now displayed is kept and the link's is not used.
        if (facade->isDisplayContextFromVersion())
            facade->setVersion(getVersionID(), getContextID(), true, false, false);
        else
            facade->setVersion(getVersionID(), facade->getDisplayContextID(), true, false, true);
    } else if (object == previous.getObjectRef()) {
        return;
    }
    const goxObjectDetailRequest request = editor == PUBLICATION_EDITOR
                                               ? facade->createPublicationObjectDetailRequest(object)
                                               : facade->createObjectDetailRequest(object);
    const std::vector<std::vector<goxObjectDetail>> paths = goxUIDBInterface::getPathsToObject(request);
    // An empty path (the server may send a nil one among the others) leads nowhere: passed over.
    const std::vector<goxObjectDetail>* chosen = nullptr;
    // The first non-empty path is the fallback. Among several, a path whose top object has the
    // linked object's type replaces it and ends the search. That path is shown in the structure
    // view here and again in the link's editor below, so a publication link then moves both views.
    for (const std::vector<goxObjectDetail>& path : paths) {
        if (path.empty())
            continue;
        if (!chosen)
            chosen = &path;
        if (paths.size() > 1 && path.front().object.getObjectTypeID() == object.getObjectTypeID()) {
            // The path through the object's own hierarchy rather than a classification's.
            chosen = &path;
            showPath(STRUCTURE_EDITOR, path);
            break;
        }
    }
    // Without a usable path nothing is shown, though the version may already have been switched
    // above.
    if (chosen)
        showPath(editor, *chosen);
}

goxKOVAURL& goxKOVAURL::uiURL()
{
    // Built on the first call and kept until the program ends. Callers share it by reference, so a
    // setGOXUrl by one is seen by the others.
    static goxKOVAURL url;
    return url;
}
