// The sample catalogue's URL button over the sample server: its URL is P100's web address (two
// values joined), or an asset's detail line; an update changes and counts it only when it
// differs; the update data and the comparison that "checkDBUpdate" builds on; the detail view's
// states.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "goxFrameUpdateDataManipulator.h"
#include "goxPageItemButton.h"
#include "goxQueryHolder.h"
#include "goxUpdateCounts.h"
#include "goxUpdateOptions.h"
#include "host/Interactive.h"
#include "host/LayoutFixture.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemMultiStateHelper.h"
#include "support/CachedLog.h"
#include "support/HostPlacing.h"
#include "support/TabletCatalogue.h"

namespace inKOVAServedButtonTest {

using namespace host;

const std::wstring kWebAddresses = L"https://optica.example/x100, https://optica.example/x100/specs";
const std::u16string kStale = u"https://optica.example/old/x100";

class ServedButton : public kovatest::HostPlacingTest {
protected:
    void SetUp() override
    {
        HostPlacingTest::SetUp();
        startAndLogin();
        std::string error;
        db = openDestination(layout_test::cataloguePath(), error);
        ASSERT_NE(db, nullptr) << error;
        kovatest::giveTabletFrameData(*db);
        made = inKOVALogicUtils::createPageItem(UIDRef(db, kovatest::kTabletButton));
        button = dynamic_cast<goxPageItemButton*>(made.get());
        ASSERT_NE(button, nullptr);
        url = db->query<BehaviorList>(kovatest::kTabletButton)->GetNthBehavior(0);
        goxUpdateCounts::it()->reset();
        Session::current().commands().clearLog();
    }
    void TearDown() override
    {
        Session::current().commands().clearInjectedFailures();
        Session::current().SetGlobalErrorCode(kSuccess);
        Session::current().clearAlerts();
        goxUpdateCounts::it()->reset();
        HostPlacingTest::TearDown();
    }
    std::u16string currentURL() const { return db->query<BehaviorData>(url)->GetURL(); }
    size_t urlCommands() const
    {
        size_t n = 0;
        for (ClassID cls : Session::current().commands().processedLog())
            n += cls == kChangeBehaviorCmdBoss;
        return n;
    }
    // The button's frame data with another attribute (and master version).
    void bindTo(const std::wstring& attribute, const std::wstring& master = L"")
    {
        goxKOVAPageItemDataHolder data = button->getKOVAPageItemData();
        data.attribID = goxAttribID(attribute, 0, goxTransformation::ID());
        data.masterVersionObjectID = master;
        button->setKOVAPageItemData(data);
    }

    // The piece of the web address in the update data, with its object; nulls when there is none.
    static std::pair<const goxFrameUpdateData::ObjectData*, goxFrameUpdateData::UpdateData*>
    webAddressPiece(goxFrameUpdateData& data)
    {
        for (auto& [object, list] : data.updates) {
            for (goxFrameUpdateData::UpdateData& entry : list) {
                if (entry.attribute.getID() == L"attr.weburl")
                    return {&object, &entry};
            }
        }
        return {nullptr, nullptr};
    }

    Database* db = nullptr;
    std::unique_ptr<goxPageItem> made;
    goxPageItemButton* button = nullptr;
    UID url = kInvalidUID;
};

TEST_F(ServedButton, AnUpdateJoinsTheTwoWebAddressesAndCountsOnlyAChange)
{
    // The catalogue's button: placed for P100, bound to the web address, its URL out of date.
    EXPECT_EQ(button->getPlaceDataHolder().object, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(button->getKOVAPageItemData().frameType, goxKOVAPageItemDataHolder::URL_BUTTON);
    EXPECT_EQ(currentURL(), kStale);

    EXPECT_TRUE(button->update(goxUpdateOptions::everything(false)));
    EXPECT_EQ(currentURL(), std::u16string(kWebAddresses.begin(), kWebAddresses.end()));
    EXPECT_EQ(goxUpdateCounts::it()->textCount, 1);
    EXPECT_EQ(urlCommands(), 1u);

    // The URL already equal to the server's value: no command, nothing counted.
    goxUpdateCounts::it()->reset();
    EXPECT_TRUE(button->update(goxUpdateOptions::everything(false)));
    EXPECT_EQ(goxUpdateCounts::it()->textCount, 0);
    EXPECT_EQ(urlCommands(), 1u);

    // A URL command that fails (here for the product name) counts nothing and leaves the URL.
    bindTo(L"attr.name");
    Session::current().commands().injectFailure(kChangeBehaviorCmdBoss, kFailure, u"refused", 1);
    EXPECT_TRUE(button->update(goxUpdateOptions::everything(false)));
    EXPECT_EQ(goxUpdateCounts::it()->textCount, 0);
    EXPECT_EQ(currentURL(), std::u16string(kWebAddresses.begin(), kWebAddresses.end()));
}

TEST_F(ServedButton, AButtonBoundToAnImageTakesItsAssetDetailLine)
{
    bindTo(L"attr.image");
    EXPECT_TRUE(button->update(goxUpdateOptions::everything(false)));
    const std::u16string line = currentURL();
    EXPECT_EQ(line.rfind(u"x100-front.png, ref.mainImage, AS100, ", 0), 0u) << std::string(line.begin(), line.end());
    EXPECT_EQ(line.find(u"https:"), std::u16string::npos);
    EXPECT_EQ(goxUpdateCounts::it()->textCount, 1);
}

TEST_F(ServedButton, TheUpdateDataHoldTheUrlAndCompareItWithTheServersValue)
{
    bindTo(L"attr.weburl", L"V-100");
    goxQueryHolder query;
    goxFrameUpdateData data = button->getUpdateData(query, false);
    EXPECT_EQ(data.version, L"V-100");
    EXPECT_FALSE(query.getQueryRequests().empty());
    // One piece: the button's URL as the placed value of P100's web address in context 1.
    auto [object, piece] = webAddressPiece(data);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(object->object, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(object->context, goxContextID(L"1"));
    EXPECT_EQ(piece->start, 0);
    EXPECT_EQ(piece->end, 0);
    EXPECT_EQ(piece->dataValue, std::wstring(kStale.begin(), kStale.end()));

    // The comparison fetches the joined value; it differs until the button is updated.
    EXPECT_FALSE(button->compareFrameUpdateDataWithDB(data, *piece, *object, false));
    EXPECT_EQ(piece->dbValue, kWebAddresses);
    button->update(goxUpdateOptions::everything(false));
    goxQueryHolder again;
    goxFrameUpdateData updated = button->getUpdateData(again, false);
    auto [sameObject, samePiece] = webAddressPiece(updated);
    ASSERT_NE(samePiece, nullptr);
    EXPECT_TRUE(button->compareFrameUpdateDataWithDB(updated, *samePiece, *sameObject, false));
}

TEST_F(ServedButton, TheDocumentUpdateReachesTheButton)
{
    ASSERT_TRUE(destination->update(goxUpdateOptions::everything(false)));
    EXPECT_EQ(currentURL(), std::u16string(kWebAddresses.begin(), kWebAddresses.end()));
}

TEST_F(ServedButton, TheDetailViewsSecondStateShowsP100)
{
    inKOVAPageItemMultiStateHelper detailView(UIDRef(db, kovatest::kTabletDetailView));
    const AppearanceList* states = db->query<AppearanceList>(kovatest::kTabletDetailView);
    EXPECT_EQ(detailView.getState(goxPageItemMultiStateHelper::DetailState, goxKOVAObjectRef(L"P100", L"Product")),
              states->GetNthState(1));
    EXPECT_EQ(detailView.getState(goxPageItemMultiStateHelper::DetailState, goxKOVAObjectRef(L"P101", L"Product")), -1);
    EXPECT_EQ(detailView.getState(goxPageItemMultiStateHelper::NormalState, goxKOVAObjectRef()), states->GetNthState(0));
}

} // namespace inKOVAServedButtonTest
