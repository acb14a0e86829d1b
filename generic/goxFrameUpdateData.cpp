/*
 * Orders the records of placed pieces and files them by server object. An ObjectData is the key
 * under which add finds or starts a list, and an UpdateData is one entry of that list, whose
 * constructor fixes the piece's type and so which of its fields carry meaning. Both compare
 * methods go field by field and stop at the first difference, giving one total order that the
 * less-than and equality operators of the header rest on. The fields a constructor does not set
 * keep their empty or zero defaults.
 */
#include "goxFrameUpdateData.h"

namespace {

// Compares instead of subtracting, since a difference could overflow: -2147483648 minus 1 does not
// fit 32 bits. Flags pass through as 0 and 1, so false sorts before true.
int compareInt(int64_t a, int64_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Element by element; a proper prefix first.
template <class Set, class Compare>
int compareSets(const Set& a, const Set& b, Compare compare)
{
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
        if (const int c = compare(*i, *j))
            return c;
    }
    // The shared part is equal here, so length decides: {1, 2} against {1, 2, 3} gives -1, the
    // reverse gives 1, and two empty sets give 0.
    if (i == a.end())
        return j == b.end() ? 0 : -1;
    return 1;
}

}  // namespace

int goxFrameUpdateData::ObjectData::compare(const ObjectData& other) const
{
    if (const int c = goxDB_ID::compareText(context.getID(), other.context.getID()))
        return c;
    if (const int c = goxDB_ID::compareText(workspace.getID(), other.workspace.getID()))
        return c;
    if (const int c = object.compare(other.object))
        return c;
    if (const int c = goxDB_ID::compareText(version, other.version))
        return c;
    return source.refIDCompare(other.source);
}

goxFrameUpdateData::UpdateData::UpdateData(const goxAttribID& attribute, int32_t start, int32_t end,
                                           const std::wstring& dataValue, const std::wstring& textSep,
                                           const std::wstring& failText)
    : attribute(attribute), type(1), start(start), end(end), dataValue(dataValue), textSep(textSep),
      failText(failText)
{
}

goxFrameUpdateData::UpdateData::UpdateData(const goxAttribID& attribute, const std::set<goxAssetDetail>& assets)
    : attribute(attribute), type(2)
{
    // Keeps only object and version of each asset, so details that agree in both fold into one
    // entry. The size of assetVersions counts distinct pairs.
    for (const goxAssetDetail& asset : assets)
        assetVersions.emplace(asset.object, asset.version);
}

goxFrameUpdateData::UpdateData::UpdateData(const goxAttribID& attribute, int32_t start, int32_t end,
                                           const std::wstring& dataValue)
    : attribute(attribute), type(3), start(start), end(end), dataValue(dataValue)
{
}

goxFrameUpdateData::UpdateData::UpdateData(const std::set<goxKOVAObjectRef>& placedObjects, bool templateSection,
                                           int32_t start, int32_t end)
    : type(templateSection ? 5 : 6), start(start), end(end), placedObjects(placedObjects)
{
}

goxFrameUpdateData::UpdateData::UpdateData(int32_t start, int32_t end) : type(7), start(start), end(end) {}

goxFrameUpdateData::UpdateData::UpdateData(const goxAttribID& attribute, int32_t start, int32_t end,
                                           const std::set<goxAttribID>& placedAttributes)
    : attribute(attribute), type(8), start(start), end(end), placedAttributes(placedAttributes)
{
}

// Fields left out here have an effect on duplicates: two attribute values that differ only in
// their fail text compare as equal.
int goxFrameUpdateData::UpdateData::compare(const UpdateData& other) const
{
    if (const int c = attribute.attribIDCompare(other.attribute))
        return c;
    if (const int c = goxDB_ID::compareText(dataValue, other.dataValue))
        return c;
    if (const int c = goxDB_ID::compareText(textSep, other.textSep))
        return c;
    if (const int c = goxDB_ID::compareText(dbValue, other.dbValue))
        return c;
    const int assets = compareSets(assetVersions, other.assetVersions, [](const AssetVersion& a, const AssetVersion& b) {
        if (const int c = a.first.compare(b.first))
            return c;
        return goxDB_ID::compareText(a.second, b.second);
    });
    if (assets)
        return assets;
    if (const int c = compareInt(start, other.start))
        return c;
    if (const int c = compareInt(end, other.end))
        return c;
    if (const int c = compareInt(type, other.type))
        return c;
    if (const int c = compareInt(tableStructureMatch, other.tableStructureMatch))
        return c;
    return compareSets(attribChanges, other.attribChanges,
                       [](const goxAttribID& a, const goxAttribID& b) { return a.attribIDCompare(b); });
}

void goxFrameUpdateData::add(const ObjectData& object, const UpdateData& update)
{
    // The first piece of an object creates its list. Equal pieces are kept, as nothing is looked
    // up before appending.
    updates[object].push_back(update);
}
