// Galley placing over the stand-in host: the template's one text frame filled with the sample
// server's values and appended to the galley under the place location on each layer the
// version owns; templates that do not hold exactly one text frame, versions without layers,
// missing destinations, and whether a template asks for keyletters.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "PickupDocs.h"
#include "goxCachedDocHelper.h"
#include "goxDocumentCache.h"
#include "goxGalleyPlaceHandler.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxPlaceHandler.h"
#include "host/DocumentFile.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVALogicUtils.h"
#include "support/LogicEventDoubles.h"
#include "goxVersionInterface.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "support/CachedLog.h"

namespace goxGalleyPlaceHandlerTest {

using namespace host;
using pickupdocs::PickupTest;

// Fixture for placing into a galley. A test puts template frames into db and galley frames into
// target, builds a request with galleyRequest, runs it with place, and then reads the galley
// stories and the alerts. Source and target frames are matched by layer name, so the layer given
// to each helper decides the outcome.
class GalleyPlace : public PickupTest {
protected:
    // A text frame of the template on the layer, its story "Name: " and a tag for the attribute.
    UID templateFrame(const std::u16string& layerName, const std::u16string& attribute = u"attr.name",
                      const PMRect& bounds = {100, 100, 300, 200})
    {
        // The layer has to be in the document before the frame is created, because spreadLayer is
        // then asked for it by name.
        ensureLayer(db, layerName);
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, spreadLayer(*db, 0, layerName)), bounds, 1);
        const UID story = storyOf(spline);
        insert(story, 0, u"Name: ?\r");
        // "Name: " takes the indexes 0 to 5, so the range 6 to 7 tags just the "?". A "?" still
        // found in a galley after placing is therefore a tag that got no value.
        const UID tag = element(story, 6, 7);
        // EXPECT, not ASSERT: the helper returns a UID, and a fatal assertion can only be used in
        // a function returning void.
        EXPECT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(XMLReference(db, tag), u"A", attribute), kSuccess);
        return spline;
    }
    // A galley text frame of the destination on the layer (spread coordinates).
    UID galley(const std::u16string& layerName, const PMRect& bounds = {50, 50, 400, 700})
    {
        ensureLayer(target, layerName);
        // A galley nothing was placed in has the text U"\r", which the tests compare with to show
        // that a frame was left alone.
        return TextFrames::CreateTextFrame(UIDRef(target, spreadLayer(*target, 0, layerName)), bounds, 1);
    }
    std::u32string textOf(UID spline) const
    {
        return target->query<TextModel>(TextFrames::storyOf(*target, spline))->text.str();
    }
    static size_t count(const std::u32string& text, const std::u32string& part)
    {
        // The search resumes one character after each hit, so overlapping hits count too: "aa" is
        // found twice in "aaa".
        size_t n = 0;
        for (size_t at = text.find(part); at != std::u32string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    // A galley request for the product at the point (spread coordinates of the destination's
    // first spread, turned into pasteboard coordinates through a frame's bounds).
    goxPlaceData galleyRequest(std::vector<std::wstring> versions, UID under, double dx = 10, double dy = 10)
    {
        // The place location is an offset from the top-left corner of this frame. The default 10,
        // 10 lies inside it, 0, 0 is exactly on the corner and a negative dx is beside it.
        const PMRect b = boundsIn(target, under);
        // The versions are moved into the request here; the steps below must read
        // data.versionObjectIDs, not the parameter.
        goxPlaceData data = request(L"P100", std::move(versions), b.left + dx, b.top + dy);
        data.placeInGalley = true;
        data.mountType = 1;
        // The versions' details, as the panel sends them.
        data.versionDetails = goxVersionInterface::it()->getMapping(data.versionObjectIDs);
        // A request without versions comes through here as well, and front() on an empty list is
        // undefined behaviour. Without details the request keeps the context it already has.
        if (!data.versionDetails.empty()) {
            data.versionDetail = data.versionDetails.front();
            data.context = data.versionDetail.contextID;
        }
        return data;
    }
    // Each call makes a new handler on the same documents, so a second call with the same data
    // shows what is appended after an earlier placement.
    bool place(goxPlaceData& data)
    {
        goxGalleyPlaceHandler handler(*source, *destination, data);
        return handler.place();
    }
};

TEST_F(GalleyPlace, WithoutVersionsNothingIsPlaced)
{
    templateFrame(u"Layer 1");
    const UID into = galley(u"Layer 1");
    goxPlaceData data = galleyRequest({}, into);
    // True although nothing is placed: the result alone does not tell an empty placement from a
    // full one, so the text and both alerts are checked as well.
    EXPECT_TRUE(place(data));
    EXPECT_EQ(textOf(into), U"\r");
    EXPECT_EQ(alertsWith("0xa7a00kKOVANoVersionMountedKey"), 1u);
    EXPECT_EQ(alertsWith("0xa7a00kKOVANoDataMountedKey"), 1u);
}

TEST_F(GalleyPlace, OneVersionWithoutMappingsGoesOntoTheTemplateFramesOwnLayer)
{
    templateFrame(u"Galley");
    // Both galleys have the same default bounds, so the place location lies in both. Only the
    // layer name, shared with the template frame, can make the handler choose this one.
    const UID same = galley(u"Galley");
    const UID other = galley(u"Layer 1");
    goxPlaceData data = galleyRequest({L"V-300"}, same);
    // The call counter runs on through the whole test, so the requests of one placement are the
    // difference from this value.
    const int before = calls("getObjectList");
    EXPECT_TRUE(place(data));
    EXPECT_EQ(calls("getObjectList") - before, 1);
    EXPECT_EQ(count(textOf(same), U"Name: "), 1u);
    EXPECT_EQ(textOf(other), U"\r");
    EXPECT_EQ(alertsText(), "");

    // A second object goes after the first; each appended tag shows the server's value of the
    // version's context.
    EXPECT_TRUE(place(data));
    // Two headings and two values after the second placement: the first text is kept and the new
    // one is added, not written over it.
    EXPECT_EQ(count(textOf(same), U"Name: "), 2u);
    EXPECT_EQ(count(textOf(same), U"Appareil X100"), 2u);
    EXPECT_EQ(count(textOf(same), U"?"), 0u) << "no tag left unfilled";
}

TEST_F(GalleyPlace, AMappedVersionFillsEachLayerItOwns)
{
    // Only frames on the version's template layers count: the one on "Layer 1" is not looked at.
    templateFrame(u"Products");
    templateFrame(u"Layer 1", u"attr.name", {100, 300, 300, 400});
    // The one template frame on "Products" is expected to fill both this galley and the
    // "Background" one, since V-100 owns both layers. All three galleys lie under the place
    // location, so ownership alone keeps "Prices" empty.
    const UID products = galley(u"Products EN");
    const UID background = galley(u"Background");
    const UID prices = galley(u"Prices");  // owned by the prices version
    goxPlaceData data = galleyRequest({L"V-100"}, products);
    const int before = calls("getObjectList");
    EXPECT_TRUE(place(data));
    EXPECT_EQ(calls("getObjectList") - before, 1) << "one prefetch for the version";
    for (UID filled : {products, background}) {
        EXPECT_EQ(count(textOf(filled), U"Name: "), 1u);
        EXPECT_EQ(count(textOf(filled), U"X100 Camera, autumn edition"), 1u);
    }
    EXPECT_EQ(textOf(prices), U"\r");
    // The template holds two text frames, yet no template error is raised: the "exactly one" rule
    // counts only frames on the version's template layers.
    EXPECT_EQ(alertsText(), "");
}

TEST_F(GalleyPlace, TheFirstFrameUnderTheLocationTakesItEdgesIncluded)
{
    templateFrame(u"Layer 1");
    // The two galleys agree in layer and bounds, so only their order can decide which of them is
    // filled.
    const UID first = galley(u"Layer 1", {50, 50, 400, 700});
    const UID second = galley(u"Layer 1", {50, 50, 400, 700});
    goxPlaceData data = galleyRequest({L"V-300"}, first, 0, 0);  // on the top-left corner
    EXPECT_TRUE(place(data));
    EXPECT_EQ(count(textOf(first), U"Name: "), 1u);
    EXPECT_EQ(textOf(second), U"\r");

    // Beside every frame: nothing appended, the error and the alert.
    kovatest::CachedLog log;
    // With dx = -5 the location is 5 points left of both galleys, which share the same left edge.
    goxPlaceData away = galleyRequest({L"V-300"}, first, -5, 0);
    EXPECT_TRUE(place(away));
    EXPECT_EQ(log.count("No Destination item found for galley mount of version V-300"), 1u);
    // The alerts are not cleared after the first placement, so a count of one also shows that the
    // successful placement raised none.
    EXPECT_EQ(alertsWith("0xa7a00kKOVANoDataMountedKey"), 1u);
    EXPECT_EQ(count(textOf(first), U"Name: "), 1u);
}

// Each case expects the template alert once, but not the same result. With two text frames one of
// them is still used, so "Name: " arrives once and not twice; with none the placement fails and
// the "no data" alert follows.
TEST_F(GalleyPlace, ATemplateWithoutExactlyOneTextFrameIsReported)
{
    struct Case {
        const char* name;
        int textFrames;
        bool graphic;
        bool placed;
    };
    const std::vector<Case> cases = {
        {"two text frames", 2, false, true},
        {"a graphic frame only", 0, true, false},
        {"no frame", 0, false, false},
    };
    for (const Case& c : cases) {
        freshSource();
        target = newDocument();
        // The goxDocument wraps the root of one particular target, so it must be made again
        // whenever target is replaced; otherwise the handler would place into the previous case's
        // document.
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
        session.clearAlerts();
        // Frames are 100 points deep and 150 apart, so the second one runs from 250 to 350 and
        // does not touch the first, which ends at 200.
        for (int i = 0; i < c.textFrames; ++i)
            templateFrame(u"Layer 1", u"attr.name", {100, 100 + 150.0 * i, 300, 200 + 150.0 * i});
        if (c.graphic)
            sourceFrame({100, 100, 200, 200});
        const UID into = galley(u"Layer 1");
        goxPlaceData data = galleyRequest({L"V-300"}, into);
        EXPECT_EQ(place(data), c.placed) << c.name;
        EXPECT_EQ(alertsWith("0xa7a00kKOVAGalleyTemplateErrorStringKey"), 1u) << c.name;
        EXPECT_EQ(count(textOf(into), U"Name: "), c.placed ? 1u : 0u) << c.name;
        EXPECT_EQ(alertsWith("0xa7a00kKOVANoDataMountedKey"), c.placed ? 0u : 1u) << c.name;
    }
}

TEST_F(GalleyPlace, AGalleyWhoseStoryRefusesTheTextFailsThePlacementAndStaysAsItWas)
{
    templateFrame(u"Products");
    const UID products = galley(u"Products EN");
    const UID background = galley(u"Background");
    // V-100 owns the layers of both galleys, and only the story of this one is locked. One
    // placement thus meets a refusal and a success.
    ASSERT_EQ(TextCommands::SetLocked(*target, TextFrames::storyOf(*target, products), true), kSuccess);
    const goxKOVAPageItemDataHolder dataBefore = dataOf(target, products);
    goxPlaceData data = galleyRequest({L"V-100"}, products);
    // One refused layer makes the whole placement false, even though the "Background" galley is
    // filled.
    EXPECT_FALSE(place(data));
    EXPECT_EQ(textOf(products), U"\r");
    EXPECT_TRUE(dataOf(target, products) == dataBefore) << "the frame data is not changed either";
    // The other layer's galley takes its text.
    EXPECT_EQ(count(textOf(background), U"X100 Camera, autumn edition"), 1u);
}

TEST_F(GalleyPlace, AVersionWithoutALayerIsSkippedWithOneAlert)
{
    templateFrame(u"Products");
    const UID products = galley(u"Products EN");
    // V-300 comes first, so V-100 is reached only if the handler goes on after the skip. On its
    // own V-300 would be placed on the template frame's layer; beside another version it needs a
    // layer of its own.
    goxPlaceData data = galleyRequest({L"V-300", L"V-100"}, products);
    // The handler is built here instead of through place(), because its warning state is read
    // after the placement.
    goxGalleyPlaceHandler handler(*source, *destination, data);
    kovatest::CachedLog log;
    EXPECT_TRUE(handler.place());
    EXPECT_FALSE(handler.getVersionLayerWarning());
    EXPECT_EQ(alertsWith("0xa7a00kKOVALogicVersionWithoutLayerStringKey"), 1u);
    EXPECT_EQ(log.count("goxGalleyPlaceHandler::place skipped version V-300 - doesn't own a layer"), 1u);
    EXPECT_EQ(count(textOf(products), U"Name: "), 1u);
}

TEST_F(GalleyPlace, TheTemplateAsksForKeylettersThroughItsTags)
{
    templateFrame(u"Layer 1", u"varlo.pseudoKeyletter");
    goxPlaceData data = request(L"P100", {L"V-300"});
    // The answer comes from the template's tags without anything being placed; the second half
    // changes nothing but the tag's attribute.
    EXPECT_TRUE(goxGalleyPlaceHandler(*source, *destination, data).wantsKeyletter());

    freshSource();
    templateFrame(u"Layer 1");
    EXPECT_FALSE(goxGalleyPlaceHandler(*source, *destination, data).wantsKeyletter());
}

TEST_F(GalleyPlace, ThePlaceEntryPointPlacesInTheGalleyThroughTheTemplateCache)
{
    templateFrame(u"Layer 1");
    const std::string folder = sHome->path() + "/templates/";
    std::filesystem::create_directories(folder);
    // The template built in db is written out as a file, since the entry point opens it by the
    // name in mountSource and is not handed the source document as the handler tests do.
    TempHome::write(folder + "Galley.indd", DocumentFile::toText(*db));
    goxCachedDocHelper::Factory::Implementation* factoryBefore =
        goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    const goxKOVAAppDataHolder saved = goxKOVAUtils::getKOVAAppDataHolder();
    goxKOVAAppDataHolder preferences = saved;
    preferences.templatePath = goxKOVAStringUtils::fromUTF8(folder);
    preferences.presentationSource = goxKOVAAppDataHolder::USE_LOCAL;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);

    const UID into = galley(u"Layer 1");
    goxPlaceData data = galleyRequest({L"V-300"}, into);
    data.appendItem(goxKOVAObjectRef(L"P101", L"Product"));
    data.mountSource = L"Galley.indd";
    data.overrideDefaultTemplate = true;
    kovatest::EventObserverDouble events;
    // A failed EXPECT lets the test run on, so the clean-up at the end is still reached. An ASSERT
    // here would return early and leave the factory and preferences changed for later tests.
    EXPECT_TRUE(goxPlaceHandler::placeObject(*destination, data)) << alertsText();
    EXPECT_EQ(count(textOf(into), U"Name: "), 2u) << "both objects, one after the other";
    // The events come in pairs, one for each object: two objects give four events, and the first
    // object is finished before the second begins.
    EXPECT_EQ(events.seen, (std::vector<std::wstring>{L"beforeMount", L"afterMount", L"beforeMount", L"afterMount"}));

    // The cache is flushed while the factory that served this test is still installed, so that its
    // documents are not left for a later test.
    goxDocumentCache::it().flush(false);
    goxKOVAUtils::setKOVAAppDataHolder(saved);
    goxCachedDocHelper::Factory::install(factoryBefore);
}

// The sample server's galley documents: the template DG1 placed for both products into the
// sample destination's English galley (V-100) and German galley (V-200) through the place entry
// point; the broken templates DG2 and DG3 reported.
class ServedGalleyPlacing : public GalleyPlace {
protected:
    // A fatal failure here skips the test body, but TearDown still runs, so it has to cope with
    // members that were not set yet.
    void SetUp() override
    {
        GalleyPlace::SetUp();
        factoryBefore = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
        std::string error;
        // KOVA_SOURCE_DIR is joined to the path as adjacent string literals, so the build has to
        // define it with its quotes.
        served = Session::current().openDocument(KOVA_SOURCE_DIR "/samples/server/templates/GalleyDestination.indd",
                                                 error, true);
        ASSERT_NE(served, nullptr) << error;
        servedDoc = std::make_unique<goxDocument>(new inKOVADocumentHelper(served->GetRootRef()));
        for (UID uid : served->liveUIDs()) {
            // Other page items and frames without a story are passed over. The scan does not stop
            // at a match: with several text frames on one layer the last one found would be used.
            if (served->GetClass(uid) != kSplineItemBoss || TextFrames::storyOf(*served, uid) == kInvalidUID)
                continue;
            const std::wstring layerName = inKOVALogicUtils::createPageItem(UIDRef(served, uid))->getLayerName();
            if (layerName == L"Products EN")
                english = uid;
            else if (layerName == L"Produkte DE")
                german = uid;
        }
        ASSERT_NE(english, kInvalidUID);
        ASSERT_NE(german, kInvalidUID);
    }
    // Undoes SetUp in reverse: the wrapper goes before the database it refers to is closed, the
    // cache is flushed before the earlier factory returns, and the base fixture comes last.
    void TearDown() override
    {
        servedDoc.reset();
        if (served)
            Session::current().closeDocument(served);
        goxDocumentCache::it().flush(false);
        goxCachedDocHelper::Factory::install(factoryBefore);
        GalleyPlace::TearDown();
    }
    // The counterpart of galleyRequest and place for the served document: bounds are read from
    // served and the placement goes to servedDoc, so the fixture's own target is not involved.
    bool placeServed(const std::wstring& templateID, const std::wstring& version, UID into)
    {
        const PMRect b = boundsIn(served, into);
        goxPlaceData data = request(L"P100", {version}, b.left + 20, b.top + 20);
        data.appendItem(goxKOVAObjectRef(L"P101", L"Product"));
        data.placeInGalley = true;
        data.mountType = 2;  // a template document of the server
        data.mountSource = templateID;
        data.overrideDefaultTemplate = true;
        // The version's details, as the panel sends them.
        data.versionDetails = goxVersionInterface::it()->getMapping(data.versionObjectIDs);
        if (!data.versionDetails.empty()) {
            data.versionDetail = data.versionDetails.front();
            data.context = data.versionDetail.contextID;
        }
        return goxPlaceHandler::placeObject(*servedDoc, data);
    }
    std::u32string servedText(UID spline) const
    {
        return served->query<TextModel>(TextFrames::storyOf(*served, spline))->text.str();
    }

    // The factory that SetUp replaced, kept so that TearDown can put it back.
    goxCachedDocHelper::Factory::Implementation* factoryBefore = nullptr;
    // Not owned by the fixture: the session opened it, and TearDown hands it back to the session
    // to close.
    Database* served = nullptr;
    std::unique_ptr<goxDocument> servedDoc;
    UID english = kInvalidUID;
    UID german = kInvalidUID;
};

TEST_F(ServedGalleyPlacing, BothProductsGoIntoTheGalleyOfEachVersionFilledFromTheServer)
{
    ASSERT_TRUE(placeServed(L"DG1", L"V-100", english)) << alertsText();
    ASSERT_TRUE(placeServed(L"DG1", L"V-200", german)) << alertsText();
    const std::u32string en = servedText(english);
    const std::u32string de = servedText(german);
    // The values of each version's context and workspace (P101 weighs less in "Autumn2026").
    for (const auto& [text, name, weight, language] :
         {std::tuple{en, U"X100 Camera, autumn edition", U"390 g", "English"},
          {de, U"X100 Kamera, Herbstausgabe", U"380 g", "German"}}) {
        EXPECT_EQ(count(text, U"Name: "), 2u) << language;
        // The order is read from the first position of each product's name, which is also how the
        // two weights are compared below.
        EXPECT_LT(text.find(name), text.find(U"X200 Camera")) << language << ": P100 first, then P101";
        EXPECT_LT(text.find(U"450 g"), text.find(weight)) << language;
        EXPECT_EQ(count(text, U"?"), 0u) << language;
    }
    // The keyletters come from the destination's keyletter frames of each product.
    for (const char32_t* keys : {U"Key: \uFEFFA\uFEFF\rName: ", U"Key: \uFEFFB\uFEFF\r\r"}) {
        // The searched text includes the characters around the letter, so its place counts too:
        // the line with A runs straight into another "Name: ", while the line with B is followed
        // by an empty paragraph.
        EXPECT_NE(en.find(keys), std::u32string::npos);
        EXPECT_NE(de.find(keys), std::u32string::npos);
    }
    EXPECT_EQ(alertsText(), "");
}

// A user's galley place of several objects goes on past those the server has nothing for, and
// names every one of them with why, once the others are in the galley.
TEST_F(ServedGalleyPlacing, APlaceOfSeveralObjectsAppendsTheOthersAndNamesEveryObjectLeftOut)
{
    kovatest::CachedLog log;
    const PMRect b = boundsIn(served, english);
    goxPlaceData data = request(L"P100", {L"V-100"}, b.left + 20, b.top + 20);
    // The two products that cannot be placed stand between P100 and P101, so P101 reaches the
    // galley only if the placement goes on after each of them.
    for (const wchar_t* product : {L"P999", L"P108", L"P101"})
        data.appendItem(goxKOVAObjectRef(product, L"Product"));
    data.placeInGalley = true;
    data.mountType = 2;
    data.mountSource = L"DG1";
    data.overrideDefaultTemplate = true;
    data.versionDetail = goxVersionInterface::it()->getVersionDetail(L"V-100");
    data.context = data.versionDetail.contextID;
    data.nothingWithoutData = true;  // as a user's place asks
    // False because objects were left out, even though two of the four are in the galley
    // afterwards.
    EXPECT_FALSE(goxPlaceHandler::place(*servedDoc, data, L""));
    const std::u32string en = servedText(english);
    EXPECT_EQ(count(en, U"Name: "), 2u);
    EXPECT_LT(en.find(U"X100 Camera"), en.find(U"X200 Camera"));
    EXPECT_EQ(en.find(U"Sonnenblende"), std::u32string::npos);
    // Both products and their different reasons are expected in a single message, logged once for
    // the whole placement.
    EXPECT_EQ(log.count("Nothing placed for P999 (no object P999 on the server), P108 (the server holds no data "
                        "for it in version V-100)"),
              1u);
}

TEST_F(ServedGalleyPlacing, BrokenServedTemplatesAreReported)
{
    const struct {
        const wchar_t* id;
        bool placed;
    } cases[] = {{L"DG2", true}, {L"DG3", false}};
    for (const auto& c : cases) {
        // Cleared for each template, so that an alert raised by DG2 cannot satisfy the check for
        // DG3.
        session.clearAlerts();
        EXPECT_EQ(placeServed(c.id, L"V-100", english), c.placed) << goxKOVAStringUtils::toUTF8(c.id);
        // At least one, not exactly one: the request holds two objects, so the check leaves room
        // for more than one report.
        EXPECT_GE(alertsWith("0xa7a00kKOVAGalleyTemplateErrorStringKey"), 1u) << goxKOVAStringUtils::toUTF8(c.id);
    }
}

}  // namespace goxGalleyPlaceHandlerTest
