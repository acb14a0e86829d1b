/*
 * Holds one tree node's data and converts between the positions at which its children are stored
 * and the positions left once some are hidden. updateNodeValue records the counts and the indexes
 * of attributes with values, and the getFiltered methods calculate from those numbers and
 * childCount alone. Their answers are therefore right only after it has run for the current
 * children.
 */
#include "goxNodeValue.h"

#include <algorithm>

goxNodeValue::goxNodeValue(const goxKOVAObjectRef& objectRef, const std::wstring& name, const std::wstring& userTypeID,
                           int32_t childCount)
    : type(objectNode), objectRef(objectRef), name(name), userTypeID(userTypeID), childCount(childCount)
{
}

goxNodeValue::goxNodeValue(const goxKOVAObjectRef& objectRef, const goxAttribID& attribID, const std::wstring& valueText,
                           Type type)
    : type(type), objectRef(objectRef), attribID(attribID), valueText(valueText)
{
}

goxNodeValue::goxNodeValue(const goxNodeValue& other)
{
    copyShared(other);
}

goxNodeValue& goxNodeValue::operator=(const goxNodeValue& other)
{
    if (this != &other)
        copyShared(other);
    return *this;
}

// Leaves the three counts and valuedAttrIndexes alone. A new copy of an expanded object node thus
// keeps childCount but treats nothing as hidden until updateNodeValue runs on it.
void goxNodeValue::copyShared(const goxNodeValue& other)
{
    type = other.type;
    objectRef = other.objectRef;
    name = other.name;
    userTypeID = other.userTypeID;
    childCount = other.childCount;
    attribID = other.attribID;
    valueText = other.valueText;
}

void goxNodeValue::updateNodeValue(const std::vector<goxAttributeValue>& values, unsigned long tables,
                                   unsigned long assets)
{
    attrValueCount = static_cast<uint32_t>(values.size());
    tableCount = static_cast<uint32_t>(tables);
    assetCount = static_cast<uint32_t>(assets);
    valuedAttrIndexes.clear();
    for (size_t i = 0; i < values.size(); ++i)
        if (!values[i].values.empty())
            valuedAttrIndexes.push_back(static_cast<int32_t>(i));
}

unsigned long goxNodeValue::shownAttributes(goxKOVAAppDataHolder::ShowAttributesOption option) const
{
    switch (option) {
    case goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1:
        return attrValueCount;
    case goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2:
        return valuedAttrIndexes.size();
    default:
        return 0;
    }
}

unsigned long goxNodeValue::getFilteredNumOfChildren(goxKOVAAppDataHolder::ShowAttributesOption option, bool showTables,
                                                     bool showImages) const
{
    if (childCount == 0)
        return 0;
    // Attributes that are not shown come off first. With 10 children, 4 attributes of which 2 hold
    // values, and 1 hidden table, SHOW_ATTRIBUTES_2 gives 10 - (4 - 2) - 1 = 7.
    long shown = childCount - static_cast<long>(attrValueCount - shownAttributes(option));
    if (!showTables)
        shown -= tableCount;
    if (!showImages)
        shown -= assetCount;
    // childCount is set apart from the other counts, so the difference can fall below zero;
    // unclamped, the cast would turn it into a huge number.
    return static_cast<unsigned long>(std::max(shown, 0L));
}

unsigned long goxNodeValue::getFilteredIdxOfNthChild(goxKOVAAppDataHolder::ShowAttributesOption option, bool showTables,
                                                     bool showImages, int n) const
{
    const unsigned long shownAttrs = shownAttributes(option);
    const unsigned long position = static_cast<unsigned long>(n);
    if (position < shownAttrs)
        return option == goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2 ? static_cast<unsigned long>(valuedAttrIndexes[position])
                                                                 : position;
    // Past the attributes, each hidden block before the child is added back. With values at 1 and
    // 3 of 4 attributes and 1 hidden table, shown position 2 becomes 2 + 2 + 1 = 5, the place
    // after the table.
    unsigned long stored = position + (attrValueCount - shownAttrs);
    if (!showTables)
        stored += tableCount;
    // Hidden images move every later child, but not a table node shown before them.
    if (!showImages && !(showTables && position < shownAttrs + tableCount))
        stored += assetCount;
    return stored;
}

unsigned long goxNodeValue::getFilteredChildIndex(goxKOVAAppDataHolder::ShowAttributesOption option, bool showTables,
                                                  bool showImages, int index) const
{
    const unsigned long stored = static_cast<unsigned long>(index);
    if (stored < attrValueCount) {
        if (option != goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2)
            return stored;
        const auto at = std::find(valuedAttrIndexes.begin(), valuedAttrIndexes.end(), index);
        return static_cast<unsigned long>(at - valuedAttrIndexes.begin());
    }
    // Reverses the shift of getFilteredIdxOfNthChild: in the same example stored position 5 gives
    // 5 - 2 - 1 = 2.
    unsigned long shown = stored - (attrValueCount - shownAttributes(option));
    if (!showTables && stored >= attrValueCount + tableCount)
        shown -= tableCount;
    if (!showImages && stored >= attrValueCount + tableCount + assetCount)
        shown -= assetCount;
    return shown;
}
