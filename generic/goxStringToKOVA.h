#pragma once
// Host tagged text into the server's tagged text. The server's conversion table says which host
// texts stand for the start (and, for a pair, the end) of each server tag; where several entries
// match at one place the converter builds every reading, repairs the nesting of each, and keeps
// the one closest to the value the server holds.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "goxConvDetail.h"

class goxStringToKOVA : public Observer {
public:
    // One conversion of the table.
    struct Replace {
        Replace() = default;
        // A pair: `start` opens the server tag, `stop` closes it.
        Replace(const std::wstring& start, const std::wstring& stop, const std::wstring& name, bool wrapInTags)
            : single(false), start(start), stop(stop), name(name), wrapInTags(wrapInTags) {}

        bool single = true;
        std::wstring start;
        std::wstring stop;  // empty for a single tag
        // The server tag's name, or the plain replacement text when `wrapInTags` is false.
        std::wstring name;
        bool wrapInTags = true;
    };

    // The most readings one conversion builds. Every place where several conversions match
    // multiplies the readings; once this many are under way, later places take their first match.
    static constexpr size_t kReadingBudget = 64;

    // The one instance, made on first use; it follows the connection.
    static goxStringToKOVA* it();
    ~goxStringToKOVA() override;

    // Fills the conversions, the known server tags and the control characters from the
    // conversion table of the logged-in server.
    void init();
    // The same from a given table (in table order); replaces what was there.
    void init(const std::vector<goxConvDetail>& table);
    // The login changed: the members are rebuilt from the new server's table before the next
    // conversion.
    void update(Subject* subject) override;

    // Converts host tagged text in place into server tagged text, choosing the reading closest to
    // `serverText` (the value the server holds); with an empty `serverText`, the shortest.
    void process(std::wstring& text, const std::wstring& serverText);
    // Adds every reading of `text`, converted from `position` on, to `results`.
    void process(const std::wstring& text, unsigned long position, std::set<std::wstring>& results);
    // Writes the host text of each control character the table encodes and removes the others.
    void removeControlChars(std::wstring& text);

    // Whether a known server tag starts at `position`; moves `position` past it.
    bool isKOVATag(unsigned long& position, const std::wstring& text) const;
    // Moves close tags of pair tags that cross another pair so that the tags nest.
    void ensureTagNesting(std::wstring& text) const;
    // Removes empty pairs and a close directly followed by a reopen of the same tag, until a
    // pass removes nothing.
    void stripRedundantTags(std::wstring& text) const;
    // The pair tags that open in the run of tags at the start of `text` and close with only tags
    // after them.
    std::set<std::wstring> getEnclosingTags(const std::wstring& text) const;

    // Host bodies (the logic plug-in's host layer).
    // True when `start` begins with a control-character tag: "<0x", at most four hexadecimal
    // digits and ">"; `ch` is its character ("<0x>" gives 0).
    static bool decodeControlCharTag(const std::wstring& start, wchar_t& ch);
    // Removes the host tag that starts at `position` ("<", prefix, ":", value, ">") together with
    // the next tag of the same prefix (its close); false, changing nothing, when no host tag
    // starts there.
    static bool stripUnmapped(unsigned long position, std::wstring& text);
    // Removes a leading paragraph style tag ("<pstyle:" up to its unescaped ">").
    static void stripLeadingTags(std::wstring& text);

private:
    goxStringToKOVA();

    struct Reading;
    struct Walk;

    // Builds the members when the login changed since they were last built.
    void refresh();
    std::set<std::wstring> pairNames() const;
    void walk(Reading reading, Walk& walk, std::set<std::wstring>& results) const;
    void apply(Reading& reading, const Replace& conversion) const;
    size_t knownTagLength(const Reading& reading) const;
    static void finish(std::wstring& text, const std::set<std::wstring>& pairs);
    static void ensureTagNesting(std::wstring& text, const std::set<std::wstring>& pairs);
    static bool stripRedundantTagsPass(std::wstring& text, const std::set<std::wstring>& pairs);
    // Passes until one removes nothing, or what they would reach in one walk.
    static void stripAllRedundantTags(std::wstring& text, const std::set<std::wstring>& pairs);
    static std::set<std::wstring> getEnclosingTags(const std::wstring& text, const std::set<std::wstring>& pairs);

    // Conversions by the first character of their start text, in table order within a key.
    std::multimap<wchar_t, Replace> fReplacements;
    // Every server tag of the table in its three forms: "<name/>", "<name>", "</name>".
    std::set<std::wstring> fKnownTags;
    // For each control character the table encodes, the host text that stands for it.
    std::map<wchar_t, std::wstring> fControlChars;
    bool fInitPending = false;
};

// The edit distance that picks a reading: a leading part of either text costs nothing. Works in
// memory linear in the shorter text.
unsigned difference(const std::wstring& a, const std::wstring& b);
