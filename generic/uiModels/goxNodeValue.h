#pragma once
// One node of the structure tree: a server object, or one attribute value, asset reference or
// table of its parent object. An expanded node's children are held in a fixed order (attribute
// nodes, table nodes, asset nodes, child objects), which its filter fields describe, so that the
// structure panel can count and index the children it shows without looking at them.
#include <cstdint>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxAttributeValue.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAObjectRef.h"

class goxNodeValue {
public:
    enum Type : int32_t { objectNode = 0, attributeNode = 1, assetNode = 2, tableNode = 3, noNode = 6 };

    goxNodeValue() = default;
    // An object node.
    goxNodeValue(const goxKOVAObjectRef& objectRef, const std::wstring& name, const std::wstring& userTypeID,
                 int32_t childCount);
    // An attribute, asset or table node of the object.
    goxNodeValue(const goxKOVAObjectRef& objectRef, const goxAttribID& attribID, const std::wstring& valueText,
                 Type type);
    // Copies carry neither the filter fields: a copy starts without them, an assignment keeps the
    // target's.
    goxNodeValue(const goxNodeValue& other);
    goxNodeValue& operator=(const goxNodeValue& other);
    ~goxNodeValue() = default;

    // The filter fields from the children just stored: the attribute values in the order of the
    // attribute nodes, and the numbers of table and asset nodes.
    void updateNodeValue(const std::vector<goxAttributeValue>& values, unsigned long tableCount,
                         unsigned long assetCount);

    // The children shown with the show-attributes option and the table and image flags: their
    // number, the stored position of the shown position n, and the shown position of a stored
    // position (of a shown child).
    unsigned long getFilteredNumOfChildren(goxKOVAAppDataHolder::ShowAttributesOption option, bool showTables,
                                           bool showImages) const;
    unsigned long getFilteredIdxOfNthChild(goxKOVAAppDataHolder::ShowAttributesOption option, bool showTables,
                                           bool showImages, int n) const;
    unsigned long getFilteredChildIndex(goxKOVAAppDataHolder::ShowAttributesOption option, bool showTables,
                                        bool showImages, int index) const;

    Type type = noNode;
    goxKOVAObjectRef objectRef;
    std::wstring name;
    // An object's user type ID; an asset node's local file once it has been resolved.
    std::wstring userTypeID;
    int32_t childCount = 0;
    // The filter fields.
    uint32_t attrValueCount = 0;
    uint32_t tableCount = 0;
    uint32_t assetCount = 0;
    std::vector<int32_t> valuedAttrIndexes;
    goxAttribID attribID;
    std::wstring valueText;

private:
    // The number of shown attribute nodes.
    unsigned long shownAttributes(goxKOVAAppDataHolder::ShowAttributesOption option) const;
    void copyShared(const goxNodeValue& other);
};
