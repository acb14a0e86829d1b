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

TextModel::TextModel() : text(1, kTextChar_CR), paragraphs(1), charRuns(1), stamp(newStamp())
{
    paragraphs[0].length = 1;
    charRuns[0].length = 1;
}

uint64_t TextModel::newStamp()
{
    static std::atomic<uint64_t> stamp{0};
    return ++stamp;
}

TextModel::RunPos TextModel::runAt(const std::vector<TextRun>& runs, int32_t index)
{
    RunPos pos;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (index < pos.start + runs[i].length || i + 1 == runs.size()) {
            pos.run = i;
            return pos;
        }
        pos.start += runs[i].length;
    }
    return pos;
}

void TextModel::buildIndex() const
{
    if (fIndexed)
        return;
    auto starts = [](const std::vector<TextRun>& runs, std::vector<int32_t>& out) {
        out.clear();
        out.reserve(runs.size());
        int32_t start = 0;
        for (const TextRun& run : runs) {
            out.push_back(start);
            start += run.length;
        }
    };
    starts(paragraphs, fParagraphStarts);
    starts(charRuns, fCharStarts);
    fIndexed = true;
}

TextModel::RunPos TextModel::find(const std::vector<int32_t>& starts, int32_t index)
{
    auto it = std::upper_bound(starts.begin(), starts.end(), index);
    const size_t run = it == starts.begin() ? 0 : static_cast<size_t>(it - starts.begin()) - 1;
    return RunPos{run, starts.empty() ? 0 : starts[run]};
}

TextModel::RunPos TextModel::paragraphRun(int32_t index) const
{
    buildIndex();
    return find(fParagraphStarts, index);
}

TextModel::RunPos TextModel::charRun(int32_t index) const
{
    buildIndex();
    return find(fCharStarts, index);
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
    index = std::clamp(index, 0, TotalLength());
    return static_cast<int32_t>(std::count(text.begin(), text.begin() + index, kTextChar_ObjectReplacement));
}

UID TextModel::inlineAt(int32_t index) const
{
    if (charAt(index) != kTextChar_ObjectReplacement)
        return kInvalidUID;
    const size_t k = static_cast<size_t>(inlineIndex(index));
    return k < inlines.size() ? inlines[k] : kInvalidUID;
}

size_t TextModel::splitAt(std::vector<TextRun>& runs, int32_t index)
{
    int32_t start = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (index == start)
            return i;
        if (index < start + runs[i].length) {
            TextRun tail = runs[i];
            tail.length = start + runs[i].length - index;
            runs[i].length = index - start;
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
        start += runs[i].length;
    }
    return runs.size();
}

void TextModel::merge(std::vector<TextRun>& runs)
{
    std::vector<TextRun> out;
    out.reserve(runs.size());
    for (TextRun& run : runs) {
        if (run.length <= 0)
            continue;
        if (!out.empty() && out.back().sameFormat(run))
            out.back().length += run.length;
        else
            out.push_back(std::move(run));
    }
    runs = std::move(out);
}

bool TextModel::insert(int32_t position, const std::u32string& characters)
{
    TextCopy piece;
    piece.text = characters;
    return insert(position, piece);
}

bool TextModel::insert(int32_t position, const TextCopy& piece)
{
    fIndexed = false;
    const int32_t n = static_cast<int32_t>(piece.text.size());
    if (position < 0 || position >= TotalLength())
        return false;
    if (n == 0)
        return true;

    // Characters: the piece's runs, or the formatting of the character before the position.
    size_t at = splitAt(charRuns, position);
    if (!piece.charRuns.empty()) {
        charRuns.insert(charRuns.begin() + static_cast<std::ptrdiff_t>(at), piece.charRuns.begin(), piece.charRuns.end());
    } else {
        TextRun run = charRuns[at > 0 ? at - 1 : at];
        run.length = n;
        charRuns.insert(charRuns.begin() + static_cast<std::ptrdiff_t>(at), run);
    }
    merge(charRuns);

    // Paragraphs: each CR of the piece ends a paragraph.
    RunPos para = runAt(paragraphs, position);
    const TextRun host = paragraphs[para.run];
    std::vector<TextRun> pieces;
    int32_t lastEnd = 0;
    size_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (piece.text[i] != kTextChar_CR)
            continue;
        TextRun run = k < piece.paragraphs.size() ? piece.paragraphs[k] : host;
        run.length = (i + 1) - lastEnd;
        pieces.push_back(run);
        lastEnd = i + 1;
        ++k;
    }
    if (pieces.empty()) {
        paragraphs[para.run].length += n;
    } else {
        pieces.front().length += position - para.start;
        TextRun tail = host;
        tail.length = host.length - (position - para.start) + (n - lastEnd);
        pieces.push_back(tail);
        paragraphs.erase(paragraphs.begin() + static_cast<std::ptrdiff_t>(para.run));
        paragraphs.insert(paragraphs.begin() + static_cast<std::ptrdiff_t>(para.run), pieces.begin(), pieces.end());
    }

    // Inline objects: one entry per anchor of the piece.
    const int32_t before = inlineIndex(position);
    std::vector<UID> anchored;
    size_t m = 0;
    for (char32_t c : piece.text)
        if (c == kTextChar_ObjectReplacement)
            anchored.push_back(m < piece.inlines.size() ? piece.inlines[m++] : kInvalidUID);
    if (static_cast<size_t>(before) > inlines.size())
        inlines.resize(before, kInvalidUID);
    inlines.insert(inlines.begin() + before, anchored.begin(), anchored.end());

    text.insert(static_cast<size_t>(position), piece.text);
    return true;
}

bool TextModel::remove(int32_t position, int32_t length, std::vector<UID>* removedInlines)
{
    fIndexed = false;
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
    size_t a = splitAt(charRuns, position);
    size_t b = splitAt(charRuns, end);
    charRuns.erase(charRuns.begin() + static_cast<std::ptrdiff_t>(a), charRuns.begin() + static_cast<std::ptrdiff_t>(b));
    merge(charRuns);

    // Paragraphs: the first joined paragraph takes the rest of the last.
    RunPos pa = runAt(paragraphs, position);
    RunPos pc = runAt(paragraphs, end);
    const int32_t mergedEnd = pc.start + paragraphs[pc.run].length - length;
    paragraphs[pa.run].length = mergedEnd - pa.start;
    paragraphs.erase(paragraphs.begin() + static_cast<std::ptrdiff_t>(pa.run) + 1,
                     paragraphs.begin() + static_cast<std::ptrdiff_t>(pc.run) + 1);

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
    auto cut = [position, end](const std::vector<TextRun>& runs, std::vector<TextRun>& parts) {
        int32_t start = 0;
        for (const TextRun& run : runs) {
            const int32_t from = std::max(start, position);
            const int32_t to = std::min(start + run.length, end);
            if (from < to) {
                parts.push_back(run);
                parts.back().length = to - from;
            }
            start += run.length;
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
    fIndexed = false;
    start = std::clamp(start, 0, TotalLength() - 1);
    const int32_t last = std::clamp(start + std::max(length, 1) - 1, start, TotalLength() - 1);
    RunPos a = runAt(paragraphs, start);
    RunPos b = runAt(paragraphs, last);
    for (size_t i = a.run; i <= b.run; ++i)
        change(paragraphs[i]);
}

template <class Change>
void TextModel::changeChars(int32_t start, int32_t length, Change change)
{
    fIndexed = false;
    start = std::clamp(start, 0, TotalLength());
    const int32_t end = std::clamp(start + std::max(length, 0), start, TotalLength());
    if (start == end)
        return;
    size_t a = splitAt(charRuns, start);
    size_t b = splitAt(charRuns, end);
    for (size_t i = a; i < b; ++i)
        change(charRuns[i]);
    merge(charRuns);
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
    int32_t start = 0;
    for (const TextRun& run : paragraphs) {
        if (run.length <= 0 || start + static_cast<int64_t>(run.length) > TotalLength())
            return false;
        const int32_t end = start + run.length;
        if (text[end - 1] != kTextChar_CR ||
            std::find(text.begin() + start, text.begin() + end - 1, kTextChar_CR) != text.begin() + end - 1)
            return false;
        start = end;
    }
    return start == TotalLength();
}

namespace {

nlohmann::json runsJson(const std::vector<TextRun>& runs)
{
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

bool readRuns(const nlohmann::json& in, const char* key, std::vector<TextRun>& runs, std::string& error)
{
    if (!in.contains(key) || !in[key].is_array()) {
        error = std::string("\"") + key + "\" must be a list of runs";
        return false;
    }
    runs.clear();
    for (const nlohmann::json& entry : in[key]) {
        TextRun run;
        double length = 0;
        if (!JsonFields::readNumber(entry, "length", length, error) || !JsonFields::readUID(entry, "style", run.style, error) ||
            !TextAttributes::readList(entry, run.overrides, run.tagged, error)) {
            error = std::string(key) + ": " + error;
            return false;
        }
        if (length < 1 || length > 0x7fffffff || length != static_cast<int32_t>(length)) {
            error = std::string(key) + ": a run's \"length\" must be a positive whole number";
            return false;
        }
        run.length = static_cast<int32_t>(length);
        runs.push_back(std::move(run));
    }
    return true;
}

} // namespace

void TextModel::write(nlohmann::json& out) const
{
    out = {{"text", HostText::toUTF8(toUTF16(text))},
           {"paragraphs", runsJson(paragraphs)},
           {"characters", runsJson(charRuns)},
           {"inlines", inlines},
           {"locked", locked}};
}

bool TextModel::read(const nlohmann::json& in, std::string& error)
{
    fIndexed = false;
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
    text = toUTF32(units);
    if (!consistent()) {
        error = "\"text\" must end in a paragraph end (CR) and the runs must cover it, one paragraph per CR";
        return false;
    }
    return true;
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
