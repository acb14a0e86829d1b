/*
 * Holds which target version each source version is replaced by, together with the names to show
 * for them. setVersions starts a new round: it resets the rows, loads the names and stores the
 * targets, after which the two map methods fill in rows. A row number is the position of a source
 * in the map's ID order, and an empty target means not yet mapped. All of it is file-level state,
 * so a new round invalidates iterators from the one before.
 */
#include "goxVersionMappingModel.h"

#include <vector>

#include "goxKOVAObjectRef.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"

namespace {

goxVersionMappingModel::VersionMap fVersionMap;
std::set<std::wstring> fToVersions;
std::map<std::wstring, std::wstring> fVersionNames;
bool fApplyMappings = false;

goxVersionMappingModel::VersionMap::iterator rowAt(int32_t row)
{
    // Checked first because advancing a map iterator past its end is undefined.
    if (row < 0 || static_cast<size_t>(row) >= fVersionMap.size())
        return fVersionMap.end();
    auto it = fVersionMap.begin();
    std::advance(it, row);
    return it;
}

}  // namespace

void goxVersionMappingModel::setVersions(const std::set<std::wstring>& sources, const std::set<std::wstring>& targets)
{
    fVersionMap.clear();
    fApplyMappings = false;
    std::set<std::wstring> all = sources;
    all.insert(targets.begin(), targets.end());
    loadVersionNames(all);
    for (const std::wstring& source : sources)
        fVersionMap[source] = std::wstring();
    fToVersions = targets;
    // One source and one target leave nothing to choose, so the pair is mapped and marked for
    // applying at once; with two targets the row stays empty and the flag false.
    if (sources.size() == 1 && targets.size() == 1) {
        fVersionMap.begin()->second = *targets.begin();
        fApplyMappings = true;
    }
}

size_t goxVersionMappingModel::size()
{
    return fVersionMap.size();
}

goxVersionMappingModel::VersionMap::const_iterator goxVersionMappingModel::begin()
{
    return fVersionMap.cbegin();
}

goxVersionMappingModel::VersionMap::const_iterator goxVersionMappingModel::end()
{
    return fVersionMap.cend();
}

goxVersionMappingModel::VersionMap::const_iterator goxVersionMappingModel::getNthMapping(uint32_t n)
{
    if (n >= fVersionMap.size())
        return fVersionMap.cend();
    return rowAt(static_cast<int32_t>(n));
}

const std::set<std::wstring>& goxVersionMappingModel::getToVersions()
{
    return fToVersions;
}

const std::wstring& goxVersionMappingModel::getVersionName(const std::wstring& versionID)
{
    // An unknown ID gets an empty entry and so an empty name. The reference holds until the names
    // are next loaded.
    return fVersionNames[versionID];
}

void goxVersionMappingModel::mapVersion(int32_t row, const std::wstring& name)
{
    auto it = rowAt(row);
    if (it == fVersionMap.end())
        return;
    // Goes through all targets without stopping, so of several with the same name the last in ID
    // order wins; mapVersionAtPosition can tell them apart. An unknown name leaves the row as it
    // was.
    for (const std::wstring& target : fToVersions)
        if (getVersionName(target) == name)
            it->second = target;
}

void goxVersionMappingModel::mapVersionAtPosition(int32_t row, uint32_t position)
{
    auto it = rowAt(row);
    if (it == fVersionMap.end() || position >= fToVersions.size())
        return;
    auto target = fToVersions.begin();
    std::advance(target, position);
    it->second = *target;
}

bool goxVersionMappingModel::allVersionsMapped()
{
    std::set<std::wstring> used;
    // A target may serve one source only: with A and B both mapped to X, the second insert fails
    // and the answer is false. Without rows the answer is true.
    for (const auto& [source, target] : fVersionMap)
        if (target.empty() || !used.insert(target).second)
            return false;
    return true;
}

bool goxVersionMappingModel::applyMappings()
{
    return fApplyMappings;
}

void goxVersionMappingModel::setApplyMappings(bool apply)
{
    fApplyMappings = apply;
}

void goxVersionMappingModel::loadVersionNames(const std::set<std::wstring>& versionIDs)
{
    fVersionNames.clear();
    std::vector<goxObjectDetailRequest> requests;
    for (const std::wstring& id : versionIDs) {
        // The ID stands in as the name, and remains so when the reply fails or does not come.
        fVersionNames[id] = id;
        requests.push_back(
            goxUIDBFacade::it()->createObjectDetailRequest(goxKOVAObjectRef::Factory::createVersionObjectRef(id)));
    }
    if (requests.empty())
        return;
    for (const goxObjectDetail& reply : goxUIDBFacade::it()->getObjectList(requests))
        if (goxUIDBInterface::isOK(reply))
            fVersionNames[reply.object.getObjectID()] = reply.name;
}
