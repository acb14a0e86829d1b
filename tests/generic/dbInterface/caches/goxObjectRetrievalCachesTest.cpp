// The object data caches of the retrieval service: keys, the duplicate rules, placeholders,
// prefetching over the sample server (runs, matching, failed runs) and the lookups.
#include <gtest/gtest.h>

#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxObjectDetailAdaptor.h"
#include "goxObjectRetrievalInterface.h"
#include "host/Session.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace goxObjectRetrievalCachesTest {

using Key = goxObjectRetrievalInterface::AttrAssetKey;

namespace {

// Price number 0 and the default transformation are fixed here, so attributes made by this helper
// differ in their ID alone. Tests that need another price number or transformation build the
// attribute by hand.
goxAttribID attr(const std::wstring& id) { return goxAttribID(id, 0, goxTransformation::ID()); }

goxAttributeValue value(const goxAttribID& a, std::vector<std::wstring> texts) {
    goxAttributeValue v;
    v.attribute = a;
    v.values = std::move(texts);
    return v;
}

// Context 1, workspace Main and object class Product are fixed, so this key finds only entries
// stored for exactly those. An empty version or plan is a part of the key like any other: an entry
// stored with version V1 is not found by a key without one.
Key key(const std::wstring& object, const goxAttribID& a = goxAttribID(), const std::wstring& version = L"",
        const std::wstring& plan = L"") {
    return Key(goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(object, L"Product"), a, version, plan);
}

// Reaches the process-wide log's dynamic settings.
struct LogSettings : goxLog {
    // Naming the member through the derived struct is what permits the access, while the resulting
    // member pointer still belongs to goxLog and can be applied to a plain goxLog without a cast.
    // The map is returned by reference, so an entry set through it stays for later tests until it
    // is erased.
    static std::map<std::string, std::string>& of(goxLog* log) { return log->*(&LogSettings::dynamicSettings); }
};

size_t alertCount() { return host::Session::current().alerts().size(); }

// The service comes from it() and is not owned by the fixture, so whatever one test caches would
// still be there in the next. SetUp therefore empties the caches and the session's alerts. Tests
// with several cases also call it by hand between cases, so it must stay repeatable.
class Caches : public ::testing::Test {
protected:
    void SetUp() override {
        // The argument false drops the user types of prefetched objects too; with true they would
        // survive the clearing, as UserTypesOfPrefetchedObjects shows.
        service->clearPrefetchCache(false);
        host::Session::current().clearAlerts();
    }
    // Null means that there is no entry, while a pointer to an empty value means that a
    // placeholder was stored; many checks rest on that difference. The pointer leads into the
    // cache itself, so it must not be used after the entry has been cleared.
    const goxAttributeValue* cached(const Key& k) {
        auto it = service->getAttributeValueCache().find(k);
        return it == service->getAttributeValueCache().end() ? nullptr : &it->second;
    }
    // Members are initialised in the order of their declaration, so the temporary home exists
    // before it() is called for the service. Keep this order.
    TempHome home;
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
};

}  // namespace

TEST_F(Caches, KeyOrderAndText) {
    // The parts are chosen to pull in opposite directions: a has the smaller context but the
    // larger workspace and object ID. Only a comparison that looks at the context first puts a
    // before b.
    Key a(goxContextID(L"1"), goxWorkspaceID(L"Z"), goxKOVAObjectRef(L"P1", L"Product"), goxAttribID(), L"", L"");
    Key b(goxContextID(L"2"), goxWorkspaceID(L"A"), goxKOVAObjectRef(L"P0", L"Product"), goxAttribID(), L"", L"");
    EXPECT_LT(a.compare(b), 0);  // the context decides before the workspace
    EXPECT_GT(b.compare(a), 0);
    Key shorter = a, longer = a;
    longer.plan = L"xx";
    shorter.plan = L"x";
    // The keys are equal up to the plan, so the plan decides: "x" is a prefix of "xx" and comes
    // first. The result is checked to be exactly -1, not just negative.
    EXPECT_EQ(shorter.compare(longer), -1);
    // Each part is followed by a semicolon except the last, so the empty version and the empty
    // plan show up as the two semicolons at the end.
    EXPECT_EQ(a.toString(), L"1;Z;P1;Product;" + goxAttribID().toString() + L";;");
}

// The caches are hashed: a key built apart finds its entry, and keys that differ in any part,
// including those the hash leaves out (price number, transformation), stay apart.
TEST_F(Caches, KeysFindTheirEntryAndStayApart) {
    const goxAttribID plain = attr(L"A");
    const goxAttribID priced(L"A", 2, goxTransformation::ID());
    const goxAttribID transformed(L"A", 0, goxTransformation::ID(L"T1"));
    const std::vector<Key> keys = {
        key(L"P1", plain),        key(L"P1", priced),
        key(L"P1", transformed),  key(L"P2", plain),
        key(L"P1", plain, L"V1"), key(L"P1", plain, L"", L"Plan1"),
        Key(goxContextID(L"2"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(L"P1", L"Product"), plain, L"", L""),
        Key(goxContextID(L"1"), goxWorkspaceID(L"Other"), goxKOVAObjectRef(L"P1", L"Product"), plain, L"", L""),
        Key(goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(L"P1", L"Asset"), plain, L"", L""),
    };
    // Each value is the index of its key as text. If two keys were taken for one, the size check
    // below or the number read back would show it.
    for (size_t i = 0; i < keys.size(); ++i)
        service->addToAttrCache(keys[i], value(keys[i].attribute, {std::to_wstring(i)}));
    ASSERT_EQ(service->getAttributeValueCache().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        // The key is put together again from its parts, so a hit proves that equality and hash
        // depend on the contents and not on the particular key object.
        const Key again(keys[i].context, keys[i].workspace, keys[i].object, keys[i].attribute, keys[i].version,
                        keys[i].plan);
        const goxAttributeValue* hit = cached(again);
        ASSERT_NE(hit, nullptr) << i;
        EXPECT_EQ(hit->values, std::vector<std::wstring>{std::to_wstring(i)}) << i;
        // The cache can also be searched with the key's view. Comparing the addresses shows that
        // both ways reach the same stored element, not just an equal value.
        const auto found = service->getAttributeValueCache().find(again.view());
        ASSERT_NE(found, service->getAttributeValueCache().end()) << i;
        EXPECT_EQ(&found->second, hit) << i;
    }
}

TEST_F(Caches, DuplicateRules) {
    // All three kinds of attribute share the ID attr.name. Only the source reference or the
    // attribute reference with its target differs, and that decides which duplicate rule applies.
    goxAttribID sourced = attr(L"attr.name");
    sourced.setSourceRef(goxAttribID::SourceRefID(L"ref.accessory"), L"");
    goxAttribID referenced = attr(L"attr.name");
    referenced.setAttributeRefWithTarget(goxAttribID::AttributeRefID(L"ref.accessory", goxKOVAObjectRef(L"P2", L"Product")));
    struct Case {
        // The attribute serves both as part of the key and as the attribute of the stored values.
        // first and second are stored in that order under the same key, expected is what the cache
        // must hold afterwards, and alerts counts what was reported on the way.
        goxAttribID attribute;
        std::vector<std::wstring> first, second, expected;
        size_t alerts;
    } cases[] = {
        {attr(L"attr.name"), {L"X"}, {L"Y"}, {L"X"}, 1},
        {sourced, {L"X"}, {L"Y"}, {L"X"}, 0},
        {referenced, {L"X"}, {L"Y"}, {L"X", L"Y"}, 0},
        {attr(L"attr.name"), {L"X"}, {}, {L"X"}, 0},
        {attr(L"attr.name"), {}, {L"X"}, {L"X"}, 0},
        {attr(L"attr.name"), {L"X"}, {L"X"}, {L"X"}, 0},
    };
    // A plain attribute keeps its first value and reports the conflict, a sourced one keeps the
    // first silently, and one with an attribute reference collects both. An empty value neither
    // replaces a real one nor blocks a later one, and storing the same value again is no conflict.
    for (const Case& c : cases) {
        // Several cases use the same key, so without clearing here a case would meet the values
        // and alerts of the one before it.
        SetUp();
        Key k = key(L"P1", c.attribute);
        service->addToAttrCache(k, value(c.attribute, c.first));
        service->addToAttrCache(k, value(c.attribute, c.second));
        ASSERT_TRUE(cached(k));
        EXPECT_EQ(cached(k)->values, c.expected) << k.toString();
        EXPECT_EQ(alertCount(), c.alerts) << k.toString();
    }
}

TEST_F(Caches, PlaceholdersForAskedPiecesAndBadDetailReportedOnce) {
    goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(L"P1", L"Product"),
                                   goxContextID(), L"", L"");
    goxObjectDetailSelector* s = request.setGetObjectDetails();
    s->attributes = {attr(L"A"), attr(L"B")};
    s->tables = {attr(L"T")};
    s->assetSelectors.insert(goxAssetSelector{attr(L"ref.image"), {}, L""});
    s->attributeGroups.insert(goxAttribGroupSelector{L"G", {}});
    goxObjectDetail reply;
    reply.object = request.object;
    reply.context = request.context;
    reply.workspace = request.workspace;
    reply.name = L"One";
    reply.userTypeID = L"Camera";
    // The request asks for two attributes, a table, an asset type and a group, but the reply
    // brings only A. Entries found for the other pieces must therefore have been made from the
    // request.
    reply.attributeValues.push_back(value(attr(L"A"), {L"a"}));

    for (bool bad : {false, true}) {
        SetUp();
        // Only the status changes between the two rounds. The bad reply still carries the value
        // "a", the name and the user type, so the checks below show that these are dropped because
        // of the status and not because they are absent.
        reply.status = bad ? L"NOT FOUND" : L"OK";
        service->addToCache(reply, request);
        // One alert stands for the whole bad detail, although five pieces were asked for.
        EXPECT_EQ(alertCount(), bad ? 1u : 0u);
        ASSERT_TRUE(cached(key(L"P1", attr(L"A"))));
        // With a bad status A gets the same kind of placeholder as a piece without an answer: an
        // entry exists, but its list of values is empty.
        EXPECT_EQ(cached(key(L"P1", attr(L"A")))->values,
                  bad ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"a"});
        ASSERT_TRUE(cached(key(L"P1", attr(L"B"))));
        EXPECT_TRUE(cached(key(L"P1", attr(L"B")))->empty());
        EXPECT_EQ(service->getTableCache().count(key(L"P1", attr(L"T"))), 1u);
        ASSERT_EQ(service->getAssetCache().count(key(L"P1", attr(L"ref.image"))), 1u);
        EXPECT_TRUE(service->getAssetCache().at(key(L"P1", attr(L"ref.image"))).empty());
        // Attribute groups are the exception: the asked group G gets no placeholder, whether the
        // reply is good or bad.
        EXPECT_TRUE(service->getAttributeGroupCache().empty());
        // The object name is cached although the request did not ask for it. After a bad reply it
        // holds one empty text, unlike the attribute placeholders, which hold no value at all.
        ASSERT_TRUE(cached(key(L"P1", goxAttribID::Factory::createObjectName())));
        EXPECT_EQ(cached(key(L"P1", goxAttribID::Factory::createObjectName()))->values,
                  std::vector<std::wstring>{bad ? L"" : L"One"});
        // After a bad reply the user type is an empty text. That differs from an object without an
        // entry, for which the class name, such as Product, is returned.
        EXPECT_EQ(service->getPrefetchedObjectUserType(request.object), bad ? L"" : L"Camera");
    }
}

TEST_F(Caches, ReferencedObjectsFirstUnderSourceEachUnderAttributeReference) {
    goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(L"P1", L"Product"),
                                   goxContextID(), L"", L"");
    const goxAttribID::SourceRefID source(L"ref.accessory");
    // This asks for the names of the objects referenced through ref.accessory, not for the name of
    // P1 itself.
    request.getSelector(source)->attributes.insert(attr(L"attr.name"));
    goxObjectDetail reply;
    reply.object = request.object;
    reply.context = request.context;
    reply.workspace = request.workspace;
    for (const wchar_t* id : {L"P2", L"P3"}) {
        goxObjectDetail ref;
        ref.object = goxKOVAObjectRef(id, L"Product");
        ref.context = request.context;
        ref.workspace = request.workspace;
        ref.attributeValues.push_back(value(attr(L"attr.name"), {std::wstring(L"name ") + id}));
        // The order of the children matters: P2 is added first, so its name is the one kept under
        // the source key.
        reply.children[source].push_back(ref);
    }
    service->addToCache(reply, request);
    // Both names meet under the same source key, and by the duplicate rule for sourced attributes
    // the second is dropped without an alert.
    EXPECT_EQ(alertCount(), 0u);

    goxAttribID sourced = attr(L"attr.name");
    sourced.setSourceRef(source, L"");
    ASSERT_TRUE(cached(key(L"P1", sourced)));
    EXPECT_EQ(cached(key(L"P1", sourced))->values, std::vector<std::wstring>{L"name P2"});
    for (const wchar_t* id : {L"P2", L"P3"}) {
        goxAttribID viaRef = attr(L"attr.name");
        viaRef.setAttributeRefWithTarget(goxAttribID::AttributeRefID(L"ref.accessory", goxKOVAObjectRef(id, L"Product")));
        ASSERT_TRUE(cached(key(L"P1", viaRef))) << id;
        EXPECT_EQ(cached(key(L"P1", viaRef))->values, std::vector<std::wstring>{std::wstring(L"name ") + id});
        // Each referenced object is also cached under its own key.
        ASSERT_TRUE(cached(key(id, attr(L"attr.name"))));
    }

    // A value computed from the reference cache, fed back as the next call's argument.
    const goxAttributeValue& combined = service->getAttributeValue(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                                   request.object, sourced, L"", L"");
    // The cache entry under this key holds only "name P2", yet the lookup returns both names,
    // because it gathers the values kept for the single referenced objects.
    EXPECT_EQ(combined.values, (std::vector<std::wstring>{L"name P2", L"name P3"}));
    // The argument is a member of the result that the previous call returned by reference. The
    // lookup must still have a usable attribute while it prepares its new result, so this guards
    // against overwriting the argument too early.
    const goxAttributeValue& again = service->getAttributeValue(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                                request.object, combined.attribute, L"", L"");
    EXPECT_EQ(again.values, (std::vector<std::wstring>{L"name P2", L"name P3"}));
}

TEST_F(Caches, AssetListsDistinctAndTemporaryAssetsRemoveOnlyTheirOwn) {
    goxAssetDetail image;
    image.referenceType = attr(L"ref.image");
    image.name = L"a.jpg";
    Key k = key(L"P1", attr(L"ref.image"));
    // The return value tells whether the asset was added: true for a new one, false when an equal
    // one is already in the list.
    EXPECT_TRUE(service->addToAssetCache(k, image));
    EXPECT_FALSE(service->addToAssetCache(k, image));
    goxAssetDetail other = image;
    other.name = L"b.jpg";
    // This asset has no reference type, so it is filed under the key of the general asset
    // attribute made by createAsset with an empty argument.
    goxAssetDetail bare;
    bare.name = L"c.jpg";
    {
        goxObjectRetrievalInterface::TempCachedAssets temp(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                           goxKOVAObjectRef(L"P1", L"Product"), {image, other, bare});
        // The image was cached before, so only b.jpg is new here: 1 + 1 = 2 entries, not 3.
        EXPECT_EQ(service->getAssetCache().at(k).size(), 2u);
        EXPECT_EQ(service->getAssetCache().at(key(L"P1", goxAttribID::Factory::createAsset({}))).size(), 1u);
    }
    // When temp goes out of scope it removes b.jpg but leaves a.jpg, which was in the list before
    // temp was made.
    EXPECT_EQ(service->getAssetCache().at(k).size(), 1u);
    // The list itself stays behind, only empty. With the key gone, at() would throw instead of
    // returning a list.
    EXPECT_TRUE(service->getAssetCache().at(key(L"P1", goxAttribID::Factory::createAsset({}))).empty());
}

TEST_F(Caches, PlanRulesOfLeftoverRepliesAndGroups) {
    // A reply that answered no request and carries a page plan: its values are keyed with its
    // object ID as plan, its pseudo values with the plan passed in.
    goxObjectDetail leftover;
    leftover.object = goxKOVAObjectRef(L"P1", L"Product");
    leftover.context = goxContextID(L"1");
    leftover.workspace = goxWorkspaceID(L"Main");
    leftover.versionObjectID = L"V1";
    leftover.name = L"One";
    leftover.userTypeID = L"Camera";
    // A single default cell is enough for the detail to count as one with a page plan.
    leftover.pagePlan.cells.emplace_back();
    leftover.attributeValues.push_back(value(attr(L"A"), {L"a"}));
    service->addObjectDetailToCache(leftover, L"");
    ASSERT_TRUE(cached(key(L"P1", attr(L"A"), L"V1", L"P1")));
    EXPECT_EQ(cached(key(L"P1", attr(L"A"), L"V1", L"P1"))->values, std::vector<std::wstring>{L"a"});
    // The value must sit under the plan P1 alone. A second entry without a plan would answer
    // lookups that have nothing to do with the page plan.
    EXPECT_FALSE(cached(key(L"P1", attr(L"A"), L"V1", L"")));
    ASSERT_TRUE(cached(key(L"P1", goxAttribID::Factory::createObjectName(), L"V1", L"")));
    EXPECT_FALSE(cached(key(L"P1", goxAttribID::Factory::createObjectName(), L"V1", L"P1")));
    EXPECT_EQ(service->getPrefetchedObjectUserType(leftover.object), L"Camera");

    // Groups stored for two plans share one entry.
    goxAttributeGroupValue group;
    group.group = attr(L"G");
    group.values.push_back(value(attr(L"m"), {L"1"}));
    service->addToAttrGroupCache(key(L"P2", attr(L"G"), L"V1", L"PL1"), group);
    service->addToAttrGroupCache(key(L"P2", attr(L"G"), L"V1", L"PL2"), group);
    ASSERT_EQ(service->getAttributeGroupCache().size(), 1u);
    // The plans PL1 and PL2 were both replaced by NO_PLAN when the group was stored, which is why
    // the second call met the entry of the first. The two groups are equal, so no alert follows.
    EXPECT_EQ(service->getAttributeGroupCache().begin()->first.plan, NO_PLAN);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(Caches, UserTypesOfPrefetchedObjects) {
    const goxKOVAObjectRef p1(L"P1", L"Product");
    goxObjectDetail detail;
    detail.object = p1;
    detail.userTypeID = L"Camera";
    detail.status = L"NOT FOUND";
    service->addPrefetchedObjectUserType(detail);
    EXPECT_FALSE(service->isPrefetchedObjectUserType(p1));
    // Without a stored user type the lookup falls back to the class of the object reference, here
    // Product.
    EXPECT_EQ(service->getPrefetchedObjectUserType(p1), L"Product");
    detail.status = L"OK";
    service->addPrefetchedObjectUserType(detail);
    EXPECT_TRUE(service->isPrefetchedObjectUserType(p1));
    EXPECT_EQ(service->getPrefetchedObjectUserType(p1), L"Camera");
    detail.userTypeID = L"Lens";
    service->addPrefetchedObjectUserType(detail);  // overwrites
    EXPECT_EQ(service->getPrefetchedObjectUserType(p1), L"Lens");
    // Clearing with true leaves the user types in place; only false removes them, after which the
    // class name is the answer again.
    service->clearPrefetchCache(true);
    EXPECT_EQ(service->getPrefetchedObjectUserType(p1), L"Lens");
    service->clearPrefetchCache(false);
    EXPECT_EQ(service->getPrefetchedObjectUserType(p1), L"Product");
}

// ---- over the sample server

namespace {

// Each test gets its own sample server, held as a member, and logs in to it before it starts. Call
// counts are the main evidence here: they tell an answer from the cache from one fetched anew.
class Prefetch : public Caches {
protected:
    void SetUp() override {
        // The caches and alerts are cleared first. Tests that call SetUp by hand therefore get
        // clean caches, a new login and call counts starting at zero. An ASSERT that fails in here
        // leaves only SetUp, not a test that called it by hand.
        Caches::SetUp();
        ASSERT_TRUE(server.running());
        ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server.httpServer()), L"demo",
                                                       goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4),
                                                       L"", 0, L"", ""));
        // The reset comes after the login, so the counts cover only what the test itself does.
        server.reset();
    }
    // The login is held by the interface behind it() and would outlast the fixture and its server,
    // so it is dropped after each test.
    void TearDown() override { goxDBInterface::it()->clearUserDetailForTesting(); }

    // The two attributes are a pair on purpose: attr.name has a value on the server, while
    // attr.nothere has none and leaves a placeholder. A cached attr.nothere is thus the sign that
    // a request was dealt with. assetForm and assetSelector serve to make requests differ, so that
    // they may not share a run.
    goxObjectDetailRequest request(const std::wstring& id, int assetForm = 4, bool assetSelector = false,
                                   const std::wstring& version = L"") {
        goxObjectDetailRequest r(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(id, L"Product"),
                                 goxContextID(), version, L"");
        goxObjectDetailSelector* s = r.setGetObjectDetails();
        s->attributes = {attr(L"attr.name"), attr(L"attr.nothere")};
        s->assetForm = assetForm;
        if (assetSelector)
            s->assetSelectors.insert(goxAssetSelector{attr(L"ref.mainImage"), {}, L""});
        return r;
    }
    // Counts prefetch runs and single lookups alike, since both go out as getObjectList.
    int calls() const { return server.count("op getObjectList"); }
    const goxAttributeValue& lookup(const std::wstring& id, const wchar_t* attribute) {
        return service->getAttributeValue(goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(id, L"Product"),
                                          attr(attribute), L"", L"");
    }

    kovatest::SampleServerProcess server;
};

}  // namespace

TEST_F(Prefetch, RunsAndLookupsWithoutRequests) {
    // The three requests differ only in the object ID, so they travel in one call.
    EXPECT_TRUE(service->prefetchData({request(L"P100"), request(L"P101"), request(L"P103")}, true));
    EXPECT_EQ(calls(), 1);
    // Asked pieces, placeholders included, cost nothing; an unasked one costs a call each time.
    EXPECT_EQ(lookup(L"P100", L"attr.name").values, std::vector<std::wstring>{L"X100 Camera"});
    EXPECT_TRUE(lookup(L"P101", L"attr.nothere").empty());
    EXPECT_EQ(calls(), 1);
    EXPECT_FALSE(lookup(L"P100", L"attr.description").empty());
    lookup(L"P100", L"attr.description");
    // One call for the prefetch and one for each of the two lookups of attr.description make 3: a
    // value fetched by a plain lookup is not added to the cache.
    EXPECT_EQ(calls(), 3);

    server.reset();
    EXPECT_TRUE(service->prefetchData({request(L"P100"), request(L"P101", 3, true), request(L"P103"), request(L"P104")},
                                      true));
    // P101 differs from the others in asset form and asset selector and cannot share a call with
    // all of them. The four requests still need only two calls.
    EXPECT_EQ(calls(), 2);
    // Asset objects end a run with asset form 3, not with 4.
    server.reset();
    goxObjectDetailRequest asset = request(L"A1", 3);
    asset.object = goxKOVAObjectRef(L"A1", L"Asset");
    goxObjectDetailRequest asset4 = asset;
    asset4.setGetObjectDetails()->assetForm = 4;
    service->prefetchData({asset, request(L"P100"), asset4, request(L"P101")}, true);
    // The asset with form 3 closes the first run. P100, the asset with form 4 and P101 then go
    // together in the second.
    EXPECT_EQ(calls(), 2);
}

TEST_F(Prefetch, MatchingInReplyOrderWithVersions) {
    // The texts are put into the XML as they are, without escaping, so pass only plain text
    // without markup characters.
    auto detail = [](const std::string& id, const std::string& status, const std::string& name,
                     const std::string& version) {
        return "<value objectType=\"Product\"><status>" + status + "</status><contextID>1</contextID><name>" + name +
               "</name><objectID>" + id + "</objectID><workspaceID>Main</workspaceID><versionObjectID>" + version +
               "</versionObjectID></value>";
    };
    auto reply = [](const std::string& details) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
               "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
               "<ns1:getObjectListResponse xmlns:ns1=\"urn:ObjectRetrievalWS\"><getObjectListReturn>" +
               details + "</getObjectListReturn></ns1:getObjectListResponse></soapenv:Body></soapenv:Envelope>";
    };
    auto name = [&](const std::wstring& id, const std::wstring& version) {
        auto k = key(id, goxAttribID::Factory::createObjectName(), version);
        return cached(k) ? cached(k)->getValueString(L",") : std::wstring(L"<none>");
    };
    // A versioned request takes the detail of its version; the others take the details in reply
    // order; one request too many gets an empty placeholder.
    ASSERT_TRUE(server.cannedReply("getObjectList", reply(detail("P100", "OK", "one", "V1") +
                                                          detail("P100", "OK", "two", "V2"))));
    EXPECT_TRUE(service->prefetchData({request(L"P100", 4, false, L"V2"), request(L"P100"), request(L"P100", 4, false, L"V3")},
                                      true));
    EXPECT_EQ(name(L"P100", L"V2"), L"two");
    // The detail "one" carries the version V1, but it is cached under the empty version: the key
    // follows the request that took the detail, not the reply.
    EXPECT_EQ(name(L"P100", L""), L"one");
    EXPECT_EQ(name(L"P100", L"V3"), L"");
    // A bad detail for an object not asked for: the unmatched requests get nothing.
    SetUp();
    ASSERT_TRUE(server.cannedReply("getObjectList", reply(detail("P100", "OK", "one", "") +
                                                          detail("P999", "NOT FOUND", "", ""))));
    EXPECT_TRUE(service->prefetchData({request(L"P100"), request(L"P101")}, true));
    EXPECT_EQ(name(L"P100", L""), L"one");
    // P999 belongs to neither request, so the bad detail might stand for P101. P101 therefore
    // stays without even a placeholder, and a later lookup will ask the server.
    EXPECT_EQ(name(L"P101", L""), L"<none>");
    EXPECT_EQ(cached(key(L"P101", attr(L"attr.nothere"))), nullptr);

    // A bad detail counts against the unmatched requests only when a request had to pass it: taken
    // at once by its own request it does not, passed first by another request it does.
    struct Case {
        std::vector<std::wstring> asked;
        // Tells whether P102, which the reply does not mention at all, ends up with a placeholder.
        bool placeholder;
    } cases[] = {{{L"P101", L"P100", L"P102"}, true}, {{L"P100", L"P101", L"P102"}, false}};
    // In the first case P101 takes the bad detail at once and P100 the next one, so P102 is simply
    // unanswered and gets its placeholder. In the second case P100 must pass the bad detail to
    // reach its own, which makes it count, and P102 gets nothing.
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(server.cannedReply("getObjectList", reply(detail("P101", "NOT FOUND", "", "") +
                                                              detail("P100", "OK", "one", ""))));
        std::vector<goxObjectDetailRequest> requests;
        for (const std::wstring& id : c.asked)
            requests.push_back(request(id));
        EXPECT_TRUE(service->prefetchData(requests, true));
        EXPECT_EQ(name(L"P100", L""), L"one");
        EXPECT_EQ(cached(key(L"P102", attr(L"attr.nothere"))) != nullptr, c.placeholder) << c.asked[0];
    }
}

TEST_F(Prefetch, DisabledOrEmptyStillClears) {
    service->addToAttrCache(key(L"P1", attr(L"A")), value(attr(L"A"), {L"a"}));
    EXPECT_TRUE(service->prefetchData({}, true));
    // An empty list of requests still clears the caches, and does so without a call to the server.
    EXPECT_TRUE(service->getAttributeValueCache().empty());
    EXPECT_EQ(calls(), 0);
    // The setter returns the previous setting, so true here confirms the default, and the false
    // expected below confirms this change.
    EXPECT_TRUE(service->setClearCacheOnPrefetch(false));
    service->addToAttrCache(key(L"P1", attr(L"A")), value(attr(L"A"), {L"a"}));
    EXPECT_TRUE(service->prefetchData({}, true));
    EXPECT_EQ(service->getAttributeValueCache().size(), 1u);
    // The setting belongs to the service and would carry over into later tests, so it is switched
    // back here.
    EXPECT_FALSE(service->setClearCacheOnPrefetch(true));
    // Any non-empty "disablePrefetch" stops the fetch, not the clearing.
    LogSettings::of(goxLog::it())["disablePrefetch"] = "0";
    // A disabled prefetch counts as success, although nothing was fetched.
    EXPECT_TRUE(service->prefetchData({request(L"P100")}, true));
    // The log's settings outlive this test, so the entry must be removed or later tests would
    // prefetch nothing.
    LogSettings::of(goxLog::it()).erase("disablePrefetch");
    EXPECT_TRUE(service->getAttributeValueCache().empty());
    EXPECT_EQ(calls(), 0);
}

TEST_F(Prefetch, FailedRunCachesNothingAndSaysSo) {
    // The first fault is an error answer from the server, the second a dropped connection. Both
    // strike once, so the call after it succeeds.
    for (const char* fault : {"kind=fault&string=busy&times=1", "kind=drop&times=1"}) {
        SetUp();
        ASSERT_TRUE(server.injectFault("getObjectList", fault));
        EXPECT_FALSE(service->prefetchData({request(L"P100"), request(L"P101")}, true)) << fault;
        // Not even placeholders may remain. One for attr.name would answer the lookup below with
        // an empty value, and the server would never be asked.
        EXPECT_TRUE(service->getAttributeValueCache().empty()) << fault;
        // The next lookup asks the server and gets the value.
        EXPECT_EQ(lookup(L"P100", L"attr.name").values, std::vector<std::wstring>{L"X100 Camera"});
        // The failed run and the lookup after it make two calls.
        EXPECT_EQ(calls(), 2);
    }
    // Without a login the prefetch fails as well, and again leaves nothing in the caches.
    goxDBInterface::it()->clearUserDetailForTesting();
    EXPECT_FALSE(service->prefetchData({request(L"P100")}, true));
    EXPECT_TRUE(service->getAttributeValueCache().empty());
}

// Answers kept for an object: a miss asks once and the same lookup is answered again without a
// request, also after a prefetch emptied the caches; other objects and a failed call are asked
// every time; once the last keeper ends the object is asked again.
TEST_F(Prefetch, KeptAnswersAreAskedOnceWhileKept) {
    {
        goxObjectRetrievalInterface::KeptAnswers outer;
        // Both keepers hold the same object, so the answers must last until the second of them has
        // ended, not just the first.
        outer.keep(goxKOVAObjectRef(L"P100", L"Product"));
        {
            goxObjectRetrievalInterface::KeptAnswers inner;
            inner.keep(goxKOVAObjectRef(L"P100", L"Product"));
            // The fault strikes once: the first lookup comes back empty and is not kept, so the
            // second asks again and gets the name.
            ASSERT_TRUE(server.injectFault("getObjectList", "kind=fault&string=busy&times=1"));
            EXPECT_TRUE(lookup(L"P100", L"attr.name").empty());
            EXPECT_EQ(lookup(L"P100", L"attr.name").values, std::vector<std::wstring>{L"X100 Camera"});
            EXPECT_TRUE(service->prefetchData({request(L"P101")}, true));
            // Two lookups, the first of them failed, and the prefetch of P101 make 3 calls.
            EXPECT_EQ(calls(), 3);
            EXPECT_EQ(lookup(L"P100", L"attr.name").values, std::vector<std::wstring>{L"X100 Camera"});
            EXPECT_TRUE(lookup(L"P100", L"attr.nothere").empty());
            EXPECT_TRUE(lookup(L"P100", L"attr.nothere").empty());
            lookup(L"P103", L"attr.name");
            lookup(L"P103", L"attr.name");
            // The kept name costs nothing. attr.nothere costs one call, since an empty but valid
            // answer is kept too, and P103, which nobody keeps, costs two: 3 + 1 + 2 = 6.
            EXPECT_EQ(calls(), 6);
        }
        // The outer keeper still keeps it.
        lookup(L"P100", L"attr.name");
        EXPECT_EQ(calls(), 6);
    }
    EXPECT_EQ(lookup(L"P100", L"attr.name").values, std::vector<std::wstring>{L"X100 Camera"});
    // With both keepers gone the kept name is no longer used, so this lookup is the seventh call.
    EXPECT_EQ(calls(), 7);
}

TEST_F(Prefetch, LookupsTellAFaultFromAnEmptyAnswer) {
    const goxKOVAObjectRef p100(L"P100", L"Product");
    const goxContextID c(L"1");
    const goxWorkspaceID w(L"Main");
    // All flags start as false, so finding them true below proves that the lookups set them.
    bool table = false, assets = false, refs = false;
    EXPECT_TRUE(service->getTableValue(c, w, p100, attr(L"NoSuchTable"), L"", L"", &table).fRows.empty());
    service->getAssetDetail(c, w, p100, attr(L"ref.noSuchType"), goxKOVAObjectRef(), L"", &assets);
    service->getRefObjects(c, w, p100, L"", goxAttribID::SourceRefID(L"ref.none"), L"", &refs);
    EXPECT_TRUE(table && assets && refs);
    // Three faults, one for each of the three lookups that follow.
    ASSERT_TRUE(server.injectFault("getObjectList", "kind=fault&string=busy&times=3"));
    service->getTableValue(c, w, p100, attr(L"TechSpecs"), L"", L"", &table);
    service->getAssetDetail(c, w, p100, attr(L"ref.mainImage"), goxKOVAObjectRef(), L"", &assets);
    service->getRefObjects(c, w, p100, L"", goxAttribID::SourceRefID(L"ref.accessory"), L"", &refs);
    // The flags were still true from the first round, so a lookup that left its flag untouched on
    // a fault would be noticed here.
    EXPECT_FALSE(table || assets || refs);
}

namespace {

// Stands in for the pause between two polls of an export, so that the test does not wait.
void noPause(int) {}

}  // namespace

TEST_F(Prefetch, OnlyFinishedExportsAreCachedAndAFailedOneIsFetchedAgain) {
    // The setter returns the pause used so far, which is put back at the end of the test, because
    // the setting is not tied to this fixture.
    const auto before = goxObjectDetailAdaptor::setPollPause(noPause);
    goxObjectDetailRequest exported = request(L"P100");
    exported.setGetObjectDetails()->attributes.insert(goxAttribID::Factory::createExportData());
    // The letters and the check mark outside ASCII show that the text survives the transfer and
    // conversion unchanged.
    const std::wstring text = L"Export of P100 in 1/Main\nGröße ✓\n";

    // A refused export caches nothing: the next prefetch exports again.
    server.control("export?mode=reject");
    // The prefetch still reports success: the object itself was fetched, and only the export was
    // refused.
    EXPECT_TRUE(service->prefetchData({exported}, true));
    EXPECT_TRUE(service->getExportResults().empty());
    server.control("export?mode=normal&polls=1");
    EXPECT_TRUE(service->prefetchData({exported}, true));
    // Export results are found by the object alone, without context or workspace in the key.
    ASSERT_EQ(service->getExportResults().count(exported.object), 1u);
    EXPECT_EQ(service->getExportResults().at(exported.object), text);

    // A cached text is answered without a new export, by the walk and by getExportResult.
    EXPECT_TRUE(service->setClearCacheOnPrefetch(false));
    // Resetting after the earlier exports lets the request count below cover only the prefetch and
    // the lookup that follow.
    server.reset();
    EXPECT_TRUE(service->prefetchData({exported}, true));
    EXPECT_EQ(service->getExportResult(exported.object, exported.context, exported.workspace), text);
    EXPECT_EQ(server.count("requests"), 1);  // the getObjectList call only
    // Clearing is switched on again for the tests that come later, since the service keeps this
    // setting.
    service->setClearCacheOnPrefetch(true);
    goxObjectDetailAdaptor::setPollPause(before);
}

} // namespace goxObjectRetrievalCachesTest
