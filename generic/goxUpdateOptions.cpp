/*
 * Decides which placed server data an update touches. The options are filled from flags, from an
 * XML element or by everything(); the inclusion tests then answer for one attribute, asset or
 * table at a time. There the matching all-flag wins, otherwise the ID is reduced to a key form and
 * looked up in the set of its kind. The sets hold the IDs as the element gave them, so an entry
 * matches only if it equals that reduced form. The restriction to one object is a test of its own,
 * which the other three do not consult.
 */
#include "goxUpdateOptions.h"

#include "goxLogMessage.h"

namespace {

const wchar_t* const UPDATE_OPTIONS_ELEMENT = L"updateOptions";
const wchar_t* const ATTRIB_UPDATE_ELEMENT = L"attribUpdate";
const wchar_t* const ALL_ATTR_KEY = L"allAttr";
const wchar_t* const ALL_ASSET_KEY = L"allAsset";
const wchar_t* const ALL_TABLE_KEY = L"allTable";
const wchar_t* const FORCED_KEY = L"forced";
const wchar_t* const DONT_UPDATE_VALUE_KEY = L"dontUpdateValue";
const wchar_t* const TEMPLATE_SECTION_KEY = L"templateSection";
const wchar_t* const REPEAT_AREA_KEY = L"repeatArea";
const wchar_t* const TRY_TABLE_CONTENT_KEY = L"tryTableContent";
const wchar_t* const VERSION_CHANGE_KEY = L"versionChange";
const wchar_t* const DISPLAY_UPDATE_COUNT_KEY = L"displayUpdateCount";
const wchar_t* const OBJ_KEY = L"O";
const wchar_t* const OBJTYPE_KEY = L"OT";
const wchar_t* const TYPE_KEY = L"type";

const char* const TRACE_CATEGORY = "goxUpdateOptions";

}  // namespace

goxUpdateOptions::goxUpdateOptions(bool allAttr, bool allAsset, bool allTable, long rangeStart, long rangeEnd)
    : allAttr(allAttr), allAsset(allAsset), allTable(allTable), rangeStart(static_cast<int32_t>(rangeStart)),
      rangeEnd(static_cast<int32_t>(rangeEnd))
{
}

goxUpdateOptions::goxUpdateOptions(const goxXMLElement& element)
{
    if (element.getElementName() != UPDATE_OPTIONS_ELEMENT)
        return;
    // A flag is set by "1" alone.
    element.getAttrValue(ALL_ATTR_KEY, allAttr);
    element.getAttrValue(ALL_ASSET_KEY, allAsset);
    element.getAttrValue(ALL_TABLE_KEY, allTable);
    element.getAttrValue(FORCED_KEY, forced);
    element.getAttrValue(DONT_UPDATE_VALUE_KEY, dontUpdateValue);
    element.getAttrValue(TEMPLATE_SECTION_KEY, templateSection);
    element.getAttrValue(REPEAT_AREA_KEY, repeatArea);
    element.getAttrValue(TRY_TABLE_CONTENT_KEY, tryTableContent);
    versionChange = element.getIntValue(VERSION_CHANGE_KEY);
    // Unlike the other flags read here, this one starts as true, so the key is looked for first
    // and an element without it keeps the display on.
    if (element.hasAttrKey(DISPLAY_UPDATE_COUNT_KEY))
        element.getAttrValue(DISPLAY_UPDATE_COUNT_KEY, displayUpdateCount);
    object = element.getKOVAObjectRef(OBJ_KEY, OBJTYPE_KEY);

    const goxAttribID none;
    for (const goxXMLElement& child : element.getChildren()) {
        if (child.getElementName() != ATTRIB_UPDATE_ELEMENT)
            continue;
        const goxAttribID id(child);
        const int type = child.getIntValue(TYPE_KEY);
        // Skipped before the type is looked at, so a child without an ID is dropped silently even
        // when its type is bad.
        if (id == none)
            continue;
        // The type picks the set: a child with type 1 lands in assets and is found by
        // isAssetIncluded only. Repeated IDs collapse into one entry.
        switch (type) {
        case 0: attributes.insert(id); break;
        case 1: assets.insert(id); break;
        case 2: tables.insert(id); break;
        default: goxLogMessage::error(GOX_SITE, "bad type passed %d - ignored", type); break;
        }
    }
}

goxUpdateOptions goxUpdateOptions::everything(bool forced)
{
    // The range -1 to -1 stands for the whole story. No key of the XML element sets
    // attributeGroupUpdate, so options read from an element leave it false, while these have it
    // on.
    goxUpdateOptions options(true, true, true, -1, -1);
    options.templateSection = true;
    options.repeatArea = true;
    options.attributeGroupUpdate = true;
    options.forced = forced;
    return options;
}

bool goxUpdateOptions::somethingToUpdate() const
{
    // A range or an object restriction does not count either, as both only narrow an update.
    return allAttr || allAsset || allTable || templateSection || repeatArea || attributeGroupUpdate ||
           !attributes.empty() || !assets.empty() || !tables.empty();
}

bool goxUpdateOptions::isObjectIncluded(const goxKOVAObjectRef& ref) const
{
    // With no object set there is no restriction, and every reference passes.
    return object.empty() || ref == object;
}

bool goxUpdateOptions::isAttrIncluded(const goxAttribID& id) const
{
    // Comes before the all-flag, so an empty ID is refused even when everything is to be updated.
    if (id.getID().empty())
        return false;
    if (allAttr)
        return true;
    // The attribute ID text and the term property alone.
    const goxAttribID key = goxAttribID::Factory::createNoReference(goxAttribID::Factory::createViewKey(id));
    // The check keeps the loop over all entries from running when its output would be dropped.
    if (goxLog::it()->isOn(goxLog::debug, TRACE_CATEGORY)) {
        goxTraceFlow::method(GOX_SITE, TRACE_CATEGORY, "searching for %ls", key.toString().c_str());
        for (const goxAttribID& entry : attributes)
            goxTraceFlow::method(GOX_SITE, TRACE_CATEGORY, "Attribute is %ls", entry.toString().c_str());
    }
    return attributes.count(key) != 0;
}

bool goxUpdateOptions::isAssetIncluded(const goxAttribID& id) const
{
    if (id.getID().empty())
        return false;
    // Here the view key is used without the createNoReference step of isAttrIncluded, so entries
    // in assets and tables have to equal the plain view key.
    return allAsset || assets.count(goxAttribID::Factory::createViewKey(id)) != 0;
}

bool goxUpdateOptions::isTableIncluded(const goxAttribID& id) const
{
    if (id.getID().empty())
        return false;
    return allTable || tables.count(goxAttribID::Factory::createViewKey(id)) != 0;
}
