#pragma once
// Paragraph and character styles of a document's workspace: lookup by name or group path, creation
// (inside a command) with the groups of the path, and the attribute in force at a story index.
#include <string>

#include "host/Component.h"
#include "host/Database.h"
#include "host/TextModel.h"

namespace host {

// The character styles of a workspace (interface 0xca0d): the root of their groups.
class CharStyleGroupManager : public ComponentOf<CharStyleGroupManager, IID_ICHARSTYLEGROUPMANAGER> {
public:
    UID rootHierarchy = kInvalidUID;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const CharStyleGroupManager&, const CharStyleGroupManager&) = default;
};

enum class StyleKind { Paragraph, Character };

class TextStyles {
public:
    static UID workspace(const Database& db);
    // The root group of the kind's styles; kInvalidUID when the workspace has none.
    static UID root(const Database& db, StyleKind kind);
    static UID defaultParagraphStyle(const Database& db);
    // The style whose full path (groups joined by U+E00B) or, failing that, whose own name is the
    // given name; kInvalidUID when none.
    static UID find(const Database& db, StyleKind kind, const std::u16string& name);
    // The style's full path; empty for none.
    static std::u16string name(const Database& db, UID style);
    // Finds or creates the style (and the groups of its path) with the given attributes for a
    // new style; only inside a command. kInvalidUID when it cannot be made.
    static UID findOrCreate(Database& db, StyleKind kind, const std::u16string& name, const TextAttributes* attributes);

    // The value in force at a story index: the character run's overrides, its character style,
    // the paragraph's overrides, its paragraph style, the story's own attributes; null when none.
    static const TextAttrValue* resolve(const Database& db, UID story, const TextModel& model, int32_t index,
                                        ClassID attrClass);
    static const TextAttrValue* resolve(const Database& db, UID story, const TextRun& chars, const TextRun& paragraph,
                                        ClassID attrClass);
    static double number(const Database& db, UID story, const TextModel& model, int32_t index, ClassID attrClass,
                         double fallback);
    static double number(const TextAttrValue* value, double fallback);
    static double pointSize(const Database& db, UID story, const TextModel& model, int32_t index);
    static double leading(const Database& db, UID story, const TextModel& model, int32_t index);
};

} // namespace host
