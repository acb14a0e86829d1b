#pragma once
// The common host base of the text helpers (the text frame, a table cell's text, a table's
// story): goxPageItemTextHelper over one host story, which every operation obtains afresh through
// the subclass's getTextModel. It keeps no state of its own; the host reference lives in the
// subclasses. It reads the story's characters, its runs free of special characters and its lock,
// and converts host text to the server's through goxStringToKOVA. Operations this class does not
// carry out answer their neutral value (false, 0, an empty text or list) and change nothing.
#include <memory>
#include <string>
#include <vector>

#include "goxPageItemTextHelper.h"
#include "host/IXferBytes.h"
#include "host/TextModel.h"
#include "host/UIDRef.h"
#include "host/Structure.h"
#include "host/Wax.h"
#include "host/XMLReference.h"

class inKOVAPageItemBaseTextHelper : public goxPageItemTextHelper {
public:
    // The openings of a paragraph style tag in the host's abbreviated and verbose Tagged Text,
    // shared by everything that reads or writes Tagged Text.
    inline static const std::wstring kParaStyleTag = L"<pstyle:";
    inline static const std::wstring kVerboseParaStyleTag = L"<ParaStyle:";

    // --- goxPageItemTextHelper, in slot order ---
    std::unique_ptr<goxPageItemTextHelper> clone() const override = 0;
    void setPageItemIDData(const goxPageItemIDData& id) override = 0;
    // Rebinds with setPageItemIDData.
    void resetPageItemTableModelIDData(const goxPageItemIDData& id) override;
    // Server text written at the position: plain text by one insert; tagged text merged with the
    // formatting there and brought in by the host's Tagged Text import; `plain` forces the first.
    bool insertText(const std::wstring& text, long position, bool plain) override;
    bool insertResolvedAttrib(const std::wstring& text, const goxXMLElement& element, long position) override;
    bool modifyResolvedAttrib(const std::wstring& text, const goxXMLElement& element, long start, long end) override;
    bool replaceResolvedAttrib(const std::wstring& text, long start, long end) override;
    bool replaceText(const std::wstring& text, long start, long end) override;
    bool duplicateText(long start, long end, long position) override;
    bool markRange(const goxXMLElement& element, long start, long end) override;
    bool deleteText(long start, long end) override;
    long getInsertPos(double x, double y) override = 0;
    void copyInto(goxPageItemTextHelper* target, double x, double y) override = 0;
    bool copyRangeInto(goxPageItemTextHelper* target, long start, long end, long position) override;
    bool adjust(double limit) override = 0;
    // No story overflows here: 0 (the frame helper answers for frames).
    int getOversetState() const override;
    std::unique_ptr<goxPageItem> createSplitPart(double y, double oldBottom, bool trial, bool* gotContent) override = 0;
    // Tagged: the range as the host's Tagged Text (getFormattedText) from its first paragraph
    // style tag on; a range ending in a paragraph end names the next paragraph's style after it.
    // Plain: the characters, structure markers (U+FEFF) dropped and an inline anchor (U+FFFC)
    // written as "&lt;FFCC&gt;". Empty for an empty range or without story.
    std::wstring getText(long start, long end, bool tagged) const override;
    // The characters unchanged.
    std::wstring getRawText(long start, long end) const override;
    void applyStyle(const std::wstring& styleName, long start, long end) override = 0;
    void appendFormattedTag(std::wstring& out, const std::wstring& tag, int a, int b) override;
    void removeUnwantedFormatting(std::wstring& text, bool remove) override;
    void getTextRange(long& first, long& last, long& storyLast, long* threadStart, long* lastShown) const override = 0;
    // The table this helper's table model anchors: its span deleted; its anchor, -1 without table
    // (nothing deleted: 0 is the anchor of a table at the story's start).
    long deleteTable() override;
    // One deletion from the least anchor of the tables to the greatest anchor plus its span
    // (tables without table model are left out); the range's start, 0 when nothing was deleted.
    long deleteTables(const std::vector<goxPageItemTable*>& tables) override;
    // This helper's table replaced by the tagged text at its anchor.
    void replaceTable(const std::wstring& text) override;
    bool updateTagging(const goxXMLElement& element, long position) override;
    void setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element, const goxTable& table,
                          const goxPageItemTableHelper* tableHelper) override = 0;
    std::wstring getWritebackText(long start, long end, const std::wstring& text) override;
    // The widest paragraph of the text laid out on one line: its lines' widths summed, indents
    // included.
    double getUsedWidth() const override;
    // 0.
    double getUsedHeight() const override;
    // Units 1, 2 (millimetres) and 4 become points (unit 3); a size of 0 and other units stay.
    void convertTableUnit(goxTable::Dimension& dimension) const override;
    // The width of one column of the frame; 0 without frame.
    double getFrameWidth() const override;
    // An empty host table for the first rows of the value (and an empty last row when more follow)
    // at the position, without strokes, tagged with the element and its "ER" flag.
    std::unique_ptr<goxPageItemTable> insertTableFragment(const goxTable& table, const goxXMLElement& element,
                                                          long position, unsigned long rows, bool done,
                                                          int strokeOrder) override;
    // The pasteboard rectangles the composed characters start to end (included, cut at the end of
    // the helper's text) cover: one per run, touching runs of a line merged.
    std::vector<goxSpaceUsageModel::Rectangle> getSpaceUsage(long start, long end) const override;
    std::vector<goxPageItemIDData> getParts() const override = 0;
    // False when the story is locked (or missing).
    bool canModify() const override;
    // Nothing: only a cell's helper updates a cell.
    void updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& ref, const goxTable& table,
                         const goxPageItemTableHelper* tableHelper, const goxUpdateOptions& options) override;
    std::wstring stringToKOVA(const std::wstring& text, const std::wstring& other) override;
    // How many characters went.
    int removeControlChars(std::wstring& text) override;
    // The runs of the range free of the host's special characters (TAB, LF and CR are text).
    RangeList getExportableRanges(long start, long end) const override;
    // Nothing; false.
    void setLockState(bool lock) override;
    bool isLocked() const override;
    // Keeps the style and overrides of the paragraph after a deleted paragraph end.
    void adjustRangeForDelete(long start, long end) override;
    // A break character at the position (the host's kind 1, whatever the type).
    void addBreakChar(long position, BreakType type) override;

    // --- Story ranges, structure and styles ---
    // Tags [start, end) with a new structure element, its tag named by `tag` or, when that is
    // null, by the element's name, under `parent` (the innermost element around the range when
    // invalid), with the element's attributes in key order. False when the element or any
    // attribute could not be made (the others are made all the same).
    bool markRange(const host::UIDRef& tag, const goxXMLElement& element, long start, long end,
                   const host::XMLReference& parent, bool flag);
    // Makes a host element's attributes equal to the element's: the host's that the element lacks
    // or holds empty are deleted (last to first), then each of the element's is set or made.
    static void setElemAttributes(const host::XMLElement* hostElement, const goxXMLElement& element);
    // Applies a paragraph style at a position; an invalid style changes nothing and succeeds.
    static bool setParaStyle(const host::TextModel* textModel, long position, host::UID styleUID);
    // The paragraph style of the name in the workspace; when there is none, an event handler may
    // make it, else it is made here after a warning. kInvalidUID when it cannot be had.
    static host::UID getStyleUID(const std::wstring& name, const host::UIDRef& workspace);
    // Writes the text at the position (see insertText); `length` receives how many characters
    // went in once the insertion got that far.
    bool textImportSequence(long position, const std::wstring& text, bool plain, unsigned long& length);

private:
    // Deletes the story's text from..to that holds the tables, and the elements that tagged them;
    // the position where the tables' tagged text began.
    long deleteTableRange(const std::vector<host::UIDRef>& tables, int32_t from, int32_t to);
    // The tagged road of textImportSequence, for a text the escape pass prepared.
    bool taggedImport(const host::UIDRef& story, long position, const std::wstring& prepared, unsigned long& length);

public:
    // Fills `opening` and `closing` with the Tagged Text around text inserted just after the
    // position (a marker is put in, read as Tagged Text and taken out again); with stripLeading
    // the opening loses its paragraph style tag. False when the marker cannot be read back.
    bool getTagFormatting(long position, long end, std::wstring& opening, std::wstring& closing, bool stripLeading);

    // --- Added by the host base ---
    virtual double getLeftRightInsets() const = 0;
    // False.
    virtual bool isRightToLeft() const;
    // The story; null when there is none.
    virtual const host::TextModel* getTextModel() const = 0;
    // The text frame (multi-column item) that shows the text; the null reference here.
    virtual host::UIDRef getFrameUIDRef() const;
    // The table whose cell holds the text; the null reference here.
    virtual host::UIDRef getTableModelUIDRef() const;
    // The structure element of the frame; the invalid reference here.
    virtual host::XMLReference getFrameXMLReference() const;
    // The index after the last character shown: the frame's text end, without frame the end of
    // what the story's last frame shows; 0 when it cannot be had.
    virtual long getLastShownTextIndex() const;

    // The indent of the paragraph between the indexes: the left indent less the first-line indent,
    // or, with the indent flag set and a right indent not above the left one, the first tab stop
    // (the story's, else the paragraph style's, else 12.7 mm) less the first-line indent.
    static double getParaIndents(const host::TextModel* textModel, long start, long end);
    // Whether a composed line's last character is LF or CR.
    static bool waxLineEndsInReturn(const host::WaxLineRef& line);

    // The story's reference (its database and UID); the null reference without story.
    host::UIDRef getStoryRef() const;

    // The host's Tagged Text export of a story range (the range clamped to start at 0 and end no
    // earlier), made readable: "<UNICODE-WIN>" in place of the export's 11-character header,
    // character escapes ("<0xXXXX>", a surrogate pair as one character) decoded, a backslash and
    // the character after it copied as they are, LF written as CR LF. Empty when the export
    // cannot be made or throws. The export preferences must be set (inKOVASetTTExportPrefsCmd).
    static std::wstring getFormattedText(const host::UIDRef& story, long start, long end);
    // The post-processing of getFormattedText over the export's text.
    static std::wstring decodeExport(const std::wstring& exported);
    // A paragraph style name as the export writes it in a tag: "<", ">" and "\" escaped with a
    // backslash, the style group separator (U+E00B) as "\:".
    static std::wstring escapeStyleName(const std::wstring& name);

private:
    // The tagged read of getText over a non-empty range, the export preferences set around it.
    static std::wstring getTaggedText(const host::TextModel& model, long start, long end);
};

// The byte sink under the export's stream: every byte written is appended to the string as one
// character (the export form the readers select holds 7-bit bytes only).
class FormattedTextXfer : public host::IXferBytes {
public:
    explicit FormattedTextXfer(std::wstring* target) : fTarget(target) {}
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t Write(void* buffer, uint32_t count) override;
    uint32_t Seek(int32_t, SeekFromWhere) override { return 0; }
    void Flush() override {}
    StreamState GetStreamState() override { return kStreamStateGood; }
    void SetEndOfStream() override {}

private:
    std::wstring* fTarget;  // not owned
};
