/*
 * Stores the document's save entries as a JSON list and hands them out by index. Entries that
 * cannot be read keep their place through loading and saving, marked instead of dropped.
 */
#include "host/DocumentLog.h"

#include <nlohmann/json.hpp>

#include "host/ClassRegistry.h"
#include "host/Database.h"
#include "host/HostIDs.h"

namespace host {

bool IDocumentLog::GetNthEntry(int32_t index, DocumentLogEntry& entry) const
{
    // The range is tested before entries is indexed. On false the caller's entry stays unchanged.
    if (index < 0 || index >= GetNumEntries() || !entries[index].readable)
        return false;
    entry = entries[index];
    return true;
}

void IDocumentLog::write(nlohmann::json& out) const
{
    // Leaving out untouched keeps it null, which DocumentFile::toText takes as nothing to store.
    if (entries.empty())
        return;
    out = nlohmann::json::array();
    for (const DocumentLogEntry& e : entries) {
        nlohmann::json item = {{"platform", e.platform}, {"time", e.time}};
        if (!e.readable)
            item["unreadable"] = true;
        out.push_back(std::move(item));
    }
}

bool IDocumentLog::read(const nlohmann::json& in, std::string& error)
{
    entries.clear();
    if (!in.is_array()) {
        error = "the document log is no list";
        return false;
    }
    for (const nlohmann::json& item : in) {
        // A malformed item becomes an entry with platform 0 and time 0. The next save writes it
        // with the unreadable mark, so it stays withheld after reopening.
        DocumentLogEntry e;
        if (!item.is_object() || !item.contains("platform") || !item["platform"].is_number_integer() ||
            !item.contains("time") || !item["time"].is_number_integer()) {
            // Kept, but not handed out.
            e.readable = false;
        } else {
            e.platform = item["platform"].get<int32_t>();
            e.time = item["time"].get<int64_t>();
            e.readable = !item.value("unreadable", false);
        }
        entries.push_back(e);
    }
    return true;
}

void IDocumentLog::registerAll(ClassRegistry& registry)
{
    registry.registerInterface<IDocumentLog>("DocumentLog", true);
    registry.addInterfaces(kDocBoss, {IID_IDOCUMENTLOG});
}

} // namespace host
