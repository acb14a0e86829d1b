// The version service against the sample server: the cache by version ID, one request for every
// ID on a miss, the cached prefix after failures, and the text forms of a version.
#include <gtest/gtest.h>


#include "goxVersionInterface.h"
#include "goxVersionInterfaceAdaptor.h"
#include "kovaWSH.h"
#include "support/Dumped.h"
#include "support/DataSetCopy.h"
#include "support/SampleLogin.h"

namespace goxVersionInterfaceTest {

using kovatest::DataSetCopy;

using kovatest::dumped;

namespace {

// Keeps the order and the duplicates of the list, so a comparison with the result checks sequence
// and repetition as well as membership.
std::vector<std::wstring> idsOf(const goxVersionDetailList& list) {
    std::vector<std::wstring> ids;
    for (const goxVersionDetail& d : list)
        ids.push_back(d.versionID);
    return ids;
}

// Works on the one shared version service, so the tests judge caching by counting the getMapping
// calls that reach the server. Resetting the server starts that count again but leaves the
// service's cache filled.
class VersionService : public kovatest::SampleLoginTest {
protected:
    goxVersionInterface* versions = goxVersionInterface::it();
    int requests() const { return calls("getMapping"); }
};

}  // namespace

// The tests for order and duplicates depend on what earlier calls left in the cache, so the steps
// cannot be rearranged. The first call fills it with V-100 and V-110, and the later ones build on
// that.
TEST_F(VersionService, CachedAnswersFollowTheRequestAMissAsksForEveryID) {
    startAndLogin();
    EXPECT_EQ(idsOf(versions->getMapping({L"V-100", L"V-110"})), (std::vector<std::wstring>{L"V-100", L"V-110"}));
    EXPECT_EQ(requests(), 1);

    // All cached: request order, duplicates repeated, nothing sent.
    EXPECT_EQ(idsOf(versions->getMapping({L"V-110", L"V-100", L"V-110"})),
              (std::vector<std::wstring>{L"V-110", L"V-100", L"V-110"}));
    EXPECT_EQ(requests(), 1);

    // One miss sends every ID, duplicates too; the result is the reply's (the unknown ID absent).
    server->reset();
    // V-100 is cached already but is sent twice all the same, because nope and V-200 are misses.
    // The request carries the list as given, and the answer is not put together from cache and
    // reply.
    EXPECT_EQ(idsOf(versions->getMapping({L"V-100", L"nope", L"V-200", L"V-100"})),
              (std::vector<std::wstring>{L"V-100", L"V-200", L"V-100"}));
    ASSERT_EQ(server->requests().size(), 1u);
    const std::string sent = server->requests()[0];
    EXPECT_NE(sent.find("<versionObjectID>V-100</versionObjectID><versionObjectID>nope</versionObjectID>"
                        "<versionObjectID>V-200</versionObjectID><versionObjectID>V-100</versionObjectID>"),
              std::string::npos)
        << sent;
    // The reply above put V-200 into the cache, so this lookup is answered from there and the
    // count stays at 1.
    EXPECT_EQ(versions->getVersionDetail(L"V-200").workspaceID.getID(), L"Autumn2026");
    EXPECT_EQ(requests(), 1);

    // The connection's cache clearing empties the cache.
    goxDBInterface::it()->clearCache();
    // V-100 was cached by the first call, so a second request can only come from the cache having
    // been emptied.
    versions->getMapping({L"V-100"});
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(alertCount(), 0u);
}

// A failed call answers with the cached details that stand before the first uncached ID, and
// reports through the flag that the fetch failed. The cache is filled first so that there is such
// a prefix.
TEST_F(VersionService, FailuresAnswerTheCachedDetailsBeforeTheFirstMiss) {
    DataSetCopy data;
    // The edit has to come before the login, which starts the server on this copy of the data. It
    // gives V-200 a status other than OK, for the part after the loop.
    data.edit("versions.xml", "<version id=\"V-200\"", "<version id=\"V-200\" status=\"ERROR: version locked\"");
    startAndLogin(data.path());
    versions->getMapping({L"V-100", L"V-110"});

    for (const char* kind : {"fault", "drop", "malformed", "truncated"}) {
        SCOPED_TRACE(kind);
        // Clears the alerts of the pass before, so that the count of 1 below belongs to this kind
        // of failure.
        host::Session::current().clearAlerts();
        ASSERT_TRUE(server->injectFault("getMapping", std::string("kind=") + kind + "&times=1"));
        // Starts at the opposite of the expected value, so the check passes only if the call
        // itself writes the flag.
        bool fetched = true;
        // V-110 is cached too, but it stands after the miss V-300 and is left out. The answer is a
        // prefix of the request, not every cached entry in it.
        EXPECT_EQ(idsOf(versions->getMapping({L"V-100", L"V-300", L"V-110"}, &fetched)),
                  std::vector<std::wstring>{L"V-100"});
        EXPECT_FALSE(fetched);
        EXPECT_EQ(alertCount(), 1u);
        // The earlier fault was good for one call, so the single lookup needs its own.
        ASSERT_TRUE(server->injectFault("getMapping", std::string("kind=") + kind + "&times=1"));
        fetched = true;
        EXPECT_TRUE(versions->getVersionDetail(L"V-300", &fetched).empty());
        EXPECT_FALSE(fetched);
    }
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix. The alerts are those of the last kind in the loop.
    EXPECT_EQ(alertText().rfind("SOAP FAULT: ", 0), 0u) << alertText();

    // A status other than "OK": reported once, the cached prefix answered.
    host::Session::current().clearAlerts();
    bool fetched = true;
    EXPECT_EQ(idsOf(versions->getMapping({L"V-110", L"V-200"}, &fetched)), std::vector<std::wstring>{L"V-110"});
    EXPECT_FALSE(fetched);
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(alertText(), "WebService returned error ERROR: version locked");

    // Nothing of the failed calls was cached: the miss is asked for again. Answered and cached
    // lookups, and an ID the server does not know, are fetched.
    server->reset();
    // V-300 was asked for in every failing pass and is still requested now. V-999 is missing from
    // the answer, yet the flag is true: it tells whether the fetch worked, not whether each ID was
    // found.
    EXPECT_EQ(idsOf(versions->getMapping({L"V-300", L"V-999"}, &fetched)), std::vector<std::wstring>{L"V-300"});
    EXPECT_TRUE(fetched);
    fetched = false;
    // V-300 comes from the cache now, which must set the flag as well. The request count below
    // stays at the one call made since the reset.
    EXPECT_EQ(idsOf(versions->getMapping({L"V-300"}, &fetched)), std::vector<std::wstring>{L"V-300"});
    EXPECT_TRUE(fetched);
    EXPECT_EQ(requests(), 1);
}

TEST_F(VersionService, NothingIsSentWithoutIDsOrACompleteUserDetail) {
    startAndLogin();
    EXPECT_TRUE(versions->getMapping({}).empty());
    EXPECT_TRUE(versions->getVersionDetail(L"").versionID.empty());
    std::wstring url = goxKOVAStringUtils::fromUTF8(server->httpServer());
    // Each entry leaves out a different one of the first three fields, and each of them alone is
    // enough to keep a request from being sent.
    const goxUserDetail incomplete[] = {
        {L"", "ZGVtbw==", url, L"", 0, L"", ""},
        {L"demo", "", url, L"", 0, L"", ""},
        {L"demo", "ZGVtbw==", L"", L"", 0, L"", ""},
    };
    bool fetched = false;
    EXPECT_TRUE(versions->getMapping({}, &fetched).empty());
    // An empty request counts as fetched although nothing was sent, in contrast to the incomplete
    // users below, where something was wanted and could not be asked for.
    EXPECT_TRUE(fetched);  // nothing wanted
    for (const goxUserDetail& user : incomplete) {
        // Replaces the detail set by the login. No version has been fetched in this test, so V-100
        // cannot be answered from the cache and the lookup would have to go to the server.
        goxDBInterface::it()->setUserDetailForTesting(user);
        fetched = true;
        EXPECT_TRUE(versions->getMapping({L"V-100"}, &fetched).empty());
        EXPECT_FALSE(fetched);
        EXPECT_TRUE(versions->getVersionDetail(L"V-100").empty());
    }
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(alertCount(), 0u);
}

// Checks the converted owners and both text forms. The toString() form indents the mappings and
// prints the workspace, while the dumped form has neither, so the two expected texts differ on
// purpose.
TEST_F(VersionService, DetailsConvertWithTheirOwnersAndPrintExactly) {
    DataSetCopy data;
    // A later mapping of the same template layer wins.
    data.edit("versions.xml", "<mapping templateLayer=\"Prices\" documentLayer=\"Prices\"/>",
              "<mapping templateLayer=\"Prices\" documentLayer=\"Old prices\"/>"
              "<mapping templateLayer=\"Prices\" documentLayer=\"Prices\"/>");
    startAndLogin(data.path());

    goxVersionDetail v100 = versions->getVersionDetail(L"V-100");
    EXPECT_EQ(v100.toString(),
              L"goxVersionDetail(V-100, 1, Main);\n"
              L"  goxVersionDetail::Mapping(Background, Background, V-100, 1, Main)\n"
              L"  goxVersionDetail::Mapping(Prices, Prices, V-110, 1, Main)\n"
              L"  goxVersionDetail::Mapping(Products, Products EN, V-100, 1, Main)\n");
    EXPECT_EQ(dumped(v100),
              "goxVersionDetail(V-100, 1)\n"
              "goxVersionDetail::Mapping(Background, Background, V-100, 1)\n"
              "goxVersionDetail::Mapping(Prices, Prices, V-110, 1)\n"
              "goxVersionDetail::Mapping(Products, Products EN, V-100, 1)\n");
    goxVersionDetail v200 = versions->getVersionDetail(L"V-200");
    // V-200 itself lies in the workspace Autumn2026, so Main shows that a mapping carries the
    // workspace of its owner and not that of the version holding it.
    EXPECT_EQ(v200.layerMappings.at(L"Prices").ownerWorkspaceID.getID(), L"Main");
    EXPECT_EQ(v200.layerMappings.at(L"Background").documentLayer, L"Hintergrund");

    goxVersionDetail v110 = versions->getVersionDetail(L"V-110");
    ASSERT_EQ(v110.layerMappings.size(), 1u);
    // Iterating a detail walks its mappings, so begin() is the first by template layer. The size
    // check above ensures that there is one to read.
    EXPECT_EQ(v110.begin()->second.documentLayer, L"Prices");

    // A version without mappings is empty whatever its ID; an unknown one is the empty detail.
    goxVersionDetail v300 = versions->getVersionDetail(L"V-300");
    EXPECT_EQ(v300.versionID, L"V-300");
    EXPECT_TRUE(v300.empty());
    goxVersionDetail unknown = versions->getVersionDetail(L"V-999");
    EXPECT_TRUE(unknown.versionID.empty());
    EXPECT_TRUE(unknown.empty());
}

// Runs the conversion without a server. Of the two mappings for Text the later one replaces the
// earlier, and the null entry between them is skipped, so one mapping remains and it leads to Text
// B.
TEST(goxVersionInterfaceAdaptor, ConvertSkipsNullMappingsAndCachesUnderTheRepliedID) {
    // The reply's list holds pointers to these two locals, so they have to live until the
    // conversion is done.
    version__LayerMapping first, second;
    first.templateLayer = "Text";
    first.documentLayer = "Text A";
    second.templateLayer = "Text";
    second.documentLayer = "Text B";
    second.ownerVersionID = "V-9";
    version__VersionDetail reply;
    // The two bytes are the UTF-8 form of U+00E9, so the conversion must yield one wide character
    // and not two.
    reply.versionID = "V-\xc3\xa9";
    reply.contextID = "2";
    reply.mappingList = {&first, nullptr, &second};
    goxVersionDetail detail = goxVersionInterfaceAdaptor::convert(&reply);
    ASSERT_EQ(detail.layerMappings.size(), 1u);
    EXPECT_EQ(detail.layerMappings.at(L"Text").documentLayer, L"Text B");
    EXPECT_EQ(detail.versionID, L"V-\u00e9");

    // A copy is whole and independent.
    goxVersionDetail copy = detail;
    copy.layerMappings.at(L"Text").documentLayer = L"changed";
    EXPECT_EQ(detail.layerMappings.at(L"Text").documentLayer, L"Text B");

    // Each detail is stored under its own version ID, so the default detail lands under the empty
    // key.
    goxVersionInterfaceAdaptor::setCache(goxVersionDetailList{detail, goxVersionDetail()});
    EXPECT_EQ(goxVersionInterfaceAdaptor::fCache.count(L"V-\u00e9"), 1u);
    EXPECT_EQ(goxVersionInterfaceAdaptor::fCache.count(L""), 1u);
}

} // namespace goxVersionInterfaceTest
