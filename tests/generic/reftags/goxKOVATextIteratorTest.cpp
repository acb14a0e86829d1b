// The tag iterator over a text: which tags it finds, where they lie, and what it counts around them.
#include <gtest/gtest.h>

#include "goxKOVATextIterator.h"
#include "support/CachedLog.h"
#include "support/TagScanCases.h"

namespace goxKOVATextIteratorTest {

namespace {

struct Found {
    int state;
    long location;
    long end;
    std::wstring name;
};

std::vector<Found> scan(goxKOVATextIterator& it)
{
    std::vector<Found> found;
    while (const int state = it.next())
        found.push_back({state, it.getLocation(), it.getEndLocation(), it.getElementName()});
    return found;
}

TEST(TagIterator, FindsTheTagWithItsPositionContentAndCounts)
{
    // Two characters, a 27-character tag (15-character open tag, two of content, 10-character
    // close tag), two characters.
    goxKOVATextIterator it(L"ab<KOVAREF O=\"1\">xy</KOVAREF>cd");
    ASSERT_EQ(it.next(), 2);
    EXPECT_EQ(it.getLocation(), 2);
    EXPECT_EQ(it.getEndLocation(), 29);
    EXPECT_EQ(it.getEndLocation() - it.getLocation(), 27);
    EXPECT_EQ(it.getElementName(), L"KOVAREF");
    EXPECT_EQ(it.getAttrValue(L"O"), L"1");
    EXPECT_EQ(it.getContentStart(), 15);
    EXPECT_EQ(it.getContentEnd(), 17);
    EXPECT_EQ(it.getMaxDeleteBefore(), 2);
    EXPECT_EQ(it.getState(), 2);
    EXPECT_EQ(it.next(), 0);
    EXPECT_EQ(it.getMaxDeleteAfter(), 2);
    EXPECT_EQ(it.getEndLocation(), 31);
    EXPECT_EQ(it.getState(), 0);
}

TEST(TagIterator, WhatMakesATag)
{
    for (const kovatest::TagScanCase& c : kovatest::tagScanCases()) {
        goxKOVATextIterator it(c.text);
        const std::vector<Found> found = scan(it);
        ASSERT_EQ(found.size(), c.found.size()) << c.text;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].state, c.found[i].state) << c.text;
            EXPECT_EQ(found[i].location, c.found[i].location) << c.text;
            EXPECT_EQ(found[i].end, c.found[i].end) << c.text;
            EXPECT_EQ(found[i].name, c.found[i].name) << c.text;
        }
    }
}

TEST(TagIterator, PositionsMoveAsCallersSay)
{
    const std::wstring text = L"0123456789<KOVAREF>abcdefghi</KOVAREF>";
    goxKOVATextIterator it(text);
    ASSERT_EQ(it.next(), 2);
    ASSERT_EQ(it.getLocation(), 10);
    // The tag keeps its start; its end moves by the delta.
    it.postChangeAdjusted(3, -1);
    EXPECT_EQ(it.getLocation(), 10);
    EXPECT_EQ(it.getEndLocation(), text.size() + 3);
    it.adjustPosition(-3);
    EXPECT_EQ(it.getEndLocation(), text.size());
    // A move leaves no current tag; the scan goes on from there.
    it.setLocation(4);
    EXPECT_EQ(it.getLocation(), 4);
    ASSERT_EQ(it.next(), 2);
    EXPECT_EQ(it.getMaxDeleteBefore(), 6);
    // An end before the tag's close leaves the tag unfound; an end beyond the text stops at its end.
    it.setLocation(0);
    it.setEnd(30);
    EXPECT_EQ(it.next(), 0);
    goxKOVATextIterator beyond(text);
    beyond.setEnd(1000);
    EXPECT_EQ(scan(beyond).size(), 1u);
}

TEST(TagIterator, AnOpenTagLeftPendingDoesNotMakeALaterScanFail)
{
    // The first scan stops inside an open tag; the record stays. The second scan starts anew
    // from a later point whose gathered text is shorter than the record's start.
    const std::wstring text = L"0123456789<KOVAREF>x</KOVAREF>";
    goxKOVATextIterator it(text);
    it.setEnd(15);
    EXPECT_EQ(it.next(), 0);
    it.setLocation(20);
    it.setEnd(static_cast<long>(text.size()));
    EXPECT_EQ(it.next(), 0);
    // From the start again, the tag is found whole.
    goxKOVATextIterator again(text);
    ASSERT_EQ(again.next(), 2);
    EXPECT_EQ(again.getLocation(), 10);
}

TEST(TagIterator, TracesACloseTagLongerThanWhatWasGathered)
{
    kovatest::CachedLog log;
    // The scan of the content restarts after the open tag was seen: the close tag is longer than
    // the characters gathered since.
    goxKOVATextIterator it(L"<KOVAREF>ab</KOVAREF>");
    it.setEnd(9);
    EXPECT_EQ(it.next(), 0);
    it.setEnd(21);
    it.next();
    EXPECT_GT(log.count("aSubStrMatch() not enough to match"), 0u);
}

}  // namespace

} // namespace goxKOVATextIteratorTest
