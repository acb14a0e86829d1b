// The convert-to-links dialog over the sample server: the rows a text range, a whole text frame,
// an image frame and an object conversion show, what OK and Cancel leave in the statics, the
// request built from them as the main menu builds it, and the conversion it makes when handed to
// the document's xmlAction through the script runner.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "IinKOVAUISuite.h"
#include "TemplateDocumentFixture.h"
#include "goxAttrTreeController.h"
#include "goxNodeValue.h"
#include "goxTextRef.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/DropDownSources.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIConvertToKOVALinksDialog.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUITransSelectDialog.h"
#include "inKOVAUIUtils.h"

namespace {

using host::UID;
using host::ui::WidgetDriver;
using host::ui::WidgetID;
using Dialog = inKOVAUIConvertToKOVALinksDialogController;

using kovatest::w;

// The text rows' values and the frame rows' main widgets, as the dialog shows them.
const std::vector<WidgetID> kTextRows = {Dialog::kDeleteBefore, Dialog::kDeleteAfter, Dialog::kDefaultText, w(0x32),
                                         Dialog::kSeparator};
const std::vector<WidgetID> kFrameRows = {w(0x33), w(0x34), w(0x36), w(0x47), w(0x48), w(0x35),
                                          w(0x38), w(0x3a), w(0x3c), w(0x3e), w(0x42), w(0x44)};

class ConvertToLinksDialog : public kovatest::TemplateDocumentFixture {
protected:
    void SetUp() override
    {
        TemplateDocumentFixture::SetUp();
        if (HasFatalFailure())
            return;
        host::ui::UIDriver::current().reset();
        host::ui::UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        Dialog::sBGColour.clear();
        Dialog::sPlaceData = goxPlaceData();
    }
    void TearDown() override
    {
        // The statics outlive the test; its selection does not. The transformation row leaves the
        // attribute tree controller's current transformation set.
        Dialog::sUISuite = nullptr;
        goxAttrTreeController::it().transformationID = goxTransformation::ID();
        host::ui::UIDriver::current().reset();
        host::ui::UIDriver::current().setFailureHandler(nullptr);
        TemplateDocumentFixture::TearDown();
    }
    static goxNodeValue attributeNode(goxNodeValue::Type type = goxNodeValue::attributeNode,
                                      const wchar_t* attribute = L"attr.name")
    {
        return goxNodeValue(goxKOVAObjectRef(L"P100", L"Product"), goxAttribID(attribute, 0, goxTransformation::ID()),
                            L"X100 Camera", type);
    }
    // Opens the dialog for the selection (or the object) and runs the steps in it.
    void open(const std::function<void(WidgetDriver&)>& steps)
    {
        host::ui::UIDriver::current().when(kinKOVAConvertToLinksDialogRsrcID).run(steps);
        inKOVAUIUtils::showDialog(kinKOVAConvertToLinksDialogRsrcID, true,
                                  Dialog::sUISuite ? u"0xa7b00kinKOVAUIConvertToKOVATagsKey"
                                                   : u"0xa7b00kinKOVAUIConvertToKOVAProductTemplateKey");
    }
    static std::set<WidgetID> shownOf(WidgetDriver& user, const std::vector<WidgetID>& ids)
    {
        std::set<WidgetID> shown;
        for (WidgetID id : ids)
            if (user.visible(id))
                shown.insert(id);
        return shown;
    }
    std::u16string storyText(UID spline) const
    {
        std::u32string text = db->query<host::TextModel>(storyOf(spline))->text.str();
        text.pop_back();  // the final paragraph end
        return goxKOVAStringUtils::toUTF16(std::wstring(text.begin(), text.end()));
    }
    // The text's reference tag at the start of the story, read back as place data.
    goxPlaceData tagAtStart(UID spline) const
    {
        const std::u16string text = storyText(spline);
        goxXMLElement tag;
        tag.setString(goxKOVAStringUtils::fromUTF16(text.substr(0, text.find(u"/>") + 2)));
        return goxTextRef(tag, nullptr).getAsGoxPlaceData();
    }
};

}  // namespace

// A text range becomes a tag with the options typed: the text rows show, the frame rows do not; a
// default text with a backslash, a quote and a line break arrives intact through the script.
TEST_F(ConvertToLinksDialog, ATextRangeBecomesATagWithTheOptionsTyped)
{
    const UID spline = textFrame({20, 20, 320, 120}, u"X100 Camera");
    db->query<host::FrameListComposer>(storyOf(spline))->RecomposeThruLastFrame();
    inKOVAUIDocumentSelection::activateTypeTool();
    inKOVAUIDocumentSelection::selectTextRange(selection(), host::UIDRef(db, storyOf(spline)), 0, 4);
    IinKOVAUISuite* suite = KOVAFTemplate::currentSuite();
    ASSERT_TRUE(suite && suite->canGetTextSelection());
    Dialog::initializeSettings(suite, attributeNode());
    ASSERT_EQ(Dialog::sMode, Dialog::kSelectionConversion);

    const std::u16string typed = u"back\\slash \"quoted\"\nnext line";
    std::set<WidgetID> texts, frames;
    bool colour = true;
    open([&](WidgetDriver& user) {
        texts = shownOf(user, kTextRows);
        frames = shownOf(user, kFrameRows);
        colour = user.visible(Dialog::kColour) || user.visible(Dialog::kColourLabel);
        // A typed transformation is looked up by the row: "Thumb" matches more than one, so the
        // select dialog offers them and its first entry is chosen.
        host::ui::UIDriver::current().when(kinKOVATransformationSelectDialogRsrcID).run([](WidgetDriver& select) {
            select.clickExpander(kinKOVATransSelectTreeWidgetID, 0);
            select.clickRow(kinKOVATransSelectTreeWidgetID, 1);
            select.pressOK();
        });
        user.type(w(0x32), u"Thumb");
        EXPECT_EQ(user.text(w(0x32)), u"Thumbnail");
        user.type(Dialog::kDefaultText, typed);
        // A default text disables both counts.
        EXPECT_FALSE(user.enabled(Dialog::kDeleteBefore));
        EXPECT_FALSE(user.enabled(Dialog::kDeleteAfter));
        user.pressOK();
    });
    EXPECT_EQ(texts, std::set<WidgetID>(kTextRows.begin(), kTextRows.end()));
    EXPECT_TRUE(frames.empty());
    EXPECT_FALSE(colour);
    EXPECT_EQ(Dialog::sMode, Dialog::kSelectionConversion);
    EXPECT_EQ(Dialog::sPlaceData.getAttrDefaultText(), goxKOVAStringUtils::fromUTF16(typed));
    const goxTransformation::ID chosen = Dialog::sPlaceData.getAttribID().getTransformationID();
    EXPECT_FALSE(chosen.empty());

    const goxXMLElement request = Dialog::getConvertRequest();
    EXPECT_EQ(request.getElementName(), L"convertToKOVALinks");
    EXPECT_EQ(request.getAttrValue(L"pageItemID"), std::to_wstring(spline));
    EXPECT_EQ(request.getAttrValue(L"start"), L"0");
    EXPECT_EQ(request.getAttrValue(L"end"), L"4");
    EXPECT_FALSE(request.hasAttrKey(L"pageItemData"));
    const auto answer = Dialog::runConvertRequest(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, L"<convertToKOVALinks numCreatedLinks=\"1\" />");
    const std::u16string story = storyText(spline);
    EXPECT_EQ(story.substr(story.size() - 7), u" Camera");
    const goxPlaceData tag = tagAtStart(spline);
    EXPECT_EQ(tag.getAttribID().getID(), L"attr.name");
    EXPECT_EQ(tag.getAttrDefaultText(), goxKOVAStringUtils::fromUTF16(typed));
    EXPECT_EQ(tag.getAttribID().getTransformationID(), chosen);

    // An asset node's item is no attribute text: no transformation and no separator row.
    inKOVAUIDocumentSelection::selectTextRange(selection(), host::UIDRef(db, storyOf(spline)), 0, 2);
    Dialog::initializeSettings(KOVAFTemplate::currentSuite(), attributeNode(goxNodeValue::assetNode, L"varlo.asset.content"));
    open([&](WidgetDriver& user) {
        texts = shownOf(user, kTextRows);
        user.cancel();
    });
    EXPECT_EQ(texts, (std::set<WidgetID>{Dialog::kDeleteBefore, Dialog::kDeleteAfter, Dialog::kDefaultText}));
    EXPECT_EQ(Dialog::sMode, Dialog::kCancelled);
}

// A whole text frame also shows the frame rows, but not tiling or the maximum distance; the frame
// data chosen travel with the request. An image frame shows no text rows and no split row.
TEST_F(ConvertToLinksDialog, AFrameConversionShowsTheFrameRows)
{
    const UID spline = textFrame({20, 20, 320, 120}, u"X100 Camera");
    select({spline});
    Dialog::initializeSettings(KOVAFTemplate::currentSuite(), attributeNode());
    std::set<WidgetID> texts, frames;
    open([&](WidgetDriver& user) {
        texts = shownOf(user, kTextRows);
        frames = shownOf(user, kFrameRows);
        EXPECT_TRUE(user.click(w(0x36)));
        user.pressOK();
    });
    EXPECT_EQ(texts.size(), kTextRows.size());
    std::set<WidgetID> expected = {w(0x33), w(0x34), w(0x36), w(0x47), w(0x48), w(0x35)};
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(Dialog::sPageItemData.fitHeightToContent);
    const goxXMLElement request = Dialog::getConvertRequest();
    EXPECT_TRUE(request.hasAttrKey(L"pageItemData"));
    EXPECT_FALSE(request.hasAttrKey(L"end"));
    ASSERT_EQ(Dialog::runConvertRequest(request), std::optional<std::wstring>(L"<convertToKOVALinks numCreatedLinks=\"1\" />"));
    EXPECT_TRUE(dataOf(spline).fitHeightToContent);
    // The frame's whole text became the tag.
    EXPECT_EQ(tagAtStart(spline).getAttribID().getID(), L"attr.name");
    EXPECT_EQ(storyText(spline).find(u"Camera"), std::u16string::npos);

    const UID image = graphic(200);
    select({image});
    Dialog::initializeSettings(KOVAFTemplate::currentSuite(), attributeNode(goxNodeValue::assetNode, L"varlo.asset.content"));
    EXPECT_EQ(Dialog::sPageItemData.attribID.getID(), L"varlo.asset.content");
    open([&](WidgetDriver& user) {
        texts = shownOf(user, kTextRows);
        frames = shownOf(user, kFrameRows);
        user.pressOK();
    });
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(frames.count(w(0x35)), 0u);
    EXPECT_EQ(frames.count(w(0x38)), 1u);
    EXPECT_EQ(frames.count(w(0x42)), 1u);
    EXPECT_EQ(Dialog::sPageItemData.attribID.getID(), L"varlo.asset.content");
}

// An object conversion shows only the colour: the blank entry, then the host's interface colours;
// the colour chosen is sent and preselected next time; the blank one sends none.
TEST_F(ConvertToLinksDialog, AnObjectConversionWithAColour)
{
    textFrame({20, 20, 320, 120}, u"X100 Camera");
    textFrame({20, 140, 320, 240}, u"Nothing of it");
    const goxNodeValue object(goxKOVAObjectRef(L"P100", L"Product"), L"X100 Camera", L"", 0);
    Dialog::initializeSettings(nullptr, object);
    ASSERT_EQ(Dialog::sMode, Dialog::kObjectConversion);
    std::set<WidgetID> rows;
    std::u16string first, chosen;
    double listBottom = 0, dialogBottom = 0;
    open([&](WidgetDriver& user) {
        rows = shownOf(user, kTextRows);
        for (WidgetID id : shownOf(user, kFrameRows))
            rows.insert(id);
        EXPECT_TRUE(user.visible(Dialog::kColourLabel));
        auto* list = user.widget(Dialog::kColour)->query<host::ui::StringListControlData>();
        first = list->GetString(0);
        chosen = list->GetString(2);
        EXPECT_EQ(user.widget(Dialog::kColour)->query<host::ui::DropDownListController>()->GetSelected(), -1);
        listBottom = user.widget(Dialog::kColour)->query<host::ui::ControlView>()->GetFrame().bottom;
        dialogBottom = user.dialog()->GetDialogPanel()->query<host::ui::ControlView>()->GetFrame().bottom;
        user.select(Dialog::kColour, 2);
        user.pressOK();
    });
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(first, u" ");
    EXPECT_DOUBLE_EQ(dialogBottom - listBottom, 28);
    EXPECT_EQ(Dialog::sBGColour, goxKOVAStringUtils::fromUTF16(chosen));
    const goxXMLElement request = Dialog::getConvertRequest();
    EXPECT_EQ(request.getAttrValue(L"bgColour"), goxKOVAStringUtils::fromUTF16(chosen));
    const goxPlaceData sent = [&] {
        goxXMLElement copy = request;
        copy.setElement(L"placedata");
        return goxPlaceData(copy);
    }();
    EXPECT_EQ(sent.getObjectRef(), goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(sent.versionObjectIDs, std::vector<std::wstring>{L"V-100"});
    const auto answer = Dialog::runConvertRequest(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_NE(answer->find(L"numCreatedLinks=\"1\""), std::wstring::npos) << *answer;
    EXPECT_NE(answer->find(L"numFramesNoContent=\"1\""), std::wstring::npos) << *answer;

    // Next time the colour is preselected; the blank entry sends no colour; Cancel says so.
    Dialog::initializeSettings(nullptr, object);
    int32_t preselected = -1;
    open([&](WidgetDriver& user) {
        preselected = user.widget(Dialog::kColour)->query<host::ui::DropDownListController>()->GetSelected();
        user.select(Dialog::kColour, 0);
        user.pressOK();
    });
    EXPECT_EQ(preselected, 2);
    EXPECT_EQ(Dialog::sBGColour, L"");
    EXPECT_EQ(Dialog::getConvertRequest().getAttrValue(L"bgColour"), L"");
    Dialog::initializeSettings(nullptr, object);
    open([](WidgetDriver& user) { user.cancel(); });
    EXPECT_EQ(Dialog::sMode, Dialog::kCancelled);
}
