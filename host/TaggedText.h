#pragma once
// Tagged Text: the host's text exchange form, exported from a story range and imported into a new
// story.
//
// Export (encoding 1, tag name form 1): "<ASCII-WIN>", LF, one "<dps:NAME>" or
// "<dps:NAME=<key:value>…>" line per paragraph style used, "<dcs:…>" per character style used;
// each paragraph opens with "<pstyle:NAME>" and its local overrides; paragraph ends are LF;
// "<cstyle:NAME>…<cstyle:>"; local overrides "<key:value>…<key:>"; what is open at the range's end
// is reset; "\<", "\>", "\\"; every character outside printable 7-bit as "<0xXXXX>" (a surrogate
// pair above U+FFFF); in style names U+E00B as "\:"; hyperlinks and their destinations. Encoding 0
// writes "<UNICODE-WIN>" and UTF-16LE without character escapes; tag name form 0 the long names
// ("<ParaStyle:", "<CharStyle:", "<DefineParaStyle:", "<DefineCharStyle:").
//
// Import reads either encoding (told apart by the first bytes), both tag name forms, definitions,
// opaque overrides (kept and written back by export), hyperlinks, escapes and any paragraph end
// (CR LF, CR, LF). A tag it cannot read is dropped and the import reports that it was not full;
// nothing is fatal and nesting is bounded.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/HyperlinkTable.h"
#include "host/IPMStream.h"
#include "host/IXferBytes.h"
#include "host/TextAttributes.h"
#include "host/TextStrands.h"
#include "host/UIDRef.h"

namespace host {

// The Tagged Text export preferences (interface 0x8b01 on the session workspace).
class TaggedTextExportPrefs : public ComponentOf<TaggedTextExportPrefs, IID_ITTEXPORTPREFS> {
public:
    enum EncodingType : int32_t { kUnicode = 0, kASCII = 1 };
    enum TagNameForm : int32_t { kVerbose = 0, kAbbreviated = 1 };

    void SetEncoding(int32_t encoding) { fEncoding = encoding; }
    void SetTagNameForm(int32_t form) { fTagNameForm = form; }
    int32_t GetEncoding() const { return fEncoding; }
    int32_t GetTagNameForm() const { return fTagNameForm; }

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const TaggedTextExportPrefs&, const TaggedTextExportPrefs&) = default;

private:
    int32_t fEncoding = kUnicode;
    int32_t fTagNameForm = kVerbose;
};

// What the reader found, before it is made into a story: text, runs naming their styles, style
// definitions, hyperlinks and destinations.
struct TaggedRun {
    int32_t length = 0;
    std::u16string style;  // empty: none
    AttributeList overrides;
    TaggedOverrides tagged;
};

struct TaggedStyleDefinition {
    bool paragraph = true;
    std::u16string name;
    AttributeList attributes;
    TaggedOverrides tagged;
};

struct TaggedHyperlink {
    std::u16string name;
    std::u16string destinationName;
    int32_t destinationKey = 0;
    int32_t start = 0;
    int32_t length = 0;
};

struct TaggedText {
    std::u32string text;  // ends in a paragraph end when the source does
    std::vector<TaggedRun> paragraphs;
    std::vector<TaggedRun> chars;
    std::vector<TaggedStyleDefinition> styles;
    std::vector<TaggedHyperlink> hyperlinks;
    std::vector<HyperlinkDestination> destinations;
    bool full = true;  // every tag was read
};

class TaggedTextReader {
public:
    static TaggedText read(const std::vector<unsigned char>& bytes);
    static constexpr int kMaxNesting = 16;
};

class TaggedTextWriter {
public:
    // The range [start, end) of a story as Tagged Text bytes.
    static std::vector<unsigned char> write(const Database& db, UID story, int32_t start, int32_t end, int32_t encoding,
                                            int32_t tagNameForm);
};

// The export provider (class 0x8a14, interface 0x16317, made with CreateObject): exports a story
// range to a stream with the session's export preferences. The format name must name Tagged Text.
class TaggedTextExportProvider : public ComponentOf<TaggedTextExportProvider, IID_IEXPORTPROVIDER> {
public:
    static constexpr ClassID kClassID = kTaggedTextExportProviderBoss;
    bool ExportToStream(const UIDRef& story, int32_t start, int32_t end, IXferBytes* stream,
                        const std::u16string& formatName, int32_t uiFlags = 0) const;
    // The range a text target names, written through a persistence stream.
    bool ExportToStream(const TextTarget& target, IPMStream* stream, const std::u16string& formatName,
                        int32_t uiFlags = 0) const;
    friend bool operator==(const TaggedTextExportProvider&, const TaggedTextExportProvider&) = default;

    // Test switch: while the text is not empty every export throws std::runtime_error with it.
    static void setExportFailure(std::string what);
};

// The import provider (class 0x8a01, interface 0x7301, made with CreateObject): reads a stream of
// Tagged Text (either encoding) into a new story of a document. Asked first whether it can
// import a stream, it reads the stream through and back to its start: 2 when every tag of it is
// readable, 1 when some are not (it imports the rest), 0 without a stream.
class TaggedTextImportProvider : public ComponentOf<TaggedTextImportProvider, IID_IIMPORTPROVIDER> {
public:
    static constexpr ClassID kClassID = kTaggedTextImportProviderBoss;
    enum ImportAbility : int32_t { kCannotImport = 0, kPartialImport = 1, kFullImport = 2 };
    struct Result {
        ErrorCode code = kFailure;
        UID story = kInvalidUID;
        bool full = false;  // the stream was imported fully
    };
    ImportAbility CanImportThisStream(IXferBytes* stream) const;
    // Imports the stream into a new story of the document (its own command); `imported` names
    // the story, the null reference when the import failed. User-interface flags are not used.
    ErrorCode ImportThis(Database& db, IXferBytes* stream, int32_t uiFlags, UIDRef& imported) const;
    Result ImportFromStream(Database& db, IXferBytes* stream) const;
    friend bool operator==(const TaggedTextImportProvider&, const TaggedTextImportProvider&) = default;

    // Test switch: while set, imports fail with the code (and the text) without changing anything.
    static void setImportFailure(ErrorCode code);
};

} // namespace host
