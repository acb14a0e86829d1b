#pragma once
// The document file: a readable JSON text of the whole database: every live object with its UID,
// its class and its persistent components, the root and the next UID (so that UIDs stay unused
// after reopening). Objects are written in UID order and keys sorted, so that the same document
// always gives the same text and a round trip is exact. A file that cannot be read gives no
// database and a message that names the place of the fault. A hand-written file may carry
// "template": true: it then opens as a new, untitled document (saving writes no such mark).
// Nesting beyond kMaxDepth levels is refused with a message that names the bound.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/Database.h"

namespace host {

class DocumentFile {
public:
    static std::string toText(const Database& database);
    static std::unique_ptr<Database> fromText(const std::string& text, const ClassRegistry& registry, Journal& journal,
                                              std::string& error);

    // Writes through a temporary file that replaces the target only when complete.
    static bool write(const Database& database, const std::string& path, std::string& error);
    // The same for any bytes: a temporary "PATH.saving" made anew (never opened through a link
    // under its name; a regular one left by an interrupted write is replaced, anything else
    // refuses), renamed over the path once whole. False with "cannot write PATH: ..." in `error`.
    static bool writeFile(const std::string& bytes, const std::string& path, std::string& error);
    // Fault injection for tests: the next `times` writes (of a document or of any bytes) fail as
    // the system fails them with the error number (ENOSPC: a full file system), and leave nothing.
    static void injectWriteError(int error, int times = 1);
    static std::unique_ptr<Database> read(const std::string& path, const ClassRegistry& registry, Journal& journal,
                                          std::string& error);
    // The last part of a path.
    static std::string fileName(const std::string& path);

    // Checks of a loaded document's structure, run in order after every object was read; the first
    // that fails refuses the file with its message.
    using StructureCheck = std::function<bool(const Database&, std::string&)>;
    static void addStructureCheck(StructureCheck check);
    // Completions of a loaded document, run in order after the checks passed: they add what every
    // document has and an older or hand-written file may lack (outside any command, not counted as
    // a change).
    using Completion = std::function<void(Database&)>;
    static void addCompletion(Completion completion);

    static constexpr const char* kFormat = "kova-host-document";
    static constexpr int kVersion = 1;
    // Objects and lists nested deeper than this refuse the whole file, before it is built.
    static constexpr size_t kMaxDepth = 512;

private:
    static std::vector<StructureCheck>& structureChecks();
    static std::vector<Completion>& completions();
    static bool readObject(const nlohmann::json& entry, size_t index, Database& database, UID nextUID,
                           std::string& error, UID& uid, std::unique_ptr<StoredObject>& object);
};

} // namespace host
