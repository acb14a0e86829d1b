#pragma once
// The text commands: new story, insert, delete, paste, apply style, apply overrides, break,
// lock, delete story (the delete-UID command), create paragraph and character styles, set a
// style's or story's attributes. Each works on the story (or styles) of its item list's
// database, refuses a locked story, fails with a code and text and changes nothing when it cannot
// do its work, and damages the compositions it affects.
#include <memory>
#include <string>

#include "host/Command.h"
#include "host/Database.h"
#include "host/TextModel.h"
#include "host/UIDRef.h"

namespace host {

class ClassRegistry;

// Range data of a command (interface 0x1015): start and end text indexes.
class RangeData : public ComponentOf<RangeData, IID_IRANGEDATA> {
public:
    int32_t start = 0;
    int32_t end = 0;
    void Set(int32_t s, int32_t e) { start = s, end = e; }
    friend bool operator==(const RangeData&, const RangeData&) = default;
};

// An integer of a command (interface 0x1002).
class IntData : public ComponentOf<IntData, IID_IINTDATA> {
public:
    int32_t value = 0;
    void Set(int32_t v) { value = v; }
    friend bool operator==(const IntData&, const IntData&) = default;
};

// The command factory of a story (interface 0x2fe on the story): commands whose item list is the
// story and whose data is given here. Null when the story reference has no database.
class TextModelCmds : public ComponentOf<TextModelCmds, IID_ITEXTMODELCMDS> {
public:
    std::unique_ptr<Command> InsertCmd(const UIDRef& story, int32_t position, const std::u16string& text) const;
    std::unique_ptr<Command> DeleteCmd(const UIDRef& story, int32_t position, int32_t length) const;
    std::unique_ptr<Command> PasteCmd(const UIDRef& story, int32_t position, std::shared_ptr<const TextCopy> copy) const;
    // Applies a paragraph (strand 0x236) or character (0x235) style to a range; clearOverrides
    // drops the local overrides of what it applies to.
    std::unique_ptr<Command> ApplyStyleCmd(const UIDRef& story, int32_t start, int32_t length, UID style,
                                           ClassID strand, bool clearOverrides) const;
    std::unique_ptr<Command> ApplyOverridesCmd(const UIDRef& story, int32_t start, int32_t length, ClassID strand,
                                               const AttributeList& attributes, const TaggedOverrides& tagged = {}) const;
    friend bool operator==(const TextModelCmds&, const TextModelCmds&) = default;
};

class TextCommands {
public:
    // Registers the text model's classes, components and commands with a registry.
    static void registerAll(ClassRegistry& registry);

    // Conveniences over the commands (each processes one command; kSuccess or the error code).
    static UID NewStory(Database& db, const std::u16string& text = {});
    static ErrorCode DeleteStory(Database& db, UID story);
    static ErrorCode SetLocked(Database& db, UID story, bool locked);
    static UID CreateStyle(Database& db, ClassID styleClass, const std::u16string& name, const TextAttributes* attributes);
    static ErrorCode SetAttributes(Database& db, UID object, const TextAttributes& attributes);

    // Inside a command: a new story holding the text, in the document's story list.
    static UID makeStory(Database& db, const std::u32string& text);
    // Inside a command: removes a story with its inline objects from the document (its frames
    // are the caller's).
    static void discardStory(Database& db, UID story);
    // Inside a command: a new story in the target, a copy of the source story with its
    // attributes, formatting (styles matched by name, made when missing) and inline objects; no
    // frames. kInvalidUID when it cannot be made.
    static UID copyStory(Database& source, UID story, Database& target);
    // Inside a command: copies of the inline objects of a pasted or copied text for the target
    // story (kInvalidUID where there is none to copy).
    static std::vector<UID> copyInlines(const Database* source, const std::vector<UID>& inlines, Database& target,
                                        UID story);
};

// The copy of a story range, for PasteCmd.
std::shared_ptr<const TextCopy> CopyText(const Database& db, UID story, int32_t position, int32_t length);

} // namespace host
