// The place entry point: which road each item takes, mounting with the commit count, a missing
// template, place in galley, property frames with their layer check and size options, and the
// document's two ways of placing again.
#include <gtest/gtest.h>

#include "PlaceFixture.h"
#include "support/LogicEventDoubles.h"

namespace goxPlaceHandlerPlaceTest {

using kovatest::Frame;

class PlaceEntry : public kovatest::PlaceFixture {};

TEST_F(PlaceEntry, DispatchByTextTypeMountTypeAndAssetObjects)
{
    const goxKOVAObjectRef asset(L"A1", L"Asset");
    for (int mountType : {0, 1, 3}) {
        for (int type = 0; type <= 9; ++type) {
            const size_t images = factory.images.made.size();
            const size_t texts = factory.textFrames.made.size();
            host::Session::current().clearAlerts();
            for (const auto& frame : store.frames())  // each placement starts on an empty page
                frame->exists = false;
            goxPlaceData placeData = request({asset}, static_cast<goxPlaceData::TextType>(type));
            placeData.mountType = mountType;
            goxPlaceHandler::place(destination, placeData, L"");

            const char* expected = type == 2 || mountType == 0                        ? "image"
                                   : type == 1 || type == 3 || type == 7 || type == 8 ? "text"
                                                                                      : "mounted";
            const char* took = factory.images.made.size() > images  ? "image"
                               : factory.textFrames.made.size() > texts ? "text"
                               : shownWith("Template name: ") == 1   ? "mounted"
                                                                      : "nothing";
            EXPECT_STREQ(took, expected) << "text type " << type << ", mount type " << mountType;
        }
    }
    goxPlaceData done = request({asset}, goxPlaceData::Object);
    done.currentItem = 1;
    EXPECT_FALSE(goxPlaceHandler::place(destination, done, L""));  // no item left
}

TEST_F(PlaceEntry, CommitCountMountsPartOfTheItemsAndRaisesTheEvents)
{
    writeTemplate("Shelf.indd");
    kovatest::EventObserverDouble events;
    goxPlaceData placeData = request({goxKOVAObjectRef(L"P1", L"Product"), goxKOVAObjectRef(L"P2", L"Product"),
                                      goxKOVAObjectRef(L"P3", L"Product")},
                                     goxPlaceData::Object);
    placeData.mountSource = L"Shelf.indd";
    placeData.mountType = 1;
    placeData.maxMounts = 2;
    placeData.multiPlaceGap = 10;
    placeData.columnBalancing.balanceGap = 25.4;

    EXPECT_TRUE(goxPlaceHandler::placeObject(destination, placeData));
    EXPECT_EQ(placeData.currentItem, 2u);
    // The modular handler mounts each; the stand-in template has no frame to copy.
    EXPECT_EQ(events.seen, (std::vector<std::wstring>{L"beforeMount", L"afterCopyTemplateToDestination", L"afterMount",
                                                      L"beforeMount", L"afterCopyTemplateToDestination",
                                                      L"afterMount"}));
    EXPECT_DOUBLE_EQ(placeData.columnBalancing.balanceGapPoints, 72.0);
    EXPECT_NE(placeData.destLocation.y, 100.0);  // moved by the gap (against an empty page model)
    EXPECT_EQ(shownWith("0xa7a00kKOVANoDataMountedKey"), 2u);
    // The request names no version: the layer check says so once, for the whole request.
    EXPECT_EQ(shownWith("0xa7a00kKOVANoVersionMountedKey"), 1u);
    EXPECT_EQ(shown(false).size(), 3u);

    // Place in galley: the location stays and the gap is not converted.
    goxPlaceData galley = request({goxKOVAObjectRef(L"P1", L"Product"), goxKOVAObjectRef(L"P2", L"Product")},
                                  goxPlaceData::Object);
    galley.mountSource = L"Shelf.indd";
    galley.mountType = 1;
    galley.placeInGalley = true;
    galley.multiPlaceGap = 10;
    galley.columnBalancing.balanceGap = 25.4;
    EXPECT_TRUE(goxPlaceHandler::placeObject(destination, galley));
    EXPECT_EQ(galley.currentItem, 2u);
    EXPECT_EQ(galley.destLocation.y, 100.0);
    EXPECT_EQ(galley.columnBalancing.balanceGapPoints, 0.0);
}

TEST_F(PlaceEntry, AMissingTemplateAlertsAfterBeforeMountAndKeepsTheCursor)
{
    kovatest::EventObserverDouble events;
    goxPlaceData placeData = request({goxKOVAObjectRef(L"P1", L"Product")}, goxPlaceData::Object);
    placeData.mountSource = L"Missing.indd";
    placeData.mountType = 1;
    EXPECT_FALSE(goxPlaceHandler::place(destination, placeData, L""));
    EXPECT_EQ(events.seen, (std::vector<std::wstring>{L"beforeMount"}));
    EXPECT_EQ(placeData.currentItem, 0u);
    ASSERT_EQ(shownWith("Template name: Missing.indd Override default: 1 Template path: " + templates()), 1u)
        << (shown(false).empty() ? "" : shown(false).front());
}

TEST_F(PlaceEntry, ALayerMismatchKeepsAnExistingFrameAndRemovesACreatedOne)
{
    // A frame elsewhere on the layer shows V1; the request places V2.
    Frame& versioned = store.add(Frame::Text, L"Layer 1", 400, 400, 500, 500);
    goxKOVAPageItemDataHolder data;
    data.masterVersionObjectID = L"V1";
    versioned.setData(data);
    const auto attempt = [&](double x) {
        goxPlaceData placeData = request({goxKOVAObjectRef(L"P1", L"Product")}, goxPlaceData::AttributeText);
        placeData.destLocation = goxLocation(x, 450);
        placeData.versionDetail.versionID = L"V2";
        return goxPlaceHandler::place(destination, placeData, L"");
    };

    EXPECT_FALSE(attempt(450));  // onto the versioned frame itself
    EXPECT_TRUE(store.find(versioned.uid));
    EXPECT_EQ(versioned.data().masterVersionObjectID, L"V1");

    EXPECT_FALSE(attempt(100));  // onto the empty page: a frame is made, then removed
    ASSERT_EQ(factory.textFrames.made.size(), 1u);
    EXPECT_FALSE(store.find(factory.textFrames.made[0]));
    EXPECT_EQ(shownWith("0xa7a00kKOVALayerMismatchKey"), 2u);
}

TEST_F(PlaceEntry, APropertyOnAnotherLayersFrameGetsANewFrameOnItsOwnLayer)
{
    store.document->layers[L"Other"] = false;
    const Frame& other = store.add(Frame::Text, L"Other", 50, 50, 300, 300);
    // A text item names its attribute: one without makes no tag, and the new frame would place nothing.
    goxPlaceData placeData = request({}, goxPlaceData::AttributeText);
    placeData.appendItem(goxKOVAObjectRef(L"P1", L"Product"), goxAttribID(L"attr.name", 0, goxTransformation::ID()),
                         goxPlaceData::AttributeText);
    EXPECT_TRUE(goxPlaceHandler::place(destination, placeData, L"Layer 1"));
    ASSERT_EQ(factory.textFrames.made.size(), 1u);
    EXPECT_EQ(store.find(factory.textFrames.made[0])->layer, L"Layer 1");
    EXPECT_EQ(placeData.currentItem, 1u);  // every item counts as placed
    EXPECT_EQ(store.document->markedFrames, 1u);
    EXPECT_TRUE(store.find(other.uid));

    // Without a layer name the frame under the location is used.
    goxPlaceData again = request({goxKOVAObjectRef(L"P1", L"Product")}, goxPlaceData::AttributeText);
    again.destLocation = goxLocation(60, 60);
    EXPECT_TRUE(goxPlaceHandler::place(destination, again, L""));
    EXPECT_EQ(factory.textFrames.made.size(), 1u);
}

TEST_F(PlaceEntry, PropertyFrameSizes)
{
    // Columns 50-200, 220-370 and 390-540 on the page; x 100 lies in the first.
    struct Case {
        const char* what;
        int option;
        double value;
        double width, height;
        int optionAfter;
    };
    const Case cases[] = {
        {"default option 4", 4, 30, 100, 100, 4},
        {"width", 0, 30, 30, 100, 0},
        {"fit width", 6, 40, 40, 100, 6},
        {"height", 1, 30, 100, 30, 1},
        {"fit height", 7, 40, 100, 40, 7},
        {"two columns", 3, 2, 320, 100, 0},
        {"more columns than the page has", 3, 4, 100, 100, 3},
        {"a fraction of a column names none", 3, 0.5, 100, 100, 3},
        {"no value", 0, 0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        goxPlaceData placeData = request({goxKOVAObjectRef(L"P1", L"Product")}, goxPlaceData::AttributeText);
        placeData.assetSizeOption = static_cast<goxKOVAPageItemDataHolder::AssetSizeOption>(c.option);
        placeData.assetSizeValue = c.value;
        std::unique_ptr<goxPageItem> item;
        goxPlaceHandler::createPropertyPageItem(placeData, destination, false, item);
        ASSERT_TRUE(item) << c.what;
        double l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(item->getLocation(l, t, r, b, false, false)) << c.what;
        EXPECT_EQ(std::make_pair(r - l, b - t), std::make_pair(c.width, c.height)) << c.what;
        EXPECT_EQ(static_cast<int>(placeData.assetSizeOption), c.optionAfter) << c.what;
    }

    goxPlaceData snapped = request({goxKOVAObjectRef(L"P1", L"Product")}, goxPlaceData::AttributeText);
    snapped.snapToColumn = true;
    snapped.destLocation = goxLocation(250, 100);
    std::unique_ptr<goxPageItem> item;
    goxPlaceHandler::createPropertyPageItem(snapped, destination, true, item);
    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(item && item->getLocation(l, t, r, b, false, false));
    EXPECT_EQ(l, 220);  // the second column's left edge

    factory.makesImages = false;
    std::unique_ptr<goxPageItem> kept = std::move(item);
    goxPageItem* before = kept.get();
    goxPlaceHandler::createPropertyPageItem(snapped, destination, true, kept);
    EXPECT_EQ(kept.get(), before);  // nothing made: the pointer stays
}

TEST_F(PlaceEntry, ChangingPlacedObjectsPlacesThemAgain)
{
    store.document->placedObjects = {goxKOVAObjectRef(L"P1", L"Product")};
    // Several objects: placed again through the named template (here missing, so false).
    EXPECT_FALSE(destination.changePlacedItem({goxKOVAObjectRef(L"P1", L"Product")}, L"Again.indd",
                                              goxVersionDetail(), false, true));
    EXPECT_EQ(shownWith("Template name: Again.indd"), 1u);
    // Without a mount source or a server presentation: taken out only, true for a listed item.
    EXPECT_TRUE(destination.changePlacedItem({goxKOVAObjectRef(L"P1", L"Product")}, L"", goxVersionDetail(), false,
                                             false));
    EXPECT_FALSE(destination.changePlacedItem({goxKOVAObjectRef(L"P9", L"Product")}, L"", goxVersionDetail(), false,
                                              false));
    EXPECT_EQ(shownWith("Template name: "), 1u);

    // One object: only taken out without replace; placed with replace.
    EXPECT_TRUE(destination.changePlacedItem(goxKOVAObjectRef(L"P1", L"Product"), false, false, L"", L"One.indd", 1));
    EXPECT_EQ(shownWith("Template name: "), 1u);
    writeTemplate("One.indd");
    kovatest::EventObserverDouble events;
    EXPECT_TRUE(destination.changePlacedItem(goxKOVAObjectRef(L"P1", L"Product"), false, true, L"", L"One.indd", 1));
    EXPECT_EQ(events.seen,
              (std::vector<std::wstring>{L"beforeMount", L"afterCopyTemplateToDestination", L"afterMount"}));
}

}  // namespace goxPlaceHandlerPlaceTest
