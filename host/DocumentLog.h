#pragma once
// A document's log (IDocumentLog, on the document): one entry for every save, newest first, each
// with the platform it was saved on (this host's is kThisPlatform) and the session time. Kept in
// the document file. An entry that cannot be read (written by a later or damaged host) is kept
// but not handed out.
#include <cstdint>
#include <vector>

#include "host/Component.h"

namespace host {

class ClassRegistry;
class Database;

inline constexpr InterfaceID IID_IDOCUMENTLOG = 0x16F;

struct DocumentLogEntry {
    int32_t platform = 0;
    int64_t time = 0;
    bool readable = true;
    friend bool operator==(const DocumentLogEntry&, const DocumentLogEntry&) = default;
};

class IDocumentLog : public ComponentOf<IDocumentLog, IID_IDOCUMENTLOG> {
public:
    static constexpr int32_t kThisPlatform = 2;
    std::vector<DocumentLogEntry> entries;  // newest first
    int32_t GetNumEntries() const { return static_cast<int32_t>(entries.size()); }
    // False for an index out of range and for an unreadable entry.
    bool GetNthEntry(int32_t index, DocumentLogEntry& entry) const;
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const IDocumentLog&, const IDocumentLog&) = default;

    static void registerAll(ClassRegistry& registry);
};

} // namespace host
