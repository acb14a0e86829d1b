#pragma once
// A story for tests of the text page item and the reference tags, without the host's text
// model. Story holds the characters, with reference tags either as literal text or as marked
// elements (a U+FEFF marker character at each end, the element's keys kept beside the text),
// the frames that show it (each shows a number of characters; the text beyond the last is
// overset), a call log and injectable failures. StoryTextHelper is the text helper of one frame
// of a story; StoryTagIterator walks a story the way the host's story iterator does (marked
// elements at state 1 with content offsets 1 and length - 1, inline tags by the base
// recogniser, delete counts, positions kept across changes by the story's growth, an end kept
// as a distance from the story's end, whether a tag is shown, the frame-level element first).
// StoryFactoryDouble is the page factory that makes those iterators (those over other text helpers
// through another factory, when given one), new image page items over
// a recording creator (InlineImageCreator) and new text page items over another
// (TextFrameCreator), whose frames go into the frame store; a new text frame holds a story of its own.
#include <cwctype>
#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "AssetHelperDouble.h"
#include "PageItemDoubles.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVATextIterator.h"
#include "goxPageItemAssetNew.h"
#include "goxPageItemTable.h"
#include "goxPageItemTextNew.h"
#include "goxPageItemTextHelper.h"
#include "goxXMLElement.h"

namespace kovatest {

constexpr wchar_t kMarker = 0xFEFF;

// A story's characters in a gap buffer: an edit moves the gap to its place and so costs the
// distance from the edit before and its own length, not the length of the story behind it (the
// edits of a walk go from the story's start to its end). Reads as a std::wstring.
class StoryText {
public:
    StoryText() = default;
    StoryText(std::wstring_view text) { insert(0, text); }

    size_t size() const { return fBuffer.size() - gap(); }
    bool empty() const { return size() == 0; }
    wchar_t operator[](size_t i) const { return i < fGapStart ? fBuffer[i] : fBuffer[i + gap()]; }
    std::wstring substr(size_t position, size_t count = std::wstring::npos) const
    {
        position = std::min(position, size());
        count = std::min(count, size() - position);
        std::wstring out;
        out.reserve(count);
        const size_t end = position + count;
        if (position < fGapStart)
            out.append(&fBuffer[position], std::min(end, fGapStart) - position);
        if (end > fGapStart) {
            const size_t from = std::max(position, fGapStart);
            out.append(fBuffer.data() + from + gap(), end - from);
        }
        return out;
    }
    std::wstring str() const { return substr(0); }
    operator std::wstring() const { return str(); }
    size_t find(std::wstring_view what, size_t from = 0) const { return str().find(what, from); }
    size_t find(wchar_t what, size_t from = 0) const { return str().find(what, from); }

    void insert(size_t position, std::wstring_view text)
    {
        if (gap() < text.size()) {
            // Grows the gap to at least the story's length, so that growing stays rare.
            const size_t grown = std::max(text.size(), size()) + 64;
            std::vector<wchar_t> buffer(size() + grown);
            std::copy(fBuffer.begin(), fBuffer.begin() + static_cast<long>(fGapStart), buffer.begin());
            std::copy(fBuffer.begin() + static_cast<long>(fGapEnd), fBuffer.end(),
                      buffer.begin() + static_cast<long>(fGapStart + grown));
            fGapEnd = fGapStart + grown;
            fBuffer.swap(buffer);
        }
        moveGap(position);
        std::copy(text.begin(), text.end(), fBuffer.begin() + static_cast<long>(fGapStart));
        fGapStart += text.size();
    }
    void erase(size_t position, size_t count)
    {
        moveGap(position);
        fGapEnd += std::min(count, fBuffer.size() - fGapEnd);
    }
    StoryText& operator+=(std::wstring_view text)
    {
        insert(size(), text);
        return *this;
    }
    StoryText& operator+=(wchar_t c) { return *this += std::wstring_view(&c, 1); }

    friend bool operator==(const StoryText& a, std::wstring_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < b.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    friend std::ostream& operator<<(std::ostream& out, const StoryText& text)
    {
        return out << goxKOVAStringUtils::toUTF8(text.str());
    }

private:
    size_t gap() const { return fGapEnd - fGapStart; }
    void moveGap(size_t position)
    {
        if (position < fGapStart) {
            const size_t n = fGapStart - position;
            std::copy_backward(fBuffer.begin() + static_cast<long>(position),
                               fBuffer.begin() + static_cast<long>(fGapStart),
                               fBuffer.begin() + static_cast<long>(fGapEnd));
            fGapStart -= n;
            fGapEnd -= n;
        } else if (position > fGapStart) {
            const size_t n = position - fGapStart;
            std::copy(fBuffer.begin() + static_cast<long>(fGapEnd), fBuffer.begin() + static_cast<long>(fGapEnd + n),
                      fBuffer.begin() + static_cast<long>(fGapStart));
            fGapStart += n;
            fGapEnd += n;
        }
    }

    std::vector<wchar_t> fBuffer;
    size_t fGapStart = 0;
    size_t fGapEnd = 0;
};

class Story {
public:
    // A marked element: its keys and the positions of its two marker characters.
    struct Element {
        goxXMLElement element;
        long start = 0;
        long end = 0;
    };

    Story() = default;
    explicit Story(const std::wstring& initial) { append(initial); }

    // Appends text; "[[" + start tag ... "]]" spans become marked elements, e.g.
    // L"ab[[<KOVACOND RA=\"1\">x]]c" (nesting allowed). Returns the story.
    Story& append(const std::wstring& source)
    {
        std::vector<size_t> open;
        size_t i = 0;
        while (i < source.size()) {
            if (source.compare(i, 2, L"[[") == 0) {
                const size_t close = source.find(L'>', i);
                Element e;
                e.element.setString(source.substr(i + 2, close - i - 1));
                e.start = static_cast<long>(text.size());
                text += kMarker;
                elements.push_back(e);
                open.push_back(elements.size() - 1);
                i = close + 1;
            } else if (source.compare(i, 2, L"]]") == 0) {
                elements[open.back()].end = static_cast<long>(text.size());
                text += kMarker;
                open.pop_back();
                i += 2;
            } else {
                text += source[i++];
            }
        }
        return *this;
    }

    long length() const { return static_cast<long>(text.size()); }
    // The element whose opening marker stands at the position. The elements are kept in the
    // order of their opening markers, so that finding one and editing the story cost what they
    // touch and not the whole story's marks (a host story is not slower with more of them).
    const Element* elementAt(long position) const
    {
        const auto found = firstFrom(position);
        return found != elements.end() && found->start == position ? &*found : nullptr;
    }
    // Text of a range: plain drops the markers; tagged writes the elements that lie wholly inside
    // the range as start and end tags around their text (an element whose markers are the
    // range's first and last characters is left out: the range is that element's).
    std::wstring read(long start, long end, bool tagged) const
    {
        std::wstring out;
        start = std::clamp<long>(start, 0, length());
        end = std::clamp<long>(end, start, length());
        std::map<long, std::wstring> tags;
        if (tagged)
            for (auto e = firstFrom(start); e != elements.end() && e->start < end; ++e) {
                if (e->end >= end || (e->start == start && e->end == end - 1))
                    continue;
                tags[e->start] = e->element.toString(goxXMLElement::START_TAG);
                tags[e->end] = e->element.toString(goxXMLElement::END_TAG);
            }
        for (long i = start; i < end; ++i) {
            if (text[i] != kMarker) {
                out += text[i];
                continue;
            }
            const auto found = tags.find(i);
            if (found != tags.end())
                out += found->second;
        }
        return out;
    }
    // The text as a test reads it: marked elements as "[[" + start tag ... "]]".
    std::wstring shown() const
    {
        std::set<long> ends;
        for (const Element& e : elements)
            ends.insert(e.end);
        std::wstring out;
        for (long i = 0; i < length(); ++i) {
            if (const Element* opening = elementAt(i))
                out += L"[[" + opening->element.toString(goxXMLElement::START_TAG);
            else if (ends.count(i))
                out += L"]]";
            else
                out += text[i];
        }
        return out;
    }

    void insert(long position, const std::wstring& inserted)
    {
        const long n = static_cast<long>(inserted.size());
        text.insert(static_cast<size_t>(position), inserted);
        const auto behind = firstFrom(position);
        for (auto e = elements.begin(); e != behind; ++e)
            if (e->end >= position)
                e->end += n;
        for (auto e = behind; e != elements.end(); ++e) {
            e->start += n;
            e->end += n;
        }
    }
    // Removes the range; an element that loses a marker goes with it.
    void erase(long start, long end)
    {
        const long n = end - start;
        text.erase(static_cast<size_t>(start), static_cast<size_t>(n));
        std::erase_if(elements, [&](const Element& e) {
            return (e.start >= start && e.start < end) || (e.end >= start && e.end < end);
        });
        for (Element& e : elements) {
            if (e.start >= end)
                e.start -= n;
            if (e.end >= end)
                e.end -= n;
        }
    }
    // Copies the range to the position, with the marked elements that lie wholly inside it.
    void duplicate(long start, long end, long position)
    {
        std::vector<Element> inside;
        for (auto e = firstFrom(start); e != elements.end() && e->start < end; ++e)
            if (e->end < end)
                inside.push_back(*e);
        insert(position, text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
        for (Element& e : inside) {
            e.start += position - start;
            e.end += position - start;
        }
        elements.insert(firstFrom(position), std::make_move_iterator(inside.begin()),
                        std::make_move_iterator(inside.end()));
    }
    // Copies a range of another story to the position, with the marked elements that lie
    // wholly inside it.
    void insertCopy(const Story& from, long start, long end, long position)
    {
        std::vector<Element> inside;
        for (const Element& e : from.elements)
            if (e.start >= start && e.end < end)
                inside.push_back(e);
        insert(position, from.text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
        for (Element e : inside) {
            e.start += position - start;
            e.end += position - start;
            elements.push_back(e);
        }
    }
    // Text as the host's import puts it into the story: a character escape ("<0x" and one to
    // four hex digits, ">") is its character, the escape pairs "\<", "\>" and "\\" lose their
    // backslash, and any other backslash stays (a hidden "RS=\"\n\"" keeps its "\n").
    static std::wstring decode(const std::wstring& tagged)
    {
        std::wstring out;
        for (size_t i = 0; i < tagged.size(); ++i) {
            const wchar_t c = tagged[i];
            if (c == L'<' && tagged.compare(i, 3, L"<0x") == 0) {
                size_t digits = 0;
                unsigned code = 0;
                while (digits < 4 && i + 3 + digits < tagged.size() && std::iswxdigit(tagged[i + 3 + digits])) {
                    const wchar_t d = tagged[i + 3 + digits];
                    code = code * 16 + static_cast<unsigned>(std::iswdigit(d) ? d - L'0' : std::towlower(d) - L'a' + 10);
                    ++digits;
                }
                if (digits > 0 && i + 3 + digits < tagged.size() && tagged[i + 3 + digits] == L'>') {
                    out += static_cast<wchar_t>(code);
                    i += 3 + digits;
                    continue;
                }
            }
            if (c == L'\\' && i + 1 < tagged.size() &&
                (tagged[i + 1] == L'<' || tagged[i + 1] == L'>' || tagged[i + 1] == L'\\')) {
                out += tagged[++i];
                continue;
            }
            out += c;
        }
        return out;
    }
    Element* elementStartingAt(long position) { return const_cast<Element*>(elementAt(position)); }
    void mark(const goxXMLElement& element, long start, long end)
    {
        insert(end, std::wstring(1, kMarker));
        insert(start, std::wstring(1, kMarker));
        Element e;
        e.element = element;
        e.start = start;
        e.end = end + 1;
        elements.insert(firstFrom(start), std::move(e));
    }

    // The frames: frame k holds `capacities[k]` characters after those of the frames before
    // it; the last frame holds the rest of the story too but shows only its capacity (the rest
    // is overset).
    std::pair<long, long> frameRange(size_t frame) const
    {
        long start = 0;
        for (size_t k = 0; k < frame && k < capacities.size(); ++k)
            start += capacities[k];
        start = std::min(start, length());
        if (frame + 1 >= capacities.size())
            return {start, length()};
        return {start, std::min(start + capacities[frame], length())};
    }
    // Where the text the last frame shows ends.
    long shownEnd() const
    {
        const size_t last = capacities.empty() ? 0 : capacities.size() - 1;
        const long start = frameRange(last).first;
        return std::min(start + (capacities.empty() ? 0 : capacities[last]), length());
    }

    bool fails(const std::string& operation) const { return failing.count(operation) != 0; }
    void log(const std::string& line) { calls.push_back(line); }

    StoryText text;
    std::vector<Element> elements;  // in the order of their opening markers
    std::vector<long> capacities{LONG_MAX / 4};
    int oversetState = -1;  // what getOversetState answers; -1: 1 when text is beyond the last frame, else 2
    goxXMLElement frameElement;  // the frame's own element; reported first when it carries keys
    std::vector<goxPageItemIDData> parts;
    bool locked = false;
    std::vector<std::string> calls;
    std::set<std::string> failing;  // operations that answer failure and change nothing
    int insertsLeft = -1;           // when 0 or more: insertText succeeds that many times more, then fails
    long insertPos = -1;            // when 0 or more: the position every point names; else the frame's end
    int iteratorsCreated = 0;
    // The page item data of the template section the story lies in, when it lies in one.
    std::optional<goxKOVAPageItemDataHolder> templateSection;
    std::vector<std::wstring> exports;  // the texts insertIndexExport was given
    // Where createSplitPart puts the new linked frames (none without a store), and the page item
    // it makes of a new part (a plain text page item unless set).
    FrameStore* store = nullptr;
    std::function<std::unique_ptr<goxPageItem>(goxPageItemHelper*, goxPageItemTextHelper*)> partMaker;
    // Table lengths: points per unit for the host units (1, 2, 4) that convertTableUnit turns
    // into points (unit 3); other units and a size of 0 stay as they are.
    std::map<int32_t, double> pointsPerUnit;
    double frameWidth = 0.0;
    // The width the text uses: per character of the story when set, else the fixed width.
    double usedWidth = 42.0;
    double usedWidthPerCharacter = 0.0;
    bool heightFollowsContent = false;  // what isSetHeightToContent answers
    // Lays a table part into frame `frame` of the story for insertTableFragment (Tables::layTables);
    // without it nothing is inserted.
    std::function<std::unique_ptr<goxPageItemTable>(size_t frame, const goxTable&, const goxXMLElement&, long position,
                                                    unsigned long rows, bool done)>
        tableInserter;

private:
    // The first element whose opening marker is at the position or after it.
    std::vector<Element>::const_iterator firstFrom(long position) const
    {
        return std::lower_bound(elements.begin(), elements.end(), position,
                                [](const Element& e, long p) { return e.start < p; });
    }
    std::vector<Element>::iterator firstFrom(long position)
    {
        return std::lower_bound(elements.begin(), elements.end(), position,
                                [](const Element& e, long p) { return e.start < p; });
    }
};

class StoryTextHelper : public goxPageItemTextHelper {
public:
    explicit StoryTextHelper(std::shared_ptr<Story> story, size_t frame = 0) : fStory(std::move(story)), fFrame(frame) {}

    Story& story() const { return *fStory; }
    size_t frame() const { return fFrame; }

    std::unique_ptr<goxPageItemTextHelper> clone() const override
    {
        return std::make_unique<StoryTextHelper>(fStory, fFrame);
    }
    void setPageItemIDData(const goxPageItemIDData&) override { fStory->log("setPageItemIDData"); }
    void resetPageItemTableModelIDData(const goxPageItemIDData&) override { fStory->log("resetPageItemTableModelIDData"); }
    bool insertText(const std::wstring& text, long position, bool plain) override
    {
        fStory->log("insertText " + std::to_string(position) + (plain ? " plain" : " import"));
        if (fStory->insertsLeft == 0 || fStory->fails("insertText") || !valid(position, position))
            return false;
        if (fStory->insertsLeft > 0)
            --fStory->insertsLeft;
        fStory->insert(position, Story::decode(text));
        return true;
    }
    bool insertResolvedAttrib(const std::wstring& text, const goxXMLElement& element, long position) override
    {
        fStory->log("insertResolvedAttrib " + std::to_string(position));
        if (fStory->fails("insertResolvedAttrib") || !valid(position, position))
            return false;
        fStory->insert(position, text);
        fStory->mark(element, position, position + static_cast<long>(text.size()));
        return true;
    }
    bool modifyResolvedAttrib(const std::wstring& text, const goxXMLElement& element, long start, long end) override
    {
        fStory->log("modifyResolvedAttrib " + std::to_string(start) + " " + std::to_string(end));
        if (fStory->fails("modifyResolvedAttrib") || !valid(start, end))
            return false;
        fStory->erase(start, end);
        fStory->insert(start, text);
        fStory->mark(element, start, start + static_cast<long>(text.size()));
        return true;
    }
    bool replaceResolvedAttrib(const std::wstring& text, long start, long end) override
    {
        return replaceText(text, start, end);
    }
    bool replaceText(const std::wstring& text, long start, long end) override
    {
        fStory->log("replaceText " + std::to_string(start) + " " + std::to_string(end));
        if (fStory->fails("replaceText") || !valid(start, end))
            return false;
        fStory->erase(start, end);
        fStory->insert(start, text);
        return true;
    }
    bool duplicateText(long start, long end, long position) override
    {
        fStory->log("duplicateText " + std::to_string(start) + " " + std::to_string(end) + " " +
                    std::to_string(position));
        if (fStory->fails("duplicateText") || !valid(start, end) || !valid(position, position) || start >= end)
            return false;
        fStory->duplicate(start, end, position);
        return true;
    }
    bool markRange(const goxXMLElement& element, long start, long end) override
    {
        fStory->log("markRange " + std::to_string(start) + " " + std::to_string(end));
        if (fStory->fails("markRange") || !valid(start, end))
            return false;
        fStory->mark(element, start, end);
        return true;
    }
    bool deleteText(long start, long end) override
    {
        fStory->log("deleteText " + std::to_string(start) + " " + std::to_string(end));
        if (fStory->fails("deleteText") || !valid(start, end))
            return false;
        if (end > start)
            fStory->erase(start, end);
        return true;
    }
    long getInsertPos(double, double) override
    {
        return fStory->insertPos >= 0 ? fStory->insertPos : fStory->frameRange(fFrame).second;
    }
    void copyInto(goxPageItemTextHelper* target, double, double) override
    {
        auto* other = dynamic_cast<StoryTextHelper*>(target);
        if (!other)
            return;
        const auto range = fStory->frameRange(fFrame);
        other->story().insert(other->story().length(), fStory->text.substr(range.first, range.second - range.first));
    }
    bool copyRangeInto(goxPageItemTextHelper* target, long start, long end, long position) override
    {
        auto* other = dynamic_cast<StoryTextHelper*>(target);
        fStory->log("copyRangeInto " + std::to_string(start) + " " + std::to_string(end) + " " +
                    std::to_string(position));
        if (!other || fStory->fails("copyRangeInto") || !valid(start, end) || !other->valid(position, position))
            return false;
        other->story().insertCopy(*fStory, start, end, position);
        return true;
    }
    bool adjust(double) override { return false; }
    int getOversetState() const override
    {
        if (fStory->oversetState >= 0)
            return fStory->oversetState;
        return fStory->shownEnd() < fStory->length() ? 1 : 2;
    }
    // A new text frame of the store (from y down to the old bottom) that shows the story from
    // where this frame ends: this frame keeps its capacity, the new one holds the rest.
    std::unique_ptr<goxPageItem> createSplitPart(double y, double oldBottom, bool trial, bool* gotContent) override
    {
        fStory->log("createSplitPart");
        if (gotContent)
            *gotContent = false;
        if (trial || !fStory->store || fStory->fails("createSplitPart"))
            return nullptr;
        Story& story = *fStory;
        if (story.capacities.size() <= fFrame + 1)
            story.capacities.resize(fFrame + 2, LONG_MAX / 4);
        const host::UID uid = story.store->add(Frame::Text, L"Layer", 0, y, 100, oldBottom).uid;
        if (!story.parts.empty())
            story.parts.push_back(story.store->idOf(uid));
        auto* helper = new PageItemHelperDouble(*story.store, uid);
        auto* textHelper = new StoryTextHelper(fStory, fFrame + 1);
        if (gotContent)
            *gotContent = story.frameRange(fFrame + 1).second > story.frameRange(fFrame + 1).first;
        if (story.partMaker)
            return story.partMaker(helper, textHelper);
        return std::make_unique<goxPageItemText>(helper, textHelper, nullptr);
    }
    std::wstring getText(long start, long end, bool tagged) const override { return fStory->read(start, end, tagged); }
    // A break is a form feed in the story's text.
    void addBreakChar(long position, BreakType) override
    {
        fStory->log("addBreakChar " + std::to_string(position));
        if (valid(position, position))
            fStory->insert(position, L"\f");
    }
    std::wstring getRawText(long start, long end) const override
    {
        return valid(start, end) ? fStory->text.substr(start, end - start) : std::wstring();
    }
    void applyStyle(const std::wstring& styleName, long start, long end) override
    {
        fStory->log("applyStyle " + goxKOVAStringUtils::toUTF8(styleName) + " " + std::to_string(start) + " " +
                    std::to_string(end));
    }
    void appendFormattedTag(std::wstring& out, const std::wstring& tag, int, int) override { out += tag; }
    void removeUnwantedFormatting(std::wstring&, bool) override {}
    // The story ends with a final return beyond its text, as a host story does: its last index
    // is the text's length.
    void getTextRange(long& first, long& last, long& storyLast, long* threadStart, long* lastShown) const override
    {
        const auto range = fStory->frameRange(fFrame);
        first = range.first;
        last = range.second;
        storyLast = fStory->length();
        if (threadStart)
            *threadStart = 0;
        if (lastShown)
            *lastShown = fFrame + 1 >= fStory->capacities.size() ? fStory->shownEnd() : range.second;
    }
    long deleteTable() override { return 0; }
    // The smallest anchor among the tables; 0 when none can be read or the call fails.
    long deleteTables(const std::vector<goxPageItemTable*>& tables) override
    {
        fStory->log("deleteTables " + std::to_string(tables.size()));
        if (fStory->fails("deleteTables"))
            return 0;
        long first = -1;
        for (goxPageItemTable* table : tables) {
            unsigned long start = 0, end = 0;
            if (table && table->getTableHelper() && table->getTableHelper()->getPositionRange(start, end))
                first = first < 0 ? static_cast<long>(start) : std::min(first, static_cast<long>(start));
        }
        return first < 0 ? 0 : first;
    }
    void replaceTable(const std::wstring&) override {}
    // Rewrites the keys of the element marked at the position (its name stays).
    bool updateTagging(const goxXMLElement& element, long position) override
    {
        fStory->log("updateTagging " + std::to_string(position));
        Story::Element* marked = fStory->elementStartingAt(position);
        if (!marked || fStory->fails("updateTagging"))
            return false;
        const std::wstring name = marked->element.getElementName();
        marked->element = element;
        marked->element.setElement(name);
        return true;
    }
    bool insertIndexExport(const std::wstring& text, const goxXMLElement&, long start, long end) override
    {
        fStory->log("insertIndexExport " + std::to_string(start) + " " + std::to_string(end));
        fStory->exports.push_back(text);
        return false;
    }
    bool getTemplateSectionPageItemDataHolder(goxKOVAPageItemDataHolder& data) override
    {
        if (!fStory->templateSection)
            return false;
        data = *fStory->templateSection;
        return true;
    }
    void setTableCellData(const goxTable::Row::Cell&, const goxXMLElement&, const goxTable&,
                          const goxPageItemTableHelper*) override
    {
        fStory->log("setTableCellData");
    }
    std::wstring getWritebackText(long start, long end, const std::wstring&) override { return getText(start, end, false); }
    double getUsedWidth() const override
    {
        if (fStory->usedWidthPerCharacter > 0)
            return fStory->usedWidthPerCharacter * static_cast<double>(fStory->read(0, fStory->length(), false).size());
        return fStory->usedWidth;
    }
    double getUsedHeight() const override { return 0.0; }
    void convertTableUnit(goxTable::Dimension& dimension) const override
    {
        const auto factor = fStory->pointsPerUnit.find(dimension.fUnit);
        if (dimension.fSize == 0 || factor == fStory->pointsPerUnit.end())
            return;
        dimension.fSize *= factor->second;
        dimension.fUnit = 3;
    }
    double getFrameWidth() const override { return fStory->frameWidth; }
    bool isSetHeightToContent() const override { return fStory->heightFollowsContent; }
    std::unique_ptr<goxPageItemTable> insertTableFragment(const goxTable& table, const goxXMLElement& element,
                                                          long position, unsigned long rows, bool done, int) override
    {
        fStory->log("insertTableFragment " + std::to_string(position) + " " + std::to_string(rows) +
                    (done ? " done" : ""));
        if (!fStory->tableInserter || !valid(position, position))
            return nullptr;
        return fStory->tableInserter(fFrame, table, element, position, rows, done);
    }
    // One rectangle per range: left and right are the range's story positions, top the frame's index.
    std::vector<goxSpaceUsageModel::Rectangle> getSpaceUsage(long start, long end) const override
    {
        const double top = static_cast<double>(fFrame);
        return {goxSpaceUsageModel::Rectangle(static_cast<double>(start), top, static_cast<double>(end), top + 1)};
    }
    std::vector<goxPageItemIDData> getParts() const override { return fStory->parts; }
    bool canModify() const override { return !fStory->locked; }
    void updateTableCell(const goxTable::Row::Cell&, const goxVersionedRef&, const goxTable&,
                         const goxPageItemTableHelper*, const goxUpdateOptions&) override
    {
        fStory->log("updateTableCell");
    }
    std::wstring stringToKOVA(const std::wstring& text, const std::wstring&) override { return text; }
    int removeControlChars(std::wstring&) override { return 0; }
    void beginInsertResolvedAttrib(long position, goxXMLElement&) override
    {
        fStory->log("beginInsertResolvedAttrib " + std::to_string(position));
    }
    void setLockState(bool lock) override { fStory->locked = lock; }
    bool isLocked() const override { return fStory->locked; }

private:
    bool valid(long start, long end) const { return start >= 0 && end >= start && end <= fStory->length(); }

    std::shared_ptr<Story> fStory;
    size_t fFrame;
};

class StoryTagIterator : public goxKOVATextIterator {
public:
    explicit StoryTagIterator(StoryTextHelper* helper) : fHelper(helper)
    {
        if (!fHelper)
            return;
        ++fHelper->story().iteratorsCreated;
        long first = 0, last = 0, storyLast = 0;
        fHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
        fRangeEnd = last;
        fStoryLast = storyLast;
        fPosition = std::min(first, fStoryLast);
        const auto& keys = fHelper->story().frameElement.getAttributes();
        fFramePending = keys.size() == 1 ? keys.begin()->first != L"CELLORIGINS" : !keys.empty();
    }

    int next() override
    {
        fState = kNone;
        fScanned.clear();
        fMaxBefore = fMaxAfter = -1;
        setElement(L"", true);
        if (fPosition < 0 || !fHelper)
            return fState;
        const Story& story = fHelper->story();
        if (fFramePending) {
            fFramePending = false;
            long first = 0, last = 0, storyLast = 0;
            fHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
            setLocation(storyLast);
            fDataLength = storyLast - first;
            static_cast<goxXMLElement&>(*this) = story.frameElement;
            fContentStart = static_cast<int32_t>(first);
            fContentEnd = static_cast<int32_t>(storyLast);
            fState = kMarked;
            return fState;
        }
        while (true) {
            long limit = fStoryLast - fEndDistance;
            if (fPending.empty())
                limit = std::min(limit, fRangeEnd);
            if (fPosition >= limit || fPosition >= story.length())
                return fState;
            const wchar_t c = story.text[fPosition];
            if (fMarkerSearch && fPending.empty() && c == kMarker) {
                const Story::Element* element = story.elementAt(fPosition);
                if (element && element->element.getElementName().compare(0, 4, L"KOVA") == 0) {
                    static_cast<goxXMLElement&>(*this) = element->element;
                    fDataLength = element->end - element->start + 1;
                    fContentStart = 1;
                    fContentEnd = static_cast<int32_t>(fDataLength - 1);
                    fPosition += fDataLength;
                    fState = kMarked;
                    return fState;
                }
            }
            fScanned.push_back(c);
            if (fMaxBefore < 0)
                fMaxBefore = 0;
            ++fMaxBefore;
            if (c == 0x16 || c == 0x17 || c == 0x18) {
                fMaxBefore = 0;
                if (fMaxAfter < 0)
                    fMaxAfter = static_cast<long>(fScanned.size()) - 1;
            }
            if (aSubStrMatch()) {
                ++fPosition;
                fMaxBefore -= fDataLength;
                fState = kInline;
                return fState;
            }
            ++fPosition;
        }
    }
    long getLocation() const override { return fPosition < 0 ? 0 : fPosition - fDataLength; }
    long getEndLocation() const override { return fPosition < 0 ? 0 : fPosition; }
    void setLocation(long location) override
    {
        if (fPosition < 0)
            return;
        const long target = std::min(location, fStoryLast);
        if (target != fPosition) {
            fPosition = target;
            fDataLength = 0;
        }
    }
    void setEnd(long end) override
    {
        fEndSet = true;
        fRangeEnd = fStoryLast;
        fEndDistance = end < fStoryLast ? fStoryLast - end : 0;
    }
    void startFrom(long location) override
    {
        fPosition = std::clamp<long>(location, 0, fStoryLast);
        if (location > 0)
            fFramePending = false;
    }
    long getMaxDeleteBefore() const override { return fMaxBefore < 0 ? static_cast<long>(fScanned.size()) : fMaxBefore; }
    long getMaxDeleteAfter() const override { return fMaxAfter < 0 ? static_cast<long>(fScanned.size()) : fMaxAfter; }
    void preChange() override
    {
        if (fPosition < 0)
            return;
        fSaved = fPosition;
        fPosition = -1;
    }
    void postChange(long location) override
    {
        if (fPosition >= 0 || !fHelper)
            return;
        long first = 0, last = 0, storyLast = 0;
        fHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
        const long growth = storyLast - fStoryLast;
        fStoryLast = storyLast;
        fRangeEnd = fEndSet ? storyLast : last;
        if (location == -1)
            location = fSaved + growth;
        fPosition = std::clamp<long>(location, 0, fStoryLast);
        fDataLength += growth;
    }
    void postChangeAdjusted(int delta, long location) override
    {
        fSaved += delta;
        fDataLength += delta;
        postChange(location);
    }
    bool currentInFrame() const override
    {
        const long location = getLocation();
        if (!fHelper || fPosition < 0 || location < 0)
            return false;
        return location < fHelper->story().shownEnd();
    }
    void adjustPosition(int delta) override
    {
        if (fPosition < 0)
            return;
        fPosition += delta;
        fDataLength += delta;
    }

private:
    StoryTextHelper* fHelper;
    long fRangeEnd = 0;
    long fStoryLast = 0;
    long fEndDistance = 0;
    long fSaved = 0;
    bool fFramePending = false;
    bool fEndSet = false;
    long fMaxBefore = -1;
    long fMaxAfter = -1;
    long fPosition = -1;  // -1: no position between preChange and postChange
};

// The host's creator of new image frames, recording what it is asked. A frame it makes joins the
// frame store (an asset frame on the text frame's page, as large as asked) with the helpers of
// the asset doubles, so that placing into it shows in the store and in the asset host.
class InlineImageCreator : public goxPageItemAssetNewHelper {
public:
    struct Record {
        std::vector<std::string> calls;  // "create", "createInline INDEX WIDTHxHEIGHT", ...
        std::vector<host::UID> made;     // the frames made, in order
        bool refuse = false;             // the host makes no frame
    };

    InlineImageCreator(FrameStore& store, AssetHost& assets, Record& record)
        : fStore(store), fAssets(assets), fRecord(record)
    {
    }
    bool setLocation(const goxLocation& topLeft, double right, double bottom) override
    {
        fRecord.calls.push_back("setLocation");
        fBox = {topLeft.x, topLeft.y, right, bottom};
        return true;
    }
    bool setLocation(goxPageItemText&) override { return false; }
    bool setDocument(goxDocument&) override { return true; }
    bool create() override
    {
        fRecord.calls.push_back("create");
        return make(fBox[0], fBox[1], fBox[2], fBox[3]);
    }
    bool createInline(goxPageItemText&, long index, double width, double height) override
    {
        fRecord.calls.push_back("createInline " + std::to_string(index) + " " + number(width) + "x" + number(height));
        return make(0, 0, width, height);
    }
    bool makeInline(goxPageItemText&, long, const goxPageItemIDData&) override { return false; }
    bool setLayer(const std::wstring&, bool) override { return true; }
    std::unique_ptr<goxPageItemHelper> getPageItemHelper() override
    {
        return fUID ? std::make_unique<PageItemHelperDouble>(fStore, fUID) : nullptr;
    }
    std::unique_ptr<goxPageItemAssetHelper> getPageItemAssetHelper() override
    {
        return fUID ? std::make_unique<AssetHelperDouble>(fStore, fAssets, fUID) : nullptr;
    }

private:
    static std::string number(double value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }
    bool make(double l, double t, double r, double b)
    {
        if (fRecord.refuse)
            return false;
        fUID = fStore.add(Frame::Asset, L"Layer", l, t, r, b).uid;
        fRecord.made.push_back(fUID);
        return true;
    }

    FrameStore& fStore;
    AssetHost& fAssets;
    Record& fRecord;
    std::array<double, 4> fBox{0, 0, 0, 0};
    host::UID fUID = 0;
};

// The host's creator of new text frames, recording what it is asked. A frame it makes joins the
// frame store (a text frame on the recorded layer, with the recorded rectangle) and shows a new
// empty story of its own, kept in the record.
class TextFrameCreator : public goxPageItemTextNewHelper {
public:
    struct Record {
        std::vector<std::string> calls;               // "setLocation", "setLayer NAME", "create", ...
        std::vector<host::UID> made;                  // the frames made, in order
        std::vector<std::shared_ptr<Story>> stories;  // their stories, in the same order
        int refusals = 0;                             // how many creations the host refuses next
        double usedWidthPerCharacter = 0.0;           // the text measure of the new stories, when set
    };

    TextFrameCreator(FrameStore& store, Record& record) : fStore(store), fRecord(record) {}

    bool setLocation(const goxLocation& topLeft, double right, double bottom) override
    {
        fRecord.calls.push_back("setLocation");
        fBox = {topLeft.x, topLeft.y, right, bottom};
        return true;
    }
    bool setLocation(const goxPageItemText* other) override
    {
        fRecord.calls.push_back("setLocation frame");
        const goxPageItemHelper* helper = other ? other->getHelper() : nullptr;
        if (!helper || !helper->getLocation(fBox[0], fBox[1], fBox[2], fBox[3]))
            return false;
        fLayer = helper->getLayerName();
        return true;
    }
    bool setLayer(const std::wstring& layer, bool) override
    {
        fRecord.calls.push_back("setLayer " + goxKOVAStringUtils::toUTF8(layer));
        fLayer = layer;
        return true;
    }
    bool setDocument(goxDocument&) override
    {
        fRecord.calls.push_back("setDocument");
        return true;
    }
    bool create() override
    {
        fRecord.calls.push_back("create");
        if (fRecord.refusals > 0) {
            --fRecord.refusals;
            return false;
        }
        fUID = fStore.add(Frame::Text, fLayer, fBox[0], fBox[1], fBox[2], fBox[3]).uid;
        fStory = std::make_shared<Story>();
        fStory->usedWidthPerCharacter = fRecord.usedWidthPerCharacter;
        fRecord.made.push_back(fUID);
        fRecord.stories.push_back(fStory);
        return true;
    }
    bool createFrom(const goxPageItemText* other) override { return setLocation(other) && create(); }
    std::unique_ptr<goxPageItemHelper> getPageItemHelper() override
    {
        return fUID ? std::make_unique<PageItemHelperDouble>(fStore, fUID) : nullptr;
    }
    std::unique_ptr<goxPageItemTextHelper> getPageItemTextHelper() override
    {
        return fStory ? std::make_unique<StoryTextHelper>(fStory) : nullptr;
    }

private:
    FrameStore& fStore;
    Record& fRecord;
    std::array<double, 4> fBox{0, 0, 0, 0};
    std::wstring fLayer = L"Layer";
    host::UID fUID = 0;
    std::shared_ptr<Story> fStory;
};

// The page factory over a frame store that also makes tag iterators over stories, new image
// page items and new text page items over the recording creators.
class StoryFactoryDouble : public PageFactoryDouble {
public:
    explicit StoryFactoryDouble(FrameStore& store) : PageFactoryDouble(store), fStore(store) {}
    std::unique_ptr<goxKOVATextIterator> createKOVATextIterator(goxPageItemTextHelper* helper) override
    {
        if (auto* story = dynamic_cast<StoryTextHelper*>(helper))
            return std::make_unique<StoryTagIterator>(story);
        return otherIterators ? otherIterators->createKOVATextIterator(helper) : nullptr;
    }
    std::unique_ptr<goxPageItemAssetNew> createAssetPageItem() override
    {
        if (!makesImages)
            return nullptr;
        return std::make_unique<goxPageItemAssetNew>(new InlineImageCreator(fStore, assets, images));
    }
    std::unique_ptr<goxPageItemTextNew> createTextPageItem() override
    {
        if (!makesTextFrames)
            return nullptr;
        return std::make_unique<goxPageItemTextNew>(new TextFrameCreator(fStore, textFrames));
    }

    bool makesImages = true;
    bool makesTextFrames = true;
    // Makes the iterators over text helpers other than the double's, when set.
    goxPageFactory::Implementation* otherIterators = nullptr;
    TextFrameCreator::Record textFrames;
    AssetHost assets;
    InlineImageCreator::Record images;

private:
    FrameStore& fStore;
};

}  // namespace kovatest
