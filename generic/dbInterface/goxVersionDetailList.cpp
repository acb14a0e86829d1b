/*
 * Answers layer questions across the versions of the list by walking their mappings in order. Both
 * methods give a list of exactly one version without mappings a meaning of its own; in a longer
 * list such a version adds nothing.
 */
#include "goxVersionDetailList.h"

std::map<std::wstring, std::set<std::wstring>> goxVersionDetailList::getTemplateToDocLayerMapping(
    const std::set<std::wstring>& templateLayers) const
{
    std::map<std::wstring, std::set<std::wstring>> result;
    if (size() == 1 && front().empty()) {
        for (const std::wstring& layer : templateLayers)
            result[layer].insert(layer);
        return result;
    }
    // Versions that map "Text" onto "Text_A" and "Text_B" give Text both layers; the set keeps a
    // document layer named twice only once.
    for (const goxVersionDetail& version : *this)
        for (const auto& [templateLayer, mapping] : version)
            result[templateLayer].insert(mapping.documentLayer);
    return result;
}

goxVersionDetail goxVersionDetailList::getDocumentLayerOwner(const std::wstring& documentLayer) const
{
    for (const goxVersionDetail& version : *this)
        for (const auto& [templateLayer, mapping] : version)
            if (mapping.documentLayer == documentLayer)
                return goxVersionDetail::ownerOf(mapping);
    if (size() == 1 && front().empty())
        return front();
    return goxVersionDetail();
}
