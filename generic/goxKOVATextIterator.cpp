#include "goxKOVATextIterator.h"

#include <algorithm>

#include "goxLogMessage.h"

namespace {
const char* const kTraceCategory = "goxKOVALogic::goxKOVATextIterator";
}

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
    if (c == L'/') {
        // Anywhere before the open tag's ">", values included, a "/" makes the open tag end the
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
        goxTraceFlow::method(GOX_SITE, kTraceCategory, "aSubStrMatch() not enough to match %d, %ls\n",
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
