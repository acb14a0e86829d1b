// Place-data rows in a panel of the tests' own over the sample server: which rows a fresh, a repeat
// and a condition record show, how the default text and the delete counts exclude each other, what
// each row stores, and the transformation row with the transformation select dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "goxAttrTreeController.h"
#include "host/TextCommands.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVACTemplateRows.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUITextTagOptionsDialog.h"
#include "inKOVAUITransSelectDialog.h"
#include "inKOVAUIUtils.h"
#include "support/TreeRows.h"

namespace {

using host::ui::PanelMgr;
using host::ui::UIDriver;
using host::ui::WidgetDriver;
using host::ui::WidgetEntry;
using Ids = inKOVAUITextTagOptionsDialogController;
using goxRO = goxRepeatOptionsData;

constexpr host::ui::WidgetID kRowsPanelID = 0x7f150;
constexpr uint32_t kRowsPanelPlugIn = 0x7f100;
constexpr uint32_t kRowsPanelRsrcID = 9150;

// Every kind of row, each bound to the widgets of a panel laid out like the text tag options
// dialog (plus the transformation row's two widgets).
class CTemplateRows : public kovatest::DragDropFixture {
protected:
    void SetUp() override
    {
        DragDropFixture::SetUp();
        if (HasFatalFailure())
            return;
        using namespace host::ui;
        const ResourceKey key{"", kRowsPanelPlugIn, kViewRsrcType, kRowsPanelRsrcID};
        WidgetEntry panelEntry(kPalettePanelBoss, kRowsPanelID, {0, 0, 360, 400}, u"Rows");
        std::vector<WidgetEntry> widgets;
        auto labelled = [&](host::ClassID valueClass, WidgetID label, WidgetID value) {
            widgets.push_back({kStaticTextWidgetBoss, label, {10, 0, 130, 20}});
            widgets.push_back({valueClass, value, {140, 0, 350, 20}});
        };
        labelled(kNumberEditBoxWidgetBoss, Ids::kDeleteBeforeLabel, Ids::kDeleteBefore);
        labelled(kNumberEditBoxWidgetBoss, Ids::kDeleteAfterLabel, Ids::kDeleteAfter);
        labelled(kEditBoxWidgetBoss, Ids::kDefaultTextLabel, Ids::kDefaultText);
        labelled(kEditBoxWidgetBoss, Ids::kSeparatorLabel, Ids::kSeparator);
        labelled(kEditBoxWidgetBoss, KOVACTemplate::kTransformationLabelWidgetID, KOVACTemplate::kTransformationTextWidgetID);
        widgets.push_back({kCheckBoxWidgetBoss, Ids::kRequireAll, {10, 0, 350, 20}});
        labelled(kDropDownListWidgetBoss, Ids::kFirstLineLabel, Ids::kFirstLine);
        labelled(kDropDownListWidgetBoss, Ids::kDataFilterLabel, Ids::kDataFilter);
        panelEntry.with(widgets);
        Layouts::current().registerLayout({key, panelEntry});
        PanelMgr::current().registerPanel(kRowsPanelID, key);
        ASSERT_TRUE(PanelMgr::current().ShowPanelByWidgetID(kRowsPanelID)) << PanelMgr::current().lastError();
        panel = PanelMgr::current().GetPanelFromWidgetID(kRowsPanelID);
        user = std::make_unique<WidgetDriver>(panel, "rows");
        const IControlViewIPanelControlDataAdaptor adaptor(panel->query<host::ui::ControlView>());
        for (KOVACTemplate::WidgetRow* row : rows)
            row->activate(adaptor);
    }
    void TearDown() override
    {
        PanelMgr::current().HidePanelByWidgetID(kRowsPanelID);
        host::ui::Layouts::current().forgetPlugIn(kRowsPanelPlugIn);
        inKOVAUITransSelectDialogController::sTransformationRow = nullptr;
        DragDropFixture::TearDown();
    }
    std::vector<bool> adapt(const goxPlaceData& record)
    {
        std::vector<bool> shown;
        for (KOVACTemplate::WidgetRow* row : rows)
            shown.push_back(row->adaptToState(record, nullptr, nullptr));
        return shown;
    }
    host::ui::ControlView* viewOf(host::ui::WidgetID id) const { return panel->findWidget(id)->query<host::ui::ControlView>(); }

    KOVACTemplate::PlaceDataNumberEntryRow before{Ids::kDeleteBeforeLabel, Ids::kDeleteBefore, &goxPlaceData::getDeleteBefore,
                                                  &goxPlaceData::setDeleteBefore};
    KOVACTemplate::PlaceDataNumberEntryRow after{Ids::kDeleteAfterLabel, Ids::kDeleteAfter, &goxPlaceData::getDeleteAfter,
                                                 &goxPlaceData::setDeleteAfter};
    KOVACTemplate::FailTextRow defaultText{Ids::kDefaultTextLabel, Ids::kDefaultText};
    KOVACTemplate::TextEntryRow separator{Ids::kSeparatorLabel, Ids::kSeparator, &goxPlaceData::getRepeatSeparator,
                                          &goxPlaceData::setRepeatSeparator};
    KOVACTemplate::TransformationRow transformation;
    KOVACTemplate::CondCheckBoxRow requireAll{Ids::kRequireAll, &goxPlaceData::getRequireAll, &goxPlaceData::setRequireAll};
    KOVACTemplate::ROStyleRow firstLine{Ids::kFirstLineLabel, Ids::kFirstLine, &goxRO::getFirstLineStyle, &goxRO::setFirstLineStyle};
    KOVACTemplate::RODataFilterRow filter{Ids::kDataFilterLabel, Ids::kDataFilter, &goxRO::getNodeFilter, &goxRO::setNodeFilter};
    std::vector<KOVACTemplate::WidgetRow*> rows{&before, &after, &defaultText, &separator, &transformation, &requireAll, &firstLine, &filter};
    host::ui::Widget* panel = nullptr;
    std::unique_ptr<WidgetDriver> user;
};

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

goxPlaceData recordOf(goxPlaceData::TagType type)
{
    goxPlaceData record;
    record.tagType = type;
    return record;
}

}  // namespace

// Rows shown by tag type (before, after, default text, separator, transformation, require all,
// style, filter), and a hidden row keeping what it showed.
TEST_F(CTemplateRows, EachTagTypeShowsItsRows)
{
    struct Case {
        goxPlaceData::TagType type;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {goxPlaceData::None, {true, true, true, true, true, false, false, false}},
        {goxPlaceData::Repeat, {true, true, true, true, false, false, true, true}},
        {goxPlaceData::Condition, {true, true, true, false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(adapt(recordOf(c.type)), c.shown);
        EXPECT_EQ(user->visible(Ids::kSeparator), c.type != goxPlaceData::Condition);
        EXPECT_EQ(user->visible(Ids::kSeparatorLabel), c.type != goxPlaceData::Condition);
        EXPECT_EQ(user->visible(Ids::kRequireAll), c.type == goxPlaceData::Condition);
        for (KOVACTemplate::WidgetRow* row : rows)
            EXPECT_EQ(row->isShown(), row->checkTagType(c.type));
    }
    // A fresh record loads into the shown rows; hiding keeps the text.
    goxPlaceData repeat = recordOf(goxPlaceData::Repeat);
    repeat.setRepeatSeparator(L", ");
    adapt(repeat);
    EXPECT_EQ(user->text(Ids::kSeparator), u", ");
    adapt(recordOf(goxPlaceData::Condition));
    EXPECT_FALSE(user->visible(Ids::kSeparator));
    EXPECT_EQ(user->text(Ids::kSeparator), u", ");
}

// The default text and the delete counts exclude each other, and numbers are truncated.
TEST_F(CTemplateRows, DefaultTextAndDeleteCountsExcludeEachOther)
{
    goxPlaceData record = recordOf(goxPlaceData::Condition);
    record.setDeleteBefore(3);
    adapt(record);
    EXPECT_DOUBLE_EQ(user->value(Ids::kDeleteBefore), 3);
    EXPECT_FALSE(user->enabled(Ids::kDefaultText)) << "a delete count above 0 disables the default text";
    EXPECT_TRUE(user->visible(Ids::kDefaultText));

    // One character of default text: both counts shown disabled, keeping what they showed.
    record.setDeleteBefore(0);
    record.setAttrDefaultText(L"x");
    adapt(record);
    EXPECT_TRUE(user->visible(Ids::kDeleteBefore));
    EXPECT_FALSE(user->enabled(Ids::kDeleteBefore));
    EXPECT_FALSE(user->enabled(Ids::kDeleteAfterLabel));
    EXPECT_DOUBLE_EQ(user->value(Ids::kDeleteBefore), 3);
    EXPECT_TRUE(user->enabled(Ids::kDefaultText));
    EXPECT_EQ(user->text(Ids::kDefaultText), u"x");
    // Cleared again: enabled, the record's counts loaded.
    record.setAttrDefaultText(L"");
    record.setDeleteBefore(7);
    record.setDeleteAfter(0);
    record.setAttrDefaultText(L"");
    adapt(record);
    EXPECT_TRUE(user->enabled(Ids::kDeleteBefore));
    EXPECT_DOUBLE_EQ(user->value(Ids::kDeleteBefore), 7);
    // A delete-after of 1 and a delete-before of 0 disable the default text.
    record.setDeleteBefore(0);
    record.setDeleteAfter(1);
    adapt(record);
    EXPECT_TRUE(user->visible(Ids::kDefaultText));
    EXPECT_FALSE(user->enabled(Ids::kDefaultText));
    EXPECT_EQ(user->text(Ids::kDefaultText), u"x") << "not loaded while disabled";

    struct Typed {
        const char16_t* text;
        int stored;
    };
    for (const Typed& typed : {Typed{u"2.9", 2}, Typed{u"-2.9", -2}, Typed{u"0", 0}}) {
        record.setAttrDefaultText(L"");
        adapt(record);
        ASSERT_TRUE(user->type(Ids::kDeleteAfter, typed.text));
        goxPlaceData stored;
        after.storeValue(stored, nullptr, nullptr);
        EXPECT_EQ(stored.getDeleteAfter(), typed.stored) << host::ui::utf8(typed.text);
    }
}

// Rows store only for no view or their own main widget's; the repeat option rows store position 0
// as the empty name; a hidden or unticked check box stores false.
TEST_F(CTemplateRows, RowsStoreTheirOwnWidgetOnly)
{
    // The styles listed are the front document's.
    ASSERT_NE(openCatalogue(), nullptr);
    ASSERT_NE(host::TextCommands::CreateStyle(*catalogue, host::kParaStyleBoss, u"Row odd", nullptr), host::kInvalidUID);
    const IControlViewIPanelControlDataAdaptor adaptor(panel->query<host::ui::ControlView>());
    firstLine.activate(adaptor);
    goxPlaceData repeat = recordOf(goxPlaceData::Repeat);
    adapt(repeat);
    ASSERT_TRUE(user->type(Ids::kSeparator, u" | "));
    goxPlaceData stored = recordOf(goxPlaceData::Repeat);
    separator.storeValue(stored, viewOf(Ids::kDefaultText), nullptr);
    EXPECT_EQ(stored.getRepeatSeparator(), L"") << "another row's view changes nothing";
    separator.storeValue(stored, viewOf(Ids::kSeparatorLabel), nullptr);
    EXPECT_EQ(stored.getRepeatSeparator(), L"") << "the label is not the main widget";
    separator.storeValue(stored, viewOf(Ids::kSeparator), nullptr);
    EXPECT_EQ(stored.getRepeatSeparator(), L" | ");

    // The data filter: " " then the server's node filters; position 0 stores the empty name.
    EXPECT_EQ(user->entries(Ids::kDataFilter), (std::vector<std::u16string>{u" ", u"Photo", u"All", u"Photo"}));
    ASSERT_TRUE(user->select(Ids::kDataFilter, 2));
    filter.storeValue(stored, nullptr, nullptr);
    EXPECT_EQ(stored.repeatOptions.getNodeFilter(), L"All");
    ASSERT_TRUE(user->select(Ids::kDataFilter, 0));
    filter.storeValue(stored, nullptr, nullptr);
    EXPECT_EQ(stored.repeatOptions.getNodeFilter(), L"");
    // The styles: the first entry stores the empty name, another its text; other options are kept.
    stored.repeatOptions.setOddLineStyle(L"Odd");
    const std::vector<std::u16string> styles = user->entries(Ids::kFirstLine);
    ASSERT_GE(styles.size(), 2u);
    ASSERT_TRUE(user->select(Ids::kFirstLine, 1));
    firstLine.storeValue(stored, nullptr, nullptr);
    EXPECT_EQ(stored.repeatOptions.getFirstLineStyle(), std::wstring(styles[1].begin(), styles[1].end()));
    ASSERT_TRUE(user->select(Ids::kFirstLine, 0));
    firstLine.storeValue(stored, nullptr, nullptr);
    EXPECT_EQ(stored.repeatOptions.getFirstLineStyle(), L"");
    EXPECT_EQ(stored.repeatOptions.getOddLineStyle(), L"Odd");
    // A stored filter is selected at the next load, the list read again.
    stored.repeatOptions.setNodeFilter(L"All");
    adapt(stored);
    EXPECT_EQ(user->selection(Ids::kDataFilter), 2);

    // No node filters from the server: the blank entry still.
    ASSERT_TRUE(server->injectFault("getNodeFilters", "kind=fault&string=down"));
    adapt(repeat);
    EXPECT_EQ(user->entries(Ids::kDataFilter), std::vector<std::u16string>{u" "});
    server->reset();
    host::Session::current().clearAlerts();

    // The check box: ticked and shown stores true; unticked or hidden stores false.
    goxPlaceData condition = recordOf(goxPlaceData::Condition);
    adapt(condition);
    ASSERT_TRUE(user->click(Ids::kRequireAll));
    requireAll.storeValue(condition, nullptr, nullptr);
    EXPECT_TRUE(condition.getRequireAll());
    EXPECT_TRUE(requireAll.setViewState(1));
    EXPECT_EQ(user->state(Ids::kRequireAll), 0) << "shown disabled unticks";
    requireAll.storeValue(condition, nullptr, nullptr);
    EXPECT_FALSE(condition.getRequireAll());
    condition.setRequireAll(true);
    adapt(condition);
    EXPECT_EQ(user->state(Ids::kRequireAll), 2);
    adapt(repeat);
    requireAll.storeValue(condition, nullptr, nullptr);
    EXPECT_FALSE(condition.getRequireAll()) << "hidden stores false";
}

// Rows are stacked 5 apart from their top; an unbound widget is logged when the state is set.
TEST_F(CTemplateRows, SetTopAnswersTheLargestBottomAndUnboundWidgetsAreLogged)
{
    EXPECT_DOUBLE_EQ(separator.setTop(40), 60);
    EXPECT_DOUBLE_EQ(viewOf(Ids::kSeparatorLabel)->GetFrame().top, 40);
    const std::vector<bool> shown = adapt(recordOf(goxPlaceData::Condition));
    EXPECT_DOUBLE_EQ(KOVACTemplate::stackRows(rows, shown, 5), 5 + 4 * 25);
    EXPECT_DOUBLE_EQ(viewOf(Ids::kRequireAll)->GetFrame().top, 80);

    KOVACTemplate::TextEntryRow unbound(0xa7bff, Ids::kSeparator, &goxPlaceData::getRepeatSeparator, &goxPlaceData::setRepeatSeparator);
    unbound.activate(IControlViewIPanelControlDataAdaptor(panel->query<host::ui::ControlView>()));
    EXPECT_DOUBLE_EQ(unbound.setTop(100), 120) << "only the bound widget counts";
    const size_t logged = occurrences(logText(), "Should be active... 687103");
    EXPECT_TRUE(unbound.setViewState(2));
    EXPECT_EQ(occurrences(logText(), "Should be active... 687103"), logged + 1);
    EXPECT_TRUE(user->visible(Ids::kSeparator));
}

// The transformation row: a stored transformation ID is shown by name (generic list first, then the
// attribute's), storing writes the current one; typed text picks one match, clears the row for
// none and offers the select dialog for several.
TEST_F(CTemplateRows, TheTransformationRowShowsStoresAndMatches)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    goxPlaceData record;
    record.appendItem(goxKOVAObjectRef(L"P100", L"Product"), goxAttribID(L"attr.image", 0, goxTransformation::ID(L"tr.web")),
                      goxPlaceData::TextType(2));
    adapt(record);
    EXPECT_EQ(user->text(KOVACTemplate::kTransformationTextWidgetID), u"Web");
    EXPECT_EQ(transformation.getTransformation().getID().getID(), L"tr.web");
    EXPECT_EQ(controller.transformationID.getID(), L"tr.web");
    // A generic one.
    record.setTransformationID(goxTransformation::ID(L"tr.thumb"));
    adapt(record);
    EXPECT_EQ(user->text(KOVACTemplate::kTransformationTextWidgetID), u"Thumbnail");
    // An unknown ID, then none: cleared.
    record.setTransformationID(goxTransformation::ID(L"tr.none"));
    adapt(record);
    EXPECT_EQ(user->text(KOVACTemplate::kTransformationTextWidgetID), u"");
    EXPECT_TRUE(transformation.getTransformation().getID().empty());

    // Typing: "Webs" is one specific match, taken without a dialog and written into the record.
    host::ui::ControlView* text = viewOf(KOVACTemplate::kTransformationTextWidgetID);
    ASSERT_TRUE(user->type(KOVACTemplate::kTransformationTextWidgetID, u"Webs"));
    EXPECT_FALSE(transformation.handleUpdate(viewOf(Ids::kSeparator), record));
    EXPECT_TRUE(transformation.handleUpdate(text, record));
    EXPECT_EQ(record.getAttribID().getTransformationID().getID(), L"tr.webshop");
    EXPECT_EQ(user->text(KOVACTemplate::kTransformationTextWidgetID), u"Webshop");
    // "Thumb" matches the generic one and the image's own copy of it: the dialog, answered with the
    // specific entry.
    UIDriver::current().when(kinKOVATransformationSelectDialogRsrcID).run([](WidgetDriver& dialog) {
        dialog.clickExpander(kinKOVATransSelectTreeWidgetID, 0);
        dialog.clickRow(kinKOVATransSelectTreeWidgetID, 1);
    }).pressOK();
    ASSERT_TRUE(user->type(KOVACTemplate::kTransformationTextWidgetID, u"Thumb"));
    EXPECT_TRUE(transformation.handleUpdate(text, record));
    EXPECT_EQ(inKOVAUITransSelectDialogController::sTransformationRow, &transformation);
    EXPECT_EQ(transformation.getGenericMatches().size(), 1u);
    EXPECT_EQ(transformation.getSpecificMatches().size(), 1u);
    EXPECT_EQ(record.getAttribID().getTransformationID().getID(), L"tr.thumb");
    // No match: cleared, and the record's ID emptied.
    ASSERT_TRUE(user->type(KOVACTemplate::kTransformationTextWidgetID, u"Nothing"));
    EXPECT_TRUE(transformation.handleUpdate(text, record));
    EXPECT_TRUE(record.getAttribID().getTransformationID().empty());
    EXPECT_EQ(user->text(KOVACTemplate::kTransformationTextWidgetID), u"");
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// The select dialog over two specific and three generic candidates from the sample server: the
// tree's layout, and each way of closing it.
TEST_F(CTemplateRows, TheSelectDialogCopiesOneChoiceAndClearsOtherwise)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    const goxAttribID image(L"attr.image", 0, goxTransformation::ID());
    // Specific: "Print quality", "Print for Web" (by ID); as the generic ones the three "Web" names (the
    // sample server has a single transformation for every attribute).
    const std::vector<goxTransformation> specific = controller.getMatchingSpecificTransformations(L"Print", image);
    const std::vector<goxTransformation> generic = controller.getMatchingSpecificTransformations(L"Web", image);
    ASSERT_EQ(specific.size(), 2u);
    ASSERT_EQ(generic.size(), 3u);
    inKOVAUITransSelectDialogController::sTransformationRow = &transformation;

    struct Case {
        const char* what;
        int32_t row;  // the row clicked once both groups are open (-1: none)
        bool ok;
        std::wstring id;  // empty: cleared
    };
    const Case cases[] = {
        {"a specific entry", 2, true, L"tr.printweb"},
        {"a generic entry", 6, true, L"tr.webshop"},
        {"the specific group", 0, true, L""},
        {"nothing selected", -1, true, L""},
        {"Cancel on an entry", 2, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transformation.setMatches(specific, generic);
        transformation.setCurrent(specific[0]);
        user->type(KOVACTemplate::kTransformationTextWidgetID, u"P");
        std::vector<std::u16string> shown;
        std::vector<bool> expanders;
        UIDriver::current().when(kinKOVATransformationSelectDialogRsrcID).run([&](WidgetDriver& dialog) {
            auto* tree = dialog.widget(kinKOVATransSelectTreeWidgetID)->query<host::ui::TreeViewMgr>();
            dialog.clickExpander(kinKOVATransSelectTreeWidgetID, 1);
            dialog.clickExpander(kinKOVATransSelectTreeWidgetID, 0);
            for (int32_t i = 0; i < tree->rowCount(); ++i) {
                shown.push_back(tree->rows()[static_cast<size_t>(i)].texts.front());
                expanders.push_back(tree->rowAt(i)->findWidget(host::ui::kTreeNodeExpanderWidgetID)->query<host::ui::ControlView>()->IsVisible(false));
            }
            if (c.row >= 0)
                dialog.clickRow(kinKOVATransSelectTreeWidgetID, c.row);
            if (c.ok)
                dialog.pressOK();
            else
                dialog.cancel();
        });
        inKOVAUIUtils::showDialog(kinKOVATransformationSelectDialogRsrcID, true);
        EXPECT_EQ(shown, (std::vector<std::u16string>{u"Specific", u"Print quality", u"Print for Web", u"Generic", u"Web",
                                                      u"Web large", u"Webshop"}));
        EXPECT_EQ(expanders, (std::vector<bool>{true, false, false, true, false, false, false}));
        EXPECT_EQ(transformation.getTransformation().getID().getID(), c.id);
        const std::wstring name = transformation.getTransformation().getName();
        EXPECT_EQ(user->text(KOVACTemplate::kTransformationTextWidgetID), std::u16string(name.begin(), name.end()));
    }
    // No row: nothing changes, the groups are empty.
    inKOVAUITransSelectDialogController::sTransformationRow = nullptr;
    transformation.setCurrent(specific[1]);
    size_t rowsShown = 0;
    UIDriver::current().when(kinKOVATransformationSelectDialogRsrcID).run([&](WidgetDriver& dialog) {
        auto* tree = dialog.widget(kinKOVATransSelectTreeWidgetID)->query<host::ui::TreeViewMgr>();
        dialog.clickExpander(kinKOVATransSelectTreeWidgetID, 1);
        dialog.clickExpander(kinKOVATransSelectTreeWidgetID, 0);
        rowsShown = tree->rows().size();
        dialog.clickRow(kinKOVATransSelectTreeWidgetID, 0);
    }).pressOK();
    inKOVAUIUtils::showDialog(kinKOVATransformationSelectDialogRsrcID, true);
    EXPECT_EQ(rowsShown, 2u);
    EXPECT_EQ(transformation.getTransformation().getID().getID(), L"tr.printweb");
    EXPECT_TRUE(UIDriver::current().failures().empty());
}
