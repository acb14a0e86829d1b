/*
 * Checks the application preferences that are stored as a single XML element with short attribute
 * keys. One holder writes itself with toString, another reads the text with fromString or its
 * constructor, and the two are compared as a whole. Reading is not symmetric with the defaults:
 * depending on the key, a missing attribute keeps the old value, resets it, or switches to a value
 * other than the default. One test also depends on the edition flag of the process-wide session
 * and on the log's message cache, and it has to put the flag back.
 */
#include <gtest/gtest.h>

#include "goxKOVAAppDataHolder.h"
#include "goxLog.h"
#include "host/Session.h"

namespace goxKOVAAppDataHolderTest {

namespace {

TEST(AppDataHolder, DefaultStringHoldsExactlyTheDefaultKeys)
{
    const goxKOVAAppDataHolder defaults;
    // The keys come in alphabetical order. Members left out of the text, such as the reply size
    // limits, must come back at their defaults through the constructor, which the next check
    // confirms.
    EXPECT_EQ(defaults.toString(),
              L"<KOVAAPPDATA CTO=\"900\" FS=\"1\" HTC=\"Cyan\" MG=\"3\" NL=\"Notes\" PFV=\"1\" PV=\"PT\" PVSC=\"1\" SA=\"1\" "
              L"SC=\"1\" SD=\"1\" SHTM=\"1\" SI=\"1\" ST=\"1\" STO=\"900\" TF=\"1\" TMM=\"1\" UDAP=\"1\" />");
    EXPECT_EQ(goxKOVAAppDataHolder(defaults.toString()), defaults);
}

TEST(AppDataHolder, EveryMemberRoundTrips)
{
    goxKOVAAppDataHolder h;
    // The quotes here and the angle brackets in the note layer below would break the attribute
    // syntax if they were written unescaped.
    h.processFolder = L"/p \"q\"/";
    h.templateName = L"T";
    h.presentationSource = goxKOVAAppDataHolder::USE_SERVER_RULES;
    h.snapColumn = false;
    h.galleyPlace = true;
    // The gap is written with six significant digits, so 123.4567 comes back as 123.457. This is
    // the one member that does not survive exactly, hence the adjusted copy used for the
    // comparison.
    h.multiGap = 123.4567;
    h.cacheSize = 12;
    h.assetLocation = L"/assets";
    h.useDefaultAssetPath = false;
    h.noteLayer = L"N<1>";
    h.pubView = 5;
    h.showAttributes = goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2;
    h.showTables = false;
    h.showImages = false;
    h.tableMismatch = 2;
    h.showIDAfterName = true;
    h.soapTimeout = 30;
    h.curlTimeout = 60;
    h.replySizeLimit = 8;
    h.downloadSizeLimit = 16;
    h.autoRelinkAssets = true;
    const goxKOVAAppDataHolder back(h.toString());
    EXPECT_EQ(back.multiGap, 123.457);
    goxKOVAAppDataHolder expected = h;
    expected.multiGap = 123.457;
    EXPECT_EQ(back, expected) << back.toString();
    // A false value is written out and not left away. Reading keeps the old value when ST is
    // missing, so an omitted false would be lost in a holder that has true.
    EXPECT_NE(h.toString().find(L"ST=\"0\""), std::wstring::npos);
}

TEST(AppDataHolder, ReadingRules)
{
    goxKOVAAppDataHolder h;
    // These values differ from the defaults, so that a kept value can be told from a reset one
    // after reading.
    h.showTables = false;
    h.soapTimeout = 5;
    h.tableMismatch = 7;
    h.fromString(L"<KOVAAPPDATA AL=\"/a\" PV=\"pl\" />");
    EXPECT_FALSE(h.showTables);       // absent: kept
    EXPECT_EQ(h.tableMismatch, 7);    // absent: kept
    EXPECT_EQ(h.soapTimeout, 900);    // absent: 900
    EXPECT_EQ(h.pubView, 2);          // lower case is not a value
    // UDAP is missing, but an asset location is given, and that switches the default path off. The
    // later text without a location switches it on again.
    EXPECT_FALSE(h.useDefaultAssetPath);
    // SA and SD are missing, and both read as 0, although a default holder writes 1 for them. A
    // missing key is therefore not the same as a default.
    EXPECT_EQ(h.showAttributes, 0);
    EXPECT_EQ(h.presentationSource, goxKOVAAppDataHolder::USE_LOCAL);
    h.fromString(L"not an element");
    EXPECT_TRUE(h.useDefaultAssetPath);
    EXPECT_EQ(h.pubView, 2);

    goxKOVAAppDataHolder seven;
    // A value with no text of its own is written as PT, which reads back as 2. The number 7 is
    // lost on the way.
    seven.pubView = 7;
    EXPECT_NE(seven.toString().find(L"PV=\"PT\""), std::wstring::npos);
    EXPECT_EQ(goxKOVAAppDataHolder(seven.toString()).pubView, 2);
}

// The bounds on a reply's size are stored only when set, read back as stored, and answered by
// getPreference also at their defaults; a stored value below 1 reads as the default.
TEST(AppDataHolder, ReplySizeLimitsAreStoredWhenSet)
{
    goxKOVAAppDataHolder h;
    EXPECT_EQ(h.replySizeLimit, 256);
    EXPECT_EQ(h.downloadSizeLimit, 2048);
    std::wstring value;
    EXPECT_TRUE(h.getPreference(L"RSL", value));
    EXPECT_EQ(value, L"256");
    EXPECT_TRUE(h.getPreference(L"DSL", value));
    EXPECT_EQ(value, L"2048");
    EXPECT_EQ(h.toString().find(L"RSL"), std::wstring::npos);

    // The smallest value that is accepted. It also makes the return to 256 below visible as a
    // reset.
    h.replySizeLimit = 1;
    EXPECT_NE(h.toString().find(L"RSL=\"1\""), std::wstring::npos) << h.toString();
    EXPECT_EQ(h.toString().find(L"DSL"), std::wstring::npos);
    h.fromString(L"<KOVAAPPDATA RSL=\"0\" DSL=\"-5\" />");
    EXPECT_EQ(h.replySizeLimit, 256);
    EXPECT_EQ(h.downloadSizeLimit, 2048);
    h.fromString(L"<KOVAAPPDATA RSL=\"1024\" DSL=\"100000\" />");
    EXPECT_EQ(h.replySizeLimit, 1024);
    EXPECT_EQ(h.downloadSizeLimit, 100000);
}

TEST(AppDataHolder, ServerEditionRefusesLocalPresentationSource)
{
    // The flag belongs to the session shared by the whole process, so it must be switched off
    // again before the test ends, or later tests would read SD under the server's rule.
    host::Session::current().setServerEdition(true);
    goxKOVAAppDataHolder h;
    h.presentationSource = goxKOVAAppDataHolder::USE_SERVER_RULES;
    // The log keeps its messages in memory until it is initialised, and only up to its cap: in a
    // process whose earlier tests initialised the log or filled the cache, there is nothing to read.
    const auto& cached = goxLog::it()->getCachedMessages();
    const bool readable = !goxLog::it()->isInitialised() && cached.size() < goxLog::kMaxCachedMessages;
    const size_t before = cached.size();
    h.fromString(L"<KOVAAPPDATA SD=\"0\" />");
    // The refused value leaves the earlier setting in place and does not fall back to a default.
    EXPECT_EQ(h.presentationSource, goxKOVAAppDataHolder::USE_SERVER_RULES);
    // The size check comes before back(), which must not be called on an empty cache and would
    // otherwise return some older message.
    if (readable && cached.size() > before) {
        const auto& logged = cached.back();
        EXPECT_EQ(logged.level, goxLog::info);
        EXPECT_EQ(logged.message,
                  "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored.                    "
                  "Valid values when running under InDesign Server are \"1\" (USE_SERVER_DEFAULT) or \"2\" (USE_SERVER_RULES)");
    } else if (readable) {
        ADD_FAILURE() << "the refused presentation source was not logged";
    }
    h.fromString(L"<KOVAAPPDATA SD=\"2\" />");
    EXPECT_EQ(h.presentationSource, goxKOVAAppDataHolder::USE_SERVER_RULES);
    host::Session::current().setServerEdition(false);
    // The same text that was refused above is accepted once the flag is off, so the refusal
    // depends on the edition and not on the text.
    h.fromString(L"<KOVAAPPDATA SD=\"0\" />");
    EXPECT_EQ(h.presentationSource, goxKOVAAppDataHolder::USE_LOCAL);
}

TEST(AppDataHolder, PreferencesAndNoteLayer)
{
    goxKOVAAppDataHolder h;
    std::wstring out = L"untouched";
    EXPECT_FALSE(h.getPreference(L"EDN", out));
    // An unknown key must not touch the output, so callers can fill it with a fallback beforehand.
    EXPECT_EQ(out, L"untouched");
    h.showTables = false;
    EXPECT_TRUE(h.getPreference(L"ST", out));
    EXPECT_EQ(out, L"0");
    // An empty layer name is replaced when it is asked for. The process folder below is returned
    // as stored, with no slash added.
    h.noteLayer.clear();
    EXPECT_EQ(h.getNoteLayer(), L"Notes");
    h.processFolder = L"/no/trailing";
    EXPECT_EQ(h.getProcessFolder(), L"/no/trailing");
}

} // namespace

} // namespace goxKOVAAppDataHolderTest
