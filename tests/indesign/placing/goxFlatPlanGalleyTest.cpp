// Galley cells of planned pages over the stand-in host and the sample server: keyletter frames
// handed out in keyletter order, the cell's mount objects and their documents, the galley
// template's copies of the page template's frames, and what galley pickup finds in a layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PickupDocs.h"
#include "goxCachedDocHelper.h"
#include "goxFlatPlanGalley.h"
#include "goxKOVAUtils.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItemTextHelper.h"
#include "goxPageTemplateFrameData.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACachedDocHelper.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace goxFlatPlanGalleyTest {

using namespace host;
using pickupdocs::PickupTest;
using Events = std::vector<std::wstring>;

goxPageTemplateFrameData record(int32_t kind, goxKOVAPageItemDataHolder::FrameType role, int32_t order,
                                std::vector<goxPageTemplateFrameData> children = {})
{
    goxPageTemplateFrameData frame;
    frame.fKind = kind;
    frame.fFrameType = role;
    frame.fFrameOrder = order;
    frame.fChildren = std::move(children);
    return frame;
}

goxPageTemplateFrameData keyletter(int32_t order)
{
    return record(goxPageTemplateFrameData::CONTAINER, goxKOVAPageItemDataHolder::KEY_LETTER, order);
}

goxPageTemplateFrameData groupOf(std::vector<goxPageTemplateFrameData> children)
{
    return record(goxPageTemplateFrameData::GROUP, goxKOVAPageItemDataHolder::NO_FRAME_TYPE, 0, std::move(children));
}

goxPagePlan::MountObject mountOf(const std::wstring& product, const std::wstring& document, bool isTemplate)
{
    goxPagePlan::MountObject mount;
    mount.object = goxKOVAObjectRef(product, L"Product");
    if (!document.empty())
        mount.placeObject = goxKOVAObjectRef(document, L"GOXDocument");
    mount.isTemplate = isTemplate;
    return mount;
}

// A planned page whose first cell is a galley cell of these mount objects.
goxObjectDetail galleyPlan(std::vector<goxPagePlan::MountObject> mounts)
{
    goxObjectDetail page;
    page.object = goxKOVAObjectRef(L"PP9", L"Planned Page");
    page.name = L"1";
    page.context = goxContextID(L"1");
    page.workspace = goxWorkspaceID(L"Main");
    goxPagePlan::CellArea cell;
    cell.left = 10;
    cell.top = 10;
    cell.right = 100;
    cell.bottom = 200;
    cell.mode = goxPagePlan::CellArea::kGalleyCell;
    cell.cellID = L"g1";
    cell.mounts = std::move(mounts);
    page.pagePlan.cells.push_back(cell);
    return page;
}

class GalleyCells : public PickupTest {
protected:
    void SetUp() override
    {
        PickupTest::SetUp();
        fCachedBefore = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    }
    void TearDown() override
    {
        goxCachedDocHelper::Factory::install(fCachedBefore);
        PickupTest::TearDown();
    }
    goxPlaceData cellData(std::vector<std::wstring> versions = {L"V-300"}) const
    {
        goxPlaceData data;
        data.versionObjectIDs = std::move(versions);
        data.destLocation = goxLocation(100, 100);
        return data;
    }
    // A text frame of the source (the page template or layout) with its frame type and text.
    UID typedFrame(const PMRect& bounds, goxKOVAPageItemDataHolder::FrameType type, const std::u16string& text,
                   int32_t order = 0)
    {
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, spreadLayer(*db, 0)), bounds, 1);
        insert(storyOf(spline), 0, text);
        goxKOVAPageItemDataHolder data;
        data.frameType = type;
        data.frameOrder = order;
        setData(spline, data);
        return spline;
    }
    // A reference tag of the product over [start, end) of the story.
    void productTag(UID story, int32_t start, int32_t end, const std::u16string& product,
                    const std::u16string& attribute = u"attr.name")
    {
        const UID tag = element(story, start, end);
        auto* attributes = QueryUtils<XMLAttributeCommands>();
        const XMLReference ref(db, tag);
        EXPECT_EQ(attributes->CreateAttribute(ref, u"O", product), kSuccess);
        EXPECT_EQ(attributes->CreateAttribute(ref, u"OT", u"Product"), kSuccess);
        EXPECT_EQ(attributes->CreateAttribute(ref, u"A", attribute), kSuccess);
    }
    std::u32string textOf(UID spline) const
    {
        return target->query<TextModel>(TextFrames::storyOf(*target, spline))->text.str();
    }

    goxCachedDocHelper::Factory::Implementation* fCachedBefore = nullptr;
};

TEST_F(GalleyCells, KeyletterFramesAreHandedOutInKeyletterOrder)
{
    const goxPageTemplateFrameData none;
    FlatPlanGalleyHandler handler(*destination, none, nullptr, galleyPlan({}), 0, cellData());
    using Orders = std::vector<int32_t>;
    auto orders = [&](const goxPageTemplateFrameData& root) {
        std::vector<const goxPageTemplateFrameData*> found;
        handler.locatePageTemplateKeyLetters(root, found);
        Orders result;
        for (const goxPageTemplateFrameData* frame : found) {
            int order = -1;
            FlatPlanGalleyHandler::KeyLetterOrderCompare().findKeyletterOrder(*frame, order);
            result.push_back(frame->fKind == goxPageTemplateFrameData::GROUP ? 100 + order : order);
        }
        return result;
    };
    struct Case {
        const char* what;
        goxPageTemplateFrameData root;
        Orders expected;  // groups as 100 + their keyletter's order
    };
    const goxPageTemplateFrameData text =
        record(goxPageTemplateFrameData::CONTAINER, goxKOVAPageItemDataHolder::GALLEY_TEXT, 0);
    const Case cases[] = {
        {"top-level frames of orders 3, 1, 2", groupOf({keyletter(3), text, keyletter(1), keyletter(2)}), {1, 2, 3}},
        {"a group with order 1 beside a frame of order 2", groupOf({keyletter(2), groupOf({text, keyletter(1)})}),
         {101, 2}},
        {"a group with two keyletters is one entry, by its first", groupOf({groupOf({keyletter(5), keyletter(4)}), keyletter(3)}),
         {3, 105}},
        {"the innermost group holding the first keyletter", groupOf({groupOf({text, groupOf({keyletter(7)})}), keyletter(8)}),
         {107, 8}},
        {"a group without keyletter is left out", groupOf({groupOf({text}), keyletter(1)}), {1}},
        {"no keyletters", groupOf({text}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(orders(c.root), c.expected);
    }
}

TEST_F(GalleyCells, MountObjectsWithoutUsableDocumentAreSkippedAndADocumentIsOpenedOnce)
{
    const goxPageTemplateFrameData none;
    // Outside the plan's cells, and a cell without mount objects: nothing to do.
    {
        kovatest::EventObserverDouble events;
        EXPECT_TRUE(FlatPlanGalleyHandler(*destination, none, nullptr, galleyPlan({}), 0, cellData()).mount());
        EXPECT_TRUE(FlatPlanGalleyHandler(*destination, none, nullptr, galleyPlan({}), 3, cellData()).mount());
        EXPECT_TRUE(events.seen.empty());
    }

    // No template at all; then twice a document the server does not have; then a template
    // mount object without place object, which keeps the document before it.
    const goxObjectDetail page =
        galleyPlan({mountOf(L"P100", L"", true), mountOf(L"P101", L"D404", true), mountOf(L"P102", L"D404", true),
                    mountOf(L"P103", L"", true)});
    kovatest::EventObserverDouble events;
    std::vector<std::wstring> sources;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEventName(hub.getEvent()) == L"beforeMount" && hub.getPlaceData())
            sources.push_back(hub.getPlaceData()->mountSource);
    };
    kovatest::CachedLog log;
    const int opens = calls("getObjectList");
    FlatPlanGalleyHandler handler(*destination, none, nullptr, page, 0, cellData());
    EXPECT_TRUE(handler.mount()) << "skipped mount objects leave the result alone";
    EXPECT_EQ(log.count("No template for galley mount of P100"), 1u);
    EXPECT_EQ(log.count("Problem with source document D404"), 3u);
    EXPECT_EQ(calls("getObjectList") - opens, 1) << "a document that failed to open is not tried again";
    EXPECT_EQ(sources, (std::vector<std::wstring>{L"", L"D404", L"D404", L"D404"}));
    EXPECT_EQ(events.seen, (Events{L"beforeMount", L"afterMount", L"beforeMount", L"afterMount", L"beforeMount",
                                   L"afterMount", L"beforeMount", L"afterMount"}));
}

TEST_F(GalleyCells, AGalleyTemplateCopiesThePageTemplatesGalleyFramesEmptied)
{
    // The page template: two top-level galley frames and a keyletter frame.
    const UID first = typedFrame({50, 50, 250, 400}, goxKOVAPageItemDataHolder::GALLEY_TEXT, u"Old galley text", 1);
    typedFrame({300, 50, 450, 300}, goxKOVAPageItemDataHolder::GALLEY_TEXT, u"Second galley", 2);
    typedFrame({50, 450, 90, 480}, goxKOVAPageItemDataHolder::KEY_LETTER, u"A", 3);
    const goxPageTemplateFrameData frames = goxPageTemplateFrameData::getPageTemplateFrameData(*source->getHelper(), 0);

    const goxObjectDetail page = galleyPlan({mountOf(L"P110", L"D10", true)});
    FlatPlanGalleyHandler owner(*destination, frames, source.get(), page, 0, cellData());
    owner.fMountPlaceData = owner.fPlaceData;
    owner.fMountPlaceData.placeInGalley = true;
    ASSERT_TRUE(owner.beforeMount(page.pagePlan.cells[0].mounts[0]));

    goxFlatPlanHandler::GalleyTemplate galley(owner, owner.fMountPlaceData);
    EXPECT_TRUE(galley.prepareToMount());
    const std::vector<UID> copies = destinationFrames();
    ASSERT_EQ(copies.size(), 2u);
    for (UID copy : copies) {
        EXPECT_TRUE(textOf(copy).empty() || textOf(copy) == U"\r") << "the copy's text is removed";
        EXPECT_EQ(dataOf(target, copy).frameType, goxKOVAPageItemDataHolder::GALLEY_TEXT);
    }
    // The location ends on the first galley frame's bottom-right corner, where the galley handler
    // finds that frame again.
    const PMRect firstSource = boundsIn(db, first);
    bool onFirst = false;
    for (UID copy : copies) {
        const PMRect b = boundsIn(target, copy);
        if (b.Width() == firstSource.Width() && b.Height() == firstSource.Height())
            onFirst = owner.fMountPlaceData.destLocation == goxLocation(b.right, b.bottom);
    }
    EXPECT_TRUE(onFirst) << owner.fMountPlaceData.destLocation.toString().c_str();

    // The keyletter frame is copied once for the object.
    const goxPageTemplateFrameData* keyletterRecord = nullptr;
    for (const goxPageTemplateFrameData& frame : frames.fChildren)
        if (frame.fFrameType == goxKOVAPageItemDataHolder::KEY_LETTER)
            keyletterRecord = &frame;
    ASSERT_NE(keyletterRecord, nullptr);
    EXPECT_TRUE(galley.copyPageItemToDestination(source.get(), keyletterRecord, owner.fMountPlaceData));
    EXPECT_EQ(destinationFrames().size(), 3u);
    // A record whose frame is gone copies nothing.
    goxPageTemplateFrameData gone = *keyletterRecord;
    gone.fPageItemIDData = goxPageItemIDData();
    EXPECT_FALSE(galley.copyPageItemToDestination(source.get(), &gone, owner.fMountPlaceData));

    // A page template without galley frame.
    const goxPageTemplateFrameData empty;
    FlatPlanGalleyHandler bare(*destination, empty, source.get(), page, 0, cellData());
    bare.fMountPlaceData = bare.fPlaceData;
    ASSERT_TRUE(bare.beforeMount(page.pagePlan.cells[0].mounts[0]));
    kovatest::CachedLog log;
    EXPECT_FALSE(goxFlatPlanHandler::GalleyTemplate(bare, bare.fMountPlaceData).prepareToMount());
    EXPECT_EQ(log.count("goxFlatPlanHandler::GalleyTemplate::prepareToMount - galley frame not found."), 1u);
}

TEST_F(GalleyCells, GalleyPickupFindsTheObjectsStretchesAndItsKeyletterFrames)
{
    // A layout galley with the tags of P100, P100, P101, P100 (P100 is mounted).
    const UID galleyFrame =
        typedFrame({50, 50, 300, 500}, goxKOVAPageItemDataHolder::GALLEY_TEXT, u"a1 a2 b1 a3 end");
    const UID story = storyOf(galleyFrame);
    // Made from the end, so that each tag's markers leave the earlier positions as they are.
    productTag(story, 9, 11, u"P100");
    productTag(story, 6, 8, u"P101");
    productTag(story, 3, 5, u"P100");
    productTag(story, 0, 2, u"P100");
    // P100's keyletter frame, and one mounted from P101.
    const UID mine = typedFrame({320, 50, 360, 80}, goxKOVAPageItemDataHolder::KEY_LETTER, u"K");
    const UID other = typedFrame({320, 100, 360, 130}, goxKOVAPageItemDataHolder::KEY_LETTER, u"L");
    placedOn({mine}, L"P100");
    placedOn({other}, L"P101");

    const goxPageTemplateFrameData none;
    const goxObjectDetail page = galleyPlan({mountOf(L"P100", L"D20", false)});
    FlatPlanGalleyHandler owner(*destination, none, nullptr, page, 0, cellData());
    goxPlaceData data = owner.fPlaceData;
    data.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    data.placeInGalley = true;
    data.mountType = 3;

    goxFlatPlanHandler::GalleyPickupHandler pickup(*source, owner, data);
    const auto& ranges = pickup.getGalleyRanges();
    ASSERT_EQ(ranges.size(), 1u);
    const std::vector<goxFlatPlanHandler::GalleyPickupHandler::GalleyRange>& stretches = ranges.begin()->second;
    ASSERT_EQ(stretches.size(), 2u);
    // From the first P100 tag to the P101 tag, and from the last P100 tag to the story's end.
    EXPECT_LT(stretches[0].start, stretches[0].end);
    EXPECT_LE(stretches[0].end, stretches[1].start);
    EXPECT_LT(stretches[1].start, stretches[1].end);
    EXPECT_TRUE(pickup.wantsKeyletter()) << "its keyletter frame is mounted from it";
    EXPECT_EQ(pickup.getItemsToCopy().size(), 1u) << "only the object's own keyletter frame";

    // An object without tags in the layout's galleys: nothing to pick up.
    goxPlaceData absent = data;
    absent.clearItemList();
    absent.appendItem(goxKOVAObjectRef(L"P102", L"Product"));
    goxFlatPlanHandler::GalleyPickupHandler nothing(*source, owner, absent);
    EXPECT_TRUE(nothing.getGalleyRanges().empty());
    EXPECT_FALSE(nothing.wantsKeyletter());
    kovatest::CachedLog log;
    EXPECT_FALSE(nothing.prepareToMount());
    EXPECT_EQ(log.count("GalleyPickupHandler::prepareToMount - galley frame not found."), 1u);
}

// The served planned page, with the context and workspace it is mounted in.
goxObjectDetail servedPage(const std::wstring& id)
{
    goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(id, L"Planned Page"),
                                   goxContextID(L"1"), L"", L"");
    goxObjectDetail page =
        goxObjectRetrievalInterface::it()->getObjectDetail(request, std::vector<goxAssetDetail>(), true);
    page.context = goxContextID(L"1");
    page.workspace = goxWorkspaceID(L"Main");
    return page;
}

// The frames of a document made from a plan: text, frame type and the object they were placed for.
struct MadeFrame {
    std::wstring text;
    goxKOVAPageItemDataHolder::FrameType type;
    std::wstring object;
    std::wstring layer;
};

std::vector<MadeFrame> framesOf(const goxDocumentHelper& helper)
{
    std::vector<MadeFrame> found;
    goxDocument document(helper.clone().release());
    const goxPageItemFilter filter(true, true, true, false, true, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> items = goxPageFactory::createPageItemIterator(filter, &document);
    while (items && items->hasNext()) {
        std::unique_ptr<goxPageItem> item = items->get();
        if (!item)
            continue;
        MadeFrame frame{L"", item->getKOVAPageItemData().frameType, item->getPlaceDataHolder().object.getObjectID(),
                        item->getLayerName()};
        if (goxPageItemTextHelper* text = item->getPageItemTextHelper()) {
            long first = 0, last = 0, storyLast = 0;
            text->getTextRange(first, last, storyLast, nullptr, nullptr);
            frame.text = text->getText(first, storyLast, false);
        }
        found.push_back(frame);
    }
    return found;
}

class ServedGalleys : public GalleyCells {
protected:
    // The document made from the served planned page, with the mount events raised for it.
    std::unique_ptr<goxDocumentHelper> make(const std::wstring& plan)
    {
        std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
        return goxFlatPlanHandler::createDocFromPlan(servedPage(plan), goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                     L".indd");
    }
    size_t seen(const std::wstring& event) const
    {
        return static_cast<size_t>(std::count(events.seen.begin(), events.seen.end(), event));
    }
    // The frames of that type, as text "/" object.
    static std::vector<std::wstring> ofType(const std::vector<MadeFrame>& frames,
                                            goxKOVAPageItemDataHolder::FrameType type)
    {
        std::vector<std::wstring> found;
        for (const MadeFrame& frame : frames)
            if (frame.type == type)
                found.push_back(frame.text + L"/" + frame.object);
        return found;
    }

    kovatest::EventObserverDouble events;
};

TEST_F(ServedGalleys, TemplateAndPickupObjectsFlowIntoOneGalleyWithTheirKeyletters)
{
    std::unique_ptr<goxDocumentHelper> made = make(L"PP20");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(seen(L"beforeMount"), 3u);
    EXPECT_EQ(seen(L"afterMount"), 3u);

    const std::vector<MadeFrame> frames = framesOf(*made);
    // The page template's galley frame, copied once for the cell; both template objects are
    // appended to it, then the layout object's stretches are picked up into it.
    const std::vector<std::wstring> galleys = ofType(frames, goxKOVAPageItemDataHolder::GALLEY_TEXT);
    ASSERT_EQ(galleys.size(), 1u);
    const std::wstring& galley = galleys.front();
    const size_t first = galley.find(L"Key: A");
    const size_t second = galley.find(L"Key: B");
    EXPECT_NE(first, std::wstring::npos) << goxKOVAStringUtils::toUTF8(galley);
    EXPECT_NE(second, std::wstring::npos) << goxKOVAStringUtils::toUTF8(galley);
    EXPECT_LT(first, second);
    EXPECT_NE(galley.find(L"10x", second), std::wstring::npos) << "the layout's stretch of P100 is picked up";
    // P101's template object shows its name; its stretch of the layout is not picked up.
    EXPECT_NE(galley.find(L"Name: X200 Camera"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(galley);
    EXPECT_EQ(galley.find(L"X200", galley.find(L"10x")), std::wstring::npos) << goxKOVAStringUtils::toUTF8(galley);

    // Keyletters in keyletter order: A (order 1) and B (order 2) copied from the page template
    // for the template objects, C (order 3) written into the layout object's own keyletter frame
    // and into the one in its group.
    std::vector<std::wstring> keyletters = ofType(frames, goxKOVAPageItemDataHolder::KEY_LETTER);
    std::sort(keyletters.begin(), keyletters.end());
    EXPECT_EQ(keyletters, (std::vector<std::wstring>{L"A/P100", L"B/P101", L"C/P100", L"C/P100"}));
}

TEST_F(ServedGalleys, AnObjectLeftWithoutKeyletterIsNotMounted)
{
    // Five objects want a keyletter; the page template has four (one of them in a group).
    kovatest::CachedLog log;
    std::unique_ptr<goxDocumentHelper> made = make(L"PP22");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(seen(L"beforeMount"), 5u);
    EXPECT_EQ(seen(L"afterMount"), 4u) << "the fifth object is left out without an after-mount";
    const std::vector<MadeFrame> frames = framesOf(*made);
    std::vector<std::wstring> keyletters = ofType(frames, goxKOVAPageItemDataHolder::KEY_LETTER);
    std::sort(keyletters.begin(), keyletters.end());
    EXPECT_EQ(keyletters, (std::vector<std::wstring>{L"A/P100", L"B/P101", L"C/P102", L"D/P103"}));
    const std::wstring galley = ofType(frames, goxKOVAPageItemDataHolder::GALLEY_TEXT).at(0);
    EXPECT_EQ(galley.find(L"Key: E"), std::wstring::npos);
    EXPECT_EQ(galley.find(L"M200"), std::wstring::npos) << "P110 is not mounted";
}

TEST_F(ServedGalleys, APlanWithPrefixAndAssetCellMakesItsDocument)
{
    std::unique_ptr<goxDocumentHelper> made = make(L"PP21");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDocumentName(), L"A_B_7.indd");
    EXPECT_EQ(made->getPageNumber(0), 7);
    // The asset cell: one frame per version's layer, each placed with AS100.
    std::vector<std::wstring> assets;
    for (const MadeFrame& frame : framesOf(*made))
        if (frame.object == L"AS100")
            assets.push_back(frame.layer);
    std::sort(assets.begin(), assets.end());
    EXPECT_EQ(assets, (std::vector<std::wstring>{L"Background", L"Hintergrund"}));
}

TEST_F(ServedGalleys, WithoutKeyletterFramesEveryObjectIsMountedWithoutOne)
{
    // The galley page template with its keyletter frames left out.
    std::unique_ptr<goxCachedDoc> pageTemplate =
        goxCachedDoc::Factory::open(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                    goxKOVAObjectRef(L"D31", L"GOXDocument"), goxCachedDoc::Factory::Template);
    ASSERT_NE(pageTemplate, nullptr);
    goxPageTemplateFrameData frames = goxPageTemplateFrameData::getPageTemplateFrameData(*pageTemplate->getHelper(), 0);
    std::vector<goxPageTemplateFrameData> galleyOnly;
    for (const goxPageTemplateFrameData& frame : frames.fChildren)
        if (frame.fFrameType == goxKOVAPageItemDataHolder::GALLEY_TEXT)
            galleyOnly.push_back(frame);
    frames.fChildren = galleyOnly;

    const goxObjectDetail page = servedPage(L"PP22");
    goxFlatPlanHandler handler(*destination);
    const goxLocation corner(pageRect(target, 0).left, pageRect(target, 0).top);
    const goxPlaceData placeData = handler.initPlaceData(page, 0, corner);
    sServer->reset();
    FlatPlanGalleyHandler galley(*destination, frames, pageTemplate.get(), page, 0, placeData);
    EXPECT_TRUE(galley.mount()) << "objects that want a keyletter and get none are still mounted";
    EXPECT_EQ(seen(L"afterMount"), 5u);
    // One request per object the server answers in the page's version: the fill of the appended
    // tags finds the prefetched values. (P102 and P103 have no such version; their bad replies
    // are not cached, so their fill asks again.)
    const std::vector<std::string> requests = sServer->requests();
    for (const std::string object : {"P100", "P101", "P110"}) {
        const auto asking = [&object](const std::string& request) {
            return request.find("getObjectList>") != std::string::npos &&
                   request.find("<objectID>" + object + "</objectID>") != std::string::npos;
        };
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(), asking), 1) << object;
    }
    std::wstring text;
    size_t keyletters = 0;
    for (const MadeFrame& frame : framesOf(*destination->getHelper())) {
        if (frame.type == goxKOVAPageItemDataHolder::GALLEY_TEXT)
            text = frame.text;
        keyletters += frame.type == goxKOVAPageItemDataHolder::KEY_LETTER;
    }
    EXPECT_EQ(keyletters, 0u);
    size_t names = 0;
    for (size_t at = text.find(L"Name: "); at != std::wstring::npos; at = text.find(L"Name: ", at + 1))
        ++names;
    EXPECT_EQ(names, 5u) << goxKOVAStringUtils::toUTF8(text);
}

// A galley plan whose objects the server answers nothing for in the page's version (P108 is held
// in V-200 only, P999 is unknown) mounts the others; the template's text stays for them but no
// tag's markup shows, and each is named once, with why.
TEST_F(ServedGalleys, ObjectsAnsweredNothingShowNoTagMarkupAndAreNamedOnce)
{
    kovatest::CachedLog log;
    goxObjectDetail page = servedPage(L"PP22");
    ASSERT_FALSE(page.pagePlan.cells.empty());
    std::vector<goxPagePlan::MountObject>& mounts = page.pagePlan.cells.front().mounts;
    ASSERT_EQ(mounts.size(), 5u);
    mounts[2].object = goxKOVAObjectRef(L"P108", L"Product");
    mounts[3].object = goxKOVAObjectRef(L"P999", L"Product");
    std::unique_ptr<goxDocumentHelper> made =
        goxFlatPlanHandler::createDocFromPlan(page, goxContextID(L"1"), goxWorkspaceID(L"Main"), L".indd");
    ASSERT_NE(made, nullptr);
    const std::wstring galley = ofType(framesOf(*made), goxKOVAPageItemDataHolder::GALLEY_TEXT).at(0);
    EXPECT_EQ(galley.find(L"KOVAREF"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(galley);
    EXPECT_NE(galley.find(L"Name: X100 Camera"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(galley);
    EXPECT_NE(galley.find(L"Name: X200 Camera"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(galley);
    EXPECT_EQ(galley.find(L"Sonnenblende"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(galley);
    EXPECT_EQ(log.count("P108 shows no values: the server holds no data for it in version V-100"), 1u);
    EXPECT_EQ(log.count("P999 shows no values: no object P999 on the server"), 1u);
}

// A plan cell in several versions mounts its object in the versions that hold it: P108 (held in
// V-200 only) in PP60's object cell (V-100 and V-200) gets frames on the German layer and none on
// the English one, and the English version is named once.
TEST_F(ServedGalleys, APlanCellInSeveralVersionsMountsTheVersionsHoldingItsObjectAndNamesTheOthers)
{
    kovatest::CachedLog log;
    goxObjectDetail page = servedPage(L"PP60");
    ASSERT_EQ(page.pagePlan.versionObjectIDs, (std::vector<std::wstring>{L"V-100", L"V-200"}));
    ASSERT_GE(page.pagePlan.cells.size(), 2u);
    ASSERT_FALSE(page.pagePlan.cells[1].mounts.empty());
    page.pagePlan.cells[1].mounts.front().object = goxKOVAObjectRef(L"P108", L"Product");
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    std::unique_ptr<goxDocumentHelper> made =
        goxFlatPlanHandler::createDocFromPlan(page, goxContextID(L"1"), goxWorkspaceID(L"Main"), L".indd");
    ASSERT_NE(made, nullptr);
    std::map<std::wstring, std::wstring> texts;
    for (const MadeFrame& frame : framesOf(*made))
        if (frame.object == L"P108")
            texts[frame.layer] += frame.text;
    EXPECT_EQ(texts.count(L"Products EN"), 0u);
    ASSERT_EQ(texts.count(L"Produkte DE"), 1u);
    EXPECT_NE(texts.at(L"Produkte DE").find(L"Sonnenblende"), std::wstring::npos);
    EXPECT_EQ(log.count("P108: no data in version V-100"), 1u);
}

// The galley texts of the frames, by layer.
std::map<std::wstring, std::vector<std::wstring>> galleysByLayer(const std::vector<MadeFrame>& frames)
{
    std::map<std::wstring, std::vector<std::wstring>> galleys;
    for (const MadeFrame& frame : frames)
        if (frame.type == goxKOVAPageItemDataHolder::GALLEY_TEXT)
            galleys[frame.layer].push_back(frame.text);
    return galleys;
}

TEST_F(ServedGalleys, PickupFromGalleysOnTwoLayersTakesEachLayersStretchesToThatLayer)
{
    // The layout holds an English galley and, in the same place, a German one; P101 and then
    // P100 are picked up from it in both versions.
    std::unique_ptr<goxDocumentHelper> made = make(L"PP23");
    ASSERT_NE(made, nullptr);
    const auto galleys = galleysByLayer(framesOf(*made));
    ASSERT_EQ(galleys.size(), 2u);
    struct Expected {
        const wchar_t* layer;
        const wchar_t* own;
        const wchar_t* other;
    };
    for (const Expected& e : {Expected{L"Products EN", L"EN-", L"DE-"}, Expected{L"Produkte DE", L"DE-", L"EN-"}}) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(e.layer));
        ASSERT_EQ(galleys.count(e.layer), 1u);
        ASSERT_EQ(galleys.at(e.layer).size(), 1u) << "the layout's galley frame is copied once";
        const std::wstring& text = galleys.at(e.layer).front();
        // Both objects' stretches of this layer's galley, in mount order, and none of the other layer's.
        const size_t first = text.find(std::wstring(e.own) + L"101");
        const size_t second = text.find(std::wstring(e.own) + L"100");
        EXPECT_NE(first, std::wstring::npos) << goxKOVAStringUtils::toUTF8(text);
        EXPECT_NE(second, std::wstring::npos) << goxKOVAStringUtils::toUTF8(text);
        EXPECT_LT(first, second);
        EXPECT_EQ(text.find(e.other), std::wstring::npos) << goxKOVAStringUtils::toUTF8(text);
    }
}

TEST_F(ServedGalleys, AnObjectWantingAKeyletterWithoutKeyletterFrameFailsOnlyWhenHandedOne)
{
    // P101's galley text holds a keyletter tag, so it wants a keyletter, but the layout has no
    // keyletter frame or group mounted from it.
    std::unique_ptr<goxCachedDoc> pageTemplate =
        goxCachedDoc::Factory::open(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                    goxKOVAObjectRef(L"D31", L"GOXDocument"), goxCachedDoc::Factory::Template);
    ASSERT_NE(pageTemplate, nullptr);
    const goxPageTemplateFrameData withKeyletters =
        goxPageTemplateFrameData::getPageTemplateFrameData(*pageTemplate->getHelper(), 0);
    goxPageTemplateFrameData galleyOnly = withKeyletters;
    galleyOnly.fChildren.clear();
    for (const goxPageTemplateFrameData& frame : withKeyletters.fChildren)
        if (frame.fFrameType == goxKOVAPageItemDataHolder::GALLEY_TEXT)
            galleyOnly.fChildren.push_back(frame);
    const goxObjectDetail page = servedPage(L"PP23");

    struct Case {
        const char* what;
        const goxPageTemplateFrameData& frames;
        bool mounted;
        size_t noDataAlerts;
    };
    const Case cases[] = {
        // Handed the page template's first keyletter, its keyletter part finds nothing to copy.
        {"keyletter frames in the page template", withKeyletters, false, 1},
        {"no keyletter frame to hand out", galleyOnly, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target = newDocument();
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
        ensureLayer(target, u"Products EN");
        ensureLayer(target, u"Produkte DE");
        session.clearAlerts();
        events.seen.clear();

        goxFlatPlanHandler handler(*destination);
        const goxLocation corner(pageRect(target, 0).left, pageRect(target, 0).top);
        FlatPlanGalleyHandler galley(*destination, c.frames, pageTemplate.get(), page, 0,
                                     handler.initPlaceData(page, 0, corner));
        EXPECT_EQ(galley.mount(), c.mounted);
        EXPECT_EQ(alertsWith("0xa7a00kKOVANoDataMountedKey"), c.noDataAlerts) << alertsText();
        EXPECT_EQ(seen(L"afterMount"), 2u) << "the object and the one after it are both mounted";

        // No keyletter frame on the page; both objects' text in both galleys.
        const std::vector<MadeFrame> made = framesOf(*destination->getHelper());
        EXPECT_TRUE(ofType(made, goxKOVAPageItemDataHolder::KEY_LETTER).empty());
        const auto galleys = galleysByLayer(made);
        for (const wchar_t* layer : {L"Products EN", L"Produkte DE"}) {
            SCOPED_TRACE(goxKOVAStringUtils::toUTF8(layer));
            ASSERT_EQ(galleys.count(layer), 1u);
            const std::wstring& text = galleys.at(layer).front();
            EXPECT_NE(text.find(L"X200 Camera"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(text);
            EXPECT_NE(text.find(L"X100"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(text);
        }
    }
}

TEST_F(GalleyCells, TheKeyletterValueOfAGroupIsItsLastKeyletterFrames)
{
    // A page template group of two keyletter frames, "X" and then "Y".
    const UID x = typedFrame({50, 50, 90, 80}, goxKOVAPageItemDataHolder::KEY_LETTER, u"X", 1);
    const UID y = typedFrame({50, 90, 90, 120}, goxKOVAPageItemDataHolder::KEY_LETTER, u"Y", 2);
    group(*db, {x, y});
    const goxPageTemplateFrameData frames = goxPageTemplateFrameData::getPageTemplateFrameData(*source->getHelper(), 0);
    ASSERT_EQ(frames.fChildren.size(), 1u);
    ASSERT_EQ(frames.fChildren[0].fKind, goxPageTemplateFrameData::GROUP);

    const goxPageTemplateFrameData none;
    FlatPlanGalleyHandler owner(*destination, none, nullptr, galleyPlan({}), 0, cellData());
    goxPlaceData data = owner.fPlaceData;
    data.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    goxFlatPlanHandler::GalleyPickupHandler pickup(*source, owner, data);
    pickup.storeKeyletterValue(frames.fChildren[0]);
    EXPECT_EQ(pickup.getKeyletterValue().substr(0, 1), L"Y");
}

}  // namespace goxFlatPlanGalleyTest
