// The text tag options dialog over a selected range of a stand-in story: the rows a condition and a
// repeat show and where they stand, what the changes of one row do to the others, what OK tags,
// and that Cancel tags nothing and leaves no values for the next opening.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "goxCondRef.h"
#include "goxRepeatRef.h"
#include "host/CmdUtils.h"
#include "host/DocumentCommands.h"
#include "host/LayoutModel.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUITextTagOptionsDialog.h"
#include "inKOVAUIUtils.h"

namespace {

using host::ui::UIDriver;
using host::ui::WidgetDriver;
using Ids = inKOVAUITextTagOptionsDialogController;

// The story ends in its end-of-story return.
const std::u32string kText = U"Lens cap for every camera\r";

class TextTagOptions : public kovatest::DragDropFixture {
protected:
    void SetUp() override
    {
        DragDropFixture::SetUp();
        if (HasFatalFailure())
            return;
        host::Presentation* window = openCatalogue();
        ASSERT_NE(window, nullptr);
        // A text frame of its own holding the text, "cap for" selected with the type tool.
        host::LayoutView& view = window->layoutView();
        const host::UIDRef spread = view.currentSpread();
        const host::SpreadLayer* layer = view.activeSpreadLayer();
        host::UID layerUID = host::kInvalidUID;
        for (host::UID child : catalogue->query<host::Hierarchy>(spread.GetUID())->children)
            if (catalogue->query<host::SpreadLayer>(child) == layer)
                layerUID = child;
        host::UIDRef storyRef;
        ASSERT_NE(host::SDKLayoutHelper::CreateTextFrame(host::UIDRef(catalogue, layerUID), {100, 100, 400, 200}, 1, false, &storyRef),
                  host::UIDRef::gNull);
        story = storyRef;
        const auto* edits = catalogue->query<host::TextModelCmds>(story.GetUID());
        ASSERT_EQ(host::CmdUtils::ProcessCommand(edits->InsertCmd(story, 0, u"Lens cap for every camera").get()), host::kSuccess);
        ASSERT_EQ(text(), kText);
        catalogue->query<host::FrameListComposer>(story.GetUID())->RecomposeThruLastFrame();
        inKOVAUIDocumentSelection::activateTypeTool();
        inKOVAUIDocumentSelection::selectTextRange(*inKOVAUIDocumentSelection::activeSelection(), story, 5, 12);
        host::Session::current().clearAlerts();
    }
    std::u32string text() const { return catalogue->query<host::TextModel>(story.GetUID())->text.str(); }
    // The story with the tag made from the record around "cap for".
    static std::u32string tagged(const std::wstring& open, const std::wstring& close)
    {
        return kText.substr(0, 5) + std::u32string(open.begin(), open.end()) + kText.substr(5, 7) +
               std::u32string(close.begin(), close.end()) + kText.substr(12);
    }
    // Opens the dialog: 1 repeat, 0 condition, -1 without bool data.
    void open(int repeat, const std::function<void(WidgetDriver&)>& steps)
    {
        UIDriver::current().when(kinKOVATextTagOptionsDialogRsrcID).run(steps);
        if (repeat < 0)
            inKOVAUIUtils::showDialog(kinKOVATextTagOptionsDialogRsrcID, true, u"0xa7b00kinKOVATPInsertCondKey");
        else
            inKOVAUIUtils::showDialog(kinKOVATextTagOptionsDialogRsrcID, true,
                                      repeat ? u"0xa7b00kinKOVATPInsertRepeatKey" : u"0xa7b00kinKOVATPInsertCondKey", repeat == 1);
    }
    static std::set<host::ui::WidgetID> visibleOf(WidgetDriver& user)
    {
        std::set<host::ui::WidgetID> shown;
        for (host::ui::WidgetID id : {Ids::kDeleteBefore, Ids::kDeleteAfter, Ids::kDefaultText, Ids::kSeparator, Ids::kRequireAll,
                                      Ids::kFirstLine, Ids::kOddLine, Ids::kEvenLine, Ids::kLastOddLine, Ids::kLastEvenLine,
                                      Ids::kDataFilter, Ids::kDataFilterLabel, Ids::kSeparatorLabel})
            if (user.visible(id))
                shown.insert(id);
        return shown;
    }
    static double bottomOf(WidgetDriver& user, host::ui::WidgetID id)
    {
        return user.widget(id)->query<host::ui::ControlView>()->GetFrame().bottom;
    }
    static double dialogBottom(WidgetDriver& user)
    {
        return user.dialog()->GetDialogPanel()->query<host::ui::ControlView>()->GetFrame().bottom;
    }
    host::UIDRef story;
};

}  // namespace

// A condition: the two counts, the default text and the require-all box, stacked from 5 with the
// dialog's bottom 28 below the box; OK tags the range with the options typed, the hidden rows
// sending their defaults.
TEST_F(TextTagOptions, AConditionTagsTheSelectedRange)
{
    std::set<host::ui::WidgetID> shown;
    double boxBottom = 0, bottom = 0, firstTop = 0;
    open(0, [&](WidgetDriver& user) {
        shown = visibleOf(user);
        boxBottom = bottomOf(user, Ids::kRequireAll);
        bottom = dialogBottom(user);
        firstTop = user.widget(Ids::kDeleteBefore)->query<host::ui::ControlView>()->GetFrame().top;
        user.type(Ids::kDeleteBefore, u"2.9");
        user.click(Ids::kRequireAll);
        user.pressOK();
    });
    EXPECT_EQ(shown, (std::set<host::ui::WidgetID>{Ids::kDeleteBefore, Ids::kDeleteAfter, Ids::kDefaultText, Ids::kRequireAll}));
    EXPECT_DOUBLE_EQ(firstTop, 5);
    EXPECT_DOUBLE_EQ(bottom - boxBottom, 28);
    goxPlaceData expected;
    expected.tagType = goxPlaceData::Condition;
    expected.setDeleteBefore(2);
    expected.setRequireAll(true);
    goxCondRef reference(expected);
    EXPECT_EQ(text(), tagged(reference.getTag(), reference.toString(goxXMLElement::END_TAG)));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// A repeat: the separator, the five styles and the filter, no require-all box; styles and filter left
// at their blank first entries send empty names.
TEST_F(TextTagOptions, ARepeatSendsBlankStylesAndFilterEmpty)
{
    std::set<host::ui::WidgetID> shown;
    std::u16string blank;
    open(1, [&](WidgetDriver& user) {
        shown = visibleOf(user);
        user.type(Ids::kSeparator, u", ");
        user.select(Ids::kDataFilter, 0);
        blank = user.entries(Ids::kDataFilter).front();
        user.select(Ids::kFirstLine, 0);
        user.pressOK();
    });
    EXPECT_EQ(shown, (std::set<host::ui::WidgetID>{Ids::kDeleteBefore, Ids::kDeleteAfter, Ids::kDefaultText, Ids::kSeparator,
                                                   Ids::kFirstLine, Ids::kOddLine, Ids::kEvenLine, Ids::kLastOddLine,
                                                   Ids::kLastEvenLine, Ids::kDataFilter, Ids::kDataFilterLabel,
                                                   Ids::kSeparatorLabel}));
    EXPECT_EQ(blank, u" ");
    goxPlaceData expected;
    expected.tagType = goxPlaceData::Repeat;
    expected.setRepeatSeparator(L", ");
    goxRepeatRef reference(expected, nullptr);
    EXPECT_EQ(text(), tagged(reference.getTag(), reference.getTagEnd()));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// Typing a default text disables the counts; a count above 0 disables the default text. Cancel
// tags nothing, and the next opening (without bool data: a condition) shows the defaults.
TEST_F(TextTagOptions, CancelTagsNothingAndTheNextOpeningStartsAfresh)
{
    std::vector<bool> countsEnabled, defaultEnabled;
    open(0, [&](WidgetDriver& user) {
        user.type(Ids::kDefaultText, u"n/a");
        countsEnabled.push_back(user.enabled(Ids::kDeleteBefore));
        countsEnabled.push_back(user.enabled(Ids::kDeleteAfter));
        user.type(Ids::kDefaultText, u"");
        user.type(Ids::kDeleteAfter, u"1");
        defaultEnabled.push_back(user.enabled(Ids::kDefaultText));
        countsEnabled.push_back(user.enabled(Ids::kDeleteBefore));
        user.click(Ids::kRequireAll);
        user.cancel();
    });
    EXPECT_EQ(countsEnabled, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(defaultEnabled, std::vector<bool>{false});
    EXPECT_EQ(text(), kText);

    std::set<host::ui::WidgetID> shown;
    double after = -1;
    int32_t box = -1;
    bool defaultOn = false;
    open(-1, [&](WidgetDriver& user) {
        shown = visibleOf(user);
        after = user.value(Ids::kDeleteAfter);
        box = user.state(Ids::kRequireAll);
        defaultOn = user.enabled(Ids::kDefaultText);
        user.cancel();
    });
    EXPECT_EQ(shown, (std::set<host::ui::WidgetID>{Ids::kDeleteBefore, Ids::kDeleteAfter, Ids::kDefaultText, Ids::kRequireAll}));
    EXPECT_DOUBLE_EQ(after, 0);
    EXPECT_EQ(box, 0);
    EXPECT_TRUE(defaultOn);
    EXPECT_EQ(text(), kText);
    EXPECT_TRUE(UIDriver::current().failures().empty());
}
