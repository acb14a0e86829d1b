#include "goxKOVATextIterator.h"

#include <algorithm>

#include "goxLogMessage.h"

namespace {
const char* const kTextIteratorCategory = "goxKOVALogic::goxKOVATextIterator";

// The quotes the element reader takes around a value: U+0022, the guillemets and the typographic
// double quotes.
bool isQuote(wchar_t c)
{
    return c == L'"' || c == 0x00AB || c == 0x00BB || c == 0x201C || c == 0x201D;
}

// Follows the keys of an open tag by one character (after its name, before its ">") and answers
// whether the character lies inside a quoted value, the quotes themselves included. Values are
// read as the element reader reads them: a value opened by U+0022 ends only at U+0022, one opened
// by a typographic quote at any quote.
bool readsKeyValue(goxKOVATextIterator::SearchState& tag, wchar_t c)
{
    using S = goxKOVATextIterator::SearchState;
    switch (tag.fKeyState) {
    case S::kBetweenKeys:
        if (goxXMLElement::isNameCharacter(c))
            tag.fKeyState = S::kInKey;
        return false;
    case S::kInKey:
        if (!goxXMLElement::isNameCharacter(c))
            tag.fKeyState = S::kAfterKey;
        return false;
    case S::kAfterKey:
        if (!isQuote(c))
            return false;
        tag.fPlainQuote = c == L'"';
        tag.fKeyState = S::kInValue;
        return true;
    case S::kInValue:
        if (tag.fPlainQuote ? c == L'"' : isQuote(c))
            tag.fKeyState = S::kBetweenKeys;
        return true;
    }
    return false;
}
}  // namespace

const std::wstring& goxKOVATextIterator::OPEN_TAG_START()
{
    static const std::wstring openTagStart(L"<KOVA");
    return openTagStart;
}

goxKOVATextIterator::goxKOVATextIterator(const std::wstring& text) : fText(text), fEnd(text.size()) {}

goxKOVATextIterator::goxKOVATextIterator() = default;

goxKOVATextIterator::~goxKOVATextIterator() = default;

int goxKOVATextIterator::next()
{
    fState = kNone;
    fScanned.clear();
    setElement(L"", true);
    // An end beyond the text stops at the text's end.
    const unsigned long end = std::min<unsigned long>(fEnd, fText.size());
    if (fText.empty() || fLocation >= end)
        return fState;
    while (true) {
        fScanned.push_back(fText[fLocation]);
        const bool found = aSubStrMatch();
        ++fLocation;
        if (found) {
            fState = kInline;
            return fState;
        }
        if (fLocation >= end)
            return fState;
    }
}

bool goxKOVATextIterator::aSubStrMatch()
{
    const size_t n = fScanned.size();
    if (n < 5)
        return false;
    const wchar_t c = fScanned[n - 1];
    const std::wstring& openTagStart = OPEN_TAG_START();
    if (fScanned.compare(n - openTagStart.size(), openTagStart.size(), openTagStart) == 0) {
        SearchState opened;
        opened.fStart = static_cast<unsigned long>(n - openTagStart.size());
        fPending.push_back(opened);
        return false;
    }
    if (fPending.empty())
        return false;

    SearchState& top = fPending.back();
    // A record kept from an earlier scan whose "<" lies beyond what this scan gathered cannot
    // describe a tag of this text: it is dropped.
    if (top.fStart >= n) {
        fPending.pop_back();
        return false;
    }
    bool closed = false;
    unsigned long start = 0;
    if (top.fCloseTag.empty()) {
        if (isNameCharacter(c))
            return false;
        // The name has ended: "<" and the name, with "/" after the "<".
        top.fCloseTag = fScanned.substr(top.fStart, n - 1 - top.fStart);
        top.fCloseTag.insert(1, 1, L'/');
        if (c == L'/')
            top.fClosing = true;
        else if (c == L'>')
            top.fInContent = true;  // the ">" that ends the name also ends the open tag
        return false;
    }
    if (!top.fInContent && c != L'>' && readsKeyValue(top, c))
        return false;
    if (c == L'/') {
        // Before the open tag's ">", outside the values, a "/" makes the open tag end the
        // element.
        if (!top.fInContent)
            top.fClosing = true;
    } else if (c == L'>') {
        if (!top.fClosing) {
            top.fInContent = true;
        } else {
            start = top.fStart;
            fPending.pop_back();
            closed = true;
        }
    } else if (n <= top.fCloseTag.size()) {
        goxTraceFlow::method(GOX_SITE, kTextIteratorCategory, "aSubStrMatch() not enough to match %d, %ls\n",
                             static_cast<int>(n), top.fCloseTag.c_str());
    } else if (fScanned.compare(n - top.fCloseTag.size(), top.fCloseTag.size(), top.fCloseTag) == 0) {
        top.fClosing = true;
    }

    if (!closed || !fPending.empty())
        return false;
    setString(fScanned.substr(start));
    fScanned.resize(start);
    fDataLength = static_cast<long>(n - start);
    return true;
}

long goxKOVATextIterator::getLocation() const
{
    return static_cast<long>(fLocation) - fDataLength;
}

long goxKOVATextIterator::getEndLocation() const
{
    return static_cast<long>(fLocation);
}

void goxKOVATextIterator::setDataLength(long length)
{
    fDataLength = length;
}

long goxKOVATextIterator::getMaxDeleteBefore() const
{
    return static_cast<long>(fScanned.size());
}

long goxKOVATextIterator::getMaxDeleteAfter() const
{
    return static_cast<long>(fScanned.size());
}

void goxKOVATextIterator::setLocation(long location)
{
    fLocation = location < 0 ? 0 : static_cast<unsigned long>(location);
    fDataLength = 0;
}

void goxKOVATextIterator::setEnd(long end)
{
    fEnd = end < 0 ? 0 : static_cast<unsigned long>(end);
}

void goxKOVATextIterator::startFrom(long) {}

void goxKOVATextIterator::preChange() {}

void goxKOVATextIterator::postChange(long) {}

void goxKOVATextIterator::postChangeAdjusted(int delta, long location)
{
    fDataLength += delta;
    fLocation = static_cast<unsigned long>(static_cast<long>(fLocation) + delta);
    postChange(location);
}

bool goxKOVATextIterator::currentInFrame() const
{
    return false;
}

void goxKOVATextIterator::adjustPosition(int delta)
{
    fDataLength += delta;
    fLocation = static_cast<unsigned long>(static_cast<long>(fLocation) + delta);
}

int goxKOVATextIterator::getState() const
{
    return fState;
}

bool goxKOVATextIterator::isFrameElement() const
{
    return getState() == kMarked && getContentEnd() == getEndLocation();
}

int goxKOVATextIterator::nextInContent(long start)
{
    int state = next();
    if (state != kNone && isFrameElement()) {
        // Reporting it cleared the pending element; the walk starts again where it began. An
        // iterator that reports it once more ends the walk.
        startFrom(start);
        state = next();
        if (state != kNone && isFrameElement())
            return kNone;
    }
    return state;
}
