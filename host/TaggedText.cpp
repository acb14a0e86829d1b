/*
 * Turns a range of a story into a tagged text stream and turns such a stream back into a new
 * story. For export, Writer composes the body first, noting the styles and link destinations it
 * meets, then puts their definitions between the header and that body. For import, decode makes
 * characters of the bytes and Reader makes a TaggedText of them: plain text, paragraph and
 * character runs, links, definitions, and a flag that tells a full read from a partial one.
 * makeStory then builds the story from that result inside a command. The providers connect both
 * directions to streams, preferences, failure switches and counters.
 */
#include "host/TaggedText.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/JsonFields.h"
#include "host/MemoryXferBytes.h"
#include "host/Session.h"
#include "host/StyleGroupHierarchy.h"
#include "host/TextComposer.h"
#include "host/TextModel.h"
#include "host/TextStyles.h"

namespace host {

// Replaces whatever out held with an object of two numbers. The key names must stay the same as
// those read() asks for, or saved preferences no longer load.
void TaggedTextExportPrefs::write(nlohmann::json& out) const
{
    out = {{"encoding", fEncoding}, {"tagNameForm", fTagNameForm}};
}

bool TaggedTextExportPrefs::read(const nlohmann::json& in, std::string& error)
{
    double encoding = 0, form = 0;
    // Both numbers are read into locals before either member is set, so a false return leaves the
    // preferences as they were.
    if (!JsonFields::readNumber(in, "encoding", encoding, error) || !JsonFields::readNumber(in, "tagNameForm", form, error))
        return false;
    fEncoding = static_cast<int32_t>(encoding);
    fTagNameForm = static_cast<int32_t>(form);
    return true;
}

namespace {

constexpr char32_t kPathSeparator = StyleGroupHierarchy::kPathSeparator;

// The four tag names that exist in a short and a long form. Writer picks one set for its whole
// output, while Reader accepts both, so "<pstyle:Body>" and "<ParaStyle:Body>" read alike.
struct TagNames {
    const char16_t* paraStyle;
    const char16_t* charStyle;
    const char16_t* defineParaStyle;
    const char16_t* defineCharStyle;
};
constexpr TagNames kAbbreviated{u"pstyle", u"cstyle", u"dps", u"dcs"};
constexpr TagNames kVerbose{u"ParaStyle", u"CharStyle", u"DefineParaStyle", u"DefineCharStyle"};

std::u32string u32(const std::u16string& text)
{
    return toUTF32(text);
}

// ---- Export -------------------------------------------------------------------------------------

class Writer {
public:
    // An encoding other than kASCII gives UTF-16, and a form other than kAbbreviated gives the
    // long names. The database and the model are held by reference and must outlive the writer.
    Writer(const Database& db, UID story, const TextModel& model, int32_t encoding, int32_t form)
        : fDb(db), fStory(story), fModel(model), fASCII(encoding == TaggedTextExportPrefs::kASCII),
          fNames(form == TaggedTextExportPrefs::kAbbreviated ? kAbbreviated : kVerbose)
    {
    }

    // Builds the whole stream as 32-bit characters and encodes it in one go at the end. The style
    // and destination lists are not emptied here, so a writer serves for a single run.
    std::vector<unsigned char> run(int32_t start, int32_t end)
    {
        // The body has to come first although it is output last: writing it fills the lists from
        // which the definitions below are made.
        std::u32string body = writeBody(start, end);
        std::u32string out = fASCII ? U"<ASCII-WIN>\n" : U"<UNICODE-WIN>\n";
        for (UID style : fParaStyles)
            out += definition(fNames.defineParaStyle, style);
        for (UID style : fCharStyles)
            out += definition(fNames.defineCharStyle, style);
        for (const HyperlinkDestination& destination : fDestinations) {
            out += U"<HyperlinkDestDefn:=<HyperlinkDestName:" + escape(u32(destination.name), false) +
                   U"><HyperlinkDestKey:" + number(destination.key) + U"><HyperlinkDestUrl:" +
                   escape(u32(destination.url), false) + U">" + (destination.hidden ? U"<Hidden:1>" : U"") + U">\n";
        }
        out += body;
        std::vector<unsigned char> bytes;
        if (fASCII) {
            bytes.assign(out.begin(), out.end());  // 7-bit: every other character is escaped
        } else {
            // Each UTF-16 unit goes out low byte first, with no byte order mark. Since the output
            // starts with "<", its first two bytes are 0x3C and 0x00, which is how decode()
            // recognises the encoding.
            for (char16_t unit : toUTF16(out)) {
                bytes.push_back(static_cast<unsigned char>(unit & 0xff));
                bytes.push_back(static_cast<unsigned char>(unit >> 8));
            }
        }
        return bytes;
    }

private:
    static std::u32string number(int64_t value)
    {
        const std::string text = std::to_string(value);
        return std::u32string(text.begin(), text.end());
    }

    // Adds one character, in 7-bit output as a hex escape when it lies outside 0x20 to 0x7E. Above
    // U+FFFF it takes two escapes, one for each surrogate: U+1F600 less 0x10000 is 0xF600, whose
    // upper bits give 0xD83D and lower ten bits 0xDE00, so "<0xD83D><0xDE00>" is written. A value
    // past U+10FFFF becomes U+FFFD.
    void escapeChar(std::u32string& out, char32_t c) const
    {
        if (fASCII && (c < 0x20 || c > 0x7e)) {
            char buffer[24];
            if (c > 0xffff && c <= 0x10ffff)
                std::snprintf(buffer, sizeof buffer, "<0x%04X><0x%04X>", 0xd800 + ((c - 0x10000) >> 10),
                              0xdc00 + ((c - 0x10000) & 0x3ff));
            else
                std::snprintf(buffer, sizeof buffer, "<0x%04X>", static_cast<unsigned>(c > 0xffff ? 0xfffd : c));
            for (const char* p = buffer; *p; ++p)
                out += static_cast<char32_t>(*p);
        } else {
            out += c;
        }
    }

    // Text and known values: the tag characters escaped; in style names U+E00B as "\:".
    std::u32string escape(const std::u32string& text, bool styleName) const
    {
        std::u32string out;
        for (char32_t c : text) {
            if (c == U'<' || c == U'>' || c == U'\\') {
                out += U'\\';
                out += c;
            } else if (styleName && c == kPathSeparator) {
                out += U"\\:";
            } else {
                escapeChar(out, c);
            }
        }
        return out;
    }

    // Opaque values are written back as they were read; only what 7-bit cannot hold is escaped.
    std::u32string raw(const std::u16string& text) const
    {
        std::u32string out;
        for (char32_t c : u32(text))
            escapeChar(out, c);
        return out;
    }

    // Writes one tag for each attribute, the known ones in the order of TextAttributes::known()
    // and the opaque ones after them. With reset set the values are left out: what was opened with
    // "<pFoo:1>" is ended by "<pFoo:>", which Reader::override takes as an order to erase.
    std::u32string tags(const AttributeList& list, const TaggedOverrides& tagged, bool reset) const
    {
        std::u32string out;
        for (const TextAttributeInfo& info : TextAttributes::known()) {
            auto it = list.find(info.attrClass);
            if (it == list.end())
                continue;
            out += U"<" + u32(info.tagName) + U":";
            if (!reset)
                out += escape(u32(TextAttributes::valueText(it->second)), false);
            out += U">";
        }
        for (const auto& [name, value] : tagged)
            out += U"<" + raw(name) + U":" + (reset ? U"" : raw(value)) + U">";
        return out;
    }

    std::u32string styleTag(const char16_t* tag, UID style)
    {
        return U"<" + u32(tag) + U":" + escape(u32(TextStyles::name(fDb, style)), true) + U">";
    }

    // Gives a line such as "<dps:Body=<pFoo:1>>". The "=" appears only when there is at least one
    // attribute, and a style without a TextAttributes record is defined by its name alone.
    std::u32string definition(const char16_t* tag, UID style) const
    {
        std::u32string out = U"<" + u32(tag) + U":" + escape(u32(TextStyles::name(fDb, style)), true);
        if (const TextAttributes* attributes = fDb.query<TextAttributes>(style)) {
            const std::u32string inner = tags(attributes->attributes, attributes->tagged, false);
            if (!inner.empty())
                out += U"=" + inner;
        }
        return out + U">\n";
    }

    // Keeps each style once, in the order of first use, which becomes the order of the
    // definitions. Text without a style adds nothing.
    void use(std::vector<UID>& list, UID style)
    {
        if (style != kInvalidUID && std::find(list.begin(), list.end(), style) == list.end())
            list.push_back(style);
    }

    // Walks the range one character at a time and writes tags where a paragraph, a character
    // format or a link begins. The pointers to the open paragraph and character run say which
    // resets are still owed.
    std::u32string writeBody(int32_t start, int32_t end)
    {
        std::u32string out;
        const TextRun* paragraph = nullptr;
        const TextRun* chars = nullptr;
        // Ends the open character format: its attributes are reset first, then its style if it had
        // one. Clearing the pointer makes a second call harmless and forces the next character to
        // write its format anew.
        auto closeChars = [&] {
            if (!chars)
                return;
            out += tags(chars->overrides, chars->tagged, true);
            if (chars->style != kInvalidUID)
                out += U"<" + u32(fNames.charStyle) + U":>";
            chars = nullptr;
        };
        // Resets the paragraph's attributes but not its style, because every paragraph begins with
        // a style tag of its own, even if that tag is empty.
        auto closeParagraph = [&] {
            if (paragraph)
                out += tags(paragraph->overrides, paragraph->tagged, true);
            paragraph = nullptr;
        };
        // Takes the links that start inside the range; one that starts before it is left out even
        // when it reaches into it. Their destinations are collected once each for the definitions
        // at the top.
        std::vector<const Hyperlink*> links;
        if (const HyperlinkTable* table = fDb.query<HyperlinkTable>(fDb.GetRootUID()))
            for (const Hyperlink& link : table->hyperlinks)
                if (link.story == fStory && link.start >= start && link.start < end) {
                    links.push_back(&link);
                    const HyperlinkDestination* destination = table->destination(link.destinationKey);
                    if (destination && std::find(fDestinations.begin(), fDestinations.end(), *destination) == fDestinations.end())
                        fDestinations.push_back(*destination);
                }
        // The main loop moves through the links with a single index, so they must be in order of
        // start. The stable sort keeps the table's order among links that start at the same
        // character.
        std::stable_sort(links.begin(), links.end(), [](const Hyperlink* a, const Hyperlink* b) { return a->start < b->start; });
        size_t nextLink = 0;

        // Both ends begin at start, so the first character looks up its paragraph and its run. A
        // range that starts in the middle of a paragraph therefore still opens with that
        // paragraph's style and attributes.
        int32_t charEnd = start, paraEnd = start;
        const TextRun* run = nullptr;
        for (int32_t i = start; i < end; ++i) {
            if (i >= paraEnd) {
                int32_t from = 0;
                paragraph = &fModel.paragraphAt(i, &from);
                // The lookup reports where the paragraph begins, which may be before i, so the end
                // is counted from there and not from i.
                paraEnd = from + paragraph->length;
                use(fParaStyles, paragraph->style);
                out += paragraph->style != kInvalidUID ? styleTag(fNames.paraStyle, paragraph->style)
                                                       : U"<" + u32(fNames.paraStyle) + U":>";
                out += tags(paragraph->overrides, paragraph->tagged, false);
            }
            if (i >= charEnd) {
                int32_t from = 0;
                run = &fModel.charRunAt(i, &from);
                charEnd = from + run->length;
            }
            // Tags are written only when the format really changes. Neighbouring runs with the
            // same format read as one, and a format may stay open across a paragraph end.
            if (!chars || !chars->sameFormat(*run)) {
                closeChars();
                chars = run;
                use(fCharStyles, run->style);
                if (run->style != kInvalidUID)
                    out += styleTag(fNames.charStyle, run->style);
                out += tags(run->overrides, run->tagged, false);
            }
            // Several links may start at the same character. They come after the formatting tags
            // and just before the character, because the reader takes the length of its text so
            // far as the link's start.
            for (; nextLink < links.size() && links[nextLink]->start == i; ++nextLink) {
                const Hyperlink& link = *links[nextLink];
                // The table needs no null test here: links were gathered from it above, so the
                // loop body is reached only when it exists. The destination may still be missing,
                // in which case its name is written empty and the key is kept.
                const HyperlinkTable* table = fDb.query<HyperlinkTable>(fDb.GetRootUID());
                const HyperlinkDestination* destination = table->destination(link.destinationKey);
                out += U"<Hyperlink:=<HyperlinkName:" + escape(u32(link.name), false) + U"><HyperlinkDest:" +
                       escape(u32(destination ? destination->name : u""), false) + U"><HyperlinkDestKey:" +
                       number(link.destinationKey) + U"><HyperlinkLength:" + number(std::min(link.length, end - i)) +
                       U">>";
            }
            const char32_t c = fModel.text[i];
            // A return is written as a newline, with the paragraph's resets in front of it. If it
            // is the last character of the range, the character format is closed first, so that no
            // tag follows the final newline.
            if (c == kTextChar_CR) {
                if (i + 1 == end)
                    closeChars();
                closeParagraph();
                out += U'\n';
            } else {
                out += escape(std::u32string(1, c), false);
            }
        }
        // These two close what a range that stops in the middle of a paragraph left open; after a
        // final return both find nothing to do.
        closeChars();
        closeParagraph();
        return out;
    }

    const Database& fDb;
    UID fStory;
    const TextModel& fModel;
    bool fASCII;
    TagNames fNames;
    // Filled by writeBody() and read by run() afterwards; the order of the entries is the order of
    // the definitions in the stream.
    std::vector<UID> fParaStyles;
    std::vector<UID> fCharStyles;
    std::vector<HyperlinkDestination> fDestinations;
};

// ---- Import -------------------------------------------------------------------------------------

bool isHex(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// Expects a character that isHex() has accepted. It relies on digits coming before capitals and
// capitals before small letters: "b" is past "F", so it gives 1 + 10 = 11.
int hexValue(char32_t c)
{
    return c <= U'9' ? static_cast<int>(c - U'0') : c <= U'F' ? static_cast<int>(c - U'A' + 10) : static_cast<int>(c - U'a' + 10);
}

// Reads the characters from front to back while fParagraph and fChars hold the formatting in
// force. Each character added to the text is also counted in a character run, and each closed
// paragraph counts its own return, so both sets of run lengths add up to the length of the text.
class Reader {
public:
    explicit Reader(std::u32string text) : fText(std::move(text)) {}

    // Splits the input into escaped characters, tags, line ends and plain characters.
    // "<ASCII-WIN>", newline, "<pstyle:Body>Hi", newline gives one paragraph of length 3: the
    // first newline belongs to the header, the second becomes the return. The result is moved out,
    // so a reader can run once.
    TaggedText run()
    {
        size_t i = 0;
        const size_t n = fText.size();
        while (i < n) {
            const char32_t c = fText[i];
            // A backslash makes the next character plain text. One at the very end of the input
            // has nothing to protect and adds nothing.
            if (c == U'\\') {
                if (i + 1 < n)
                    append(fText[i + 1] == U':' ? U':' : fText[i + 1]);
                i += 2;
                fAfterDefinition = false;
            } else if (c == U'<') {
                const size_t close = findClose(i);
                if (close == std::u32string::npos) {
                    fOut.full = false;  // a tag that never closes: the rest is dropped
                    break;
                }
                tag(fText.substr(i + 1, close - i - 1));
                i = close + 1;
            } else if (c == U'\r' || c == U'\n') {
                // A "\r\n" pair counts as one line end; taken apart it would give an extra empty
                // paragraph.
                i += c == U'\r' && i + 1 < n && fText[i + 1] == U'\n' ? 2 : 1;
                // A line end straight after a header or definition only ends that line. The flag
                // is used up by it, so a second line end in a row does make an empty paragraph.
                if (fAfterDefinition)
                    fAfterDefinition = false;
                else
                    paragraphEnd();
            } else {
                append(c);
                ++i;
            }
        }
        // A high surrogate still waiting for its partner turns into U+FFFD here. This must happen
        // before the last paragraph is measured, as it adds a character.
        flushSurrogate();
        // Text after the last return forms a paragraph without a return of its own. If the input
        // ended in a line end, nothing is left and no empty paragraph is added.
        if (fParagraphStart < fOut.text.size())
            closeParagraph();
        return std::move(fOut);
    }

private:
    // The ">" that closes the "<" at `open`: nested "<…>" count, a backslash makes the next
    // character ordinary; npos when none, or when nesting goes deeper than the reader allows.
    size_t findClose(size_t open)
    {
        int depth = 0;
        for (size_t i = open; i < fText.size(); ++i) {
            if (fText[i] == U'\\') {
                ++i;
            } else if (fText[i] == U'<') {
                if (++depth > TaggedTextReader::kMaxNesting)
                    return std::u32string::npos;
            } else if (fText[i] == U'>' && --depth == 0) {
                return i;
            }
        }
        return std::u32string::npos;
    }

    // Splits "name:value" at the first ":" outside nested tags; false when there is none.
    static bool split(const std::u32string& tag, std::u32string& name, std::u32string& value)
    {
        // Meeting a backslash or "<" before any colon means the content is not in the form
        // "name:value". An empty name is refused as well.
        for (size_t i = 0; i < tag.size(); ++i) {
            if (tag[i] == U'\\' || tag[i] == U'<')
                return false;
            if (tag[i] == U':') {
                name = tag.substr(0, i);
                value = tag.substr(i + 1);
                return !name.empty();
            }
        }
        return false;
    }

    // The nested tags of a value ("<a:1><b:2>"); false when it holds anything else.
    bool nested(const std::u32string& value, std::vector<std::pair<std::u32string, std::u32string>>& out)
    {
        size_t i = 0;
        while (i < value.size()) {
            if (value[i] != U'<')
                return false;
            int depth = 0;
            size_t close = std::u32string::npos;
            for (size_t k = i; k < value.size(); ++k) {
                if (value[k] == U'\\')
                    ++k;
                else if (value[k] == U'<')
                    ++depth;
                else if (value[k] == U'>' && --depth == 0) {
                    close = k;
                    break;
                }
            }
            std::u32string name, inner;
            if (close == std::u32string::npos || !split(value.substr(i + 1, close - i - 1), name, inner))
                return false;
            out.emplace_back(name, inner);
            i = close + 1;
        }
        return true;
    }

    // A value's text: escapes and character escapes resolved; in style names "\:" is U+E00B.
    std::u32string unescape(const std::u32string& value, bool styleName)
    {
        std::u32string out;
        for (size_t i = 0; i < value.size(); ++i) {
            const char32_t c = value[i];
            if (c == U'\\' && i + 1 < value.size()) {
                ++i;
                out += styleName && value[i] == U':' ? kPathSeparator : value[i];
            } else if (c == U'<') {
                char32_t code = 0;
                const size_t used = hexEscape(value, i, code);
                // A "<" that does not begin a hex escape is kept as a character, and the read
                // counts as partial.
                if (used == 0) {
                    fOut.full = false;
                    out += c;
                } else {
                    out += code >= 0xd800 && code < 0xe000 ? 0xfffd : code;  // a lone half of a pair
                    // One less than the characters used, because the loop's own step adds the last
                    // one.
                    i += used - 1;
                }
            } else if (c != U'\\') {
                out += c;
            }
        }
        return out;
    }

    // A "<0xXXXX>" escape (one to four digits, a surrogate pair combined) at `at`: the characters
    // used, 0 when there is none.
    static size_t hexEscape(const std::u32string& text, size_t at, char32_t& code)
    {
        auto one = [&](size_t from, char32_t& value) -> size_t {
            if (from + 3 >= text.size() || text[from] != U'<' || text[from + 1] != U'0' ||
                (text[from + 2] != U'x' && text[from + 2] != U'X'))
                return 0;
            value = 0;
            size_t k = from + 3;
            while (k < text.size() && k < from + 7 && isHex(text[k]))
                value = value * 16 + static_cast<char32_t>(hexValue(text[k++]));
            // Counts only if there was at least one digit and the bracket follows directly; a
            // fifth digit makes it no escape at all.
            return k > from + 3 && k < text.size() && text[k] == U'>' ? k + 1 - from : 0;
        };
        const size_t used = one(at, code);
        if (used && code >= 0xd800 && code < 0xdc00) {
            char32_t low = 0;
            const size_t more = one(at + used, low);
            if (more && low >= 0xdc00 && low < 0xe000) {
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                return used + more;
            }
        }
        return used;
    }

    static bool is(const std::u32string& name, const char16_t* a, const char16_t* b = nullptr)
    {
        return name == u32(a) || (b && name == u32(b));
    }

    // Acts on the content of one tag, without its outer brackets. The order of the tests matters:
    // hex escapes and headers have no colon and must be dealt with before split(), and what no
    // earlier test claims is treated as an attribute.
    void tag(const std::u32string& content)
    {
        fAfterDefinition = false;
        if (content.size() > 2 && content[0] == U'0' && (content[1] == U'x' || content[1] == U'X')) {
            // hexEscape() expects the brackets, so they are put back. The escape must fill the
            // whole tag, otherwise the tag is dropped and the read is partial.
            const std::u32string whole = U"<" + content + U">";
            char32_t code = 0;
            if (hexEscape(whole, 0, code) == whole.size()) {
                // In body text the two halves of a pair arrive as two separate tags, so the first
                // is held in fPendingHigh until the second call. In values unescape() sees both at
                // once and needs no such state.
                if (code >= 0xd800 && code < 0xdc00)
                    fPendingHigh = code;  // the low half comes with the next escape
                else if (code >= 0xdc00 && code < 0xe000 && fPendingHigh)
                    appendRaw(0x10000 + ((fPendingHigh - 0xd800) << 10) + (code - 0xdc00));
                else
                    append(code >= 0xd800 && code < 0xe000 ? 0xfffd : code);
                return;
            }
            fOut.full = false;
            return;
        }
        // The header only marks its line as one that adds no text. How the bytes are decoded was
        // settled from the bytes themselves in decode().
        if (is(content, u"ASCII-WIN", u"ASCII-MAC") || is(content, u"UNICODE-WIN", u"UNICODE-MAC")) {
            fAfterDefinition = true;
            return;
        }
        std::u32string name, value;
        if (!split(content, name, value)) {
            fOut.full = false;
            return;
        }
        // These tags are accepted and ignored without making the read partial; their line end is
        // swallowed like that of a definition.
        if (is(name, u"Version", u"FeatureSet") || is(name, u"ColorTable", u"DefineColor")) {
            fAfterDefinition = true;
            return;
        }
        if (is(name, kAbbreviated.defineParaStyle, kVerbose.defineParaStyle) ||
            is(name, kAbbreviated.defineCharStyle, kVerbose.defineCharStyle))
            return define(is(name, kAbbreviated.defineParaStyle, kVerbose.defineParaStyle), value);
        if (is(name, kAbbreviated.paraStyle, kVerbose.paraStyle)) {
            // An empty value leaves an empty name, which makeStory() later turns into the default
            // paragraph style, or into no style for characters.
            fParagraph.style = toUTF16(unescape(value, true));
            snapshotParagraph();
            return;
        }
        if (is(name, kAbbreviated.charStyle, kVerbose.charStyle)) {
            fChars.style = toUTF16(unescape(value, true));
            return;
        }
        if (is(name, u"Hyperlink"))
            return hyperlink(value);
        if (is(name, u"HyperlinkDestDefn"))
            return destination(value);
        override(name, value);
    }

    // A local override: a known attribute by its tag name, any other kept as written.
    void override(const std::u32string& name, const std::u32string& value)
    {
        const std::u16string key = toUTF16(name);
        if (const TextAttributeInfo* info = TextAttributes::findTag(key)) {
            TaggedRun& target = info->paragraph ? fParagraph : fChars;
            if (value.empty()) {
                // No snapshot is taken on a removal. The writer puts paragraph resets just before
                // the line end, and taking one here would strip the paragraph they follow.
                target.overrides.erase(info->attrClass);
                return;
            }
            TextAttrValue parsed;
            if (!TextAttributes::parseValue(*info, toUTF16(unescape(value, false)), parsed)) {
                fOut.full = false;
                return;
            }
            target.overrides[info->attrClass] = std::move(parsed);
            if (info->paragraph)
                snapshotParagraph();
            return;
        }
        // An unknown name is kept only if it consists of ASCII letters, digits and underscores;
        // anything else is dropped and makes the read partial.
        for (char32_t c : name) {
            if (!((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_')) {
                fOut.full = false;
                return;
            }
        }
        // For unknown tags the spelling decides what they belong to: a small "p" followed by a
        // capital, as in "pFoo", means the paragraph, while "cFoo" or "position" goes to the
        // characters.
        const bool paragraph = name.size() > 1 && name[0] == U'p' && name[1] >= U'A' && name[1] <= U'Z';
        TaggedRun& target = paragraph ? fParagraph : fChars;
        if (value.empty()) {
            target.tagged.erase(key);
        } else {
            // The value is stored with its escapes unresolved, in the form that Writer::raw()
            // expects to write back.
            target.tagged[key] = toUTF16(value);
            if (paragraph)
                snapshotParagraph();
        }
    }

    // A paragraph takes the paragraph formatting in force at its last character or at the last
    // paragraph tag that set something, so that resets written just before its end do not undo it.
    void snapshotParagraph()
    {
        fParagraphSnapshot = fParagraph;
        fSnapshotValid = true;
    }

    // Reads "name=tags" or a name alone. The flag is set before anything is checked, so the line
    // end after a rejected definition is swallowed too instead of becoming an empty paragraph.
    void define(bool paragraph, const std::u32string& value)
    {
        fAfterDefinition = true;
        TaggedStyleDefinition definition;
        definition.paragraph = paragraph;
        // Looks for the first "=" that no backslash protects. Without one, substr() takes the
        // whole value as the name and the style has no attributes.
        size_t equals = std::u32string::npos;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == U'\\') {
                ++i;
            } else if (value[i] == U'=' ) {
                equals = i;
                break;
            }
        }
        definition.name = toUTF16(unescape(value.substr(0, equals), true));
        if (definition.name.empty()) {
            fOut.full = false;
            return;
        }
        if (equals != std::u32string::npos) {
            std::vector<std::pair<std::u32string, std::u32string>> attributes;
            if (!nested(value.substr(equals + 1), attributes)) {
                fOut.full = false;
                return;
            }
            // The definition's tags are read as overrides into a clean state, which is then restored.
            const TaggedRun paragraphState = std::exchange(fParagraph, TaggedRun());
            const TaggedRun charState = std::exchange(fChars, TaggedRun());
            for (const auto& [name, inner] : attributes)
                override(name, inner);
            definition.attributes = fParagraph.overrides;
            // A style may hold both paragraph and character attributes, so the two targets that
            // override() filled are merged. For unknown tags the name alone chose the target, so
            // no name can be in both.
            definition.attributes.insert(fChars.overrides.begin(), fChars.overrides.end());
            definition.tagged = fParagraph.tagged;
            definition.tagged.insert(fChars.tagged.begin(), fChars.tagged.end());
            fParagraph = paragraphState;
            fChars = charState;
        }
        fOut.styles.push_back(std::move(definition));
    }

    bool number(const std::u32string& text, int32_t& out)
    {
        // Nine digits give at most 999,999,999, which fits in 32 bits; a tenth could overflow.
        // Signs and spaces are refused, and out is unchanged on failure.
        if (text.empty() || text.size() > 9)
            return false;
        int32_t value = 0;
        for (char32_t c : text) {
            if (c < U'0' || c > U'9')
                return false;
            value = value * 10 + static_cast<int32_t>(c - U'0');
        }
        out = value;
        return true;
    }

    // Adds a link that starts at the present end of the text, with the length the tag states.
    // Nothing is checked against the text here, since what the link covers has not been read yet;
    // makeStory() limits it later.
    void hyperlink(const std::u32string& value)
    {
        std::vector<std::pair<std::u32string, std::u32string>> parts;
        if (value.empty() || value[0] != U'=' || !nested(value.substr(1), parts)) {
            fOut.full = false;
            return;
        }
        TaggedHyperlink link;
        link.start = static_cast<int32_t>(fOut.text.size());
        bool haveLength = false;
        for (const auto& [name, inner] : parts) {
            if (is(name, u"HyperlinkName"))
                link.name = toUTF16(unescape(inner, false));
            else if (is(name, u"HyperlinkDest"))
                link.destinationName = toUTF16(unescape(inner, false));
            else if (is(name, u"HyperlinkDestKey") && !number(inner, link.destinationKey))
                fOut.full = false;
            else if (is(name, u"HyperlinkLength"))
                haveLength = number(inner, link.length);
        }
        // Without a usable length the link's extent is unknown, so the link is left out.
        if (!haveLength) {
            fOut.full = false;
            return;
        }
        fOut.hyperlinks.push_back(std::move(link));
    }

    void destination(const std::u32string& value)
    {
        std::vector<std::pair<std::u32string, std::u32string>> parts;
        if (value.empty() || value[0] != U'=' || !nested(value.substr(1), parts)) {
            fOut.full = false;
            return;
        }
        HyperlinkDestination destination;
        for (const auto& [name, inner] : parts) {
            if (is(name, u"HyperlinkDestName"))
                destination.name = toUTF16(unescape(inner, false));
            else if (is(name, u"HyperlinkDestUrl"))
                destination.url = toUTF16(unescape(inner, false));
            else if (is(name, u"HyperlinkDestKey") && !number(inner, destination.key))
                fOut.full = false;
            else if (is(name, u"Hidden"))
                destination.hidden = inner == U"1";
        }
        fOut.destinations.push_back(std::move(destination));
        fAfterDefinition = true;
    }

    // Puts U+FFFD in place of a high surrogate that got no partner. The pending value is cleared
    // first, and appendRaw() does not call back here, so the two cannot loop.
    void flushSurrogate()
    {
        if (fPendingHigh) {
            fPendingHigh = 0;
            appendRaw(0xfffd);
        }
    }

    // The usual way to add a character: a high surrogate left waiting is settled first. Code that
    // has just joined a pair calls appendRaw() directly, because flushing would put U+FFFD in
    // front of the joined character.
    void append(char32_t c)
    {
        flushSurrogate();
        appendRaw(c);
    }

    void appendRaw(char32_t c)
    {
        fPendingHigh = 0;
        fAfterDefinition = false;
        // A return that came in as an escape ends the paragraph just as a line end does, so no
        // return gets into the text without closing its paragraph.
        if (c == kTextChar_CR)
            return paragraphEnd();
        fOut.text += c;
        addChar();
        snapshotParagraph();
    }

    void addChar()
    {
        // Lengthens the last run when the format is unchanged and starts a new one of length 1
        // otherwise. Lengths are left out of the comparison, since fChars does not count any.
        if (!fOut.chars.empty() && sameFormat(fOut.chars.back(), fChars)) {
            ++fOut.chars.back().length;
        } else {
            TaggedRun run = fChars;
            run.length = 1;
            fOut.chars.push_back(std::move(run));
        }
    }

    static bool sameFormat(const TaggedRun& a, const TaggedRun& b)
    {
        return a.style == b.style && a.overrides == b.overrides && a.tagged == b.tagged;
    }

    // The return is added to the text and to a character run before the paragraph is closed, so
    // that the paragraph's length includes it: "Hi" and its return make 3.
    void paragraphEnd()
    {
        flushSurrogate();
        fOut.text += kTextChar_CR;
        addChar();
        closeParagraph();
    }

    // Uses the snapshot if this paragraph made one, otherwise the formatting in force, as for an
    // empty paragraph without tags. fParagraph is not cleared, so the next paragraph starts with
    // the same formatting until tags change it.
    void closeParagraph()
    {
        TaggedRun paragraph = fSnapshotValid ? fParagraphSnapshot : fParagraph;
        fSnapshotValid = false;
        paragraph.length = static_cast<int32_t>(fOut.text.size() - fParagraphStart);
        fOut.paragraphs.push_back(std::move(paragraph));
        fParagraphStart = fOut.text.size();
    }

    std::u32string fText;
    TaggedText fOut;
    TaggedRun fParagraph;
    TaggedRun fChars;
    TaggedRun fParagraphSnapshot;
    bool fSnapshotValid = false;
    size_t fParagraphStart = 0;
    char32_t fPendingHigh = 0;
    bool fAfterDefinition = false;
};

// Chooses the encoding by the first two bytes: the mark FF FE, or "<" followed by a zero byte,
// means UTF-16 with the low byte first. Otherwise each byte is one character, and those from 0x80
// up become U+FFFD and make the read partial.
std::u32string decode(const std::vector<unsigned char>& bytes, bool& full)
{
    size_t at = 0;
    bool utf16 = false;
    if (bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
        utf16 = true;
        at = 2;
    } else if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == 0) {
        utf16 = true;
    }
    if (!utf16) {
        std::u32string out;
        out.reserve(bytes.size());
        for (unsigned char byte : bytes) {
            if (byte >= 0x80) {
                full = false;  // not 7-bit
                out += 0xfffd;
            } else {
                out += byte;
            }
        }
        return out;
    }
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (; at + 1 < bytes.size(); at += 2)
        units += static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    if (at < bytes.size())
        full = false;  // an odd byte at the end
    return toUTF32(units);
}

} // namespace

TaggedText TaggedTextReader::read(const std::vector<unsigned char>& bytes)
{
    bool full = true;
    std::u32string text = decode(bytes, full);
    TaggedText out = Reader(std::move(text)).run();
    // The read is full only if both the decoding and the parsing lost nothing.
    out.full = out.full && full;
    return out;
}

std::vector<unsigned char> TaggedTextWriter::write(const Database& db, UID story, int32_t start, int32_t end,
                                                   int32_t encoding, int32_t tagNameForm)
{
    const TextModel* model = db.query<TextModel>(story);
    if (!model)
        return {};
    // The start is limited first because it is the lower bound for the end. In a story of 8
    // characters, 10 to 5 becomes 8 to 8: an empty range, for which the header is still written.
    // Only a story without a text model gives no bytes.
    start = std::clamp(start, 0, model->TotalLength());
    end = std::clamp(end, start, model->TotalLength());
    return Writer(db, story, *model, encoding, tagNameForm).run(start, end);
}

namespace {
// One text for the whole process, created on first use. While it is not empty, the export throws
// it.
std::string& exportFailure()
{
    static std::string what;
    return what;
}
} // namespace

void TaggedTextExportProvider::setExportFailure(std::string what)
{
    exportFailure() = std::move(what);
}

bool TaggedTextExportProvider::ExportToStream(const UIDRef& story, int32_t start, int32_t end, IXferBytes* stream,
                                              const std::u16string& formatName, int32_t) const
{
    Database* db = story.GetDataBase();
    // Only the end of the format name is compared, so a name with words in front of "Tagged Text"
    // is accepted too.
    if (!stream || !db || !db->query<TextModel>(story.GetUID()) || !formatName.ends_with(u"Tagged Text"))
        return false;
    if (!exportFailure().empty())
        throw std::runtime_error(exportFailure());
    Session& session = Session::current();
    // The preferences are those of the application's database, not of the document being exported.
    // Without them, 0 is passed for both settings.
    const TaggedTextExportPrefs* prefs =
        session.appDatabase().query<TaggedTextExportPrefs>(session.appDatabase().GetRootUID());
    std::vector<unsigned char> bytes =
        TaggedTextWriter::write(*db, story.GetUID(), start, end, prefs ? prefs->GetEncoding() : 0,
                                prefs ? prefs->GetTagNameForm() : 0);
    // Counted once the text has been composed, whether or not the stream then takes all of it.
    // Success requires that it accepts every byte.
    ++TextEngine::current().counters().exports;
    return bytes.empty() || stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
}

bool TaggedTextExportProvider::ExportToStream(const TextTarget& target, IPMStream* stream,
                                              const std::u16string& formatName, int32_t uiFlags) const
{
    if (!stream || !stream->IsWriting())
        return false;
    // The bytes are collected first and handed to the stream in one piece.
    MemoryXferBytes collected;
    if (!ExportToStream(target.GetTextModel(), target.GetStart(), target.GetEnd(), &collected, formatName, uiFlags))
        return false;
    // Nothing reaches the stream if the export above failed. Whether the transfer worked is judged
    // by the stream's state afterwards.
    std::vector<unsigned char> bytes = collected.bytes();
    if (!bytes.empty())
        stream->XferByte(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return stream->GetStreamState() == IPMStream::kStreamGood;
}

namespace {

// Makes the read text into a new story: styles matched by name (created with their definitions
// when missing), hyperlinks and destinations added to the document's table with keys of their own.
UID makeStory(Database& db, const TaggedText& in)
{
    // Paragraph and character styles may share a name, so the kind is part of the key. When a
    // style is defined twice, the later definition replaces the earlier. The pointers refer into
    // the text passed in, which stays unchanged throughout.
    std::map<std::pair<bool, std::u16string>, const TaggedStyleDefinition*> definitions;
    for (const TaggedStyleDefinition& definition : in.styles)
        definitions[{definition.paragraph, definition.name}] = &definition;
    auto styleOf = [&](bool paragraph, const std::u16string& name) -> UID {
        if (name.empty())
            return paragraph ? TextStyles::defaultParagraphStyle(db) : kInvalidUID;
        TextAttributes attributes;
        auto it = definitions.find({paragraph, name});
        if (it != definitions.end()) {
            attributes.attributes = it->second->attributes;
            attributes.tagged = it->second->tagged;
        }
        return TextStyles::findOrCreate(db, paragraph ? StyleKind::Paragraph : StyleKind::Character, name, &attributes);
    };
    // Goes through every definition, so that styles no text uses reach the document as well.
    for (const TaggedStyleDefinition& definition : in.styles)
        styleOf(definition.paragraph, definition.name);

    StoryList* list = db.modify<StoryList>(db.GetRootUID());
    // No story is made when the document has no story list, since there would be nowhere to enter
    // it.
    const UID story = list ? db.createObject(kTextStoryBoss) : kInvalidUID;
    if (story == kInvalidUID)
        return kInvalidUID;
    list->stories.push_back(story);
    TextModel* model = db.modify<TextModel>(story);
    TextCopy piece;
    piece.text = in.text;
    // Carries lengths and attributes over as they are and replaces each style name with the
    // document's own style.
    auto convert = [&](const std::vector<TaggedRun>& runs, bool paragraph, std::vector<TextRun>& out) {
        for (const TaggedRun& run : runs) {
            TextRun converted;
            converted.length = run.length;
            converted.style = styleOf(paragraph, run.style);
            converted.overrides = run.overrides;
            converted.tagged = run.tagged;
            out.push_back(std::move(converted));
        }
    };
    convert(in.paragraphs, true, piece.paragraphs);
    convert(in.chars, false, piece.charRuns);
    const bool endsInReturn = !in.text.empty() && in.text.back() == kTextChar_CR;
    // A new story already has one character, its final return, so the last paragraph must not
    // bring another. For "A", return, "B", return, the text becomes three characters, the
    // character run of 4 shrinks to 3, the paragraph run for "A" stays and the one for "B" goes:
    // its formatting is put on the story's return.
    if (endsInReturn) {
        // The text's last paragraph end is the story's own.
        piece.text.pop_back();
        // If the return had a run to itself, that run would now be empty and is removed.
        if (!piece.charRuns.empty() && --piece.charRuns.back().length == 0)
            piece.charRuns.pop_back();
        model->setParagraphStyle(0, 1, piece.paragraphs.back().style, true);
        model->applyParagraphOverrides(0, 1, piece.paragraphs.back().overrides, piece.paragraphs.back().tagged);
        // Asks the text that was read, not the piece, because the piece's last run may just have
        // been removed.
        model->setCharStyle(0, 1, in.chars.empty() ? kInvalidUID : styleOf(false, in.chars.back().style), true);
        if (!in.chars.empty())
            model->applyCharOverrides(0, 1, in.chars.back().overrides, in.chars.back().tagged);
        piece.paragraphs.pop_back();
    } else {
        // The last paragraph has no return of its own and takes the story's, so its formatting
        // goes there and its run is dropped in the same way. Empty input has no paragraphs and
        // gets the default style.
        model->setParagraphStyle(0, 1, in.paragraphs.empty() ? TextStyles::defaultParagraphStyle(db) : piece.paragraphs.back().style, true);
        if (!in.paragraphs.empty()) {
            model->applyParagraphOverrides(0, 1, in.paragraphs.back().overrides, in.paragraphs.back().tagged);
            piece.paragraphs.pop_back();
        }
    }
    // Must come after the formatting above: until this insert, position 0 is the story's return,
    // and afterwards it is the first character of the text.
    model->insert(0, piece);

    if (!in.hyperlinks.empty() || !in.destinations.empty()) {
        HyperlinkTable* table = db.modify<HyperlinkTable>(db.GetRootUID());
        if (table) {
            // Keys of the stream are its own: each gets a fresh key of the document.
            std::map<int32_t, int32_t> keys;
            int32_t taken = 0;
            // All destinations are entered before any link, so a link finds its new key even if
            // the stream defines its destination later. If two destinations share a key both are
            // added, and links go to the later one.
            for (const HyperlinkDestination& destination : in.destinations) {
                HyperlinkDestination added = destination;
                added.key = table->GetUniqueKey(++taken);
                keys[destination.key] = added.key;
                table->destinations.push_back(std::move(added));
            }
            for (const TaggedHyperlink& link : in.hyperlinks) {
                Hyperlink added;
                added.name = link.name;
                added.key = table->GetUniqueKey(++taken);
                added.story = story;
                // The start is limited first, as the room left for the length depends on it. With
                // "AB" and the story's return the total is 3: a link at 1 with length 5 stays at 1
                // and gets length 1, so it ends before the return.
                added.start = std::min(link.start, model->TotalLength() - 1);
                added.length = std::clamp(link.length, 0, model->TotalLength() - 1 - added.start);
                auto key = keys.find(link.destinationKey);
                // A link whose key matches none of the stream's destinations gets 0.
                added.destinationKey = key != keys.end() ? key->second : 0;
                table->hyperlinks.push_back(std::move(added));
            }
            table->useKey(table->GetUniqueKey(taken));
        }
    }
    return story;
}

} // namespace

namespace {

ErrorCode& importFailure()
{
    static ErrorCode code = kSuccess;
    return code;
}

// Collects everything from the stream's present position until a read returns nothing, in steps of
// up to 4096 bytes.
std::vector<unsigned char> readAll(IXferBytes* stream)
{
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    for (uint32_t got; (got = stream->Read(buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

} // namespace

void TaggedTextImportProvider::setImportFailure(ErrorCode code)
{
    importFailure() = code;
}

TaggedTextImportProvider::ImportAbility TaggedTextImportProvider::CanImportThisStream(IXferBytes* stream) const
{
    if (!stream)
        return kCannotImport;
    // The only way to tell full from partial is to read everything, so the whole stream is parsed
    // and the result thrown away. It is then set back to the start, because the import that
    // follows reads from the present position.
    const TaggedText text = TaggedTextReader::read(readAll(stream));
    stream->Seek(0, IXferBytes::kSeekFromStart);
    return text.full ? kFullImport : kPartialImport;
}

ErrorCode TaggedTextImportProvider::ImportThis(Database& db, IXferBytes* stream, int32_t, UIDRef& imported) const
{
    const Result result = ImportFromStream(db, stream);
    imported = result.story != kInvalidUID ? UIDRef(&db, result.story) : UIDRef::gNull;
    return result.code;
}

TaggedTextImportProvider::Result TaggedTextImportProvider::ImportFromStream(Database& db, IXferBytes* stream) const
{
    Result result;
    if (!stream)
        return result;
    // The stream is read and parsed before the command starts, so the command itself only has to
    // change the document.
    const TaggedText text = TaggedTextReader::read(readAll(stream));
    FunctionCommand command([&](Command&) {
        if (importFailure() != kSuccess)
            return Session::current().SetGlobalErrorCode(importFailure(), u"the import failed (test switch)");
        result.story = makeStory(db, text);
        if (result.story == kInvalidUID)
            Session::current().SetGlobalErrorCode(kFailure, u"the document cannot hold a new story");
    });
    // The command's code decides the outcome. On failure the story is cleared again, so a caller
    // never receives one together with an error, and full is true only for a successful import
    // that lost nothing.
    result.code = CmdUtils::ProcessCommand(&command);
    if (result.code != kSuccess)
        result.story = kInvalidUID;
    result.full = result.code == kSuccess && text.full;
    // Failed imports are counted as well; only a missing stream returns before this point.
    ++TextEngine::current().counters().imports;
    return result;
}

} // namespace host
