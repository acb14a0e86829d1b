#pragma once
// The mapping of the server versions used on a source document's layers onto the versions of a
// target plan, with the display names of every version involved and whether the mapping is to
// be applied. One process-wide mapping: the page pickup fills it, the version mapping dialog
// edits it in place and the pickup reads it right after the dialog.
#include <cstdint>
#include <map>
#include <set>
#include <string>

class goxVersionMappingModel {
public:
    // Source version ID to target version ID (empty while unmapped), ascending by source.
    using VersionMap = std::map<std::wstring, std::wstring>;

    // Starts a new mapping: one unmapped row per source, the names of both sets in one server
    // request, the apply flag off; one source and one target are mapped at once and applied.
    static void setVersions(const std::set<std::wstring>& sources, const std::set<std::wstring>& targets);
    static size_t size();
    static VersionMap::const_iterator begin();
    static VersionMap::const_iterator end();
    // The row at the index, or end() past the last row.
    static VersionMap::const_iterator getNthMapping(uint32_t n);
    static const std::set<std::wstring>& getToVersions();
    // The stored name; an unknown ID gets (and answers) an empty name.
    static const std::wstring& getVersionName(const std::wstring& versionID);
    // Maps the row to the target of that display name; of several such targets the one whose ID
    // sorts last. No target of the name leaves the row unchanged.
    static void mapVersion(int32_t row, const std::wstring& name);
    // Maps the row to the target at that position of getToVersions() (the dialog's list order),
    // which tells apart targets that share a name. A position past the last target, or a row
    // that does not exist, changes nothing.
    static void mapVersionAtPosition(int32_t row, uint32_t position);
    // Every row mapped and no target used twice; true without rows.
    static bool allVersionsMapped();
    static bool applyMappings();
    static void setApplyMappings(bool apply);
    // Each ID its own name first, then the server's name of every version it answers for.
    static void loadVersionNames(const std::set<std::wstring>& versionIDs);
};
