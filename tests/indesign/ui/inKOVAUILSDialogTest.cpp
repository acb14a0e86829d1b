// The line style dialogs on a document with five table line styles: rows that fill themselves and
// store the user's edits on the style they show (a stroke type above 16 bits keeps its low 16),
// New with its refusals, Delete of rows clicked bottom-up, Import of a document file or of a file
// that does not open, and OK or Cancel on the document's stored styles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UIDocumentFixture.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "host/DocumentFile.h"
#include "host/HostText.h"
#include "host/ui/DropDownSources.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUILSDialog.h"
#include "inKOVAUIUtils.h"
#include "support/SampleServerProcess.h"

namespace inKOVAUILSDialogTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;
using Style = goxLineStyleMap::LineStyle;

// Five styles, sorted by name, with the map's insets 1 to 4.
goxLineStyleMap fiveStyles()
{
    // The names go in unsorted, so the alphabetical order the tests expect cannot come from this
    // list.
    goxLineStyleMap map;
    for (const wchar_t* name : {L"Gamma", L"Alpha", L"Epsilon", L"Beta", L"Delta"}) {
        map.insert(name);
        map.set(name, Style::Colour, L"Cyan");
        map.set(name, Style::Weight, 0.5);
        map.set(name, Style::ColourTint, 100);
        // The rows show this type as "Dashed". The New dialog starts on 0x5A29, shown as "Solid",
        // so a style it adds can be told from these five by its type.
        map.set(name, Style::LineType, 0x5A2Au);
    }
    // Beta alone gets a gap colour. The import test relies on it: a Beta from the file without one
    // must end with an empty gap colour, which shows that the whole style was replaced and not
    // merged field by field.
    map.set(L"Beta", Style::GapColour, L"Red");
    map.leftInset = 1;
    map.aboveInset = 2;
    map.rightInset = 3;
    map.belowInset = 4;
    return map;
}

// The names keep the order of map.styles, so a comparison of two results checks the sorting as
// well as the membership.
std::vector<std::wstring> names(const goxLineStyleMap& map)
{
    std::vector<std::wstring> out;
    for (const Style& style : map.styles)
        out.push_back(style.get(Style::Name));
    return out;
}

class LineStyleDialogs : public kovatest::UIDocumentFixture {
protected:
    void SetUp() override
    {
        UIDocumentFixture::SetUp();
        plugIns().startup();
        UIDriver::current().reset();
        // A failure the driver reports while a dialog runs becomes a failure of the running test,
        // even where the step ignores the bool a driver call returns.
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        // The holder is read before it is written, so that only its line styles change and the
        // rest of the document's data goes back as it was.
        goxKOVADocDataHolder holder;
        ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(holder));
        holder.lineStyles = fiveStyles();
        ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(holder));
        // Alerts raised during the preparation are dropped, since the tests compare the complete
        // list of alerts.
        session.clearAlerts();
    }
    void TearDown() override
    {
        // The driver is shared through current(), so this test's steps and failure handler are
        // taken off before the next test uses it.
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIDocumentFixture::TearDown();
    }
    static goxLineStyleMap storedStyles()
    {
        // A new holder is filled from the document at each call, so the result shows what OK has
        // stored and not what the dialog is still editing.
        goxKOVADocDataHolder holder;
        goxKOVAUtils::getKOVADocDataHolder(holder);
        return holder.lineStyles;
    }
    // The map the dialog edits. It is static on the controller and can still be read after the
    // dialog has closed. Cancel does not undo the edits in it; it just keeps them out of the
    // document.
    static const goxLineStyleMap& working() { return inKOVAUILSDialogController::fLineStyleMap; }
    // Runs the steps in the open line styles dialog, then OK or Cancel.
    void open(const std::function<void(WidgetDriver&)>& steps, bool ok)
    {
        // The handler has to be in place before showDialog, which runs it and returns when the
        // dialog is closed. The captures by reference and the results the tests read straight
        // after open() depend on that.
        UIDriver::current().when(kinKOVALineStylesDialogRsrcID).run([&](WidgetDriver& dialog) {
            steps(dialog);
            if (ok)
                EXPECT_TRUE(dialog.pressOK());
            else
                EXPECT_TRUE(dialog.cancel());
        });
        inKOVAUIUtils::showDialog(kinKOVALineStylesDialogRsrcID, true);
    }
    static host::ui::Widget* row(WidgetDriver& dialog, int32_t index)
    {
        // Rows use the same widget ids for their cells, so a test reaches one row's cells through
        // a driver made on that row's widget, not through the dialog's driver.
        return dialog.widget(kinKOVALSTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(index);
    }
    static std::vector<std::u16string> rowNames(WidgetDriver& dialog)
    {
        std::vector<std::u16string> out;
        for (const host::ui::TreeRow& r : dialog.widget(kinKOVALSTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows())
            out.push_back(r.texts.empty() ? u"" : r.texts.front());
        return out;
    }
    std::vector<std::string> alertTexts() const
    {
        std::vector<std::string> texts;
        // File choosers are recorded among the alerts too. They are left out here, so the import
        // test sees the messages and not its three choosers.
        for (const host::AlertRecord& alert : session.alerts())
            if (alert.kind != host::AlertKind::Chooser)
                texts.push_back(host::HostText::toUTF8(alert.text));
        // The record is emptied after reading, so a second call returns just what was raised
        // since.
        session.clearAlerts();
        return texts;
    }
};

TEST_F(LineStyleDialogs, RowsShowTheStylesAndStoreEditsOnTheStyleTheyShow)
{
    // The steps fill these while the dialog is open, and they are checked after it has closed and
    // OK has stored the map.
    std::vector<std::u16string> shown;
    std::vector<std::u16string> beta;
    bool deleteEnabled = true;
    open([&](WidgetDriver& dialog) {
        shown = rowNames(dialog);
        // Read before any row is clicked: with nothing selected there is nothing to delete, so the
        // button is expected to be off.
        deleteEnabled = dialog.enabled(kinKOVALSDeleteWidgetID);
        // The map's four insets are appended behind the five row names, so one comparison of nine
        // texts covers both.
        for (host::ui::WidgetID id : {kinKOVALSLeftInsetWidgetID, kinKOVALSAboveInsetWidgetID, kinKOVALSRightInsetWidgetID,
                                      kinKOVALSBelowInsetWidgetID})
            shown.push_back(dialog.text(id));
        // Sorted, the rows are Alpha, Beta, Delta, Epsilon, Gamma, which makes Beta row 1 although
        // it was inserted fourth.
        WidgetDriver second(row(dialog, 1), "row 1");
        for (host::ui::WidgetID id : {kinKOVALSRowNameWidgetID, kinKOVALSRowColourWidgetID, kinKOVALSRowGapColourWidgetID,
                                      kinKOVALSRowWeightWidgetID, kinKOVALSRowColourTintWidgetID, kinKOVALSRowStrokeTypeWidgetID})
            beta.push_back(second.text(id));
        EXPECT_FALSE(second.entries(kinKOVALSRowColourWidgetID).empty());
        // The user's edits on Beta's row.
        EXPECT_TRUE(second.selectText(kinKOVALSRowColourWidgetID, u"Magenta"));
        EXPECT_TRUE(second.type(kinKOVALSRowWeightWidgetID, u"2.25"));
        // This is the below inset of the style itself. The map has an inset of its own for the
        // same side, shown in the dialog outside the rows.
        EXPECT_TRUE(second.type(kinKOVALSRowBelowInsetWidgetID, u"7"));
        EXPECT_TRUE(second.selectText(kinKOVALSRowStrokeTypeWidgetID, u"Wavy"));
        // Typed into the dialog and not into the row, so it changes the map's above inset from 2
        // to 9 and leaves the styles alone.
        EXPECT_TRUE(dialog.type(kinKOVALSAboveInsetWidgetID, u"9"));
    }, true);
    EXPECT_EQ(shown, std::vector<std::u16string>({u"Alpha", u"Beta", u"Delta", u"Epsilon", u"Gamma", u"1", u"2", u"3", u"4"}));
    EXPECT_EQ(beta, std::vector<std::u16string>({u"Beta", u"Cyan", u"Red", u"0.5", u"100", u"Dashed"}));
    EXPECT_FALSE(deleteEnabled);

    const goxLineStyleMap stored = storedStyles();
    // The names must be unchanged before the lookup below, because the result of find is
    // dereferenced without a check.
    ASSERT_EQ(names(stored), names(fiveStyles()));
    const Style& edited = *stored.find(L"Beta");
    EXPECT_EQ(edited.get(Style::Colour), L"Magenta");
    EXPECT_EQ(edited.get(Style::Weight), 2.25);
    EXPECT_EQ(edited.get(Style::BelowInset), 7);
    // 0x12345 & 0xFFFF is 0x2345: the bit above the low 16 is lost when the row stores the type.
    EXPECT_EQ(edited.get(Style::LineType), 0x2345u) << "the stroke type 0x12345, its low 16 bits";
    // A style in another row keeps its colour, so the edit went to the style of the edited row and
    // not to the first in the map.
    EXPECT_EQ(stored.find(L"Alpha")->get(Style::Colour), L"Cyan");
    EXPECT_EQ(stored.aboveInset, 9);
    EXPECT_EQ(stored.leftInset, 1);
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// Five New dialogs are opened from one line styles dialog: three are refused and two add a style.
// The outer dialog is then cancelled, which separates the working map, where the new styles are,
// from the document, where they are not.
TEST_F(LineStyleDialogs, NewRefusesDuplicatesAndStylesWithoutColourAndAddsTheRest)
{
    std::vector<host::ui::WidgetID> refused;
    std::vector<std::u16string> defaults;
    const auto newStyle = [&](const std::u16string& name, const std::u16string& colour, const std::u16string& gap) {
        // The three texts are captured by value because the handler runs at a later click, when
        // the arguments of this call are gone. The two result lists are captured by reference and
        // outlive the dialogs.
        UIDriver::current().when(kinKOVANewLineStyleDialogRsrcID).run([&, name, colour, gap](WidgetDriver& d) {
            // The initial texts are taken once, in the first dialog, before anything is typed. The
            // list is no longer empty after that, so later dialogs skip this.
            if (defaults.empty())
                for (host::ui::WidgetID id : {kinKOVANLSNameWidgetID, kinKOVANLSColourWidgetID, kinKOVANLSColourTintWidgetID,
                                              kinKOVANLSGapTintWidgetID, kinKOVANLSStrokeTypeWidgetID})
                    defaults.push_back(d.text(id));
            d.type(kinKOVANLSNameWidgetID, name);
            // An empty colour means that the list is not touched, which leaves the dialog without
            // a choice of colour.
            if (!colour.empty())
                d.selectText(kinKOVANLSColourWidgetID, colour);
            if (!gap.empty())
                d.selectText(kinKOVANLSGapColourWidgetID, gap);
            d.type(kinKOVANLSWeightWidgetID, u"1.5");
            d.type(kinKOVANLSRightInsetWidgetID, u"0.25");
            d.pressOK();
            // A refusal leaves the dialog open with the widget at fault selected. That widget is
            // recorded, and the dialog is then cancelled so that the next click on New can open
            // another. An accepted style closes the dialog in pressOK, and nothing is recorded.
            if (d.dialog()->IsOpen()) {
                refused.push_back(d.dialog()->selectedWidget());
                d.cancel();
            }
        });
    };
    std::vector<std::u16string> rowsAfter;
    open([&](WidgetDriver& dialog) {
        newStyle(u"Beta", u"Cyan", u"");      // exactly a name there: refused
        newStyle(u"beta", u"", u"Red");       // no colour, even with a gap colour: refused
        newStyle(u"beta", u"Yellow", u"Red"); // differs in case: accepted
        newStyle(u"", u"Cyan", u"");          // the first empty name: accepted
        newStyle(u"", u"Cyan", u"");          // the second: refused
        // The handlers queued above are used in the order they were added, one for each click, so
        // the order of the newStyle calls decides which name exists when the next is tried.
        for (int i = 0; i < 5; ++i)
            dialog.click(kinKOVALSNewWidgetID);
        rowsAfter = rowNames(dialog);
    }, false);
    EXPECT_EQ(defaults, std::vector<std::u16string>({u"", u"", u"100", u"100", u"Solid"}));
    // The first, second and fifth attempts, with the cursor on the name, the colour and the name
    // again.
    EXPECT_EQ(refused, std::vector<host::ui::WidgetID>({kinKOVANLSNameWidgetID, kinKOVANLSColourWidgetID, kinKOVANLSNameWidgetID}));
    EXPECT_EQ(alertTexts(), std::vector<std::string>({"A line style of this name exists already.", "Choose a colour for the line style.",
                                                      "A line style of this name exists already."}));
    // Five styles and two new ones. The comparison is by character code: the empty name comes
    // first, and "beta" follows "Gamma" because small letters come after capitals.
    EXPECT_EQ(rowsAfter, std::vector<std::u16string>({u"", u"Alpha", u"Beta", u"Delta", u"Epsilon", u"Gamma", u"beta"}));
    // Read after Cancel, from the controller's static map, which still has the new style.
    const Style& added = *working().find(L"beta");
    EXPECT_EQ(added.get(Style::Colour), L"Yellow");
    EXPECT_EQ(added.get(Style::GapColour), L"Red");
    EXPECT_EQ(added.get(Style::Weight), 1.5);
    EXPECT_EQ(added.get(Style::RightInset), 0.25);
    // The tints and the stroke type were not touched in the dialog, so the style takes the values
    // the dialog opened with: 100, 100 and "Solid".
    EXPECT_EQ(added.get(Style::ColourTint), 100);
    EXPECT_EQ(added.get(Style::GapTint), 100);
    EXPECT_EQ(added.get(Style::LineType), 0x5A29u);
    // Cancelled: the document keeps its five styles.
    EXPECT_EQ(storedStyles(), fiveStyles());
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// Rows 1 and 3 clicked bottom-up (3, then 1 with Command): the styles of rows 0, 2 and 4 stay.
TEST_F(LineStyleDialogs, DeleteTakesTheClickedRowsWhateverTheOrderTheyWereClicked)
{
    std::vector<bool> deleteEnabled;
    std::vector<std::u16string> after;
    open([&](WidgetDriver& dialog) {
        dialog.clickRow(kinKOVALSTreeWidgetID, 3);
        deleteEnabled.push_back(dialog.enabled(kinKOVALSDeleteWidgetID));
        // With Command held the second click adds row 1 to the selection; a plain click would
        // leave row 1 selected alone.
        dialog.setCommand(true);
        dialog.clickRow(kinKOVALSTreeWidgetID, 1);
        dialog.setCommand(false);
        // The rows to go are 1 (Beta) and 3 (Epsilon). Removing by index works from the highest
        // down: with 1 taken first, Epsilon would move to index 2 and index 3 would hit Gamma. The
        // order of the clicks must not decide this.
        EXPECT_TRUE(dialog.click(kinKOVALSDeleteWidgetID));
        // The selection is gone together with its rows, so Delete is expected to be off again.
        deleteEnabled.push_back(dialog.enabled(kinKOVALSDeleteWidgetID));
        after = rowNames(dialog);
    }, true);
    EXPECT_EQ(deleteEnabled, std::vector<bool>({true, false}));
    EXPECT_EQ(after, std::vector<std::u16string>({u"Alpha", u"Delta", u"Gamma"}));
    EXPECT_EQ(names(storedStyles()), std::vector<std::wstring>({L"Alpha", L"Delta", L"Gamma"}));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// A document file's styles replace those of the same name and join the others, sorted; the map's
// insets stay. A file that does not open changes nothing and is told. Cancel stores nothing.
TEST_F(LineStyleDialogs, ImportMergesADocumentsStylesAndAFileThatDoesNotOpenChangesNothing)
{
    kovatest::TempFolder folder;
    // A document file with two styles: the document's own, written with other styles.
    goxKOVADocDataHolder holder;
    ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(holder));
    // An empty map replaces the five styles, so the file written below holds just the two added
    // here: Beta, which collides with a style of the document, and Alpha2, which is new to it.
    holder.lineStyles = goxLineStyleMap();
    for (const wchar_t* name : {L"Beta", L"Alpha2"}) {
        holder.lineStyles.insert(name);
        holder.lineStyles.set(name, Style::Colour, L"Black");
    }
    // A value unlike the document's 1, so an import that took over the file's insets would show.
    holder.lineStyles.leftInset = 40;
    // The styles have to be stored in the document before the write, since the file is made from
    // the database.
    ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(holder));
    const std::string file = (folder.path / "styles.indd").string();
    std::string error;
    ASSERT_TRUE(host::DocumentFile::write(*db, file, error)) << error;
    // The document gets its five styles back before the dialog opens; otherwise the import would
    // merge the two styles with themselves.
    holder.lineStyles = fiveStyles();
    ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(holder));
    const std::string broken = (folder.path / "broken.indd").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the import tries to open the file.
    std::ofstream(broken) << "not a document";

    std::vector<std::u16string> after;
    open([&](WidgetDriver& dialog) {
        // The answer is queued before the click because the chooser comes up, and takes it, while
        // the click is being handled.
        UIDriver::current().answerChooser(file);
        EXPECT_TRUE(dialog.click(kinKOVALSImportWidgetID));
        UIDriver::current().answerChooser(broken);
        EXPECT_TRUE(dialog.click(kinKOVALSImportWidgetID));
        // No file stands for a chooser the user cancels. It changes nothing and, unlike the broken
        // file, raises no message: the alerts checked below hold a single text.
        UIDriver::current().answerChooser(std::nullopt);
        EXPECT_TRUE(dialog.click(kinKOVALSImportWidgetID));
        after = rowNames(dialog);
        EXPECT_EQ(dialog.text(kinKOVALSLeftInsetWidgetID), u"1");
    }, false);
    EXPECT_EQ(after, std::vector<std::u16string>({u"Alpha", u"Alpha2", u"Beta", u"Delta", u"Epsilon", u"Gamma"}));
    EXPECT_EQ(working().find(L"Beta")->get(Style::Colour), L"Black");
    // The document's Beta had the gap colour Red and the file's Beta has none, so the imported
    // style replaced the old one as a whole.
    EXPECT_EQ(working().find(L"Beta")->get(Style::GapColour), L"");
    EXPECT_EQ(working().leftInset, 1);
    EXPECT_EQ(alertTexts(), std::vector<std::string>({"Doc open failed"}));
    // The merged styles were in the working map when the dialog was cancelled, and the document
    // still has the original five.
    EXPECT_EQ(storedStyles(), fiveStyles());
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

}  // namespace inKOVAUILSDialogTest
