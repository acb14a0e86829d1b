// The reference type service against the sample server: one list per kind and context, cached
// for the context asked for last, and never another context's list after a failure.
#include <gtest/gtest.h>

#include "goxReferenceTypeInterface.h"
#include "kovaWSH.h"
#include "support/SampleLogin.h"

namespace goxReferenceTypeInterfaceTest {

namespace {

// Each entry becomes "id=name" in list order, so one vector comparison checks ids, names and order
// together: id ref.gallery with name Gallery gives "ref.gallery=Gallery".
std::vector<std::wstring> namesOf(const std::vector<goxAttributeDetail>& list) {
    std::vector<std::wstring> names;
    for (const goxAttributeDetail& d : list)
        names.push_back(d.getID().getID() + L"=" + d.getName());
    return names;
}

class ReferenceTypes : public kovatest::SampleLoginTest {
protected:
    // The pointer is fetched while the fixture is constructed, before a test calls
    // startAndLogin().
    goxReferenceTypeInterface* refTypes = goxReferenceTypeInterface::it();
    const goxContextID english{L"1"}, german{L"2"};
};

}  // namespace

TEST_F(ReferenceTypes, OneRequestPerKindAndContext) {
    startAndLogin();
    // The result is read only before the asset list is asked for with another context, because
    // that call replaces the list.
    const auto& assets = refTypes->getAssetReferenceTypeList(english);
    EXPECT_EQ(namesOf(assets), (std::vector<std::wstring>{L"ref.mainImage=Main image", L"ref.gallery=Gallery",
                                                          L"ref.datasheet=Data sheet"}));
    for (const goxAttributeDetail& d : assets) {
        EXPECT_EQ(d.status, L"");
        EXPECT_TRUE(d.getID().isSimpleAttribID());
    }
    // The same kind and context again must be answered from the cache, so the call count stays at
    // 1.
    refTypes->getAssetReferenceTypeList(english);
    EXPECT_EQ(calls("getAssetReferenceTypeDetailList"), 1);

    // The kinds cache on their own.
    EXPECT_EQ(namesOf(refTypes->getProductReferenceTypeList(english)),
              (std::vector<std::wstring>{L"ref.accessory=Accessories", L"ref.sparePart=Spare parts"}));
    EXPECT_EQ(namesOf(refTypes->getClassificationReferenceTypeList(german)),
              (std::vector<std::wstring>{L"ref.category=Kategorie"}));
    EXPECT_EQ(namesOf(refTypes->getEntityReferenceTypeList(german)),
              (std::vector<std::wstring>{L"ref.supplier=Lieferant", L"ref.manufacturer=Hersteller"}));
    EXPECT_EQ(calls("getProductReferenceTypeDetailList"), 1);
    EXPECT_EQ(calls("getClassificationReferenceTypeDetailList"), 1);
    EXPECT_EQ(calls("getEntityReferenceTypeDetailList"), 1);

    // Another context replaces the list; going back fetches again.
    EXPECT_EQ(namesOf(refTypes->getAssetReferenceTypeList(german)),
              (std::vector<std::wstring>{L"ref.mainImage=Hauptbild", L"ref.gallery=Galerie"}));
    // English, German and English again make three requests, since one list is held per kind
    // rather than one per context.
    refTypes->getAssetReferenceTypeList(english);
    EXPECT_EQ(calls("getAssetReferenceTypeDetailList"), 3);

    // The connection's cache clearing fetches the same context again; another subject's does not.
    Subject other;
    // An update from a subject that is not the connection must leave the list alone, so the count
    // stays at 3 until clearCache() raises it to 4.
    refTypes->update(&other);
    refTypes->getAssetReferenceTypeList(english);
    EXPECT_EQ(calls("getAssetReferenceTypeDetailList"), 3);
    goxDBInterface::it()->clearCache();
    EXPECT_EQ(refTypes->getAssetReferenceTypeList(english).size(), 3u);
    EXPECT_EQ(calls("getAssetReferenceTypeDetailList"), 4);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(ReferenceTypes, AFailedFetchGivesTheNewContextAnEmptyListAndIsNotRepeated) {
    startAndLogin();
    // Each kind of broken reply starts from a cleared cache and no alerts, so the English list is
    // really fetched and the single alert belongs to this round.
    for (const char* kind : {"fault", "malformed", "truncated"}) {
        SCOPED_TRACE(kind);
        goxDBInterface::it()->clearCache();
        host::Session::current().clearAlerts();
        // The English list is filled first so that a leftover would show up: it has three entries
        // where the German answer must have none.
        ASSERT_EQ(refTypes->getAssetReferenceTypeList(english).size(), 3u);
        // The fault hits one call only. A repeated request would succeed and return German
        // entries, which the second empty check would catch.
        ASSERT_TRUE(server->injectFault("getAssetReferenceTypeDetailList", std::string("kind=") + kind + "&times=1"));
        EXPECT_TRUE(refTypes->getAssetReferenceTypeList(german).empty());
        EXPECT_EQ(alertCount(), 1u);
        // Recorded before the call: the same context is not asked for again.
        int sent = calls("getAssetReferenceTypeDetailList");
        EXPECT_TRUE(refTypes->getAssetReferenceTypeList(german).empty());
        EXPECT_EQ(calls("getAssetReferenceTypeDetailList"), sent);
    }
    // Alerts are cleared in each round, so this looks at the last kind, "truncated". Searching
    // backwards from position 0 makes it a prefix test.
    EXPECT_EQ(alertText().rfind("SOAP FAULT: ", 0), 0u) << alertText();

    // Logged out: nothing sent, and not the previous context's list either.
    goxDBInterface::it()->clearCache();
    ASSERT_EQ(refTypes->getProductReferenceTypeList(english).size(), 2u);
    goxDBInterface::it()->clearUserDetailForTesting();
    // The reset also zeroes the call counts; without it the English fetch above would still be
    // counted below.
    server->reset();
    EXPECT_TRUE(refTypes->getProductReferenceTypeList(german).empty());
    EXPECT_EQ(calls("getProductReferenceTypeDetailList"), 0);
}

TEST(ReferenceInterface, ConvertKeepsOnlyTheIDAndName) {
    // The reply carries UTF-8 and the detail holds wide text, so the bytes C3 A9 must arrive as
    // the one character U+00E9. A null reply gives a detail with an empty name.
    refType__ReferenceTypeDetail reply;
    reply.id = "ref.\xc3\xa9";
    reply.name = "Bild \xc3\xa9";
    goxAttributeDetail detail = ReferenceInterface::convert(&reply);
    EXPECT_EQ(detail.status, L"");
    EXPECT_EQ(detail.getID(), goxAttribID(L"ref.\u00e9", 0, goxTransformation::ID()));
    EXPECT_EQ(detail.getName(), L"Bild \u00e9");
    EXPECT_EQ(ReferenceInterface::convert(nullptr).getName(), L"");
}

} // namespace goxReferenceTypeInterfaceTest
