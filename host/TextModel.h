#pragma once
// A story's text (interface 0x202 on the story, class 0x201): code points, one index each, that
// always end in a paragraph end (CR) which cannot be deleted; the paragraphs with their style and
// local overrides; the character runs with their character style and local overrides; the inline
// objects anchored at the U+FFFC characters, in text order; and the story's lock.
//
// The edits here keep the runs consistent and are used by the text commands, which journal them;
// nothing else changes a story.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/ChunkedList.h"
#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/HyperlinkTable.h"
#include "host/TextAttributes.h"
#include "host/UIDRef.h"

namespace host {

class Database;
class TextStrand;
class AttributeStrand;
class OwnedItemStrand;

constexpr char32_t kTextChar_CR = 0x0d;
constexpr char32_t kTextChar_LF = 0x0a;
constexpr char32_t kTextChar_Tab = 0x09;
constexpr char32_t kTextChar_Space = 0x20;
constexpr char32_t kTextChar_ObjectReplacement = 0xfffc;  // anchors an inline object
constexpr char32_t kTextChar_ZeroWidthNoBreak = 0xfeff;   // structure element marker
constexpr char32_t kTextChar_TableStart = 0x16;
constexpr char32_t kTextChar_TableContinued = 0x17;
constexpr char32_t kTextChar_TableEnd = 0x18;
constexpr char32_t kTextChar_PageNumber = 0x19;  // shows the number of the page its frame is on
constexpr char32_t kTextChar_ColumnBreak = 0x1d;
constexpr char32_t kTextChar_FrameBreak = 0x1e;
constexpr char32_t kTextChar_PageBreak = 0x1f;

class TextChar {
public:
    // Characters of the host's own (markers, anchors, breaks, table characters): U+FEFF, U+FFFC
    // and every C0 control but TAB, LF and CR.
    static bool IsK2SpecificChar(char32_t c)
    {
        return c == kTextChar_ZeroWidthNoBreak || c == kTextChar_ObjectReplacement ||
               (c < 0x20 && c != kTextChar_Tab && c != kTextChar_LF && c != kTextChar_CR);
    }
    static bool IsBreak(char32_t c)
    {
        return c == kTextChar_ColumnBreak || c == kTextChar_FrameBreak || c == kTextChar_PageBreak;
    }
    // The break character of a break kind: 1 column, 2 frame, 3 page; 0 for any other kind.
    static char32_t BreakChar(int kind)
    {
        return kind == 1 ? kTextChar_ColumnBreak : kind == 2 ? kTextChar_FrameBreak : kind == 3 ? kTextChar_PageBreak : 0;
    }
};

// A run of a strand: its length, its style (kInvalidUID: none) and its local overrides.
struct TextRun {
    int32_t length = 0;
    UID style = kInvalidUID;
    AttributeList overrides;
    TaggedOverrides tagged;

    bool sameFormat(const TextRun& other) const
    {
        return style == other.style && overrides == other.overrides && tagged == other.tagged;
    }
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextRunPos {
    size_t run = 0;     // the run's place in its list
    int32_t start = 0;  // the text index of its first character
};

struct AnchorWeight {
    int64_t operator()(char32_t c) const { return c == kTextChar_ObjectReplacement ? 1 : 0; }
};
struct RunLengthWeight {
    int64_t operator()(const TextRun& run) const { return run.length; }
};

// A story's characters, in chunks shared between copies of the story; the anchors (U+FFFC) before
// an index are counted from the chunks' sums.
class TextStore : public ChunkedList<char32_t, AnchorWeight, 1024> {
public:
    using ChunkedList::ChunkedList;
    explicit TextStore(const std::u32string& text) : ChunkedList(text.begin(), text.end()) {}
    std::u32string substr(size_t position, size_t length) const;
    std::u32string str() const { return substr(0, size()); }
    // Callers that want the plain string get it.
    operator std::u32string() const { return str(); }
    void insert(size_t position, const std::u32string& text) { replace(position, 0, text.data(), text.size()); }
    int32_t anchorsBefore(int32_t index) const { return static_cast<int32_t>(weightBefore(static_cast<size_t>(index))); }
};

// A story's paragraph or character runs, in chunks shared between copies of the story, found by
// text index from the chunks' lengths.
class RunList : public ChunkedList<TextRun, RunLengthWeight, 64> {
public:
    using ChunkedList::ChunkedList;
    explicit RunList(const std::vector<TextRun>& runs) : ChunkedList(runs.begin(), runs.end()) {}
    // The run holding a text index (the last run for the index past the end).
    TextRunPos at(int32_t index) const;
    // Splits the run holding the index so that a run starts there; that run's place (the size
    // for the index at the end).
    size_t splitAt(int32_t index);
    // Joins neighbours of the same format and drops empty runs among the runs [from − 1, to + 1).
    void mergeAround(size_t from, size_t to);
};

// A copy of a story range with its formatting and inline objects, for pasting (the host's scrap).
// Paragraphs list the range's paragraphs in order; the last one may be cut short (no CR).
// Hyperlinks whose source lies in the range come along (their starts relative to the range), and
// so do the structure elements both of whose markers lie in it (CopyText and paste).
struct TextCopy {
    // A text range element of the copy: its tag by name, its attributes, its markers' indexes in
    // the copy and its parent, an earlier entry, or -1 for the element around the paste position.
    struct Element {
        std::u16string tag;
        std::vector<std::pair<std::u16string, std::u16string>> attributes;
        int32_t start = 0;
        int32_t end = 0;
        int32_t parent = -1;
    };
    const Database* source = nullptr;
    std::u32string text;
    std::vector<TextRun> paragraphs;
    std::vector<TextRun> charRuns;
    std::vector<UID> inlines;
    std::vector<Hyperlink> hyperlinks;
    std::vector<Element> elements;  // in text order, parents first
};

class TextModel : public ComponentOf<TextModel, IID_ITEXTMODEL> {
public:
    TextModel();

    // Text and runs are shared in chunks with the journal's copies: an edit copies a few chunks.
    TextStore text;
    RunList paragraphs;
    RunList charRuns;
    std::vector<UID> inlines;  // the object anchored at each U+FFFC, in text order
    bool locked = false;
    // Changes with every edit and never repeats within a session: compositions remember it.
    uint64_t stamp = 0;
    static uint64_t newStamp();

    int32_t TotalLength() const { return static_cast<int32_t>(text.size()); }
    char32_t charAt(int32_t index) const
    {
        return index >= 0 && index < TotalLength() ? text[static_cast<size_t>(index)] : 0;
    }

    // Strands: the run holding an index (the last run for the index past the end).
    using RunPos = TextRunPos;
    RunPos paragraphRun(int32_t index) const { return paragraphs.at(index); }
    RunPos charRun(int32_t index) const { return charRuns.at(index); }
    const TextRun& paragraphAt(int32_t index, int32_t* start = nullptr) const;
    const TextRun& charRunAt(int32_t index, int32_t* start = nullptr) const;
    // The inline object anchored at a U+FFFC (kInvalidUID for another character or none).
    UID inlineAt(int32_t index) const;
    int32_t inlineIndex(int32_t index) const;  // how many U+FFFC lie before the index
    // The text parcel list (the text frame) that shows the index in the last composition, the
    // story's last frame for text no frame shows; the null reference without frames (host/Wax.h).
    UIDRef QueryTextParcelList(int32_t index) const;
    // Strands (host/TextStrands.h): run lengths and attributes of the paragraph (0x236) and
    // character (0x235) strands; the owned item strand (0x208). Null for another strand class.
    std::unique_ptr<TextStrand> QueryStrand(ClassID strand) const;
    std::unique_ptr<AttributeStrand> QueryAttributeStrand(ClassID strand) const;
    std::unique_ptr<OwnedItemStrand> QueryOwnedItemStrand(ClassID strand = kOwnedItemStrandBoss) const;

    // Edits. Inserted text takes the character formatting of the character before it (at the
    // start, of the first) unless the piece brings its own; paragraph ends in it split the
    // paragraph, the new paragraphs taking its formatting or the piece's. Deleting a range merges
    // the paragraphs it joins into the first. False (nothing changed) when out of range. The first
    // index whose text or formatting changed goes to `changedFrom`: the position, or the start of
    // its paragraph when the text before the position took the piece's paragraph formatting.
    bool insert(int32_t position, const TextCopy& piece, int32_t* changedFrom = nullptr);
    bool insert(int32_t position, const std::u32string& characters);
    // Removes the range; the inline objects anchored in it are given back.
    bool remove(int32_t position, int32_t length, std::vector<UID>* removedInlines = nullptr);
    TextCopy copy(int32_t position, int32_t length, const Database* source) const;
    // Style and overrides of the paragraphs meeting a range (the paragraph at start for an empty
    // range), or of the characters of the range.
    void setParagraphStyle(int32_t start, int32_t length, UID style, bool clearOverrides);
    void setCharStyle(int32_t start, int32_t length, UID style, bool clearOverrides);
    void applyParagraphOverrides(int32_t start, int32_t length, const AttributeList& list, const TaggedOverrides& tagged);
    void applyCharOverrides(int32_t start, int32_t length, const AttributeList& list, const TaggedOverrides& tagged);

    // Whether the runs cover the text exactly and every paragraph ends in its only CR.
    bool consistent() const;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const TextModel& a, const TextModel& b)
    {
        return a.text == b.text && a.paragraphs == b.paragraphs && a.charRuns == b.charRuns && a.inlines == b.inlines &&
               a.locked == b.locked;
    }

private:
    template <class Change>
    void changeParagraphs(int32_t start, int32_t length, Change change);
    template <class Change>
    void changeChars(int32_t start, int32_t length, Change change);
};

// The stories of a document (interface on the document), in creation order.
class StoryList : public ComponentOf<StoryList, IID_ISTORYLIST> {
public:
    std::vector<UID> stories;

    int32_t GetStoryCount() const { return static_cast<int32_t>(stories.size()); }
    // The n-th story in the document's database; UIDRef::gNull past the end.
    UIDRef GetNthStoryRef(int32_t index) const;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const StoryList&, const StoryList&) = default;
};

// Text in and out of UTF-16 host strings (surrogate pairs are one code point).
std::u32string toUTF32(const std::u16string& text);
std::u16string toUTF16(const std::u32string& text);
std::u16string toUTF16(const TextStore& text);

} // namespace host
