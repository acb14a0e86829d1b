#include "goxStringToKOVA.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "goxConvInterface.h"
#include "goxDBInterface.h"
#include "goxLog.h"
#include "goxLogMessage.h"

namespace {

constexpr size_t npos = std::wstring::npos;

// Text that a conversion writes ahead of the walk (the close of a pair) stands in the text still
// to convert as one marker, a value beyond the last code point: it is written out as it is when
// the walk reaches it, and nothing examines it as host text on the way.
constexpr uint32_t kMarkerBase = 0x110000;

bool isMarker(wchar_t c)
{
    return static_cast<uint32_t>(c) >= kMarkerBase;
}

// Below 32 but line feed and carriage return; the tab is one.
bool isControlChar(wchar_t c)
{
    return c >= 0 && c < 32 && c != L'\n' && c != L'\r';
}

// The host text put in for a control character, without control characters (they would only
// be put in again) and without values beyond the last code point (they would read as markers).
std::wstring insertedHostText(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text)
        if (!isControlChar(c) && !isMarker(c))
            out += c;
    return out;
}

// Removes every occurrence of `pattern`, also those that removing one makes appear.
std::wstring eraseAll(const std::wstring& text, const std::wstring& pattern)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        out += c;
        if (out.size() >= pattern.size() && c == pattern.back() &&
            out.compare(out.size() - pattern.size(), pattern.size(), pattern) == 0)
            out.resize(out.size() - pattern.size());
    }
    return out;
}

// The tag that stands between "<" at p and the next ">" at q, without a leading "/"; empty when
// there is no such tag (no ">", or "<>").
struct TagAt {
    size_t q = npos;
    std::wstring inner;
    bool close = false;
    std::wstring name;
};

TagAt tagAt(const std::wstring& text, size_t p, size_t q)
{
    TagAt tag;
    if (q == npos || q == p + 1)
        return tag;
    tag.q = q;
    tag.inner = text.substr(p + 1, q - p - 1);
    tag.close = tag.inner[0] == L'/';
    tag.name = tag.close ? tag.inner.substr(1) : tag.inner;
    return tag;
}

// The tag whose direct follower makes a pair tag redundant: "</b>" after "<b>", "<b>" after "</b>".
std::wstring partnerOf(const TagAt& tag)
{
    return tag.close ? L"<" + tag.name + L">" : L"</" + tag.inner + L">";
}

// Whether only tags lie in [from, to): every ">" there ends the text or is directly followed by "<".
bool onlyTagsBetween(const std::wstring& text, size_t from, size_t to)
{
    for (size_t g = text.find(L'>', from); g != npos && g < to; g = text.find(L'>', g + 1))
        if (g + 1 < text.size() && text[g + 1] != L'<')
            return false;
    return true;
}

} // namespace

// One reading under way: what is converted, and the text still to convert.
struct goxStringToKOVA::Reading {
    std::wstring done;
    // The text still to convert, last character first, so that the changes at the walk's
    // position and just ahead of it move only the characters between.
    std::wstring rest;
    // The texts the markers in `rest` stand for.
    std::vector<std::wstring> written;

    Reading(const std::wstring& text, size_t position)
    {
        position = std::min(position, text.size());
        done = text.substr(0, position);
        rest.reserve(text.size() - position);
        // A value beyond the last code point is no character of any text; it would read as a marker.
        for (size_t k = text.size(); k-- > position;)
            if (!isMarker(text[k]))
                rest += text[k];
    }

    size_t size() const { return rest.size(); }
    // The character k places ahead of the walk.
    wchar_t at(size_t k) const { return rest[rest.size() - 1 - k]; }
    bool startsWith(size_t k, const std::wstring& s) const
    {
        if (k + s.size() > rest.size())
            return false;
        const wchar_t* r = rest.data() + rest.size() - 1 - k;
        for (size_t j = 0; j < s.size(); ++j)
            if (*(r - j) != s[j])
                return false;
        return true;
    }
    size_t find(const std::wstring& s, size_t from) const
    {
        if (s.empty())
            return from <= rest.size() ? from : npos;
        for (size_t k = from; k + s.size() <= rest.size(); ++k)
            if (at(k) == s[0] && startsWith(k, s))
                return k;
        return npos;
    }
    // Replaces `length` characters k places ahead by `text`.
    void replace(size_t k, size_t length, const std::wstring& text)
    {
        rest.replace(rest.size() - k - length, length, std::wstring(text.rbegin(), text.rend()));
    }
    // Writes `text` where `length` characters k places ahead stand, never to be examined again.
    void writeAhead(size_t k, size_t length, const std::wstring& text)
    {
        replace(k, length, std::wstring(1, marker(text)));
    }
    void writeAtEnd(const std::wstring& text) { rest.insert(rest.begin(), marker(text)); }
    // Moves n characters to the converted text.
    void take(size_t n)
    {
        for (; n > 0; --n) {
            done += rest.back();
            rest.pop_back();
        }
    }
    void drop(size_t n) { rest.resize(rest.size() - n); }
    // The text still to convert in reading order, markers as they stand.
    std::wstring forward() const { return std::wstring(rest.rbegin(), rest.rend()); }
    void setForward(const std::wstring& text) { rest.assign(text.rbegin(), text.rend()); }
    // The whole text as it now reads.
    std::wstring whole() const
    {
        std::wstring text = done;
        for (size_t k = rest.size(); k-- > 0;)
            text += isMarker(rest[k]) ? writtenFor(rest[k]) : std::wstring(1, rest[k]);
        return text;
    }
    const std::wstring& writtenFor(wchar_t m) const { return written[static_cast<uint32_t>(m) - kMarkerBase]; }

private:
    wchar_t marker(const std::wstring& text)
    {
        written.push_back(text);
        return static_cast<wchar_t>(kMarkerBase + written.size() - 1);
    }
};

// What the readings of one conversion share.
struct goxStringToKOVA::Walk {
    std::set<std::wstring> pairs;
    size_t readings = 1;  // readings finished or under way
    bool warned = false;
};

goxStringToKOVA* goxStringToKOVA::it()
{
    static goxStringToKOVA instance;
    return &instance;
}

goxStringToKOVA::goxStringToKOVA()
{
    goxDBInterface* db = goxDBInterface::it();
    addSubject(db);
    const goxUserDetail& user = db->getUserDetail();
    if (!user.userName.empty() && !user.password.empty() && !user.server.empty())
        init();
}

goxStringToKOVA::~goxStringToKOVA() = default;

void goxStringToKOVA::init()
{
    fInitPending = false;
    const std::vector<goxConvDetail> table = goxConvInterface::it()->getConvList();
    init(table);
}

void goxStringToKOVA::init(const std::vector<goxConvDetail>& table)
{
    fInitPending = false;
    fReplacements.clear();
    fKnownTags.clear();
    fControlChars.clear();
    for (const goxConvDetail& entry : table) {
        if (entry.convStart.empty())
            continue;
        fKnownTags.insert(L"<" + entry.name + L"/>");
        fKnownTags.insert(L"<" + entry.name + L">");
        fKnownTags.insert(L"</" + entry.name + L">");
        wchar_t ch = 0;
        if (decodeControlCharTag(entry.convStart, ch))
            fControlChars[ch] = entry.convStart;
        Replace conversion;
        if (!entry.convStop.empty()) {
            conversion = Replace(entry.convStart, entry.convStop, entry.name, entry.wrapInTags);
        } else {
            conversion.start = entry.convStart;
            conversion.name = entry.name;
            conversion.wrapInTags = entry.wrapInTags;
        }
        fReplacements.emplace(entry.convStart[0], std::move(conversion));
    }
}

void goxStringToKOVA::update(Subject* subject)
{
    if (subject != goxDBInterface::it())
        return;
    fKnownTags.clear();
    fControlChars.clear();
    fReplacements.clear();
    // Built on the next conversion rather than here: the conversion table follows the same
    // notification and may not have dropped the previous server's entries yet.
    fInitPending = true;
}

void goxStringToKOVA::refresh()
{
    if (!fInitPending)
        return;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.userName.empty() && !user.password.empty() && !user.server.empty())
        init();
}

std::set<std::wstring> goxStringToKOVA::pairNames() const
{
    std::set<std::wstring> names;
    for (const auto& [key, conversion] : fReplacements)
        if (!conversion.single)
            names.insert(conversion.name);
    return names;
}

void goxStringToKOVA::removeControlChars(std::wstring& text)
{
    refresh();
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (!isControlChar(c)) {
            out += c;
            continue;
        }
        const auto found = fControlChars.find(c);
        if (found != fControlChars.end())
            out += found->second;
    }
    text = std::move(out);
}

bool goxStringToKOVA::isKOVATag(unsigned long& position, const std::wstring& text) const
{
    if (position >= text.size() || text[position] != L'<')
        return false;
    for (const std::wstring& tag : fKnownTags) {
        if (text.compare(position, tag.size(), tag) == 0) {
            position += tag.size();
            return true;
        }
    }
    return false;
}

size_t goxStringToKOVA::knownTagLength(const Reading& reading) const
{
    for (const std::wstring& tag : fKnownTags)
        if (reading.startsWith(0, tag))
            return tag.size();
    return 0;
}

void goxStringToKOVA::process(const std::wstring& text, unsigned long position, std::set<std::wstring>& results)
{
    refresh();
    Walk state;
    state.pairs = pairNames();
    walk(Reading(text, position), state, results);
}

void goxStringToKOVA::walk(Reading reading, Walk& state, std::set<std::wstring>& results) const
{
    std::vector<const Replace*> matches;
    while (reading.size() > 0) {
        const wchar_t c = reading.at(0);
        if (isMarker(c)) {
            reading.done += reading.writtenFor(c);
            reading.drop(1);
            continue;
        }
        if (c == L'<') {
            if (const size_t length = knownTagLength(reading)) {
                reading.take(length);
                continue;
            }
        }
        if (isControlChar(c)) {
            // The host text is converted like any other.
            const auto found = fControlChars.find(c);
            if (found == fControlChars.end())
                reading.drop(1);
            else
                reading.replace(0, 1, insertedHostText(found->second));
            continue;
        }

        matches.clear();
        const auto range = fReplacements.equal_range(c);
        for (auto entry = range.first; entry != range.second; ++entry) {
            const Replace& conversion = entry->second;
            if (reading.startsWith(0, conversion.start) && !(conversion.single && conversion.name == conversion.start))
                matches.push_back(&conversion);
        }
        if (!matches.empty()) {
            // Where one conversion matches the walk goes on in place; where several do, each
            // but the last continues in a reading of its own, as far as the budget allows.
            size_t branches = std::min(matches.size(), kReadingBudget - state.readings + 1);
            if (branches < matches.size() && !state.warned) {
                state.warned = true;
                goxLogMessage::warning(GOX_SITE, "Tagged text has more than %zu readings; later places take their first conversion\n",
                                       kReadingBudget);
            }
            branches = std::max<size_t>(branches, 1);
            state.readings += branches - 1;
            for (size_t m = 0; m + 1 < branches; ++m) {
                Reading other = reading;
                apply(other, *matches[m]);
                walk(std::move(other), state, results);
            }
            apply(reading, *matches[branches - 1]);
            continue;
        }

        if (c == L'<') {
            std::wstring rest = reading.forward();
            if (stripUnmapped(0, rest)) {
                reading.setForward(rest);
                continue;
            }
        }
        reading.take(1);
    }
    finish(reading.done, state.pairs);
    results.insert(std::move(reading.done));
}

void goxStringToKOVA::apply(Reading& reading, const Replace& conversion) const
{
    if (conversion.single) {
        reading.drop(conversion.start.size());
        reading.done += conversion.wrapInTags ? L"<" + conversion.name + L"/>" : conversion.name;
        return;
    }
    // The close first, while the start still stands where it was found.
    const std::wstring close = conversion.wrapInTags ? L"</" + conversion.name + L">" : conversion.name;
    const size_t stop = reading.find(conversion.stop, conversion.start.size());
    if (stop != npos) {
        reading.writeAhead(stop, conversion.stop.size(), close);
    } else {
        if (goxLog::it()->isOn(goxLog::debug, goxLogError::getCategory(__FILE__)))
            goxLogMessage::debug(GOX_SITE, "No close found %ls\n", reading.whole().c_str());
        reading.writeAtEnd(close);
    }
    reading.drop(conversion.start.size());
    reading.done += conversion.wrapInTags ? L"<" + conversion.name + L">" : conversion.name;
}

void goxStringToKOVA::finish(std::wstring& text, const std::set<std::wstring>& pairs)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t k = 0; k < text.size(); ++k)
        if (!(text[k] == L'\r' && k + 1 < text.size() && text[k + 1] == L'\n'))
            out += text[k];
    text = std::move(out);
    ensureTagNesting(text, pairs);
    stripAllRedundantTags(text, pairs);
}

void goxStringToKOVA::ensureTagNesting(std::wstring& text) const
{
    ensureTagNesting(text, pairNames());
}

void goxStringToKOVA::ensureTagNesting(std::wstring& text, const std::set<std::wstring>& pairs)
{
    std::vector<std::wstring> open;
    for (size_t p = text.find(L'<'); p != npos; p = text.find(L'<', p + 1)) {
        const TagAt tag = tagAt(text, p, text.find(L'>', p));
        if (tag.q == npos || !pairs.count(tag.name))
            continue;
        if (!tag.close) {
            open.push_back(tag.name);
            continue;
        }
        if (open.empty())
            continue;
        if (open.back() == tag.name) {
            open.pop_back();
            continue;
        }
        // The close crosses the pair open on top: that pair closes first, when its close tag
        // follows with only tags in between.
        const std::wstring topClose = L"</" + open.back() + L">";
        const size_t at = text.find(topClose, p);
        if (at == npos)
            continue;
        open.pop_back();
        if (onlyTagsBetween(text, p, at)) {
            text.erase(at, topClose.size());
            text.insert(p, topClose);
            // The current close tag now follows the moved one and is examined next.
            p += topClose.size() - 1;
        }
    }
}

void goxStringToKOVA::stripRedundantTags(std::wstring& text) const
{
    stripAllRedundantTags(text, pairNames());
}

void goxStringToKOVA::stripAllRedundantTags(std::wstring& text, const std::set<std::wstring>& pairs)
{
    // A "<" inside a tag ("\<" before a tag, say) makes tags overlap, which the passes read
    // character by character: such text goes through them.
    bool inTag = false;
    for (wchar_t c : text) {
        if (c == L'<') {
            if (inTag) {
                while (stripRedundantTagsPass(text, pairs)) {
                }
                return;
            }
            inTag = true;
        } else if (c == L'>') {
            inTag = false;
        }
    }
    // Otherwise tags are whole tokens and removing a tag with its partner is cancelling a pair:
    // one walk with a stack of the pair tags written reaches what repeated passes reach, without
    // a pass per nesting level. A tag that is the partner of the pair tag just written removes
    // both, which may make the one before that adjacent to the next tag.
    struct Written {
        size_t start;
        size_t end;
        std::wstring partner;
    };
    std::vector<Written> written;
    std::wstring out;
    out.reserve(text.size());
    bool removed = false;
    for (size_t p = 0; p < text.size();) {
        if (text[p] != L'<') {
            out += text[p++];
            continue;
        }
        if (!written.empty() && written.back().end == out.size() &&
            text.compare(p, written.back().partner.size(), written.back().partner) == 0) {
            p += written.back().partner.size();
            out.resize(written.back().start);
            written.pop_back();
            removed = true;
            continue;
        }
        const TagAt tag = tagAt(text, p, text.find(L'>', p));
        if (tag.q == npos) {
            out += text[p++];
            continue;
        }
        if (pairs.count(tag.name)) {
            const size_t start = out.size();
            written.push_back({start, start + tag.q + 1 - p, partnerOf(tag)});
        }
        out.append(text, p, tag.q + 1 - p);
        p = tag.q + 1;
    }
    if (removed)
        text = std::move(out);
}

bool goxStringToKOVA::stripRedundantTagsPass(std::wstring& text, const std::set<std::wstring>& pairs)
{
    std::wstring out;
    out.reserve(text.size());
    bool removed = false;
    size_t gt = npos;  // the first ">" at or after the current "<", kept while it stays ahead
    for (size_t p = 0; p < text.size();) {
        if (text[p] == L'<') {
            if (gt == npos || gt < p)
                gt = text.find(L'>', p);
            if (gt == npos)
                gt = text.size();  // none left: stays beyond every later "<"
            const TagAt tag = tagAt(text, p, gt < text.size() ? gt : npos);
            if (tag.q != npos && pairs.count(tag.name)) {
                const std::wstring partner = partnerOf(tag);
                if (text.compare(tag.q + 1, partner.size(), partner) == 0) {
                    p = tag.q + 1 + partner.size();
                    removed = true;
                    continue;
                }
            }
        }
        out += text[p++];
    }
    if (removed)
        text = std::move(out);
    return removed;
}

std::set<std::wstring> goxStringToKOVA::getEnclosingTags(const std::wstring& text) const
{
    return getEnclosingTags(text, pairNames());
}

std::set<std::wstring> goxStringToKOVA::getEnclosingTags(const std::wstring& text, const std::set<std::wstring>& pairs)
{
    std::set<std::wstring> names;
    for (size_t p = 0; p < text.size() && text[p] == L'<';) {
        const size_t q = text.find(L'>', p);
        if (q == npos)
            break;
        const std::wstring inner = text.substr(p + 1, q - p - 1);
        if (pairs.count(inner)) {
            const size_t close = text.find(L"</" + inner + L">", p);
            if (close != npos && onlyTagsBetween(text, close, text.size()))
                names.insert(inner);
        }
        p = q + 1;
    }
    return names;
}

void goxStringToKOVA::process(std::wstring& text, const std::wstring& serverText)
{
    refresh();
    stripLeadingTags(text);
    std::set<std::wstring> results;
    process(text, 0, results);
    text.clear();

    const std::set<std::wstring> pairs = pairNames();
    const std::set<std::wstring> serverTags = getEnclosingTags(serverText, pairs);
    unsigned best = 2147483647;
    bool chosen = false;
    for (const std::wstring& result : results) {
        // A pair that encloses the whole reading but not the server's text goes everywhere.
        std::wstring reading = result;
        for (const std::wstring& tag : getEnclosingTags(result, pairs)) {
            if (serverTags.count(tag))
                continue;
            reading = eraseAll(reading, L"<" + tag + L">");
            reading = eraseAll(reading, L"</" + tag + L">");
        }
        if (results.size() == 1) {
            text = std::move(reading);
        } else if (!serverText.empty()) {
            const unsigned d = difference(reading, serverText);
            if (d < best) {
                text = std::move(reading);
                best = d;
            }
        } else if (!chosen || reading.size() < text.size()) {
            text = std::move(reading);
        }
        chosen = true;
    }
}

unsigned difference(const std::wstring& a, const std::wstring& b)
{
    // The distance is symmetric, so the rows run over the shorter text. The first row and the
    // first column stay 0: a leading part of either text costs nothing.
    const std::wstring& across = a.size() < b.size() ? a : b;
    const std::wstring& down = a.size() < b.size() ? b : a;
    std::vector<uint32_t> previous(across.size() + 1, 0), current(across.size() + 1, 0);
    for (size_t i = 1; i <= down.size(); ++i) {
        current[0] = 0;
        for (size_t j = 1; j <= across.size(); ++j) {
            const uint32_t replace = previous[j - 1] + (down[i - 1] == across[j - 1] ? 0 : 1);
            current[j] = std::min({replace, current[j - 1] + 1, previous[j] + 1});
        }
        std::swap(previous, current);
    }
    return previous[across.size()];
}
