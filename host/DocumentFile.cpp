/*
 * Turns a database into JSON text and back, and puts such text on disk. Writing goes from toText
 * into writeFile, which fills a temporary and renames it over the target. Reading goes from the
 * file's bytes through a depth-bounded parser and checks of the header fields, then builds the
 * objects one by one into a new database, runs the registered structure checks and last the
 * completions. A refusal on the way drops the half-built database and returns null with a message.
 * Checks and completions sit in process-wide lists, so a document read before one is registered
 * goes without it.
 */
#include "host/DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/HostText.h"

namespace host {

using nlohmann::json;

std::string DocumentFile::toText(const Database& database)
{
    const ClassRegistry& registry = database.registry();
    json objects = json::array();
    for (UID uid : database.liveUIDs()) {
        const StoredObject* object = database.live(uid);
        const ClassInfo* cls = registry.findClass(object->classID);
        json components = json::object();
        for (const ComponentSlot& slot : object->slots) {
            const InterfaceInfo* info = registry.findInterface(slot.iid);
            // Only components registered as persistent go into the file. readObject refuses a key
            // for any other, so clearing the flag of an interface makes files that already hold it
            // unreadable.
            if (!info || !info->persistent)
                continue;
            json state;
            slot.component->write(state);
            // A component that writes nothing (an empty list) is left out; reading gives its
            // default again.
            if (!state.is_null())
                components[info->name] = std::move(state);
        }
        json entry = {{"uid", uid}, {"class", cls ? cls->name : std::to_string(object->classID)}};
        if (!components.empty())
            entry["components"] = std::move(components);
        objects.push_back(std::move(entry));
    }
    json document = {{"format", kFormat},        {"version", kVersion},
                     {"root", database.GetRootUID()}, {"nextUID", database.nextUID()},
                     {"objects", std::move(objects)}};
    // Components write their text through HostText, which gives valid UTF-8; should one not, its
    // bad bytes are written as U+FFFD rather than failing the save.
    return document.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

namespace {

// Returns false so that a check can store its message and leave in one statement.
bool readFailed(std::string& error, const std::string& message)
{
    error = message;
    return false;
}

// The member of an object, or null when it has none: a reference into the tree, never a copy
// (copying a value copies everything below it, one stack frame per level).
const json& member(const json& object, const char* key)
{
    // One shared null stands for every absent member, so a missing key fails the caller's type or
    // value test just as a wrong one does. Being static, it outlives the returned reference.
    static const json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// Builds the tree as the library's own reader does, but stops at the first object or list that
// lies deeper than the bound, before anything of it is built. Walks of a tree (copies, dumps,
// component readers) take a stack frame per level, so a deeper file is refused as a whole.
class BoundedReader : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<json>;

    // With true the base parser throws on a syntax error, and fromText puts the exception's text
    // into its message. A start handler that returns false ends the parse without an exception.
    explicit BoundedReader(json& root) : Base(root, true) {}

    bool start_object(std::size_t length) { return enter() && Base::start_object(length); }
    bool start_array(std::size_t length) { return enter() && Base::start_array(length); }
    bool end_object()
    {
        --fDepth;
        return Base::end_object();
    }
    bool end_array()
    {
        --fDepth;
        return Base::end_array();
    }

    bool tooDeep() const { return fTooDeep; }

private:
    // Counts the level being entered: the 512th nested object or list passes, the 513th sets
    // fTooDeep and stops the parse. The end handlers take the level off again, so siblings do not
    // add up.
    bool enter()
    {
        if (++fDepth <= DocumentFile::kMaxDepth)
            return true;
        fTooDeep = true;
        return false;
    }

    size_t fDepth = 0;
    bool fTooDeep = false;
};

} // namespace

std::unique_ptr<Database> DocumentFile::fromText(const std::string& text, const ClassRegistry& registry,
                                                 Journal& journal, std::string& error)
{
    json document;
    try {
        BoundedReader reader(document);
        if (!json::sax_parse(text, &reader)) {
            error = reader.tooDeep() ? "not a document file: nesting deeper than " + std::to_string(kMaxDepth) + " levels"
                                     : std::string("not a document file");
            return nullptr;
        }
    } catch (const json::exception& e) {
        error = std::string("not a document file: ") + e.what();
        return nullptr;
    }
    // The header is checked before any object is built, because readObject needs nextUID as the
    // bound for each UID.
    if (!document.is_object() || member(document, "format") != kFormat) {
        error = std::string("not a document file: \"format\" must be \"") + kFormat + "\"";
        return nullptr;
    }
    if (member(document, "version") != kVersion) {
        error = "unsupported document file version";
        return nullptr;
    }
    const json& root = member(document, "root");
    const json& next = member(document, "nextUID");
    const json& objects = member(document, "objects");
    if (!root.is_number_unsigned() || !next.is_number_unsigned() || !objects.is_array()) {
        error = "\"root\" and \"nextUID\" must be UIDs and \"objects\" a list";
        return nullptr;
    }
    // The upper bound makes sure that nextUID fits the 32 bits it is narrowed to below. With
    // nextUID 10 the root may be 1 to 9; a nextUID of 0 or 1 leaves no possible root and is
    // refused.
    if (next.get<uint64_t>() > 0xffffffffu || root.get<uint64_t>() == 0 || root.get<uint64_t>() >= next.get<uint64_t>()) {
        error = "\"root\" must be a UID below \"nextUID\"";
        return nullptr;
    }
    const UID nextUID = next.get<UID>();

    std::unique_ptr<Database> database(new Database(registry, journal));
    for (size_t i = 0; i < objects.size(); ++i) {
        UID uid = kInvalidUID;
        std::unique_ptr<StoredObject> object;
        if (!readObject(objects[i], i, *database, nextUID, error, uid, object))
            return nullptr;
        if (!database->loadObject(uid, std::move(object))) {
            error = "object " + std::to_string(uid) + " appears twice";
            return nullptr;
        }
    }
    // The stored counter is taken as it is, not worked out from the objects: a file with objects 1
    // and 3 and nextUID 10 keeps 10, not 4.
    database->setNextUID(nextUID);
    database->fRoot = root.get<UID>();
    // A missing mark means false. A value of another type, such as 1 or "true", refuses the file
    // instead of being converted.
    const auto isTemplate = document.find("template");
    if (isTemplate != document.end() && !isTemplate->is_boolean()) {
        error = "\"template\" must be true or false";
        return nullptr;
    }
    database->fTemplate = isTemplate != document.end() && isTemplate->get<bool>();
    // The range test above showed only that the root's number is possible. Here an object must
    // exist under it, before checks and completions work on the database.
    if (!database->live(database->fRoot)) {
        error = "the root object " + std::to_string(database->fRoot) + " is missing";
        return nullptr;
    }
    // The checks get the database as const and all pass before the first completion changes it, so
    // a completion can rely on what they established.
    for (const StructureCheck& check : structureChecks())
        if (!check(*database, error))
            return nullptr;
    for (const Completion& complete : completions())
        complete(*database);
    return database;
}

std::vector<DocumentFile::Completion>& DocumentFile::completions()
{
    // A static inside the function is made on first use, so registering works even from another
    // file's static initialisers.
    static std::vector<Completion> list;
    return list;
}

void DocumentFile::addCompletion(Completion completion)
{
    // An empty function is dropped, since calling it during a load would throw
    // std::bad_function_call.
    if (completion)
        completions().push_back(std::move(completion));
}

std::vector<DocumentFile::StructureCheck>& DocumentFile::structureChecks()
{
    static std::vector<StructureCheck> checks;
    return checks;
}

void DocumentFile::addStructureCheck(StructureCheck check)
{
    if (check)
        structureChecks().push_back(std::move(check));
}

// Builds one object from its entry but leaves adding it to the caller, where a duplicate UID
// shows. On false, uidOut and out may already be set. Messages name the entry by its position,
// counted from 1, until its UID is known, and by the UID from then on.
bool DocumentFile::readObject(const json& entry, size_t index, Database& database, UID nextUID, std::string& error,
                              UID& uidOut, std::unique_ptr<StoredObject>& out)
{
    const ClassRegistry& registry = database.registry();
    const std::string where = "object #" + std::to_string(index + 1);
    if (!entry.is_object())
        return readFailed(error, where + ": must be an object");
    const json& uid = member(entry, "uid");
    if (!uid.is_number_unsigned() || uid.get<uint64_t>() == 0 || uid.get<uint64_t>() >= nextUID)
        return readFailed(error, where + ": \"uid\" must be a UID from 1 below \"nextUID\"");
    uidOut = uid.get<UID>();
    const std::string place = "object " + std::to_string(uidOut);
    const json& className = member(entry, "class");
    const ClassInfo* cls = className.is_string() ? registry.findClass(className.get<std::string>()) : nullptr;
    // A command class is refused with the same message as an unknown one, so a file cannot bring
    // in a command as a stored object.
    if (!cls || cls->makeCommand)
        return readFailed(error, place + ": unknown class " + className.dump());
    out = database.makeObject(cls->classID);
    if (!out)
        return readFailed(error, place + ": class " + className.dump() + " cannot be made");
    // Without this key the components keep the state makeObject gave them. The test also covers
    // the const index below, which requires the key to exist.
    if (!entry.contains("components"))
        return true;
    const json& components = entry["components"];
    if (!components.is_object())
        return readFailed(error, place + ": \"components\" must be an object");
    for (auto it = components.begin(); it != components.end(); ++it) {
        const InterfaceInfo* info = registry.findInterface(it.key());
        // A key must be known to the registry, carried by this object's class and persistent. One
        // that fails any of these refuses the whole file, so no stored state is dropped silently.
        ComponentSlot* slot = info ? out->find(info->iid) : nullptr;
        if (!slot || !info->persistent)
            return readFailed(error, place + ": class " + className.dump() + " has no persistent component \"" + it.key() + "\"");
        std::string message;
        bool read = false;
        try {
            read = slot->component->read(it.value(), message);
        } catch (const json::exception& e) {
            message = e.what();  // a component that reads without checking types
        }
        if (!read)
            return readFailed(error, place + ", " + it.key() + ": " + message);
        // One component reporting a change is enough to set the database's flag, and nothing in
        // the loading code clears it again.
        if (slot->component->takeChangedByRead())
            database.fChangedByLoading = true;
    }
    return true;
}

bool DocumentFile::write(const Database& database, const std::string& path, std::string& error)
{
    return writeFile(toText(database), path, error);
}

namespace {

// The injected write failures: the error number and how many writes are still to fail.
struct InjectedWriteError {
    int error = 0;
    int times = 0;
};

InjectedWriteError& injectedWriteError()
{
    static InjectedWriteError injected;
    return injected;
}

} // namespace

// Replaces an injection that is still pending; a count of zero or less turns it off.
void DocumentFile::injectWriteError(int error, int times)
{
    injectedWriteError() = {error, times};
}

bool DocumentFile::writeFile(const std::string& text, const std::string& path, std::string& error)
{
    // The text goes into a temporary beside the file, moved over it only when complete. The
    // temporary is made anew (never opened through a link planted under its name, which would
    // write the link's target and then turn the file into the link); a regular one left by an
    // interrupted save is replaced, anything else in its place refuses the save.
    const std::string temporary = path + ".saving";
    // Takes the error number as an argument, because a later system call can overwrite errno.
    const auto cannot = [&](int failure) {
        error = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    };
    // O_EXCL makes the open fail with EEXIST when the name is taken, even by a link, which leads
    // into the branch below. The mode 0666 is reduced by the process's umask.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        struct stat st;
        // lstat looks at the name itself; stat would follow a link and could report its target as
        // a regular file.
        if (::lstat(temporary.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            error = "cannot write " + path + ": " + temporary + " is in the way and is not a regular file";
            return false;
        }
        if (::unlink(temporary.c_str()) != 0)
            return cannot(errno);
        // There is one retry only: should the name be taken again in between, this open fails and
        // the save reports it.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        return cannot(errno);
    size_t done = 0;
    int failure = 0;
    // An injected failure skips the write loop by setting done to the full size, then takes the
    // same close, unlink and message as a real one. It is counted down only once the temporary has
    // been opened.
    if (InjectedWriteError& injected = injectedWriteError(); injected.times > 0) {
        --injected.times;
        failure = injected.error;
        done = text.size();
    }
    // One call may take fewer bytes than offered: if 4096 of 10000 are taken, the next round
    // offers the 5904 from offset 4096. EINTR repeats the call, and a count of zero becomes EIO,
    // as looping on it might never end.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // close can report a write error that was delayed, so it counts as a failure too, but an
    // earlier error number is kept as the cause.
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    // The temporary lies in the target's own directory, so the rename replaces the target in one
    // step and a reader finds either the old content or the new.
    if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        failure = errno;
    // The unlink may change errno, so the message uses the number saved before it. The target
    // still has its old content here.
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return cannot(failure);
    }
    return true;
}

std::unique_ptr<Database> DocumentFile::read(const std::string& path, const ClassRegistry& registry, Journal& journal,
                                             std::string& error)
{
    // The stream does not promise to set errno, so it is cleared first, and EIO is reported when
    // it stays zero.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return nullptr;
    }
    std::ostringstream text;
    // An empty file gives an empty text, which the parser refuses.
    text << in.rdbuf();
    std::string message;
    std::unique_ptr<Database> database = fromText(text.str(), registry, journal, message);
    if (!database) {
        // fromText does not know the path, so it is put in front of the message here.
        error = path + ": " + message;
        return nullptr;
    }
    database->setName(HostText::fromUTF8(fileName(path)));
    return database;
}

std::string DocumentFile::fileName(const std::string& path)
{
    // "dir/a.json" gives "a.json", a path without a slash is returned whole, and one that ends in
    // a slash gives an empty name.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace host
