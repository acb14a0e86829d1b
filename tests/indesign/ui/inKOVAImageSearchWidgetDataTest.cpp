// The image search results over the sample server's picture library (PL1): browsing keeps
// classifications and assets in the result order, assets' details come in one batch and their
// previews are decoded once, assets without content stand by their icon; a search asks for 150
// below the browsed classification; selection, hit testing and the changes told on the subject.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAIconUtils.h"
#include "host/ImageImport.h"
#include "host/ui/Widget.h"
#include "inKOVAImageSearchWidgetData.h"

namespace inKOVAImageSearchWidgetDataTest {

// Counts the changes the data tells.
class Listener : public host::ui::Observer {
public:
    void Update(host::ClassID change, host::ui::Subject*, host::InterfaceID protocol, void*) override
    {
        if (protocol == kinKOVAImageSearchChangeProtocol)
            changes.push_back(change);
    }
    std::vector<host::ClassID> changes;
};

class ImageSearchResults : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        kovatest::UIServerFixture::SetUp();
        fGrid = host::ui::WidgetClasses::current().create(kinKOVAImageSearchResultsBoss, 1);
        ASSERT_NE(fGrid, nullptr);
        data = fGrid->query<inKOVAImageSearchWidgetData>();
        ASSERT_NE(data, nullptr);
        fGrid->query<host::ui::Subject>()->AttachObserver(&listener, kinKOVAImageSearchChangeProtocol);
        host::ImagePreviews::clearFailures();
    }
    void TearDown() override
    {
        fGrid->query<host::ui::Subject>()->DetachObserver(&listener, kinKOVAImageSearchChangeProtocol);
        host::ImagePreviews::clearFailures();
        fGrid.reset();
        kovatest::UIServerFixture::TearDown();
    }
    static goxObjectDetail classification(const std::wstring& id)
    {
        goxObjectDetail detail;
        detail.object = goxKOVAObjectRef(id, L"Classification");
        return detail;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < data->count(); ++i)
            out.push_back(goxKOVAStringUtils::toUTF8(data->getObject(i).name));
        return out;
    }
    std::string localFile(int32_t index) const { return goxKOVAStringUtils::toUTF8(data->imagePath(index)); }
    size_t alerts() const { return host::Session::current().alerts().size(); }

    std::unique_ptr<host::ui::Widget> fGrid;
    inKOVAImageSearchWidgetData* data = nullptr;
    Listener listener;
};

// PL1 shown: the product dropped, classifications first, then assets by name with a prefix first;
// one batch of asset details for the five assets; previews decoded once; the asset whose file is
// missing stands by its icon; the library becomes the place below which searches run.
TEST_F(ImageSearchResults, BrowsingShowsClassificationsThenAssetsWithTheirPreviewsFromOneBatch)
{
    data->showClassification(classification(L"PL1"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Body pictures", "Lens pictures", "Alpha lens", "Alpha lens hood",
                                                 "Beta body", "Delta strap", "Gamma grip"}));
    EXPECT_EQ(data->getHierarchyLocation().object, goxKOVAObjectRef(L"PL1", L"Classification"));
    EXPECT_EQ(listener.changes, (std::vector<host::ClassID>{kinKOVAImageSearchSelectionChangedMessage,
                                                            kinKOVAImageSearchItemsChangedMessage}));
    EXPECT_EQ(server->count("op getObjectList"), 2) << "the browse, then one batch for the assets";
    const std::string batch = server->requests().back();
    EXPECT_NE(batch.find("getAllAttr=\"true\""), std::string::npos) << batch;
    EXPECT_NE(batch.find("getAllAsset=\"true\""), std::string::npos) << batch;
    EXPECT_NE(batch.find("assetForm=\"1\""), std::string::npos) << batch;

    for (int32_t i : {2, 3, 4, 5})
        EXPECT_TRUE(data->hasImageData(i)) << i;
    EXPECT_FALSE(data->hasImageData(6)) << "Gamma grip's file is missing on the server";
    EXPECT_EQ(data->iconName(6), L"Asset");
    EXPECT_EQ(data->iconName(0), L"ProductGroup");
    ASSERT_FALSE(data->getObject(2).attributeValues.empty()) << "the asset reply's values";

    const int32_t before = host::ImagePreviews::decodeCount();
    const host::ui::AGMImageRecord* preview = data->getPreview(2);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width(), 100);
    EXPECT_EQ(preview->height(), 100);
    EXPECT_EQ(preview->byteWidth, 300);
    EXPECT_EQ(data->getPreview(2), preview) << "kept";
    EXPECT_EQ(host::ImagePreviews::decodeCount(), before + 1);
    EXPECT_EQ(alerts(), 0u);
}

// PL4 shown: the classification of a user type with a GIF icon first, its preview the decoded
// icon at its own size; the JPEG asset's preview decoded once, the picture in the middle of the
// white 100 x 100.
TEST_F(ImageSearchResults, AJPEGPictureAndAGIFIconHavePreviews)
{
    data->showClassification(classification(L"PL4"));
    ASSERT_EQ(names(), (std::vector<std::string>{"Shoebox prints", "Epsilon cap"}));

    EXPECT_EQ(data->iconName(0), L"picture.shoebox");
    const unsigned long iconDecodes = goxKOVAIconUtils::decodeCount();
    const host::ui::AGMImageRecord* icon = data->getPreview(0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 16);
    EXPECT_EQ(icon->height(), 16);
    EXPECT_EQ(icon->byteWidth, 48);
    EXPECT_EQ(data->getPreview(0), icon);
    EXPECT_EQ(goxKOVAIconUtils::decodeCount(), iconDecodes + 1);

    ASSERT_TRUE(data->hasImageData(1));
    EXPECT_EQ(std::filesystem::path(localFile(1)).extension(), ".jpg");
    const int32_t before = host::ImagePreviews::decodeCount();
    const host::ui::AGMImageRecord* preview = data->getPreview(1);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(data->getPreview(1), preview);
    EXPECT_EQ(host::ImagePreviews::decodeCount(), before + 1);
    ASSERT_EQ(preview->width(), 100);
    // 48 x 36 drawn as 100 x 75 from row 12: white above it, the dark cap in the middle.
    const unsigned char* top = preview->baseAddr + (5 * 100 + 50) * 3;
    const unsigned char* middle = preview->baseAddr + (50 * 100 + 50) * 3;
    EXPECT_EQ(top[0] + top[1] + top[2], 3 * 255);
    EXPECT_LT(middle[0], 90);
    EXPECT_EQ(alerts(), 0u);
}

// A word held by more than 150 objects: the search answers the limit, the classification first,
// then assets by name; their details in one batch of 149.
TEST_F(ImageSearchResults, ASearchStopsAtTheLimit)
{
    data->search(L"contact", false, false);
    const std::vector<std::string> found = names();
    ASSERT_EQ(found.size(), 150u);
    EXPECT_EQ(found[0], "Contact sheet");
    EXPECT_EQ(found[1], "Contact print 001");
    EXPECT_EQ(found.back(), "Contact print 149");
    EXPECT_EQ(server->count("op getObjectList"), 1);
    size_t requests = 0;
    for (size_t at = 0; (at = server->requests().back().find("assetForm=\"1\"", at)) != std::string::npos; ++at)
        ++requests;
    EXPECT_EQ(requests, 149u);
    EXPECT_EQ(alerts(), 0u);
}

// Nothing changes unless the browse answers exactly one detail.
TEST_F(ImageSearchResults, ABrowseWithoutOneDetailChangesNothing)
{
    data->showClassification(classification(L"PL1"));
    listener.changes.clear();
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&times=1"));
    data->showClassification(classification(L"PL2"));
    EXPECT_EQ(data->count(), 7);
    EXPECT_EQ(data->getHierarchyLocation().object.getObjectID(), L"PL1");
    EXPECT_TRUE(listener.changes.empty());
}

// A batch reply one detail short: one alert, and the assets keep neither image nor icon.
TEST_F(ImageSearchResults, ABatchReplyOfTheWrongLengthAlertsOnceAndLeavesTheAssetsBare)
{
    // The browse answers its one detail whole; the batch of five comes back with four.
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=short"));
    data->showClassification(classification(L"PL1"));
    ASSERT_EQ(data->count(), 7);
    ASSERT_EQ(alerts(), 1u);
    for (int32_t i = 2; i < 7; ++i) {
        EXPECT_FALSE(data->hasImageData(i)) << i;
        EXPECT_TRUE(data->iconName(i).empty()) << i;
        EXPECT_EQ(data->getPreview(i), nullptr) << i;
    }
}

// A file the providers refuse stays without preview and is tried again; a file that cannot be
// opened is reported once over three paints, and tried again quietly.
TEST_F(ImageSearchResults, UnreadableFilesAreToldOnceAndTriedAgain)
{
    data->showClassification(classification(L"PL1"));
    ASSERT_TRUE(data->hasImageData(2));
    // The local file of "Alpha lens" refused by every provider, then accepted again.
    const host::ui::AGMImageRecord* first = nullptr;
    {
        const int32_t before = host::ImagePreviews::decodeCount();
        host::ImagePreviews::failFile(localFile(2));
        EXPECT_EQ(data->getPreview(2), nullptr);
        EXPECT_EQ(data->getPreview(2), nullptr);
        host::ImagePreviews::clearFailures();
        first = data->getPreview(2);
        EXPECT_NE(first, nullptr) << "tried again";
        EXPECT_GE(host::ImagePreviews::decodeCount(), before + 1);
    }
    // "Beta body"'s local file removed: three paints, one report.
    std::filesystem::remove(localFile(4));
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_EQ(data->getPreview(4), nullptr) << paint;
    EXPECT_EQ(alerts(), 1u);
    // A new list reports it again.
    data->showClassification(classification(L"PL1"));
    std::filesystem::remove(localFile(4));
    EXPECT_EQ(data->getPreview(4), nullptr);
    EXPECT_EQ(alerts(), 2u);
}

// A search asks for classifications and assets, 150 of them, below the browsed classification.
TEST_F(ImageSearchResults, ASearchAsksForTheLimitBelowTheBrowsedClassification)
{
    data->showClassification(classification(L"PL1"));
    listener.changes.clear();
    data->search(L"alpha", false, true);
    const std::vector<std::string> requests = server->requests();
    std::string search;
    for (const std::string& request : requests)
        if (request.find(":search>") != std::string::npos)
            search = request;
    EXPECT_NE(search.find("resultCount=\"150\""), std::string::npos) << search;
    EXPECT_NE(search.find("searchFreeText=\"true\""), std::string::npos) << search;
    EXPECT_NE(search.find("<searchTypes>3</searchTypes><searchTypes>2</searchTypes>"), std::string::npos) << search;
    EXPECT_NE(search.find("<objectID>PL1</objectID>"), std::string::npos) << search;
    EXPECT_EQ(data->getSearchLimit(), 150);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha lens", "Alpha lens hood"})) << "assets found";
    EXPECT_EQ(data->getHierarchyLocation().object.getObjectID(), L"PL1");
    EXPECT_EQ(listener.changes, (std::vector<host::ClassID>{kinKOVAImageSearchSelectionChangedMessage,
                                                            kinKOVAImageSearchItemsChangedMessage}));
}

// Selection clamps to -1 outside the list and tells each change; getObject(-1) is empty; a point
// on an edge two rectangles share hits the one registered first.
TEST_F(ImageSearchResults, SelectionAndHitTesting)
{
    data->showClassification(classification(L"PL1"));
    listener.changes.clear();
    data->addItemLocation({0, 0, 100, 120}, 0);
    data->addItemLocation({100, 0, 200, 120}, 1);
    data->selectItem(1);
    EXPECT_EQ(data->getSelection(), 1);
    data->selectItem(data->count());
    EXPECT_EQ(data->getSelection(), -1);
    data->selectItem(1);
    data->selectItem(-5);
    EXPECT_EQ(data->getSelection(), -1);
    EXPECT_EQ(listener.changes.size(), 4u);
    EXPECT_TRUE(data->getObject(-1).object.getObjectID().empty());
    EXPECT_TRUE(data->getObject(data->count()).name.empty());

    EXPECT_EQ(data->itemAt({100, 60}), 0) << "the shared edge";
    EXPECT_EQ(data->itemAt({100 + 1e-9, 60}), 0);
    EXPECT_EQ(data->itemAt({150, 60}), 1);
    EXPECT_EQ(data->itemAt({-1e-9, 120 + 1e-9}), 0) << "1e-8 to spare";
    EXPECT_EQ(data->itemAt({250, 60}), -1);
    data->clearItemLocations();
    EXPECT_EQ(data->itemAt({50, 60}), -1);
}

// The result order: a classification before an object of another type whatever the names;
// one type by name, a prefix first.
TEST_F(ImageSearchResults, ClassificationsFirstThenByNameWithPrefixesFirst)
{
    const auto detail = [](const wchar_t* id, const wchar_t* type, const wchar_t* name) {
        goxObjectDetail d;
        d.object = goxKOVAObjectRef(id, type);
        d.name = name;
        return d;
    };
    const goxObjectDetail zebra = detail(L"C1", L"Classification", L"Zebra");
    const goxObjectDetail alpha = detail(L"A1", L"Asset", L"Alpha");
    const goxObjectDetail alphabet = detail(L"A2", L"Asset", L"Alphabet");
    EXPECT_TRUE(inKOVAImageSearchWidgetData::displayOrder(zebra, alpha));
    EXPECT_FALSE(inKOVAImageSearchWidgetData::displayOrder(alpha, zebra));
    EXPECT_TRUE(inKOVAImageSearchWidgetData::displayOrder(alpha, alphabet));
    EXPECT_FALSE(inKOVAImageSearchWidgetData::displayOrder(alphabet, alpha));
    EXPECT_FALSE(inKOVAImageSearchWidgetData::displayOrder(alpha, alpha));
}

}  // namespace inKOVAImageSearchWidgetDataTest
