#pragma once
// What else follows a story's text: structure elements and tables keep positions in a story, so
// every edit of the text is checked with them first (an edit that would cut a table or an element
// apart is refused) and reported to them afterwards. The text commands call `check` before they
// change a story and `changed` after; deleting a story calls `storyDeleted`, copying one `storyCopied`.
#include <functional>
#include <string>

#include "host/HostTypes.h"

namespace host {

class Database;
struct TextCopy;

class TextEditHooks {
public:
    // An empty answer allows the edit; otherwise the text of the refusal.
    using Check = std::function<std::u16string(const Database&, UID story, int32_t position, int32_t removed,
                                               const std::u32string& inserted)>;
    // `removed` characters were taken away at the position, then `inserted` put in there.
    using Changed = std::function<void(Database&, UID story, int32_t position, int32_t removed, int32_t inserted)>;
    using Deleted = std::function<void(Database&, UID story)>;
    // A story was copied whole (same text, same indexes) into a new story, maybe of another document.
    using Copied = std::function<void(Database& source, UID from, Database& target, UID to)>;
    // A range of a story goes into a copy for pasting: the follower adds what it keeps of the range.
    using RangeCopied =
        std::function<void(const Database&, UID story, int32_t position, int32_t length, TextCopy& copy)>;
    // A copy was pasted at the position (the text is in, the other followers have followed).
    using RangePasted = std::function<void(Database&, UID story, int32_t position, const TextCopy& copy)>;

    // Registers a follower once by name (a second registration of the name is ignored). Followers
    // are told in ascending rank (tables before the structure that may hold them).
    static void add(const std::string& name, int rank, Check check, Changed changed, Deleted deleted, Copied copied = {},
                    RangeCopied rangeCopied = {}, RangePasted rangePasted = {});
    static std::u16string check(const Database& db, UID story, int32_t position, int32_t removed,
                                const std::u32string& inserted);
    // Tells every follower but the one named `except` (which made the edit itself).
    static void changed(Database& db, UID story, int32_t position, int32_t removed, int32_t inserted,
                        const std::string& except = {});
    static void storyDeleted(Database& db, UID story);
    static void storyCopied(Database& source, UID from, Database& target, UID to);
    static void rangeCopied(const Database& db, UID story, int32_t position, int32_t length, TextCopy& copy);
    static void rangePasted(Database& db, UID story, int32_t position, const TextCopy& copy);

    // A story edit made by the host itself inside a command (no checks): the text changes,
    // compositions are damaged, hyperlink sources and the followers but `except` follow.
    static void editStory(Database& db, UID story, int32_t position, int32_t removed, const std::u32string& chars,
                          const std::string& except = {});
    static void editStory(Database& db, UID story, int32_t position, int32_t removed, const TextCopy& piece,
                          const std::string& except = {});
};

} // namespace host
