/*
 * Prepares a piece of tagged text and splices it into a tagged header at a marker. The constructor
 * finds the story's document and workspace and then processes the addition: style tags are paired,
 * hyperlink markup is turned into host tags, and style names, start style and end style are
 * recorded. getMergeInto works on these results, so it depends on the constructor having run
 * through; it sets only the line end and the marker flag itself. Hyperlink definitions are
 * gathered apart from the text, because they go behind everything else in the merged result.
 */
#include "TaggedStringMerge.h"

#include <map>
#include <vector>

#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxXMLElement.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/HyperlinkTable.h"
#include "inKOVAImportText.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"

namespace {

constexpr size_t npos = std::wstring::npos;
const char* const kMergeTrace = "KOVAPageItemTextHelper";
const std::wstring& kPStyle = inKOVAPageItemBaseTextHelper::kParaStyleTag;
const std::wstring& kParaStyle = inKOVAPageItemBaseTextHelper::kVerboseParaStyleTag;
const std::wstring kHyperlinkOpen = L"<VARLOHyperlink";
const std::wstring kHyperlinkClose = L"</VARLOHyperlink>";
constexpr wchar_t kGroupSeparator = 0xE00B;
constexpr size_t kMaxDestinationName = 292;

bool startsWithAt(const std::wstring& text, size_t at, const std::wstring& prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

bool isParaStyleOpening(const std::wstring& opening)
{
    return opening == kPStyle || opening == kParaStyle;
}

// Just past the first `c` that no backslash escapes, or the end.
size_t getUntilPast(const std::wstring& text, size_t it, wchar_t c)
{
    // The extra increment steps over the escaped character. A backslash at the very end moves the
    // index beyond the text, which still ends in the return of its size.
    for (; it < text.size(); ++it) {
        if (text[it] == L'\\')
            ++it;
        else if (text[it] == c)
            return it + 1;
    }
    return text.size();
}

// With one level open at `it` (its "<" read): just past the ">" that closes it, or the end.
size_t getClose(const std::wstring& text, size_t it)
{
    // Nested tags raise and lower the depth: in "b<c>d>e", read from index 0, the first ">" only
    // closes "<c" and the result is 6, just past the second one. An escaped bracket does not
    // count.
    int depth = 1;
    for (; it < text.size(); ++it) {
        const wchar_t c = text[it];
        if (c == L'\\')
            ++it;
        else if (c == L'<')
            ++depth;
        else if (c == L'>' && --depth == 0)
            return it + 1;
    }
    return text.size();
}

// A "<0xXXXX>" escape of four digits at `at`: its code, or -1.
long characterEscape(const std::wstring& name, size_t at)
{
    // The length test comes first so that the fixed offsets stay inside the text. The subtraction
    // cannot wrap, as callers pass the index of a "<" they have just read.
    if (name.size() - at < 8 || name[at + 1] != L'0' || name[at + 2] != L'x' || name[at + 7] != L'>')
        return -1;
    long code = 0;
    for (size_t k = at + 3; k < at + 7; ++k) {
        const int digit = goxKOVAStringUtils::hexDigitValue(name[k]);
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

// Resolves a tagged name to plain characters: a backslash is dropped and the character after it
// kept, a four-digit code becomes its character, and a "<" that starts no such code stays. With
// applyForm the code E00B becomes "\:" instead, so "A<0xE00B>B" gives "A\:B". An unescaped ">"
// passes through, which lets processAdditionTxt hand in a value together with its closing bracket.
std::wstring styleName(const std::wstring& name, bool applyForm)
{
    std::wstring out;
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (c == L'<') {
            const long code = characterEscape(name, i);
            if (code < 0) {
                out += c;
            } else {
                if (applyForm && code == kGroupSeparator)
                    out += L"\\:";
                else
                    out += static_cast<wchar_t>(code);
                // Seven here and one from the loop pass the eight characters of the code.
                i += 7;
            }
        } else if (c == L'\\') {
            if (i + 1 < name.size())
                out += name[++i];
            else
                goxLogMessage::error(GOX_SITE, "Backslash without a following char\n");
        } else {
            out += c;
        }
    }
    return out;
}

// The characters that tagged text shows, tags left out, each in its tagged form: an escaped
// character with its backslash, a "<0xXXXX>" code whole. Their number is what the text shows,
// their concatenation the text as a tag's value may hold it.
std::vector<std::wstring> shownCharacters(const std::wstring& text)
{
    // For "a<b:>\>" the result is "a" and "\>": the tag is skipped whole, and the escaped bracket
    // counts as one character although it takes two.
    std::vector<std::wstring> out;
    for (size_t i = 0; i < text.size();) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            // A backslash that ends the text is a backslash of its own.
            out.push_back(i + 1 < text.size() ? text.substr(i, 2) : std::wstring(L"\\\\"));
            i += 2;
        } else if (c == L'<' && characterEscape(text, i) >= 0) {
            out.push_back(text.substr(i, 8));
            i += 8;
        } else if (c == L'<') {
            i = getClose(text, i + 1);
        } else {
            out.emplace_back(1, c);
            ++i;
        }
    }
    return out;
}

// A target as a destination name and URL take it: the characters the host reads as markup or
// as its own escapes get a backslash.
std::wstring escapeTarget(const std::wstring& target)
{
    static const std::wstring kEscaped = L"%&/:=?_<>\\";
    std::wstring out;
    out.reserve(target.size() + target.size() / 4);
    for (wchar_t c : target) {
        if (kEscaped.find(c) != npos)
            out += L'\\';
        out += c;
    }
    return out;
}

// Markup that is no hyperlink after all, as literal text: "<", ">" and "\" escaped.
std::wstring literal(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'<' || c == L'>' || c == L'\\')
            out += L'\\';
        out += c;
    }
    return out;
}

} // namespace

// Without story, document or workspace the addition stays empty. Both references must be set
// before the text is processed, since hyperlinks need the document's table and style lookups need
// the workspace.
TaggedStringMerge::TaggedStringMerge(const std::wstring& additionText, const host::TextModel* story)
{
    const host::DocumentData* document = story ? inKOVALogicUtils::queryDocument(story->GetUIDRef()) : nullptr;
    if (!document) {
        goxAssert::method(GOX_SITE, "fDocument");
        return;
    }
    fDocument = document->GetUIDRef();
    fWorkspaceRef = document->GetDocWorkSpace();
    if (fWorkspaceRef.GetUID() == host::kInvalidUID) {
        goxAssert::method(GOX_SITE, "iWorkspace");
        return;
    }
    processAdditionTxt(additionText);
}

// Ends the name in "-" and the key, so links to the same target differ by their keys. When the
// limit would be passed the target is cut and not the key: with key 12 the target keeps 292 - 1 -
// 2 = 289 characters and the result is exactly 292 long.
std::wstring TaggedStringMerge::getHyperLinkURL(const std::wstring& url, int32_t key)
{
    const std::wstring digits = std::to_wstring(key);
    if (url.size() + digits.size() + 1 > kMaxDestinationName) {
        goxLogMessage::info(GOX_SITE, "URL Exceeds 292 characters truncating %ls\n", url.c_str());
        return url.substr(0, kMaxDestinationName - 1 - digits.size()) + L"-" + digits;
    }
    return url + L"-" + digits;
}

std::wstring TaggedStringMerge::styleNameFromTaggedForm(const std::wstring& name)
{
    return styleName(name, false);
}

std::wstring TaggedStringMerge::getApplyStyleName(const std::wstring& name)
{
    return styleName(name, true);
}

void TaggedStringMerge::removeBookmarks(std::wstring& text)
{
    static const std::wstring kBookmark = L"<BmDfn:";
    // The search resumes one character before the cut, so a definition formed by the two joined
    // pieces, with its "<" just before the cut, is found as well.
    for (size_t at = text.find(kBookmark); at != npos; at = text.find(kBookmark, at > 0 ? at - 1 : 0)) {
        int depth = 1;
        size_t close = npos;
        for (size_t k = at + 1; k < text.size(); ++k) {
            if (text[k] == L'<') {
                ++depth;
            } else if (text[k] == L'>' && --depth == 0) {
                close = k;
                break;
            }
        }
        if (close == npos)
            return;  // never closed: nothing after it is a definition to take away
        const std::wstring definition = text.substr(at, close + 1 - at);
        goxTraceFlow::method(GOX_SITE, kMergeTrace, "deleting bookmark %ls\n", definition.c_str());
        text.erase(at, close + 1 - at);
    }
}

// Rewrites nested settings of one tag as a flat sequence, so that a reset never has to fall back
// on an outer value. "<cstyle:A>x<cstyle:B>y<cstyle:>z<cstyle:>" becomes
// "<cstyle:A>x<cstyle:><cstyle:B>y<cstyle:><cstyle:A>z<cstyle:>". The work is done on a copy, and
// the text is replaced only when the whole of it could be paired.
void TaggedStringMerge::checkTextForStyleTagFaults(std::wstring& text)
{
    struct InForce {
        int count = 0;
        std::vector<std::wstring> values;  // latest last
    };
    std::map<std::wstring, InForce> inForce;
    std::wstring out;
    out.reserve(text.size() + 32);
    bool escaped = false;
    bool changed = false;
    bool gaveUp = false;
    for (size_t i = 0; i < text.size() && !gaveUp;) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            out += c;
            escaped = !escaped;
            ++i;
            continue;
        }
        if (c != L'<' || escaped) {
            out += c;
            escaped = false;
            ++i;
            continue;
        }
        const size_t valueStart = getUntilPast(text, i + 1, L':');
        const size_t end = getClose(text, valueStart);
        const std::wstring opening = text.substr(i, valueStart - i);
        const std::wstring value = text.substr(valueStart, end - valueStart);
        // The opening reaches from "<" through ":", so cutting off both ends leaves the tag's
        // name.
        const std::wstring name = opening.size() >= 2 ? opening.substr(1, opening.size() - 2) : std::wstring();
        const bool empty = value == L">";
        auto found = inForce.find(name);
        if (found == inForce.end() || found->second.count == 0) {
            if (empty) {
                // Settings and resets do not pair up here, so the rewrite is abandoned and the
                // text stays as it came.
                gaveUp = true;  // a reset with nothing in force
                break;
            }
            inForce[name] = {1, {value}};
        } else if (empty) {
            InForce& state = found->second;
            out += opening + value;
            --state.count;
            state.values.pop_back();
            // The reset has also switched off the outer value, which is therefore set again.
            // Stored values include their ">", so none is added.
            if (state.count > 0)
                out += L"<" + name + L":" + state.values.back();
            i = end;
            escaped = false;
            continue;
        } else {
            out += L"<" + name + L":>";
            ++found->second.count;
            found->second.values.push_back(value);
            changed = true;
        }
        out += opening + value;
        i = end;
        escaped = false;
    }
    bool stillInForce = false;
    for (const auto& [name, state] : inForce)
        stillInForce = stillInForce || state.count > 0;
    // Three things must hold: something was nested, no reset came without a setting, and every tag
    // was reset by the end.
    if (changed && !gaveUp && !stillInForce) {
        text.swap(out);
        goxTraceFlow::method(GOX_SITE, kMergeTrace, "import text adapted to %ls\n", text.c_str());
    } else {
        goxTraceFlow::method(GOX_SITE, kMergeTrace, "pImportText unchanged %ls\n", text.c_str());
    }
}

// Builds fAdditionText in one pass over the text. fOpenTags holds the openings in force, such as
// "<cstyle:", and decides for each tag whether it is written, dropped, or preceded by a reset.
// Along the way the paragraph styles are noted for getMergeInto, which needs their names and
// whether the text starts with one.
void TaggedStringMerge::processAdditionTxt(const std::wstring& additionText)
{
    std::wstring text = additionText;
    checkTextForStyleTagFaults(text);
    // Hyperlinks grow the text: room for about twice its length.
    fAdditionText.reserve(2 * text.size() + 64);
    bool escaped = false;
    bool deferredParaReset = false;
    for (size_t i = 0; i < text.size();) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            // A single backslash is held back until the next character shows what it escapes; only
            // a second one is written here, as a pair.
            if (escaped)
                fAdditionText += L"\\\\";
            escaped = !escaped;
            ++i;
        } else if (c == L'<' && escaped) {
            fAdditionText += L"\\<";
            escaped = false;
            ++i;
        } else if (c == L'<') {
            size_t consumed = i;
            if (handleHyperlink(i, text, consumed)) {
                // handleHyperlink leaves consumed on the last character it used, not past it.
                i = consumed + 1;
                escaped = false;
                continue;
            }
            const size_t valueStart = getUntilPast(text, i + 1, L':');
            const size_t end = getClose(text, valueStart);
            const std::wstring opening = text.substr(i, valueStart - i);
            const std::wstring value = text.substr(valueStart, end - valueStart);
            const bool empty = value == L">";
            const bool paraStyle = isParaStyleOpening(opening);
            if (paraStyle && !empty) {
                const std::wstring name = value.ends_with(L'>') ? value.substr(0, value.size() - 1) : value;
                // The name is used in two forms: the apply form for the definitions that
                // getMergeInto writes, and the plain form for looking up the style in the
                // workspace.
                fStyleNames.insert(getApplyStyleName(name));
                const host::UID style =
                    inKOVAPageItemBaseTextHelper::getStyleUID(styleNameFromTaggedForm(name), fWorkspaceRef);
                // Only a style at the very first character becomes the start style, which later
                // makes getMergeInto leave out the header's own paragraph style tag. A style tag
                // that ends the text has nothing after it to apply to and is not recorded as end
                // style.
                if (i == 0)
                    fStartStyle = style;
                else if (end != text.size())
                    fEndStyle = style;
            }
            // A reset for a tag that is not open writes nothing.
            if (fOpenTags.count(opening) == 0) {
                if (!empty) {
                    fAdditionText += opening + getApplyStyleName(value);
                    fOpenTags.insert(opening);
                }
            } else if (empty && !paraStyle) {
                fOpenTags.erase(opening);
                fAdditionText += opening + L">";
            } else if (empty) {
                // The reset of a paragraph style waits for the paragraph's end: style A, "x",
                // reset, return, "y" comes out as style A, "x", return, reset, "y".
                deferredParaReset = true;
            } else {
                // A tag set again while open is reset first, so settings do not nest in the
                // output. The value brings its own closing bracket.
                fAdditionText += opening + L">" + opening + value;
            }
            escaped = false;
            i = end;
        } else if (c == L'\r') {
            fAdditionText += c;
            // The two results are added, not joined with "||", so that both openings are erased
            // even when the first one was present.
            const bool hadParaStyle = fOpenTags.erase(kPStyle) + fOpenTags.erase(kParaStyle) > 0;
            if (hadParaStyle && deferredParaReset) {
                // The reset follows the paragraph end unless the next paragraph sets its own style.
                const size_t nextEnd = text.find(L'\r', i + 1);
                const size_t lt = text.find(L'<', i + 1);
                // The first "<" of the next paragraph decides, and it must lie before the return
                // that ends that paragraph.
                const bool ownStyle = lt != npos && (nextEnd == npos || lt < nextEnd) &&
                                      (startsWithAt(text, lt, kPStyle) || startsWithAt(text, lt, kParaStyle));
                if (!ownStyle)
                    fAdditionText += kPStyle + L">";
            }
            // An end style holds only for the last paragraph, so each return clears what was
            // recorded before it.
            fEndStyle = host::kInvalidUID;
            deferredParaReset = false;
            ++i;
        } else {
            if (escaped)
                fAdditionText += L'\\';
            escaped = false;
            fAdditionText += c;
            ++i;
        }
    }
    // A backslash that ended the text escaped nothing: it is a character of the value.
    if (escaped)
        fAdditionText += L"\\\\";
    // Paragraph styles are taken out first, so the loop writes no reset for them; a deferred reset
    // with no return after it is not written either. The other tags are closed so that they do not
    // run on into the header text that follows the addition.
    fOpenTags.erase(kPStyle);
    fOpenTags.erase(kParaStyle);
    for (const std::wstring& opening : fOpenTags)
        fAdditionText += opening + L">";
    fOpenTags.clear();
}

// Turns link markup at the position into host tags and answers true with the iterator on the last
// character used. False leaves the output as it was, and the caller then reads the "<" as an
// ordinary tag. The link goes into fAdditionText and its destination into fHyperlinkDefinitions;
// the two belong together through the same destination name and key, so both must be written from
// the same values.
bool TaggedStringMerge::handleHyperlink(size_t position, const std::wstring& text, size_t& iterator)
{
    if (!startsWithAt(text, position, kHyperlinkOpen))
        return false;
    const size_t close = text.find(kHyperlinkClose, position);
    if (close == npos) {
        goxLogMessage::error(GOX_SITE, "Hyperlink tag badly formed [%ls] - ignored\n", text.c_str());
        // The opening markup stays, as literal text; what follows it is read as usual.
        const size_t openEnd = getClose(text, position + 1);
        fAdditionText += literal(text.substr(position, openEnd - position));
        iterator = openEnd - 1;
        return true;
    }
    const host::Database* db = fDocument.GetDataBase();
    const host::HyperlinkTable* hyperlinkTable = db ? db->query<host::HyperlinkTable>(fDocument.GetUID()) : nullptr;
    if (!hyperlinkTable) {
        goxAssert::method(GOX_SITE, "hyperlinkTable");
        return false;
    }
    const size_t markupEnd = close + kHyperlinkClose.size();
    // Paired brackets of host tags inside the style attribute are counted as nested, so they do
    // not end the opening tag early.
    const size_t contentStart = getClose(text, position + 1);
    // The style attribute holds host tags: their "<" and ">" are read as the characters they are.
    std::wstring markupText;
    bool quoted = false;
    for (size_t k = position; k < contentStart && k < close; ++k) {
        const wchar_t c = text[k];
        if (c == L'"')
            quoted = !quoted;
        markupText += quoted && c == L'<' ? L"&lt;" : quoted && c == L'>' ? L"&gt;" : std::wstring(1, c);
    }
    // Only the opening tag is parsed, completed here to a whole element. The content is cut from
    // the text instead, so that its host tags and escapes do not pass through the XML parser.
    markupText += kHyperlinkClose;
    goxXMLElement markup;
    markup.parseHierarchy(markupText);
    const std::wstring target = markup.getAttrValue(L"target");
    const std::wstring style = markup.getAttrValue(L"style");
    const std::wstring content = contentStart < close ? text.substr(contentStart, close - contentStart) : std::wstring();
    const std::wstring escapedTarget = escapeTarget(target);

    ++fHyperlinkCount;
    // The count rises with each link, so successive links ask the table with different numbers.
    // What goes into the tags is the key it answers, not the count.
    const int32_t keyValue = hyperlinkTable->GetUniqueKey(fHyperlinkCount);
    const std::wstring key = std::to_wstring(keyValue);
    const std::vector<std::wstring> linkCharacters = shownCharacters(content);
    std::wstring linkName;
    for (const std::wstring& shown : linkCharacters)
        linkName += shown;

    // The style's character style reference becomes the character style around the link.
    std::wstring charStyle;
    std::wstring remaining;
    for (size_t i = 0; i < style.size();) {
        if (style[i] != L'<') {
            remaining += style[i++];
            continue;
        }
        const size_t valueStart = getUntilPast(style, i + 1, L':');
        const size_t end = getClose(style, valueStart);
        const std::wstring opening = style.substr(i, valueStart - i);
        const std::wstring value = style.substr(valueStart, end - valueStart);
        // The reference stays in the link as an empty tag while its value moves out:
        // "<CharStyleRef:Link><X:1>" leaves charStyle "Link" and remaining "<CharStyleRef:><X:1>".
        if (opening == L"<CharStyleRef:" && value != L">") {
            charStyle = value.ends_with(L'>') ? value.substr(0, value.size() - 1) : value;
            remaining += opening + L">";
        } else {
            remaining += opening + value;
        }
        i = end;
    }

    const std::wstring destination = getHyperLinkURL(escapedTarget, keyValue);
    if (!charStyle.empty())
        fAdditionText += L"<cstyle:" + charStyle + L">";
    // This tag stays open across the nested ones below and is closed by the single ">" written
    // after remaining.
    fAdditionText += L"<Hyperlink:=<HyperlinkName:" + linkName + L"-" + key + L">";
    fAdditionText += L"<HyperlinkDest:" + destination + L">";
    fAdditionText += L"<HyperlinkDestKey:" + key + L">";
    // The length counts shown characters: the content "a\>b" has four characters in tagged form
    // but counts as 3.
    fAdditionText += L"<HyperlinkLength:" + std::to_wstring(linkCharacters.size()) + L">";
    fAdditionText += remaining + L">";
    if (charStyle.empty()) {
        fAdditionText += content;
    } else {
        // Character styles inside the link give way to the link's and come back to it.
        for (size_t i = 0; i < content.size();) {
            if (startsWithAt(content, i, L"<cstyle:")) {
                // "<cstyle:" is eight characters long, so a tag that closes at i + 9 has no value
                // and is a reset. Within a link styled "Link", "a<cstyle:B>b<cstyle:>c" becomes
                // "a<cstyle:><cstyle:B>b<cstyle:><cstyle:Link>c", and the reset after the loop
                // ends the link's style.
                const size_t end = getClose(content, i + 8);
                const bool empty = end == i + 9;
                if (!empty)
                    fAdditionText += L"<cstyle:>";
                fAdditionText += content.substr(i, end - i);
                if (empty)
                    fAdditionText += L"<cstyle:" + charStyle + L">";
                i = end;
            } else {
                fAdditionText += content[i++];
            }
        }
        fAdditionText += L"<cstyle:>";
    }
    fHyperlinkDefinitions += L"<HyperlinkDestDefn:=<HyperlinkDestName:" + destination + L">";
    fHyperlinkDefinitions += L"<HyperlinkDestKey:" + key + L">";
    fHyperlinkDefinitions += L"<HyperlinkDestUrl:" + escapedTarget + L">";
    fHyperlinkDefinitions += L"<Hidden:1>>";
    iterator = markupEnd - 1;
    return true;
}

// Passes over whole tags and stops at the first thing outside one, so text made of tags alone
// answers false. An escaped "<" starts with its backslash and therefore counts as a character, as
// does a return.
bool TaggedStringMerge::hasCharacters() const
{
    for (size_t i = 0; i < fAdditionText.size();) {
        if (fAdditionText[i] == L'<')
            i = getClose(fAdditionText, i + 1);
        else
            return true;
    }
    return false;
}

// Returns the header with the addition placed before the marker "x", the one after the last ">x".
// Writing P for the paragraph style tag and leaving out "<dps:" lines, header "D<P:S>x" with
// addition "T" gives "D<P:S>Tx", and with addition "<P:A>T" it gives "D<P:A>Tx". The header passed
// in is not changed, as all cuts are made on a copy.
std::wstring TaggedStringMerge::getMergeInto(const std::wstring& header)
{
    goxTraceFlow::method(GOX_SITE, kMergeTrace, "getMergeInto pHeader is %ls\n", header.c_str());
    fLineEnd.clear();
    size_t at = 0;
    // The line ending is learned from the header: its first run of characters below 30, such as
    // return and line feed. It serves both to find the end of "<dps:" lines and to end the added
    // ones.
    while (at < header.size() && header[at] >= 30)
        ++at;
    while (at < header.size() && header[at] < 30)
        fLineEnd += header[at++];

    std::wstring copy = header;
    for (size_t dps = copy.find(L"<dps:"); dps != npos; dps = copy.find(L"<dps:", dps)) {
        const size_t lineEnd = fLineEnd.empty() ? npos : copy.find(fLineEnd, dps);
        // The rest of the line goes too, with its line ending; if none follows, everything up to
        // the end goes. The next search starts at the same index because the text has closed up.
        copy.erase(dps, lineEnd == npos ? npos : lineEnd + fLineEnd.size() - dps);
    }
    removeBookmarks(copy);

    // These positions are indexes into the copy, so every removal has to come before them.
    const size_t p = copy.find(kPStyle);
    const size_t q = p == npos ? npos : inKOVAImportText::findNonEscapedChar(copy, L'>', p);
    const size_t m = copy.rfind(L">x");
    // Without a paragraph style tag the definitions end where the marker's tags begin.
    const size_t split = p != npos ? p : (m != npos ? m + 1 : copy.size());
    const bool tracing = goxLog::it()->isOn(goxLog::debug, kMergeTrace);
    std::wstring result;
    result.reserve(copy.size() + fAdditionText.size() + fHyperlinkDefinitions.size() + 64 * fStyleNames.size());
    result.append(copy, 0, split);
    // The definitions go in at the split, ahead of the tags that use the styles.
    for (const std::wstring& name : fStyleNames)
        result += L"<dps:" + name + L">" + fLineEnd;
    fMarkerFound = true;
    if (fStartStyle == host::kInvalidUID) {
        // The marker must not lie before the split, or the length m + 1 - split would wrap round.
        // Without a paragraph style tag the split is m + 1 itself and the first piece is empty.
        if (m != npos && m + 1 >= split) {
            const size_t from = result.size();
            result.append(copy, split, m + 1 - split);
            result += fAdditionText;
            result.append(copy, m + 1, npos);
            if (tracing) {
                const std::wstring before = copy.substr(split, m + 1 - split);
                const std::wstring after = copy.substr(m + 1);
                goxTraceFlow::method(GOX_SITE, kMergeTrace, "getMergeInto header.substr1 %ls\n", before.c_str());
                goxTraceFlow::method(GOX_SITE, kMergeTrace, "getMergeInto additionText %ls\n", fAdditionText.c_str());
                goxTraceFlow::method(GOX_SITE, kMergeTrace, "getMergeInto header.substr2 %ls\n", after.c_str());
                goxTraceFlow::method(GOX_SITE, kMergeTrace, "getMergeInto inserting %ls\n", result.c_str() + from);
            }
        } else {
            goxTraceFlow::method(GOX_SITE, kMergeTrace, "getMergeInto header is %ls\n", copy.c_str());
            goxReportError::method(GOX_SITE, "Couldn't find the marker");
            // In this case the result holds the definitions but not the addition, and the cleared
            // flag records it.
            fMarkerFound = false;
        }
    } else {
        // The addition opens with its own paragraph style, so the header's tag, from p through q,
        // is left out and copying resumes at q + 1.
        result += fAdditionText;
        if (q != npos) {
            result.append(copy, q + 1, npos);
            if (tracing)
                goxTraceFlow::method(GOX_SITE, kMergeTrace, "getMergeInto pstyleEnd is %ls\n", copy.c_str() + q + 1);
        } else {
            // No marker character follows the addition: the import could not tell it apart.
            goxReportError::method(GOX_SITE, "Couldn't find the marker");
            fMarkerFound = false;
        }
    }
    if (!fHyperlinkDefinitions.empty()) {
        goxTraceFlow::method(GOX_SITE, kMergeTrace, "Adding hyperlink definitions %ls\n", fHyperlinkDefinitions.c_str());
        // Appended last, behind the marker and whatever follows it, so the definitions do not come
        // between the addition and the marker.
        result += fHyperlinkDefinitions;
    }
    goxTraceFlow::method(GOX_SITE, kMergeTrace, "getMergeInto result %ls\n", result.c_str());
    return result;
}
