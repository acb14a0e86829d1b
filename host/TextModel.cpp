/*
 * Keeps a story's characters, paragraph runs, character runs and inline objects in step through
 * inserting, removing, copying, restyling, saving and loading. Character edits split runs at the
 * edges of the range with splitAt, change what lies between and let mergeAround rejoin equal
 * neighbours, while paragraph runs follow the CRs, one run for each. Positions are found from the
 * weights of the chunked lists: run lengths for runs, U+FFFC counts for text. Since those counts
 * come from the text, insert and remove update the inline list before they change the text.
 * Loading ends with consistent, which refuses text and runs that disagree.
 */
#include "host/TextModel.h"

#include <algorithm>
#include <atomic>

#include <nlohmann/json.hpp>

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

std::u32string toUTF32(const std::u16string& text)
{
    std::u32string out;
    out.reserve(text.size());
    // The loop has no step of its own: decodeUTF16 moves i past the units it reads. A surrogate
    // pair becomes one code point, so the size reserved above is enough.
    for (size_t i = 0; i < text.size();)
        out += HostText::decodeUTF16(text, i);
    return out;
}

std::u16string toUTF16(const std::u32string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text)
        HostText::appendUTF16(out, c);
    return out;
}

std::u16string toUTF16(const TextStore& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text)
        HostText::appendUTF16(out, c);
    return out;
}

std::u32string TextStore::substr(size_t position, size_t length) const
{
    // The position is clamped first so that size() - position can't wrap below zero. With 10
    // characters, position 8 and length 5 give the last 2. The loop tests just the count, so the
    // clamped length also keeps the iterator inside the text.
    position = std::min(position, size());
    length = std::min(length, size() - position);
    std::u32string out;
    out.reserve(length);
    for (auto it = iteratorAt(position); out.size() < length; ++it)
        out += *it;
    return out;
}

TextRunPos RunList::at(int32_t index) const
{
    const auto [run, before] = findWeight(std::max(index, 0));
    return TextRunPos{run, static_cast<int32_t>(before)};
}

size_t RunList::splitAt(int32_t index)
{
    if (index >= totalWeight())
        return size();
    const TextRunPos pos = at(index);
    if (pos.start == index)
        return pos.run;
    // Both halves keep the style and overrides. Splitting a run of 10 that starts at 20 at index
    // 23 gives runs of 3 and 7, and the places of later runs move up by one.
    TextRun head = (*this)[pos.run];
    TextRun tail = head;
    head.length = index - pos.start;
    tail.length -= head.length;
    const TextRun both[] = {head, tail};
    replace(pos.run, 1, both, 2);
    return pos.run + 1;
}

// Suits character runs, not paragraphs: two neighbouring paragraphs of the same format would
// become one run and break the rule of one run per CR.
void RunList::mergeAround(size_t from, size_t to)
{
    // The window grows by one run on each side, since an edit can make its outer runs equal to the
    // neighbours beyond them.
    from = from > 0 ? from - 1 : 0;
    to = std::min(to + 1, size());
    if (from >= to)
        return;
    std::vector<TextRun> out;
    const std::vector<TextRun> runs = slice(from, to - from);
    for (const TextRun& run : runs) {
        if (run.length <= 0)
            continue;
        if (!out.empty() && out.back().sameFormat(run))
            out.back().length += run.length;
        else
            out.push_back(run);
    }
    // Joining and dropping both lower the count, so an equal count means there is nothing to write
    // back.
    if (out.size() != runs.size())
        replace(from, to - from, out.data(), out.size());
}

// An empty story is a single CR under one paragraph run and one character run of length 1. That
// satisfies consistent and gives insert a valid position, 0.
TextModel::TextModel()
    : text{kTextChar_CR}, paragraphs{TextRun{1, kInvalidUID, {}, {}}}, charRuns{TextRun{1, kInvalidUID, {}, {}}}, stamp(newStamp())
{
}

uint64_t TextModel::newStamp()
{
    static std::atomic<uint64_t> stamp{0};
    return ++stamp;
}

const TextRun& TextModel::paragraphAt(int32_t index, int32_t* start) const
{
    RunPos pos = paragraphRun(index);
    if (start)
        *start = pos.start;
    return paragraphs[pos.run];
}

const TextRun& TextModel::charRunAt(int32_t index, int32_t* start) const
{
    RunPos pos = charRun(index);
    if (start)
        *start = pos.start;
    return charRuns[pos.run];
}

int32_t TextModel::inlineIndex(int32_t index) const
{
    return text.anchorsBefore(std::clamp(index, 0, TotalLength()));
}

UID TextModel::inlineAt(int32_t index) const
{
    if (charAt(index) != kTextChar_ObjectReplacement)
        return kInvalidUID;
    // The n-th anchor in the text belongs to the n-th entry of inlines, so the number of anchors
    // before this one is its place.
    const size_t k = static_cast<size_t>(inlineIndex(index));
    return k < inlines.size() ? inlines[k] : kInvalidUID;
}

bool TextModel::insert(int32_t position, const std::u32string& characters)
{
    TextCopy piece;
    piece.text = characters;
    return insert(position, piece);
}

bool TextModel::insert(int32_t position, const TextCopy& piece, int32_t* changedFrom)
{
    const int32_t n = static_cast<int32_t>(piece.text.size());
    if (changedFrom)
        *changedFrom = position;
    // The end itself is refused, because text put there would follow the closing CR and belong to
    // no paragraph.
    if (position < 0 || position >= TotalLength())
        return false;
    if (n == 0)
        return true;

    // Characters: the piece's runs, or the formatting of the character before the position.
    const size_t at = charRuns.splitAt(position);
    size_t added = 1;
    if (!piece.charRuns.empty()) {
        // These runs go in as they are, so their lengths must add up to the length of the piece's
        // text.
        charRuns.insert(at, piece.charRuns);
        added = piece.charRuns.size();
    } else {
        // After the split, run at - 1 ends at the position and holds the character before it. At
        // position 0 there is none, and the first run lends its format.
        TextRun run = charRuns[at > 0 ? at - 1 : at];
        run.length = n;
        charRuns.insert(at, &run, 1);
    }
    charRuns.mergeAround(at, at + added);

    // Paragraphs: each CR of the piece ends a paragraph.
    const RunPos para = paragraphs.at(position);
    const TextRun host = paragraphs[para.run];
    std::vector<TextRun> pieces;
    int32_t lastEnd = 0;
    size_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (piece.text[i] != kTextChar_CR)
            continue;
        // Just the format comes from the piece, or from the host paragraph once the piece's list
        // runs out. Lengths are counted from the CRs: X CR Y Z CR gives 2 and 3.
        TextRun run = k < piece.paragraphs.size() ? piece.paragraphs[k] : host;
        run.length = (i + 1) - lastEnd;
        pieces.push_back(run);
        lastEnd = i + 1;
        ++k;
    }
    if (pieces.empty()) {
        TextRun grown = host;
        grown.length += n;
        paragraphs.set(para.run, grown);
    } else {
        if (changedFrom && !pieces.front().sameFormat(host))
            *changedFrom = para.start;
        // The first paragraph also takes the host's text before the position; the tail takes the
        // host's rest and what follows the piece's last CR. Inserting X CR Y at index 2 of a
        // paragraph of 5 starting at 0 gives 2 + 2 = 4 and 5 - 2 + (3 - 2) = 4, together the old 5
        // plus 3.
        pieces.front().length += position - para.start;
        TextRun tail = host;
        tail.length = host.length - (position - para.start) + (n - lastEnd);
        pieces.push_back(tail);
        paragraphs.replace(para.run, 1, pieces.data(), pieces.size());
    }

    // Inline objects: one entry per anchor of the piece.
    const int32_t before = inlineIndex(position);
    std::vector<UID> anchored;
    size_t m = 0;
    for (char32_t c : piece.text)
        if (c == kTextChar_ObjectReplacement)
            anchored.push_back(m < piece.inlines.size() ? piece.inlines[m++] : kInvalidUID);
    // The list may have fewer entries than the text has anchors. Padding keeps begin() + before
    // inside it and the new entries matched to their anchors.
    if (static_cast<size_t>(before) > inlines.size())
        inlines.resize(before, kInvalidUID);
    inlines.insert(inlines.begin() + before, anchored.begin(), anchored.end());

    text.insert(static_cast<size_t>(position), piece.text);
    return true;
}

bool TextModel::remove(int32_t position, int32_t length, std::vector<UID>* removedInlines)
{
    // The range can't include the last character, the story's closing CR. The sum is taken in 64
    // bits so that a large length can't overflow and pass the test.
    if (position < 0 || length < 0 || position + static_cast<int64_t>(length) > TotalLength() - 1)
        return false;
    if (length == 0)
        return true;
    const int32_t end = position + length;

    // Inline objects anchored in the range.
    const int32_t first = inlineIndex(position);
    const int32_t last = inlineIndex(end);
    for (int32_t k = first; k < last && static_cast<size_t>(k) < inlines.size(); ++k)
        if (removedInlines && inlines[k] != kInvalidUID)
            removedInlines->push_back(inlines[k]);
    if (static_cast<size_t>(first) < inlines.size())
        inlines.erase(inlines.begin() + first, inlines.begin() + std::min<size_t>(last, inlines.size()));

    // Characters.
    const size_t a = charRuns.splitAt(position);
    // The front edge is split first: a split at end adds its run behind a, while the other order
    // could shift b.
    const size_t b = charRuns.splitAt(end);
    charRuns.erase(a, b - a);
    charRuns.mergeAround(a, a);

    // Paragraphs: the first joined paragraph takes the rest of the last.
    const RunPos pa = paragraphs.at(position);
    const RunPos pc = paragraphs.at(end);
    TextRun joined = paragraphs[pa.run];
    // This spans from the first paragraph's start to the last one's end, less the removed text.
    // Removing 3 characters at index 1 from two paragraphs of 3 gives 3 + 3 - 3 - 0 = 3. Within
    // one paragraph, pa and pc are the same run.
    joined.length = pc.start + paragraphs[pc.run].length - length - pa.start;
    paragraphs.replace(pa.run, pc.run - pa.run + 1, &joined, 1);

    text.erase(static_cast<size_t>(position), static_cast<size_t>(length));
    return true;
}

TextCopy TextModel::copy(int32_t position, int32_t length, const Database* source) const
{
    TextCopy out;
    out.source = source;
    position = std::clamp(position, 0, TotalLength());
    length = std::clamp(length, 0, TotalLength() - position);
    const int32_t end = position + length;
    out.text = text.substr(static_cast<size_t>(position), static_cast<size_t>(length));
    // The parts of the runs inside the range.
    auto cut = [position, end](const RunList& runs, std::vector<TextRun>& parts) {
        const RunPos first = runs.at(position);
        // Tracks the text index where the current run begins. Copying 10 characters from index 5
        // over runs of 8 and 12 takes 5 to 8 and 8 to 15, so the parts have lengths 3 and 7.
        int32_t start = first.start;
        for (auto it = runs.iteratorAt(first.run); it != runs.end() && start < end; ++it) {
            const int32_t from = std::max(start, position);
            const int32_t to = std::min(start + it->length, end);
            if (from < to) {
                parts.push_back(*it);
                parts.back().length = to - from;
            }
            start += it->length;
        }
    };
    cut(charRuns, out.charRuns);
    cut(paragraphs, out.paragraphs);
    const int32_t first = inlineIndex(position);
    const int32_t last = inlineIndex(end);
    for (int32_t k = first; k < last; ++k)
        out.inlines.push_back(static_cast<size_t>(k) < inlines.size() ? inlines[k] : kInvalidUID);
    return out;
}

template <class Change>
void TextModel::changeParagraphs(int32_t start, int32_t length, Change change)
{
    start = std::clamp(start, 0, TotalLength() - 1);
    // An empty range counts as one character, which selects the paragraph at start.
    const int32_t last = std::clamp(start + std::max(length, 1) - 1, start, TotalLength() - 1);
    const RunPos a = paragraphs.at(start);
    const RunPos b = paragraphs.at(last);
    std::vector<TextRun> runs = paragraphs.slice(a.run, b.run - a.run + 1);
    // The change may set style and overrides but must leave the length alone, or the runs would no
    // longer cover the text.
    for (TextRun& run : runs)
        change(run);
    paragraphs.replace(a.run, runs.size(), runs.data(), runs.size());
}

template <class Change>
void TextModel::changeChars(int32_t start, int32_t length, Change change)
{
    start = std::clamp(start, 0, TotalLength());
    const int32_t end = std::clamp(start + std::max(length, 0), start, TotalLength());
    if (start == end)
        return;
    const size_t a = charRuns.splitAt(start);
    const size_t b = charRuns.splitAt(end);
    std::vector<TextRun> runs = charRuns.slice(a, b - a);
    for (TextRun& run : runs)
        change(run);
    charRuns.replace(a, runs.size(), runs.data(), runs.size());
    charRuns.mergeAround(a, b);
}

void TextModel::setParagraphStyle(int32_t start, int32_t length, UID style, bool clearOverrides)
{
    changeParagraphs(start, length, [&](TextRun& run) {
        run.style = style;
        if (clearOverrides) {
            run.overrides.clear();
            run.tagged.clear();
        }
    });
}

void TextModel::setCharStyle(int32_t start, int32_t length, UID style, bool clearOverrides)
{
    changeChars(start, length, [&](TextRun& run) {
        run.style = style;
        if (clearOverrides) {
            run.overrides.clear();
            run.tagged.clear();
        }
    });
}

namespace {

void addOverrides(TextRun& run, const AttributeList& list, const TaggedOverrides& tagged)
{
    // An entry already present for the same class or name is replaced and the others stay, so this
    // can add overrides but not take them away.
    for (const auto& [attrClass, value] : list)
        run.overrides[attrClass] = value;
    for (const auto& [name, value] : tagged)
        run.tagged[name] = value;
}

} // namespace

void TextModel::applyParagraphOverrides(int32_t start, int32_t length, const AttributeList& list,
                                        const TaggedOverrides& tagged)
{
    changeParagraphs(start, length, [&](TextRun& run) { addOverrides(run, list, tagged); });
}

void TextModel::applyCharOverrides(int32_t start, int32_t length, const AttributeList& list,
                                   const TaggedOverrides& tagged)
{
    changeChars(start, length, [&](TextRun& run) { addOverrides(run, list, tagged); });
}

bool TextModel::consistent() const
{
    if (text.empty() || text.back() != kTextChar_CR || paragraphs.empty() || charRuns.empty())
        return false;
    int64_t sum = 0;
    for (const TextRun& run : charRuns) {
        if (run.length <= 0)
            return false;
        sum += run.length;
    }
    if (sum != TotalLength())
        return false;
    // Every CR ends the paragraph that the runs say ends there.
    auto run = paragraphs.begin();
    int64_t paragraphEnd = 0;
    int32_t index = 0;
    for (char32_t c : text) {
        if (index == paragraphEnd) {
            if (run == paragraphs.end() || run->length <= 0)
                return false;
            paragraphEnd += (run++)->length;
        }
        ++index;
        // Fails both for a CR inside a paragraph and for a paragraph end without one. The text a b
        // CR c CR passes with runs of 3 and 2; runs of 2 and 3 fail at b, where index 2 is an end
        // but the character is no CR.
        if ((c == kTextChar_CR) != (index == paragraphEnd))
            return false;
    }
    return run == paragraphs.end() && paragraphEnd == TotalLength();
}

namespace {

nlohmann::json runsJson(const RunList& runs)
{
    // An explicit array makes an empty list come out as [] and not null, which readRuns would
    // reject.
    nlohmann::json out = nlohmann::json::array();
    for (const TextRun& run : runs) {
        nlohmann::json entry;
        TextAttributes::writeList(run.overrides, run.tagged, entry);
        entry["length"] = run.length;
        entry["style"] = run.style;
        out.push_back(std::move(entry));
    }
    return out;
}

bool readRuns(const nlohmann::json& in, const char* key, RunList& list, std::string& error)
{
    if (!in.contains(key) || !in[key].is_array()) {
        error = std::string("\"") + key + "\" must be a list of runs";
        return false;
    }
    std::vector<TextRun> runs;
    for (const nlohmann::json& entry : in[key]) {
        TextRun run;
        double length = 0;
        if (!JsonFields::readNumber(entry, "length", length, error) || !JsonFields::readUID(entry, "style", run.style, error) ||
            !TextAttributes::readList(entry, run.overrides, run.tagged, error)) {
            error = std::string(key) + ": " + error;
            return false;
        }
        // The range is tested before the cast, so large values are rejected without being
        // converted. A length of 2.5 fails because the cast gives 2.
        if (length < 1 || length > 0x7fffffff || length != static_cast<int32_t>(length)) {
            error = std::string(key) + ": a run's \"length\" must be a positive whole number";
            return false;
        }
        run.length = static_cast<int32_t>(length);
        runs.push_back(std::move(run));
    }
    // The list is replaced after the whole array has been read, so a bad entry leaves it as it
    // was.
    list = RunList(runs);
    return true;
}

} // namespace

void TextModel::write(nlohmann::json& out) const
{
    // The stamp is left out, as it is in operator==: it isn't part of the story's content.
    out = {{"text", HostText::toUTF8(toUTF16(text))},
           {"paragraphs", runsJson(paragraphs)},
           {"characters", runsJson(charRuns)},
           {"inlines", inlines},
           {"locked", locked}};
}

bool TextModel::read(const nlohmann::json& in, std::string& error)
{
    std::u16string units;
    if (!JsonFields::readString(in, "text", units, error) || !readRuns(in, "paragraphs", paragraphs, error) ||
        !readRuns(in, "characters", charRuns, error) || !JsonFields::readUIDs(in, "inlines", inlines, error))
        return false;
    if (in.contains("locked")) {
        if (!in["locked"].is_boolean()) {
            error = "\"locked\" must be true or false";
            return false;
        }
        locked = in["locked"].get<bool>();
    }
    text = TextStore(toUTF32(units));
    if (!consistent()) {
        error = "\"text\" must end in a paragraph end (CR) and the runs must cover it, one paragraph per CR";
        return false;
    }
    return true;
}

UIDRef StoryList::GetNthStoryRef(int32_t index) const
{
    // A negative index gives the null reference too.
    return index >= 0 && index < GetStoryCount() ? UIDRef(GetDataBase(), stories[index]) : UIDRef::gNull;
}

void StoryList::write(nlohmann::json& out) const
{
    out = {{"stories", stories}};
}

bool StoryList::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUIDs(in, "stories", stories, error);
}

} // namespace host
