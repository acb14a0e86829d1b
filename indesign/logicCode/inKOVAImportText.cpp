/*
 * Rewrites fText in one left-to-right walk: processString reads at fIn, appends to fOut and hands
 * a "<" it meets to handleLt, which moves fIn itself. Until fTagged is set, changes that depend on
 * the outcome are kept as indexes into fOut. becomeTagged applies the escapes and drops the
 * removals; a text that ends plain gets the removals and loses the escapes. closeOf matches
 * brackets on the unchanged fText, so its positions hold until the result is swapped in at the
 * end.
 */
#include "inKOVAImportText.h"

#include <algorithm>
#include <cwctype>

#include "goxKOVAStringUtils.h"

namespace {

constexpr size_t kNoPos = std::wstring::npos;

bool matchesAt(const std::wstring& text, size_t at, const wchar_t* what)
{
    for (size_t k = 0; what[k]; ++k)
        if (at + k >= text.size() || text[at + k] != what[k])
            return false;
    return true;
}

} // namespace

// Backslashes before `start` are not counted, so `start` must not lie inside a run of them. In
// "\\<" the run is 2 long, so index 2 is returned; in "\<" it is 1 long and the search goes on
// from index 2.
size_t inKOVAImportText::findNonEscapedChar(const std::wstring& text, wchar_t c, size_t start)
{
    const wchar_t either[] = {c, L'\\', 0};
    for (size_t p = text.find_first_of(either, start); p != kNoPos; p = text.find_first_of(either, p)) {
        if (text[p] == c)
            return p;
        const size_t after = text.find_first_not_of(L'\\', p);
        if (after == kNoPos)
            return kNoPos;
        if ((after - p) % 2 == 0 && text[after] == c)
            return after;
        p = after + 1;
    }
    return kNoPos;
}

void inKOVAImportText::tagEscape(wchar_t c)
{
    // The index is noted before the append, so it is the position of the character itself, where
    // becomeTagged puts the backslash.
    if (fTagged)
        fOut += L'\\';
    else
        fPendingEscapes.push_back(fOut.size());
    fOut += c;
}

void inKOVAImportText::becomeTagged()
{
    if (fTagged)
        return;
    fTagged = true;
    // Escape pairs and line feeds stay in tagged text, and the insertions below would shift these
    // indexes.
    fPendingRemovals.clear();
    if (fPendingEscapes.empty())
        return;
    std::wstring escaped;
    escaped.reserve(fOut.size() + fPendingEscapes.size());
    size_t from = 0;
    // The indexes rise because fOut only grows while they are noted, so one copy is enough: "a>b"
    // with index 1 gives "a", the backslash, then ">b".
    for (size_t at : fPendingEscapes) {
        escaped.append(fOut, from, at - from);
        escaped += L'\\';
        from = at;
    }
    escaped.append(fOut, from, kNoPos);
    fOut.swap(escaped);
    fPendingEscapes.clear();
}

void inKOVAImportText::handleLt(bool plainOnly)
{
    const std::wstring& in = fText;
    const size_t n = in.size();
    const size_t lt = fIn;

    // The system's own reference tags are text: their "<" and first ">" are escaped.
    if (n - lt >= 5 && (matchesAt(in, lt + 1, L"KOVA") || matchesAt(in, lt + 1, L"/KOVA"))) {
        // What stands between the brackets is copied unexamined. Without a ">" just the "<" is
        // used up and the walk goes on right behind it.
        tagEscape(L'<');
        const size_t gt = in.find(L'>', lt + 1);
        if (gt == kNoPos) {
            fIn = lt + 1;
            return;
        }
        fOut.append(in, lt + 1, gt - lt - 1);
        tagEscape(L'>');
        fIn = gt + 1;
        return;
    }

    // Character escapes: "<0x", one to four hexadecimal digits, ">".
    if (n - lt >= 6 && in[lt + 1] == L'0' && in[lt + 2] == L'x' && std::iswalnum(static_cast<wint_t>(in[lt + 3]))) {
        // In "<0x41>" the loop reads 4 and 1, code becomes 4 * 16 + 1 = 65 and "A" is written. A
        // fifth digit where the ">" belongs makes it fall through to the tests below.
        size_t k = lt + 3;
        wchar_t code = 0;
        while (k < n && k < lt + 7 && goxKOVAStringUtils::hexDigitValue(in[k]) >= 0)
            code = static_cast<wchar_t>(code * 16 + goxKOVAStringUtils::hexDigitValue(in[k++]));
        if (k > lt + 3 && k < n && in[k] == L'>') {
            if (code == L'<' || code == L'>')
                tagEscape(code);
            else
                fOut += code;
            fIn = k + 1;
            return;
        }
    }

    // A "<" at the end or before white space opens nothing.
    if (lt + 1 >= n || std::iswspace(static_cast<wint_t>(in[lt + 1]))) {
        tagEscape(L'<');
        fIn = lt + 1;
        return;
    }

    // Stands after the two cases above, which therefore hold for plain preparation too, and before
    // becomeTagged, so this mode does not turn a text tagged.
    if (plainOnly) {
        tagEscape(L'<');
        fIn = lt + 1;
        return;
    }

    // A tag candidate: find the ">" that closes it.
    bool colon = false;
    const size_t close = closeOf(lt, colon);
    becomeTagged();
    // A colon marks a tag: "<a:b>" is copied whole, "<a>" is not. closeOf can report a colon
    // without a closing bracket, so close is tested first.
    if (close != kNoPos && (colon || in.compare(lt, close + 1 - lt, L"</VARLOHyperlink>") == 0)) {
        fOut.append(in, lt, close + 1 - lt);
        fIn = close + 1;
        return;
    }
    // Not a tag, or one that never closes: the "<" is a character. Its ">", if any, comes later.
    tagEscape(L'<');
    fIn = lt + 1;
}

size_t inKOVAImportText::closeOf(size_t lt, bool& colon)
{
    const std::wstring& in = fText;
    if (!fMatched) {
        // One walk: "<" opens a level, ">" closes the innermost open one, a backslash makes the
        // next character ordinary.
        fMatched = true;
        // Holds indexes into fBrackets, not text positions. For "<a<b:c>>" the walk pairs 0 with 7
        // and 2 with 6 and notes a colon at 4.
        std::vector<size_t> open;
        for (size_t k = 0; k < in.size(); ++k) {
            const wchar_t c = in[k];
            if (c == L'\\') {
                ++k;
            } else if (c == L'<') {
                open.push_back(fBrackets.size());
                fBrackets.push_back({k, kNoPos});
            } else if (c == L'>') {
                if (!open.empty()) {
                    fBrackets[open.back()].close = k;
                    open.pop_back();
                }
            } else if (c == L':') {
                fColons.push_back(k);
            }
        }
    }
    // The pass asks in increasing order: the cursors only move on.
    while (fNextBracket < fBrackets.size() && fBrackets[fNextBracket].open < lt)
        ++fNextBracket;
    while (fNextColon < fColons.size() && fColons[fNextColon] <= lt)
        ++fNextColon;
    size_t close = kNoPos;
    if (fNextBracket < fBrackets.size() && fBrackets[fNextBracket].open == lt) {
        close = fBrackets[fNextBracket].close;
        const size_t last = close == kNoPos ? in.size() : close;
        colon = fNextColon < fColons.size() && fColons[fNextColon] < last;
        return close;
    }
    // A "<" that the walk from the text's start read as escaped, which the pass reached after
    // all (it skips some text whole): scanned on its own.
    int depth = 0;
    colon = false;
    // Starts on the "<" itself, so depth is 1 before a ">" can lower it, and 0 means that this
    // bracket has closed.
    for (size_t k = lt; k < in.size(); ++k) {
        const wchar_t c = in[k];
        if (c == L'\\') {
            ++k;
        } else if (c == L'<') {
            ++depth;
        } else if (c == L'>') {
            if (--depth == 0) {
                close = k;
                break;
            }
        } else if (c == L':') {
            colon = true;
        }
    }
    return close;
}

void inKOVAImportText::processString(bool plain)
{
    const std::wstring& in = fText;
    const size_t n = in.size();
    fIn = 0;
    fOut.clear();
    fOut.reserve(n + n / 8);
    fPendingEscapes.clear();
    fPendingRemovals.clear();
    fMatched = false;
    fBrackets.clear();
    fColons.clear();
    fNextBracket = fNextColon = 0;

    while (fIn < n) {
        const wchar_t c = in[fIn];
        if (c == L'<') {
            handleLt(plain);
        } else if (c == L'>') {
            tagEscape(c);
            ++fIn;
        } else if (c == L'\\') {
            if (fIn + 1 >= n) {
                // A backslash that ends the text escapes nothing: a lone backslash.
                tagEscape(c);
                ++fIn;
            } else if (const wchar_t next = in[fIn + 1]; next == L'>' || next == L'\\' || next == L'<') {
                // "a\<b" followed by CR LF notes 1 for the backslash and 5 for the LF; if the text
                // stays plain it ends as "a<b" and CR.
                if (!fTagged)
                    fPendingRemovals.push_back(fOut.size());
                fOut += c;
                fOut += next;
                fIn += 2;
            } else {
                tagEscape(c);
                ++fIn;
            }
        } else if (c == L'\r' && fIn + 1 < n && in[fIn + 1] == L'\n') {
            fOut += c;
            if (!fTagged)
                fPendingRemovals.push_back(fOut.size());
            fOut += L'\n';
            fIn += 2;
        } else {
            fOut += c;
            ++fIn;
        }
    }

    if (!fTagged && !fPendingRemovals.empty()) {
        std::wstring kept;
        kept.reserve(fOut.size());
        size_t from = 0;
        for (size_t at : fPendingRemovals) {
            kept.append(fOut, from, at - from);
            from = at + 1;
        }
        kept.append(fOut, from, kNoPos);
        fOut.swap(kept);
    }
    // The bracket positions describe the old text, so the pass state is emptied after the swap.
    // Escapes still noted belong to a text that stayed plain and go unused.
    fText.swap(fOut);
    fOut.clear();
    fPendingEscapes.clear();
    fPendingRemovals.clear();
    fMatched = false;
    fBrackets = {};
    fColons = {};
}
