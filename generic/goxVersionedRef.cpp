/*
 * Keeps the contexts, workspace and version object of a tag as keys of its own element. Two
 * constructors fill these keys through the setters, which ignore empty input and return true only
 * when they wrote something. The getters bridge gaps: one context can stand in for the other, and
 * the main workspace for a missing one. getAsGoxPlaceData goes the opposite way and turns the keys
 * back into place data with the version's details.
 */
#include "goxVersionedRef.h"

#include "goxDBInterface.h"
#include "goxVersionInterface.h"

const wchar_t* const goxVersionedRef::TEMPLATECNTEXT_KEY = L"C";
const wchar_t* const goxVersionedRef::VERSIONOBJ_KEY = L"VO";

namespace {
const wchar_t* const WORKSPACE_KEY = L"W";
const wchar_t* const VERSIONCNTEXT_KEY = L"VC";
}  // namespace

goxVersionedRef::goxVersionedRef(goxRef* parent) : goxRef(parent) {}

goxVersionedRef::goxVersionedRef(const goxXMLElement& tag, goxRef* parent) : goxRef(tag, parent) {}

goxVersionedRef::goxVersionedRef(const goxKOVAPageItemDataHolder& frameData) : goxRef(nullptr)
{
    setVersionObjectID(frameData.getMasterVersionObjectID());
    // Has to follow the version object: once that is set, getWorkspaceID answers with the main
    // workspace, so a main workspace passed here counts as unchanged and no "W" is written. In the
    // reverse order it would be.
    setWorkspaceID(frameData.getWorkspaceID());
    setTemplateContextID(frameData.templateContextID);
    setVersionContextID(frameData.masterVersionContextID);
}

goxVersionedRef::goxVersionedRef(const goxPlaceData& placeData, goxRef* parent) : goxRef(placeData, parent)
{
    if (!placeData.context.empty())
        setTemplateContextID(placeData.context);
    const goxVersionDetail version = placeData.versionDetail;
    // Workspace and version context are taken over only together with a version ID.
    if (!version.versionID.empty()) {
        setVersionObjectID(version.versionID);
        setWorkspaceID(version.workspaceID);
        setVersionContextID(version.contextID);
    }
}

goxVersionedRef::~goxVersionedRef() = default;

std::wstring goxVersionedRef::getOpenTagText()
{
    return std::wstring();
}

std::wstring goxVersionedRef::getCloseTagText()
{
    return std::wstring();
}

goxPlaceData goxVersionedRef::getAsGoxPlaceData()
{
    goxPlaceData placeData = goxRef::getAsGoxPlaceData();
    placeData.init(getTemplateContextID());
    const std::wstring version = getVersionObjectID();
    // Starts as true because a tag without a version has nothing to fetch; otherwise
    // getVersionDetail receives the flag's address to report through.
    fVersionFetched = true;
    placeData.init(version.empty() ? goxVersionDetail()
                                   : goxVersionInterface::it()->getVersionDetail(version, &fVersionFetched));
    return placeData;
}

goxContextID goxVersionedRef::getTemplateContextID() const
{
    return goxXMLElement::getContextID(TEMPLATECNTEXT_KEY);
}

goxContextID goxVersionedRef::getVersionContextID() const
{
    // The presence of the key decides, not its content: a "VC" that is there but empty does not
    // fall back to "C".
    if (hasAttrKey(VERSIONCNTEXT_KEY))
        return goxXMLElement::getContextID(VERSIONCNTEXT_KEY);
    return goxXMLElement::getContextID(TEMPLATECNTEXT_KEY);
}

goxContextID goxVersionedRef::getContextID() const
{
    // The template context wins. With "C" empty the version context is used, and with "VC" missing
    // too the result is empty.
    const goxContextID templateContext = getTemplateContextID();
    return templateContext.empty() ? getVersionContextID() : templateContext;
}

goxWorkspaceID goxVersionedRef::getWorkspaceID() const
{
    goxWorkspaceID workspace = goxXMLElement::getWorkspaceID(WORKSPACE_KEY);
    // The main workspace is assumed only for a tag that names a version object; without one the
    // result stays empty.
    if (workspace.empty() && !getVersionObjectID().empty())
        return goxDBInterface::getMainWorkspaceID();
    return workspace;
}

std::wstring goxVersionedRef::getVersionObjectID() const
{
    return getAttrValue(VERSIONOBJ_KEY);
}

bool goxVersionedRef::setTemplateContextID(const goxContextID& context)
{
    if (context.empty() || context == getTemplateContextID())
        return false;
    setAttrValue(TEMPLATECNTEXT_KEY, context.getID());
    return true;
}

bool goxVersionedRef::setVersionContextID(const goxContextID& context)
{
    // Compares with the key itself. getVersionContextID would fall back to "C", and a version
    // context equal to the template context would then never be stored.
    if (context.empty() || context == goxXMLElement::getContextID(VERSIONCNTEXT_KEY))
        return false;
    setAttrValue(VERSIONCNTEXT_KEY, context.getID());
    return true;
}

bool goxVersionedRef::setWorkspaceID(const goxWorkspaceID& workspace)
{
    if (workspace.empty() || workspace == getWorkspaceID())
        return false;
    setAttrValue(WORKSPACE_KEY, workspace.getID());
    return true;
}

bool goxVersionedRef::setVersionObjectID(const std::wstring& id)
{
    if (id.empty() || id == getVersionObjectID())
        return false;
    setAttrValue(VERSIONOBJ_KEY, id);
    return true;
}

bool goxVersionedRef::isValid() const
{
    // Either context is enough, and a missing "W" does not matter as long as the main workspace
    // has an ID.
    return !getVersionObjectID().empty() && !getWorkspaceID().empty() && !getContextID().empty();
}

void goxVersionedRef::copyKOVADimension(const goxXMLElement& other)
{
    // Copies the stored values without the setters, which would skip empty ones and leave this tag
    // with a mix of old and new keys.
    for (const wchar_t* key : {TEMPLATECNTEXT_KEY, WORKSPACE_KEY, VERSIONOBJ_KEY, VERSIONCNTEXT_KEY})
        setAttrValue(key, other.getAttrValue(key));
}
