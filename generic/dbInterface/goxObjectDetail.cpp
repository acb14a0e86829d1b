/*
 * Prints a detail with everything nested in it and finds related details by their source. Both
 * lookups end in the same map search and hand out deep copies, so a caller may change what it gets
 * without touching this object, at the price of copying whole subtrees.
 */
#include "goxObjectDetail.h"

goxObjectDetail::goxObjectDetail() : goxServiceResult(L"OK") {}

void goxObjectDetail::dump(FILE* stream) const
{
    writeLine(stream, L"goxOjectDetail(" + workspace.getID() + L", " + context.getID() + L", " +
                          object.getObjectID() + L",");
    for (const auto& [source, details] : children) {
        writeLine(stream, L"\n   " + source.getID() + L" - ");
        for (const goxObjectDetail& detail : details) {
            writeLine(stream, L"\n         ");
            // The recursion goes as deep as the details are nested; nested text is not indented
            // further.
            detail.dump(stream);
        }
    }
    for (const goxAttributeValue& value : attributeValues)
        writeLine(stream, L"\n                goxAttributeValue(" + value.attribute.getID() +
                              value.getValueString(L", ") + L")");
    for (const goxAssetDetail& asset : assets)
        writeLine(stream, L"\n                goxAssetDetail(" + asset.toString() + L")\n");
    writeLine(stream, L"\n                " + object.getObjectTypeID());
    writeLine(stream, L"\n                " + name + L")\n");
}

std::vector<goxObjectDetail> goxObjectDetail::getRefObjects(const goxAttribID::SourceRefID& source) const
{
    // A search with find leaves the map as it is when the source is absent, where operator[] would
    // add an entry.
    auto it = children.find(source);
    return it == children.end() ? std::vector<goxObjectDetail>() : it->second;
}

std::vector<goxObjectDetail> goxObjectDetail::getChildren() const
{
    return getRefObjects(goxAttribID::Factory::createChildrenSource(L"").getSourceRef());
}
