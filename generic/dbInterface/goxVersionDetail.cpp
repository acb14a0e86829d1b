/*
 * Works on the layer mappings of one version: whether it owns a document layer, which mappings to
 * add, and how to print them. Ownership is decided by comparing a mapping's owner version ID with
 * the version's own ID. New mappings copy the version's ID, context and workspace, so these must
 * be set beforehand; a later change to them does not reach mappings already made.
 */
#include "goxVersionDetail.h"

#include <sstream>

#include "goxServiceResult.h"

bool goxVersionDetail::ownsALayer() const
{
    for (const auto& [templateLayer, mapping] : layerMappings)
        if (mapping.ownerVersionID == versionID)
            return true;
    return false;
}

std::wstring goxVersionDetail::getFirstOwnedLayer() const
{
    for (const auto& [templateLayer, mapping] : layerMappings)
        if (mapping.ownerVersionID == versionID)
            return mapping.documentLayer;
    return std::wstring();
}

goxVersionDetail goxVersionDetail::createSimpleMap(const goxVersionDetail& version, const std::wstring& layerName)
{
    goxVersionDetail result(version);
    // Only an empty map is filled: version "V1" without mappings and the layer "Text" give Text
    // onto Text, owned by V1. Mappings that exist are never mixed with this default one.
    if (result.layerMappings.empty())
        result.layerMappings[layerName] = {layerName, version.versionID, version.contextID, version.workspaceID};
    return result;
}

goxVersionDetail goxVersionDetail::ownerOf(const Mapping& mapping)
{
    goxVersionDetail owner;
    owner.versionID = mapping.ownerVersionID;
    owner.contextID = mapping.ownerContextID;
    owner.workspaceID = mapping.ownerWorkspaceID;
    return owner;
}

goxVersionDetail::MappingMap goxVersionDetail::addMappings(const std::set<std::wstring>& layers,
                                                           const std::wstring& prefix, bool prefixIsWholeName)
{
    // Kept apart from layerMappings, so that the answer leaves out mappings the version already
    // held for other layers.
    MappingMap added;
    for (const std::wstring& layer : layers) {
        // With the layers "DE" and "EN" and the prefix "V1_" the document layers are "V1_DE" and
        // "V1_EN"; with prefixIsWholeName both template layers go onto the one layer "V1_".
        const Mapping mapping{prefixIsWholeName ? prefix : prefix + layer, versionID, contextID, workspaceID};
        added[layer] = mapping;
        layerMappings[layer] = mapping;
    }
    return added;
}

void goxVersionDetail::dump(FILE* stream) const {
    goxServiceResult::writeLine(stream, L"goxVersionDetail(" + versionID + L", " + contextID.getID() + L")\n");
    for (const auto& [templateLayer, m] : layerMappings)
        goxServiceResult::writeLine(stream, L"goxVersionDetail::Mapping(" + templateLayer + L", " + m.documentLayer +
                                                L", " + m.ownerVersionID + L", " + m.ownerContextID.getID() + L")\n");
}

std::wstring goxVersionDetail::toString() const {
    std::wostringstream out;
    out << L"goxVersionDetail(" << versionID << L", " << contextID.getID() << L", " << workspaceID.getID()
        << L");\n";
    for (const auto& [templateLayer, m] : layerMappings)
        out << L"  goxVersionDetail::Mapping(" << templateLayer << L", " << m.documentLayer << L", "
            << m.ownerVersionID << L", " << m.ownerContextID.getID() << L", " << m.ownerWorkspaceID.getID() << L")\n";
    return out.str();
}
