// Server lookups that fail while a document is compared or listed, over the sample server with
// its fault injection: a failed lookup answers failure, never "nothing on the server".
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "goxDBInterface.h"
#include "support/CachedLog.h"
#include "support/SampleLogin.h"

namespace goxFailedLookupTest {

using kovatest::Frame;

namespace {

using ObjectData = goxFrameUpdateData::ObjectData;
using UpdateData = goxFrameUpdateData::UpdateData;

const char* const kFaultKinds[] = {"fault", "drop", "malformed"};

class FailedLookup : public kovatest::LoggedInDocumentTest {
protected:
    std::wstring check(const std::wstring& request)
    {
        return goxFrameUpdateDataManipulator::it().perform(document, request);
    }
};

TEST_F(FailedLookup, ComparisonsThatCannotAskTheServerFailRatherThanListEverythingRemoved)
{
    const Frame& frame = text(L"P100");
    const goxPageItemIDData id = store.idOf(frame.uid);
    const goxKOVAObjectRef p103(L"P103", L"Product");
    const goxAttribID::SourceRefID accessories(L"ref.accessory");
    struct Case {
        const char* name;
        UpdateData piece;
    };
    const Case cases[] = {
        {"template section", UpdateData({p103}, true, 0, 5)},
        {"repeat area", UpdateData({p103}, false, 0, 5)},
        {"asset", UpdateData(goxAttribID(L"ref.mainImage", 0, {}), std::set<goxAssetDetail>{})},
        {"attribute group", UpdateData(goxAttribID(L"grp.root", 0, {}), 0, 5, std::set<goxAttribID>{goxAttribID(L"attr.gone", 0, {})})},
    };
    const auto mapWith = [&](const UpdateData& piece) {
        goxPageItem::UpdateDataMap map;
        map[id].add(ObjectData(goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(L"P100", L"Product"),
                               L"", accessories),
                    piece);
        return map;
    };

    for (const Case& c : cases) {
        for (const char* kind : kFaultKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind);
            goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
            ASSERT_TRUE(server->injectFault("getObjectList", std::string("kind=") + kind + "&times=1"));
            goxPageItem::UpdateDataMap map = mapWith(c.piece);
            EXPECT_FALSE(goxFrameUpdateDataManipulator::removeNoChangeItems(map, false));
        }
        // Answered, the same piece is compared: the section and the repeat area hold P103 and P104
        // on the server, the frame shows images where the server has one.
        SCOPED_TRACE(c.name);
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        goxPageItem::UpdateDataMap map = mapWith(c.piece);
        EXPECT_TRUE(goxFrameUpdateDataManipulator::removeNoChangeItems(map, false));
        ASSERT_EQ(map.size(), 1u);
        const UpdateData& compared = map.begin()->second.updates.begin()->second.front();
        if (c.piece.type == 5 || c.piece.type == 6) {
            EXPECT_EQ(compared.databaseObjects,
                      (std::set<goxKOVAObjectRef>{p103, goxKOVAObjectRef(L"P104", L"Product")}));
        }
    }
}

TEST_F(FailedLookup, CheckDBUpdateMarksAFailedCheckAndAnswersChecksAsBefore)
{
    Frame& camera = text(L"P100");
    camera.text = L"X100 Camera";  // as on the server
    const std::wstring unchanged = L"<checkDBUpdate >\n</checkDBUpdate>";
    EXPECT_EQ(check(L"<checkDBUpdate/>"), unchanged);

    for (const char* kind : kFaultKinds) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(server->injectFault("getObjectList", std::string("kind=") + kind));
        EXPECT_EQ(check(L"<checkDBUpdate/>"),
                  L"<checkDBUpdate error=\"The server data could not be fetched\" >\n</checkDBUpdate>");
        EXPECT_EQ(check(L"<checkDBUpdate writeback=\"1\"/>"),
                  L"<checkDBUpdate error=\"The server data could not be fetched\" writeback=\"1\" >\n</checkDBUpdate>");
        // The update data stays empty for the dialog and performUpdates, the failure told apart.
        std::wstring failure;
        EXPECT_TRUE(document.getUpdateData(false, &failure).empty());
        EXPECT_EQ(failure, L"The server data could not be fetched");
        server->control("clear-faults");
    }

    // Answered again: unchanged and changed documents exactly as before.
    EXPECT_EQ(check(L"<checkDBUpdate/>"), unchanged);
    camera.text = L"old";
    const std::wstring changed = check(L"<checkDBUpdate/>");
    EXPECT_EQ(changed.rfind(L"<checkDBUpdate >\n<FrameData context=\"1\" frameID=\"", 0), 0u);
    EXPECT_NE(changed.find(L"dataValue=\"old\" dbValue=\"X100 Camera\""), std::wstring::npos);
    EXPECT_EQ(changed.find(L"error="), std::wstring::npos);
}

TEST_F(FailedLookup, PlacedItemListsAnswerFailureWhenLayerMappingsCannotBeFetched)
{
    // A frame with version V-100 on its layer, and a frame without versions on the layer that
    // V-100 maps its products onto: that one needs V-100's layer mappings.
    Frame& versioned = text(L"P100");
    goxKOVAPageItemDataHolder data = versioned.data();
    data.appliedVersions = {L"V-100"};
    versioned.setData(data);
    text(L"P101", L"attr.name", L"Products EN");
    store.document->pages.resize(1);

    for (const char* kind : kFaultKinds) {
        SCOPED_TRACE(kind);
        goxDBInterface::it()->clearCache();
        ASSERT_TRUE(server->injectFault("getMapping", std::string("kind=") + kind));
        bool fetched = true;
        EXPECT_TRUE(document.getPlacedItemList(0, &fetched).empty());
        EXPECT_FALSE(fetched);
        fetched = true;
        EXPECT_TRUE(document.getLayerVersionUsage(-1, &fetched).empty());
        EXPECT_FALSE(fetched);
        server->control("clear-faults");
    }

    bool fetched = false;
    const goxDocument::PlaceMap placed = document.getPlacedItemList(0, &fetched);
    EXPECT_TRUE(fetched);
    ASSERT_EQ(placed.count(L"V-100"), 1u);
    EXPECT_EQ(placed.at(L"V-100").layers, (std::set<std::wstring>{L"Layer 1", L"Products EN"}));
    EXPECT_EQ(placed.count(L""), 0u);
    EXPECT_EQ(document.getLayerVersionUsage(-1, &fetched).at(L"Products EN"), std::set<std::wstring>{L"V-100"});
    EXPECT_TRUE(fetched);
}

}  // namespace

} // namespace goxFailedLookupTest
