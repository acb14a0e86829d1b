// The tagged-text converter: host tagged text into the server's tagged text, over tables given
// directly and over the conversion table of the sample server after a login.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "goxBase64Utils.h"
#include "goxConvDetail.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxStringToKOVA.h"
#include "host/Session.h"
#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace goxStringToKOVATest {

using kovatest::DataSetCopy;
using kovatest::SampleServerProcess;

namespace {

// An empty stop makes a single replacement, otherwise start and stop form a pair. With wrapInTags
// the name is written as a tag, so a single "lt" gives <lt/> and a pair "b" gives <b> and </b>.
// Without it the bare name is written, at both ends in the case of a pair.
goxConvDetail entry(const std::wstring& name, const std::wstring& start, const std::wstring& stop = L"",
                    bool wrapInTags = true)
{
    goxConvDetail detail;
    detail.name = name;
    detail.convStart = start;
    detail.convStop = stop;
    detail.wrapInTags = wrapInTags;
    return detail;
}

// The sample server's table.
std::vector<goxConvDetail> sampleTable()
{
    // The entries b and i share the same stop, so only the start that is open tells which closing
    // tag to write. The last entry has no start and must be skipped without disturbing the others.
    return {entry(L"lt", L"\\<"),
            entry(L"gt", L"\\>"),
            entry(L"b", L"<cTypeface:Bold>", L"<cTypeface:>"),
            entry(L"i", L"<cTypeface:Italic>", L"<cTypeface:>"),
            entry(L"br", L"<0x000A>", L"", false),
            entry(L"multisep", L", "),
            entry(L"note", L"")};
}

// process changes its text in place, so it works on a copy. The result depends on the table given
// by the last init or login, because the converter is shared by all tests. The server text only
// guides the choice between possible readings.
std::wstring convert(const std::wstring& text, const std::wstring& serverText = L"")
{
    std::wstring copy = text;
    goxStringToKOVA::it()->process(copy, serverText);
    return copy;
}

std::string utf8(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

// Log lines kept before the log is initialised that contain `text`.
int cachedLinesWith(const std::string& text)
{
    // A message may hold its text in the narrow or the wide field, so both are searched, and a
    // match in both counts once. Nothing here empties the store, so a test that expects exactly
    // one line needs a text that no earlier call has logged.
    int n = 0;
    for (const goxLog::CachedLogMessage& m : goxLog::it()->getCachedMessages())
        if (m.message.find(text) != std::string::npos || utf8(m.wideMessage).find(text) != std::string::npos)
            ++n;
    return n;
}

// A host text, the server's text and the conversion expected.
struct Conversion {
    const wchar_t* host;
    const wchar_t* server;
    const wchar_t* result;
};

void expectConversions(const std::vector<Conversion>& cases)
{
    for (const Conversion& c : cases) {
        SCOPED_TRACE(utf8(c.host));
        EXPECT_EQ(convert(c.host, c.server), c.result);
    }
}

} // namespace

// The cases of the sample table that need no server.
TEST(StringToKOVA, ConvertsOverAGivenTable)
{
    goxStringToKOVA::it()->init(sampleTable());
    // The same bold text gives abc or <b>abc</b>, because a pair around the whole text stays only
    // if the server text has it too. Line ends are converted in one go: in a\r\r\nb only the
    // second \r belongs to a line end, and the \r\n that results is not converted again.
    expectConversions({
        {L"<pstyle:Body>Hello <cTypeface:Bold>World<cTypeface:>", L"Hello <b>World</b>", L"Hello <b>World</b>"},
        {L"<cTypeface:Bold>abc<cTypeface:>", L"abc", L"abc"},
        {L"<cTypeface:Bold>abc<cTypeface:>", L"<b>abc</b>", L"<b>abc</b>"},
        {L"x \\< y \\> z", L"", L"x <lt/> y <gt/> z"},
        {L"a, b", L"", L"a<multisep/>b"},
        {L"a\tb\x01", L"", L"ab"},
        {L"a\r\nb\r", L"", L"a\nb\r"},
        {L"a\r\r\nb", L"", L"a\r\nb"},
        {L"a<cstyle:Emph>b<cstyle:>c", L"", L"abc"},
        {L"x<0x000A>y", L"", L"xbry"},  // a plain replacement
        {L"<cTypeface:Bold>a<cTypeface:><cTypeface:Italic>b<cTypeface:>", L"", L"<b>a</b><i>b</i>"},
        // Two runs of one style next to each other become one.
        {L"<cTypeface:Bold>a<cTypeface:><cTypeface:Bold>b<cTypeface:> c", L"", L"<b>ab</b> c"},
        {L"<cTypeface:Bold><cTypeface:>x", L"", L"x"},
        {L"", L"abc", L""},
        // Server tags already in the text are passed over.
        {L"<b>x</b>, y", L"", L"<b>x</b><multisep/>y"},
    });
}

TEST(StringToKOVA, PairWithoutItsEndClosesAtTheEndOfTheText)
{
    goxStringToKOVA::it()->init(sampleTable());
    EXPECT_EQ(convert(L"<cTypeface:Bold>abc", L"<b>abc</b>"), L"<b>abc</b>");
    EXPECT_EQ(cachedLinesWith("No close found <cTypeface:Bold>abc"), 1);
    // The pair closed at the end encloses the whole text, and the empty server text has no such
    // pair, so it is dropped and only the separator remains converted.
    EXPECT_EQ(convert(L"<cTypeface:Bold>a, b"), L"a<multisep/>b");
}

// The Part's edge cases, each over its own table.
TEST(StringToKOVA, EdgeCasesOverTables)
{
    const std::vector<goxConvDetail> bi = {entry(L"b", L"<B>", L"</B>"), entry(L"i", L"<I>", L"</I>")};
    // Hosts that begin with z, or end in y, have text outside the pair, which keeps the rule about
    // enclosing pairs from removing it. The last case has three readings of x, namely ab, c and d:
    // c replaces ab because it is shorter, and d does not replace c because it is only as short.
    const struct {
        const char* what;
        std::vector<goxConvDetail> table;
        // A string and not a pointer, because one case holds a character 0 and needs its length
        // given; a pointer would end the text there.
        std::wstring host;
        const wchar_t* server;
        const wchar_t* result;
        // Shows the step before the conversion: a control character with an entry turns into that
        // entry's start, so a tab becomes <0x0009> and only then <tab/>. A null pointer skips this
        // check.
        const wchar_t* withoutControls;  // removeControlChars of the host text
    } cases[] = {
        {"a tab without an entry goes", {}, L"a\tb", L"", L"ab", L"ab"},
        {"a tab with an entry", {entry(L"tab", L"<0x0009>")}, L"a\tb", L"", L"a<tab/>b", L"a<0x0009>b"},
        {"a later entry for the same character wins",
         {entry(L"tab", L"<0x0009>"), entry(L"tab2", L"<0x9>")}, L"a\t", L"", L"a<tab2/>", L"a<0x9>"},
        {"<0x> encodes character 0", {entry(L"nul", L"<0x>")}, std::wstring(L"a\0b", 3), L"", L"a<nul/>b", L"a<0x>b"},
        {"five digits encode nothing", {entry(L"soh", L"<0x00001>")}, L"a\x01z", L"", L"az", L"az"},
        {"a single writes its tag", {entry(L"dash", L"--")}, L"a--b", L"", L"a<dash/>b", L"a--b"},
        {"a plain single writes its name", {entry(L"-", L"--", L"", false)}, L"a--b", L"", L"a-b", L"a--b"},
        {"a single named as its start is not applied", {entry(L"--", L"--", L"", false)}, L"a--b", L"",
         L"a--b", L"a--b"},
        {"an entry without start is skipped", {entry(L"x", L"", L"</X>"), entry(L"b", L"<B>", L"</B>")},
         L"<B>a</B></X>", L"", L"a</X>", L"<B>a</B></X>"},
        {"crossing closes are moved", bi, L"<B><I>x</B></I>", L"<b><i>x</i></b>", L"<b><i>x</i></b>", nullptr},
        {"with text between they stay", bi, L"z<B><I>x</B>y</I>", L"", L"z<b><i>x</b>y</i>", nullptr},
        {"nested empty pairs go in two passes", bi, L"z<B><I></I></B>", L"", L"z", nullptr},
        {"close then reopen goes", bi, L"z<B>a</B><B>b</B>", L"", L"z<b>ab</b>", nullptr},
        {"a pair kept when the server text has it", bi, L"<B>x</B>", L"<b>x</b>", L"<b>x</b>", nullptr},
        {"a pair dropped when the server text lacks it", bi, L"<B>x</B>", L"x", L"x", nullptr},
        {"a pair that does not enclose everything stays", bi, L"<B>x</B>y", L"xy", L"<b>x</b>y", nullptr},
        {"the first strictly shorter reading",
         {entry(L"ab", L"x", L"", false), entry(L"c", L"x", L"", false), entry(L"d", L"x", L"", false)}, L"x",
         L"", L"c", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the whole table, so no entry of the case before can take part.
        goxStringToKOVA::it()->init(c.table);
        EXPECT_EQ(convert(c.host, c.server), c.result);
        if (c.withoutControls) {
            std::wstring text = c.host;
            goxStringToKOVA::it()->removeControlChars(text);
            EXPECT_EQ(text, c.withoutControls);
        }
    }
}

TEST(StringToKOVA, NestingAndRedundantTagsOnTheirOwn)
{
    goxStringToKOVA::it()->init({entry(L"b", L"<B>", L"</B>"), entry(L"i", L"<I>", L"</I>")});
    const goxStringToKOVA* converter = goxStringToKOVA::it();
    // Each text goes through the two steps separately. A crossing close is moved only when it
    // stands directly next to the other one, so </b>y</i> stays as it is. Stripping touches only
    // plain tags named in the table: u has no entry, and a b with an attribute does not count as
    // the partner of </b>.
    const struct {
        const wchar_t* text;
        const wchar_t* nested;
        const wchar_t* stripped;
    } cases[] = {
        {L"<b><i>x</b></i>", L"<b><i>x</i></b>", L"<b><i>x</b></i>"},
        {L"<b><i>x</b>y</i>", L"<b><i>x</b>y</i>", L"<b><i>x</b>y</i>"},
        {L"<b></b>", L"<b></b>", L""},
        {L"x</b><b>y", L"x</b><b>y", L"xy"},
        {L"<b><i></i></b>", L"<b><i></i></b>", L""},
        {L"<u></u><b/><b x=\"1\"></b>", L"<u></u><b/><b x=\"1\"></b>", L"<u></u><b/><b x=\"1\"></b>"},
        {L"<<>b></b>>", L"<<>b></b>>", L"<<>b></b>>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        // Two copies, since both steps change their text in place and neither may see the result
        // of the other.
        std::wstring nested = c.text, stripped = c.text;
        converter->ensureTagNesting(nested);
        converter->stripRedundantTags(stripped);
        EXPECT_EQ(nested, c.nested);
        EXPECT_EQ(stripped, c.stripped);
    }
    // A tag counts only if it encloses the entire text, so one character before or after it
    // empties the set.
    EXPECT_EQ(converter->getEnclosingTags(L"<b><i>x</i></b>"), (std::set<std::wstring>{L"b", L"i"}));
    EXPECT_EQ(converter->getEnclosingTags(L"<b>x</b>y"), std::set<std::wstring>{});
    EXPECT_EQ(converter->getEnclosingTags(L"x<b>y</b>"), std::set<std::wstring>{});

    // The position is passed by reference and moves behind the tag on success: </i> covers 1 to 4,
    // so it becomes 5. There stands y, and the next call fails.
    unsigned long position = 1;
    EXPECT_TRUE(converter->isKOVATag(position, L"x</i>y"));
    EXPECT_EQ(position, 5u);
    EXPECT_FALSE(converter->isKOVATag(position, L"x</i>y"));
    position = 0;
    // The tag u is not in the table, and a failed check must leave the position where it was.
    EXPECT_FALSE(converter->isKOVATag(position, L"<u>"));
    EXPECT_EQ(position, 0u);
}

// Repeated passes, each removing every pair tag directly followed by its partner ("<b></b>",
// "</b><b>") from left to right, until one removes nothing: what stripping must reach.
std::wstring strippedByPasses(std::wstring text, const std::set<std::wstring>& pairs)
{
    // Starts as true to get the first pass going. A further pass is needed whenever a removal
    // brings new partners together, as in <b><i></i></b>, where the outer pair meets only after
    // the inner one is gone.
    for (bool removed = true; removed;) {
        removed = false;
        std::wstring out;
        for (size_t p = 0; p < text.size();) {
            const size_t q = text[p] == L'<' ? text.find(L'>', p) : std::wstring::npos;
            // Also rules out "<>", so inner has at least one character and inner[0] can be read.
            if (q != std::wstring::npos && q > p + 1) {
                const std::wstring inner = text.substr(p + 1, q - p - 1);
                const bool close = inner[0] == L'/';
                const std::wstring name = close ? inner.substr(1) : inner;
                // For </b> the name is b and the partner <b>; for <b> the partner is </b>. Names
                // with attributes, such as "b x", fail the lookup in pairs.
                const std::wstring partner = close ? L"<" + name + L">" : L"</" + inner + L">";
                if (pairs.count(name) && text.compare(q + 1, partner.size(), partner) == 0) {
                    // Skips both tags at once. What follows is not compared with the text already
                    // written; that is left to the next pass.
                    p = q + 1 + partner.size();
                    removed = true;
                    continue;
                }
            }
            // Moves on by one character and not by a whole tag, so that in <<b></b> the pair
            // behind the stray bracket is still found.
            out += text[p++];
        }
        text = out;
    }
    return text;
}

// Deeply nested and long runs of redundant pairs, and random mixes of pair tags, other tags, text,
// escaped and stray angle brackets: stripping gives what the passes give.
TEST(StringToKOVA, StrippingRedundantTagsReachesWhatRepeatedPassesReach)
{
    goxStringToKOVA::it()->init({entry(L"b", L"<B>", L"</B>"), entry(L"i", L"<I>", L"</I>")});
    const goxStringToKOVA* converter = goxStringToKOVA::it();
    const std::set<std::wstring> pairs{L"b", L"i"};

    // Each pass would take away only the innermost pair, so 2000 levels would need 2000 passes.
    // The results of both long texts are known in advance and are compared directly.
    std::wstring deep;
    for (int k = 0; k < 2000; ++k)
        deep = (k % 2 ? L"<b>" : L"<i>") + deep + (k % 2 ? L"</b>" : L"</i>");
    std::wstring runs = L"<b>";
    for (int k = 0; k < 2000; ++k)
        runs += L"x</b><b>";
    runs += L"</b>";
    std::wstring text = L"a" + deep + L"c";
    converter->stripRedundantTags(text);
    EXPECT_EQ(text, L"ac");
    text = runs;
    converter->stripRedundantTags(text);
    // Every </b><b> between two x goes, and so does the empty pair at the end, which leaves one
    // pair around all 2000 characters.
    EXPECT_EQ(text, L"<b>" + std::wstring(2000, L'x') + L"</b>");

    // Besides real pair tags there are near misses: a tag without an entry, tags with an
    // attribute, empty tags, and lone or escaped brackets.
    const std::vector<std::wstring> tokens{L"<b>", L"</b>", L"<i>", L"</i>", L"<u>", L"</u>", L"<b x>",
                                           L"</b x>", L"x", L"<", L">", L"\\<", L"<>", L"</>"};
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::wstring mix;
        // Gives 0 to 13 tokens, so the empty text is among the possible cases.
        const size_t length = random() % 14;
        for (size_t k = 0; k < length; ++k)
            mix += tokens[random() % tokens.size()];
        std::wstring stripped = mix;
        converter->stripRedundantTags(stripped);
        ASSERT_EQ(stripped, strippedByPasses(mix, pairs)) << utf8(mix);
    }
}

TEST(StringToKOVA, DifferenceIgnoresALeadingPart)
{
    // The surplus x costs nothing in front, but costs 1 when it follows the common part.
    EXPECT_EQ(difference(L"xab", L"ab"), 0u);
    EXPECT_EQ(difference(L"abx", L"ab"), 1u);
    // An empty side gives 0 here, so without a server text the distance cannot tell such readings
    // apart.
    EXPECT_EQ(difference(L"", L"abc"), 0u);
    EXPECT_EQ(difference(L"abc", L""), 0u);
    EXPECT_EQ(difference(L"<b>x</b>", L"<strong>x</strong>"), difference(L"<strong>x</strong>", L"<b>x</b>"));
}

TEST(StringToKOVA, TheReadingClosestToTheServerTextWins)
{
    // Two entries with the same start and stop give two readings of one host text, and the server
    // text decides between them.
    goxStringToKOVA::it()->init({entry(L"b", L"<cTypeface:Bold>", L"<cTypeface:>"),
                                 entry(L"strong", L"<cTypeface:Bold>", L"<cTypeface:>")});
    const std::wstring host = L"<cTypeface:Bold>x<cTypeface:>";
    EXPECT_EQ(convert(host, L"<strong>x</strong>"), L"<strong>x</strong>");
    EXPECT_EQ(convert(host, L"<b>x</b>"), L"<b>x</b>");
    // Whichever entry is taken, its pair encloses everything and is missing from the server text,
    // so both readings end as x.
    EXPECT_EQ(convert(host, L"x"), L"x");
    std::set<std::wstring> readings;
    // This form collects the readings instead of choosing one. The leading a keeps the pairs from
    // enclosing the whole text.
    goxStringToKOVA::it()->process(L"a" + host, 1, readings);
    EXPECT_EQ(readings, (std::set<std::wstring>{L"a<b>x</b>", L"a<strong>x</strong>"}));
}

// Plain replacements are written out, never examined again: a cycle of them ends.
TEST(StringToKOVA, CyclesOfPlainReplacementsEnd)
{
    goxStringToKOVA::it()->init({entry(L"b", L"a", L"", false), entry(L"a", L"b", L"", false)});
    // Each character is replaced once: a becomes b and b becomes a. Examining the output again
    // would swap them without end.
    EXPECT_EQ(convert(L"abba"), L"baab");
    // A plain pair whose close is its own start: the close written at the end is not opened again.
    goxStringToKOVA::it()->init({entry(L"a", L"a", L"z", false)});
    // The start writes a, and the missing stop is made up for at the end by another a.
    EXPECT_EQ(convert(L"xa"), L"xaa");
    // The first a opens, z closes and the last a opens again, to be closed at the end of the text.
    // Each of these four steps writes one a.
    EXPECT_EQ(convert(L"aza"), L"aaaa");
    // A control character whose host text holds it again.
    goxStringToKOVA::it()->init({entry(L"<0x9>\t", L"<0x9>\t", L"", false)});
    // The tab that comes in with the replacement is dropped and not expanded a second time.
    EXPECT_EQ(convert(L"a\tb"), L"a<0x9>b");
}

// Values beyond the last code point are no characters: they go from the text, and from the host
// text put in for a control character.
TEST(StringToKOVA, ValuesBeyondTheLastCodePointGo)
{
    // One above 0x10FFFF, the last code point; wchar_t must be wider than 16 bits to hold it.
    const std::wstring odd(1, static_cast<wchar_t>(0x110000));
    goxStringToKOVA::it()->init({entry(L"t", L"<0x9>" + odd, L"", false), entry(L"b", L"<B>", L"</B>", false)});
    EXPECT_EQ(convert(L"a\tb"), L"a<0x9>b");
    // The plain pair writes b at both ends, and the odd value disappears inside the pair as well
    // as behind it.
    EXPECT_EQ(convert(L"<B>x" + odd + L"y</B>" + odd), L"bxyb");
}

TEST(StringToKOVA, AmbiguousPlacesStayWithinTheBudget)
{
    // Each x can become <p/> or <q/>, so the number of readings doubles with every place and 30
    // places would give 2^30 of them.
    goxStringToKOVA::it()->init({entry(L"p", L"x"), entry(L"q", L"x")});
    std::set<std::wstring> readings;
    goxStringToKOVA::it()->process(std::wstring(30, L'x'), 0, readings);
    EXPECT_EQ(readings.size(), goxStringToKOVA::kReadingBudget);
    // Every reading converted every place.
    for (const std::wstring& r : readings)
        EXPECT_EQ(r.size(), 30u * 4);
    EXPECT_EQ(cachedLinesWith("more than 64 readings"), 1);
    // Below the budget every reading is there.
    readings.clear();
    goxStringToKOVA::it()->process(L"xxx", 0, readings);
    // Three places with two choices each give 2 * 2 * 2 = 8 readings.
    EXPECT_EQ(readings.size(), 8u);
    // Even far over the budget every x has to be converted. Both tags are four characters long, so
    // the length does not depend on the reading chosen.
    EXPECT_EQ(convert(std::wstring(3000, L'x'), L"<q/>").size(), 3000u * 4);
}

// The example of a character escape before a host tag keeps its text and converts the tag.
TEST(StringToKOVA, AnEscapeBeforeAHostTagKeepsTheTextBetween)
{
    goxStringToKOVA::it()->init(sampleTable());
    // The session is shared between tests, so alerts from before would spoil the count below.
    host::Session::current().clearAlerts();
    EXPECT_EQ(convert(L"<0x0009>abc <cTypeface:Bold>x<cTypeface:>"), L"<0x0009>abc <b>x</b>");
    EXPECT_EQ(host::Session::current().alerts().size(), 1u);
}

TEST(StringToKOVA, WithoutLoginOnlyControlsStylesAndUnmappedTagsGo)
{
    goxStringToKOVA::it()->init(sampleTable());
    // Has to come after init, since it is the table set there that must be gone. Without it the
    // separator and the escaped bracket stay as they are, while style tags and the tab still go.
    goxDBInterface::it()->clearCache();  // as a failed login does: the table goes
    EXPECT_EQ(convert(L"<pstyle:Body>a\tb<cstyle:Emph>c<cstyle:>, <cTypeface:Bold>d<cTypeface:> \\<"),
              L"abc, d \\<");
    std::wstring text = L"a\tb\r\n";
    goxStringToKOVA::it()->removeControlChars(text);
    // Only the tab is removed: removeControlChars keeps \r\n, whereas process turns it into \n.
    EXPECT_EQ(text, L"ab\r\n");
}

namespace {

// Gives each test a temporary home, a sample server and a clock it can set. The table then comes
// from a login and not from init.
class StringToKOVALogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(home.processFolder());
        host::Session::current().clearAlerts();
        // The function reads the member at each call, so moving clock forward takes effect without
        // setting it again.
        goxDBInterface::it()->setClock([this] { return clock; });
    }
    // The interface outlives the fixture, and the function set in SetUp holds a pointer to it, so
    // it must be taken out before the fixture is destroyed.
    void TearDown() override { goxDBInterface::it()->setClock({}); }

    // Starts a server on the given data folder and logs in to it. It can be called again within a
    // test to switch to other data, and returns false if the server does not run or the login
    // fails.
    bool login(const std::string& dataDir)
    {
        SampleServerProcess::Options options;
        options.dataDir = dataDir;
        // The new server is created before the assignment destroys the old one, so for a moment
        // both exist.
        server = std::make_unique<SampleServerProcess>(options);
        // Every login happens at a later time than the one before.
        clock += 1000;
        const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
        // No login is tried when the server failed to start.
        return server->running() &&
               goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
                                                  password, L"", 0, L"", "");
    }

    // Members are destroyed in reverse order, so the server is gone before the temporary home.
    TempHome home;
    std::unique_ptr<SampleServerProcess> server;
    time_t clock = 1'800'000'000;
};

} // namespace

TEST_F(StringToKOVALogin, GoldenConversionsOverTheSampleServer)
{
    // A failed login ends the test here, as the conversions below would have no table to work
    // with.
    ASSERT_TRUE(login(KOVA_SOURCE_DIR "/samples/server"));
    expectConversions({
        {L"<pstyle:Body>Hello <cTypeface:Bold>World<cTypeface:>", L"Hello <b>World</b>", L"Hello <b>World</b>"},
        {L"<cTypeface:Bold>abc<cTypeface:>", L"abc", L"abc"},
        {L"<cTypeface:Bold>abc<cTypeface:>", L"<b>abc</b>", L"<b>abc</b>"},
        {L"<cTypeface:Bold>abc", L"<b>abc</b>", L"<b>abc</b>"},
        {L"x \\< y", L"", L"x <lt/> y"},
        {L"a, b", L"", L"a<multisep/>b"},
        {L"a\tb", L"", L"ab"},
        {L"a\r\nb\r", L"", L"a\nb\r"},
        {L"a<cstyle:Emph>b<cstyle:>c", L"", L"abc"},
    });
}

TEST_F(StringToKOVALogin, ANewLoginRebuildsTheConversions)
{
    // Made before any login: nothing to convert with yet.
    EXPECT_EQ(convert(L"<cTypeface:Bold>x<cTypeface:>, y", L"<strong>x</strong>"), L"x, y");
    ASSERT_TRUE(login(KOVA_SOURCE_DIR "/samples/server"));
    // The server text asks for strong, but the sample table knows only b for this start, so b is
    // written. The text after the pair keeps it from being dropped.
    EXPECT_EQ(convert(L"<cTypeface:Bold>x<cTypeface:>, y", L"<strong>x</strong>"), L"<b>x</b><multisep/>y");

    DataSetCopy data;
    // Replaces the separator entry with one that has the same start and stop as b. After the next
    // login the comma must therefore stay plain, and bold text has two readings.
    data.edit("conversion.xml", "<entry name=\"multisep\"[^>]*>",
              "<entry name=\"strong\" pubID=\"1\" convNo=\"8\" wrapInTags=\"true\" "
              "start=\"&lt;cTypeface:Bold&gt;\" stop=\"&lt;cTypeface:&gt;\"/>");
    ASSERT_TRUE(login(data.path()));
    // Both changes show at once: strong is chosen as the closer reading, and the comma is no
    // longer converted.
    EXPECT_EQ(convert(L"<cTypeface:Bold>x<cTypeface:>, y", L"<strong>x</strong>, y"), L"<strong>x</strong>, y");
    EXPECT_EQ(convert(L"<cTypeface:Bold>x<cTypeface:>", L"<b>x</b>"), L"<b>x</b>");
    EXPECT_EQ(convert(L"<cTypeface:Bold>x<cTypeface:>", L"x"), L"x");
}

} // namespace goxStringToKOVATest
