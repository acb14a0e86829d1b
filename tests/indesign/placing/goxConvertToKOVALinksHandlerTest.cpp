// Converting unlinked content of stand-in documents to server links, against the sample server:
// one text frame's range replaced by a reference tag (ranges outside the story refused), an
// image frame cleared, frame data stored, the errors, the whole document matched against P100's
// values; and the tag removal and the longest-first order of the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PickupDocs.h"
#include "goxAttributeValue.h"
#include "goxConvertToKOVALinksHandler.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"

namespace goxConvertToKOVALinksHandlerTest {

using namespace host;

class ConvertToLinks : public pickupdocs::PickupTest {
protected:
    // A text frame on the source holding the text.
    UID textWith(const std::u16string& text, double y = 20)
    {
        const UID spline = textFrame(PMRect{20, y, 300, y + 60});
        insert(storyOf(spline), 0, text);
        return spline;
    }
    std::u16string storyText(UID spline) const
    {
        const TextModel* model = db->query<TextModel>(storyOf(spline));
        std::u32string text = model->text.str();
        if (!text.empty())
            text.pop_back();  // the final paragraph end
        return toUTF16(text);
    }
    // The action for P100's attribute, with the extra attributes.
    using Attributes = std::vector<std::pair<std::wstring, std::wstring>>;
    static std::wstring action(const Attributes& extra, goxPlaceData::TextType type = goxPlaceData::AttributeText,
                               std::vector<std::wstring> versions = {})
    {
        goxPlaceData data;
        data.appendItem(goxKOVAObjectRef(L"P100", L"Product"), goxAttribID(L"attr.name", 0, goxTransformation::ID()),
                        type);
        data.versionObjectIDs = std::move(versions);
        goxXMLElement element = data.toXMLElement();
        element.setElement(L"convertToKOVALinks");
        for (const auto& [key, value] : extra)
            element.setAttrValue(key, value);
        return element.toString(goxXMLElement::HIERARCHY);
    }
    std::string convert(const std::wstring& input)
    {
        return goxKOVAStringUtils::toUTF8(goxConvertToKOVALinksHandler().perform(*source, input));
    }
    int dataLevel() const { return source->getDocDataHolder().dataLevel; }
};

TEST_F(ConvertToLinks, OneTextFrameGetsATagOverItsRangeAndBadRangesChangeNothing)
{
    const UID spline = textWith(u"X100 Camera");
    const std::wstring id = std::to_wstring(spline);
    // "start" without "end" is not read: the frame's own range is replaced.
    EXPECT_EQ(convert(action({{L"pageItemID", id}, {L"start", L"5"}})), "<convertToKOVALinks numCreatedLinks=\"1\" />");
    EXPECT_EQ(dataLevel(), goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    const std::u16string tagged = storyText(spline);
    EXPECT_EQ(tagged.find(u"X100"), std::u16string::npos) << goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(tagged));

    // Ranges outside the story.
    const UID other = textWith(u"Plain text", 100);
    const std::wstring otherID = std::to_wstring(other);
    for (const auto& [start, end] : std::vector<std::pair<int, int>>{{-1, 3}, {2, 400}, {6, 2}}) {
        const std::string reply = convert(
            action({{L"pageItemID", otherID}, {L"start", std::to_wstring(start)}, {L"end", std::to_wstring(end)}}));
        EXPECT_EQ(reply.rfind("Text range " + std::to_string(start) + " to " + std::to_string(end), 0), 0u) << reply;
        EXPECT_EQ(storyText(other), u"Plain text");
    }
    // A range inside it: only that part becomes the tag.
    EXPECT_EQ(convert(action({{L"pageItemID", otherID}, {L"start", L"0"}, {L"end", L"5"}})), "<convertToKOVALinks numCreatedLinks=\"1\" />");
    const std::u16string partly = storyText(other);
    EXPECT_EQ(partly.substr(partly.size() - 5), u" text");
    EXPECT_EQ(partly.find(u"Plain"), std::u16string::npos);
}

TEST_F(ConvertToLinks, OtherFramesStoreTheirDataAndTheErrorsAreExact)
{
    const UID graphic = sourceFrame({20, 200, 120, 300});
    goxKOVAPageItemDataHolder data = productData(L"P100");
    data.attribID = goxAttribID(L"ref.mainImage", 0, goxTransformation::ID());
    const Attributes withData = {{L"pageItemID", std::to_wstring(graphic)}, {L"pageItemData", data.toString()}};
    EXPECT_EQ(convert(action(withData, goxPlaceData::Asset)), "<convertToKOVALinks numCreatedLinks=\"1\" />");
    EXPECT_EQ(dataOf(db, graphic).objectRef, goxKOVAObjectRef(L"P100", L"Product"));

    const std::wstring wrong = L"<placedata O=\"P100\"/>";
    EXPECT_EQ(convert(wrong), "Wrong element passed: <placedata O=\"P100\"/>");
    EXPECT_EQ(convert(action({{L"pageItemID", L"999999"}})), "Page item not found");
    const std::wstring empty = L"<convertToKOVALinks pageItemID=\"" + std::to_wstring(textWith(u"x", 120)) + L"\" />";
    EXPECT_EQ(convert(empty), "no data in placedata?");
    EXPECT_EQ(convert(L"<convertToKOVALinks />"), "objectplace data missing: \n<convertToKOVALinks />");

    // Without a version the data level is set all the same.
    goxKOVADocDataHolder docData = source->getDocDataHolder();
    docData.dataLevel = goxKOVADocDataHolder::PAGE_DATA;
    source->setDocDataHolder(docData);
    const std::wstring unversioned = action({{L"bgColour", L"Yellow"}});
    EXPECT_EQ(convert(unversioned), "Invalid Version specified: \n" + goxKOVAStringUtils::toUTF8(unversioned));
    EXPECT_EQ(dataLevel(), goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    EXPECT_EQ(convert(action({}, goxPlaceData::AttributeText, {L"V-999"})).rfind("Invalid Version specified: \n", 0), 0u);
}

TEST_F(ConvertToLinks, AWholeDocumentIsMatchedAgainstTheObjectsValues)
{
    // A document without text or image frames: no counters at all.
    EXPECT_EQ(convert(action({}, goxPlaceData::AttributeText, {L"V-100"})), "<convertToKOVALinks />");
    EXPECT_EQ(calls("getObjectList"), 1);

    textWith(u"X100 Camera");
    textWith(u"Nothing of it", 100);
    const std::string reply = convert(action({{L"bgColour", L"Yellow"}}, goxPlaceData::AttributeText, {L"V-100"}));
    EXPECT_NE(reply.find("numCreatedLinks=\"1\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("numFramesNoContent=\"1\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("numUnreferencedChars=\"11\""), std::string::npos) << reply;
}

// A failed object fetch is a failure, not a document in which nothing matched: the page items
// are left as they were.
TEST_F(ConvertToLinks, AFailedObjectFetchAnswersTheFailure)
{
    const UID spline = textWith(u"X100 Camera");
    ASSERT_TRUE(sServer->injectFault("getObjectList", "kind=fault&times=1"));
    const std::string reply = convert(action({{L"bgColour", L"Yellow"}}, goxPlaceData::AttributeText, {L"V-100"}));
    EXPECT_EQ(reply.rfind("failed to get object details: ", 0), 0u) << reply;
    EXPECT_EQ(storyText(spline), u"X100 Camera");
}

TEST_F(ConvertToLinks, ServerValuesAreMatchedWithoutTheirTags)
{
    // P107's description is "<b>UV</b> filter <lt/>52 mm<gt/>" on the server, which sends it in the
    // host's tagged text.
    const UID spline = textWith(u"UV filter <52 mm>");
    goxPlaceData data;
    data.appendItem(goxKOVAObjectRef(L"P107", L"Product"));
    data.versionObjectIDs = {L"V-100"};
    goxXMLElement element = data.toXMLElement();
    element.setElement(L"convertToKOVALinks");
    EXPECT_EQ(convert(element.toString(goxXMLElement::HIERARCHY)), "<convertToKOVALinks numCreatedLinks=\"1\" />");
    EXPECT_EQ(storyText(spline).find(u"filter"), std::u16string::npos);
}

TEST_F(ConvertToLinks, TheUnlinkedSampleTemplateConvertedForP100)
{
    // samples/templates/unlinked.json: P100's name and description in one frame, "Weight: 450 g"
    // in another, an image frame holding x100-front.png and a frame of other text.
    std::string error;
    db = session.openDocument(KOVA_SOURCE_DIR "/samples/templates/unlinked.json", error, true);
    ASSERT_NE(db, nullptr) << error;
    source = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
    std::map<std::u16string, UID> frames;  // by the first word of their text
    UID image = kInvalidUID;
    for (UID uid : db->liveUIDs()) {
        if (db->GetClass(uid) != kSplineItemBoss)
            continue;
        if (!inKOVAPageItemHelper(UIDRef(db, uid)).isTextItem())
            image = uid;
        else
            frames[storyText(uid).substr(0, storyText(uid).find(u' '))] = uid;
    }
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_NE(image, kInvalidUID);

    // Four links: name, description, weight and the image; "Weight:" and the other frame's
    // 31 characters match nothing, and that frame is painted.
    EXPECT_EQ(convert(action({{L"bgColour", L"Yellow"}}, goxPlaceData::AttributeText, {L"V-100"})),
              "<convertToKOVALinks numCreatedLinks=\"4\" numFramesNoContent=\"1\" numUnreferencedChars=\"38\" />");
    // The name is tagged as the name attribute or the object name (values of one length have no
    // order among them); the description and the weight by their attributes.
    const std::u16string named = storyText(frames[u"X100"]);
    EXPECT_EQ(named.rfind(u"<KOVAREF A=\"", 0), 0u);
    EXPECT_EQ(named.substr(named.find(u'\r')), u"\r<KOVAREF A=\"attr.description\" />");
    EXPECT_EQ(storyText(frames[u"Weight:"]), u"Weight: <KOVAREF A=\"attr.weight\" />");
    EXPECT_EQ(storyText(frames[u"Ask"]), u"Ask your dealer for a demonstration.");
    const UID yellow = QueryUtils<SwatchUtils>()->FindSwatch(db, u"Yellow");
    EXPECT_EQ(db->query<GraphicStyle>(frames[u"Ask"])->fillSwatch, yellow);
    EXPECT_NE(db->query<GraphicStyle>(frames[u"X100"])->fillSwatch, yellow);
    // The image frame: emptied, tied to P100's main image.
    EXPECT_TRUE(db->query<Hierarchy>(image)->children.empty());
    EXPECT_EQ(dataOf(db, image).attribID.getID(), L"ref.mainImage");
    EXPECT_NE(db->query<GraphicStyle>(image)->fillSwatch, yellow);
}

TEST(RemoveKOVATags, LtAndGtBecomeCharactersOtherTagsGo)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"plain", L"plain"},
        {L"<b>bold</b> word", L"bold word"},
        {L"<lt/>word<gt/>", L"<word>"},
        {L"a <lt/>b<gt/> <i>c</i>", L"a <b> c"},
        {L"open <b>x</b> and < no end", L"open x and < no end"},
        {L"<lt/><lt/>", L"<<"},
        {L"<>", L""},
        {L"<cTypeface:Bold>UV<cTypeface:> filter \\<52 mm\\>", L"UV filter <52 mm>"},
    };
    for (const auto& [in, out] : cases) {
        std::wstring text = in;
        removeKOVATags(text);
        EXPECT_EQ(text, out) << goxKOVAStringUtils::toUTF8(in);
    }
}

TEST(ValueLengthCompare, LongerValueStringsComeFirstAndAssetsCountByTheirForm)
{
    goxAttributeValue shortValue;
    shortValue.values = {L"X100"};
    goxAttributeValue longValue;
    longValue.values = {L"X100 Camera"};
    goxAttributeValue asset;
    asset.values = {L"a"};
    asset.assets.emplace_back();
    asset.assets.back().name = L"x100-front.png";
    std::vector<goxAttributeValue> values{shortValue, asset, longValue};
    std::stable_sort(values.begin(), values.end(), goxAttributeValue::ValueLengthCompare());
    EXPECT_EQ(values[0].assets.size(), 1u);
    EXPECT_EQ(values[1].values.front(), L"X100 Camera");
    EXPECT_EQ(values[2].values.front(), L"X100");
}

}  // namespace goxConvertToKOVALinksHandlerTest
