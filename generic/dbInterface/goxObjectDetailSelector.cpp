/*
 * Orders asset and attribute group selectors for the sets that hold them, and hands out
 * sub-selectors. Both getSelector overloads end in the same map, because a node filter is first
 * turned into a children source.
 */
#include "goxObjectDetailSelector.h"

bool goxAssetSelector::operator<(const goxAssetSelector& other) const
{
    if (int c = referenceType.attribIDCompare(other.referenceType))
        return c < 0;
    if (int c = object.compare(other.object))
        return c < 0;
    return version < other.version;
}

bool goxAttribGroupSelector::operator<(const goxAttribGroupSelector& other) const
{
    if (int c = groupID.compare(other.groupID))
        return c < 0;
    return std::lexicographical_compare(attributes.begin(), attributes.end(), other.attributes.begin(),
                                        other.attributes.end());
}

goxObjectDetailSelector* goxObjectDetailSelector::getSelector(const goxAttribID::SourceRefID& source)
{
    // Map entries do not move, so pointers handed out earlier survive later insertions.
    return &subSelectors[source];
}

goxObjectDetailSelector* goxObjectDetailSelector::getSelector(const std::wstring& nodeFilter)
{
    return getSelector(goxAttribID::Factory::createChildrenSource(nodeFilter).getSourceRef());
}
