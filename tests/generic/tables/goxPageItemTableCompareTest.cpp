// The table page item compared with the server over the table doubles: the outcomes of the
// comparison and the lines it logs, the changed attributes it records for an update entry, and
// the update option that follows from the outcome, the user's answers and the preset.
#include <gtest/gtest.h>

#include <cstring>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "host/Session.h"
#include "support/CachedLog.h"
#include "support/SampleLogin.h"
#include "TableTestSupport.h"
#include "support/TableHelperDouble.h"
#include "support/UIServicesDouble.h"

namespace goxPageItemTableCompareTest {

using namespace kovatest;
using namespace tabletest;
using Item = goxPageItemTable;

// A reference with neither attribute nor object, which the comparison takes for typed text. That
// holds only while refType keeps the value reference() gives it here: the free-text test sets it
// to 1 and the excuse is gone.
goxReference freeText()
{
    return reference(L"", L"");
}

// Selects just the given attributes for update and leaves the other options at their defaults, so
// a test decides by attribute which cells count as selected.
goxUpdateOptions attributes(std::initializer_list<const wchar_t*> ids)
{
    goxUpdateOptions options;
    for (const wchar_t* id : ids)
        options.attributes.insert(attr(id));
    return options;
}

// Places tables on doubles and compares them with server tables built in the test, so no server
// value is fetched. Tests pass different options to the same pair of tables to separate the effect
// of the selection from that of the difference itself.
class TableCompare : public PlacedTableTest {
protected:
    void SetUp() override
    {
        // The session is reached through current() and outlives a test, so alerts left by an
        // earlier one would spoil the checks on their number.
        session.clearAlerts();
        // Gives each message key a known text, the key in angle brackets, so that log lines can be
        // matched exactly. For example 0xa7a00kKOVASkip reads <0xa7a00kKOVASkip> in the log.
        // Copying char by char into UTF-16 works because the keys are plain ASCII.
        for (const char* key : {"0xa7a00kKOVATableStructErrKey", "0xa7a00kKOVADBValue", "0xa7a00kKOVAUpdateTable",
                                "0xa7a00kKOVASkip"}) {
            const std::string text = std::string("<") + key + ">";
            session.addString("en", std::u16string(key, key + std::strlen(key)),
                              std::u16string(text.begin(), text.end()));
        }
    }
    void TearDown() override
    {
        // A test installs a UI double that lives on its own stack. If an ASSERT leaves that test
        // early, the double is destroyed while still installed, and this call keeps the session
        // from holding a dangling pointer.
        session.installUtility(IinKOVAUIServices::kIID, nullptr);
        session.clearAlerts();
    }
    // A placed table (on page index 2, so page number 3) whose cells hold the rows.
    std::unique_ptr<Item> make(const Rows& rows)
    {
        Frame& placed = place(rows, L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\" C=\"1\" W=\"Main\"");
        placed.page = 2;
        return tables.table(placed);
    }
    // Returns the outcome alone; the page table and the number that the comparison hands back are
    // dropped. Without an entry no changed attributes are recorded, so tests of attribChanges must
    // pass one.
    int compare(const Item& item, const goxTable& server, const goxUpdateOptions& options, bool strict,
                goxFrameUpdateData::UpdateData* entry = nullptr)
    {
        goxTable page;
        int number = -1;
        return item.compareTableToPage(server, options, page, number, strict, entry);
    }

    host::Session& session = host::Session::current();
};

TEST_F(TableCompare, ObjectsDifferOnlyWhenStrictOrTheCellIsNotSelected)
{
    // The first cells are equal and the second differ only in the object, P100 against P200, so
    // whatever is reported comes from row 0, cell 1.
    const Rows page = {{cell(L"a", {reference(L"attr.a")}), cell(L"b", {reference(L"attr.b", L"P100")})}};
    const goxTable server = table({{cell(L"a", {reference(L"attr.a")}), cell(L"b", {reference(L"attr.b", L"P200")})}});
    const char* t6 = "Table row/cell/objects differ (Table type TechSpecs page 3) row 0/cell 1, P100, Product != P200, Product";
    struct Case {
        const char* name;
        goxUpdateOptions options;
        bool strict;
        int outcome;
        size_t t6Lines;
    };
    // Outcome and log line follow different rules. Strict makes the objects differ even for a
    // selected cell, but the line is logged only when the differing cell is not selected, so the
    // third case expects ObjectsDiffer with no line.
    const Case cases[] = {
        {"selected, not strict", attributes({L"attr.b"}), false, Item::StructureMatches, 0},
        {"not selected, not strict", attributes({L"attr.a"}), false, Item::ObjectsDiffer, 1},
        {"selected, strict", attributes({L"attr.b"}), true, Item::ObjectsDiffer, 0},
        {"not selected, strict", attributes({L"attr.a"}), true, Item::ObjectsDiffer, 1},
    };
    for (const Case& c : cases) {
        auto item = make(page);
        // Opened inside the loop, after the item is made, so that each case counts its own lines.
        CachedLog log;
        EXPECT_EQ(compare(*item, server, c.options, c.strict), c.outcome) << c.name;
        EXPECT_EQ(log.count(t6), c.t6Lines) << c.name;
    }
}

TEST_F(TableCompare, StructureDifferencesAreLoggedPageFirstAndTheCommonRowsStillCompared)
{
    // Against the server's single row with one cell this page differs three times: in the table
    // type, in the rows (2 against 1) and in the cells of row 0 (2 against 1). All three must be
    // logged, so the comparison may not stop at the first.
    auto item = make({{cell(L"a", {reference(L"attr.a")}), cell(L"b")}, {cell(L"c", {reference(L"attr.x")})}});
    const goxTable server = table({{cell(L"a", {reference(L"attr.a")})}}, L"SizeChart");
    CachedLog log;
    EXPECT_EQ(compare(*item, server, goxUpdateOptions(true, true, true, -1, -1), false), Item::StructureDiffers);
    // The type line is matched in two pieces, which leaves open what the log writes between the
    // page's type and the server's.
    EXPECT_EQ(log.count("Table types differ (Table type TechSpecs page 3) (1)TechSpecs"), 1u);
    EXPECT_EQ(log.count("!= (1)SizeChart"), 1u);
    EXPECT_EQ(log.count("Table row counts differ (Table type TechSpecs page 3) 2 != 1"), 1u);
    EXPECT_EQ(log.count("Table row/cell counts differ (Table type TechSpecs page 3) row 0, 2 != 1"), 1u);
    EXPECT_EQ(log.count("row 1"), 0u);  // the extra page row is never looked at
}

TEST_F(TableCompare, FreeTextOnThePageExcusesReferenceCountsAndAttributes)
{
    const goxTable server = table({{cell(L"a", {reference(L"attr.a"), reference(L"attr.b")})}});
    const goxUpdateOptions all(true, true, true, -1, -1);
    {
        auto item = make({{cell(L"typed", {freeText()})}});
        CachedLog log;
        // Both mismatches, one reference against two and the empty attribute against attr.a, are
        // logged but do not change the outcome, because the page's reference is free text.
        EXPECT_EQ(compare(*item, server, all, false), Item::StructureMatches);
        EXPECT_EQ(log.count("Table row/cell/attribute counts differ (Table type TechSpecs page 3) row 0/cell 0, 1 != "
                            "2. Page cell contains free text - ignoring structural mismatch"),
                  1u);
        EXPECT_EQ(log.count("Table row/cell/attribute differ (Table type TechSpecs page 3) row 0/cell 0, (1)"), 1u);
        EXPECT_EQ(log.count(". Page cell reference is free text - ignoring structural mismatch"), 1u);
    }
    // The same cell with a reference of type 1 is a structure difference.
    goxReference typed = freeText();
    // The attribute and object stay empty; the type alone turns the reference into an ordinary
    // one, and the same count of 1 against 2 now makes the structure differ.
    typed.refType = 1;
    auto item = make({{cell(L"typed", {typed})}});
    CachedLog log;
    EXPECT_EQ(compare(*item, server, all, false), Item::StructureDiffers);
    EXPECT_EQ(log.count("Page cell contains free text"), 0u);
}

TEST_F(TableCompare, TheLastFreeTextPairDecidesWhetherTheFreeTextQuestionIsAsked)
{
    // Row 1 differs in its cell count; rows 0 and 2 hold free-text pairs.
    const Rows page = {{cell(L"x", {freeText()})}, {cell(L"y"), cell(L"z")}, {cell(L"w", {freeText()})}};
    const goxTable server = table({{cell(L"x", {freeText()})}, {cell(L"y")}, {cell(L"w", {freeText()})}});
    goxUpdateOptions tableText;
    // The table text attribute stands for cells of free text, so it selects rows 0 and 2. Row 1
    // supplies the structure difference (2 cells against 1), and the selected last pair turns the
    // outcome into FreeTextStructureDiffers.
    tableText.attributes = {goxAttribID::Factory::createTableText()};
    auto selected = make(page);
    EXPECT_EQ(compare(*selected, server, tableText, false), Item::FreeTextStructureDiffers);

    // Only the first pair's cell selected: the last pair decides.
    Rows firstOnly = page;
    // Added to page and server alike, so that no new difference arises. Cell 0/0 is now selected
    // through attr.a while the free text in row 2 is not, and the outcome falls back to
    // StructureDiffers.
    firstOnly[0][0].fReferences.push_back(reference(L"attr.a"));
    goxTable serverFirst = server;
    serverFirst.fRows[0].fCells[0].fReferences.push_back(reference(L"attr.a"));
    auto first = make(firstOnly);
    EXPECT_EQ(compare(*first, serverFirst, attributes({L"attr.a"}), false), Item::StructureDiffers);
}

TEST_F(TableCompare, NothingRequestedAsksNothingAndCountsAsAMatch)
{
    auto item = make({{cell(L"a", {reference(L"attr.a")})}});
    // Differs from the page in text, attribute and row count, so the silence checked below can
    // only come from the selection: no cell on either side refers to attr.z.
    const goxTable server = table({{cell(L"b", {reference(L"attr.b")})}, {cell(L"c")}});
    goxUpdateOptions other = attributes({L"attr.z"});
    goxTable page;
    CachedLog log;
    EXPECT_EQ(item->getUpdateOption(server, other, page), Item::Skip);
    EXPECT_TRUE(session.alerts().empty());
    EXPECT_EQ(log.count("InDesign: "), 0u);
    EXPECT_EQ(log.count("Table "), 0u);
    EXPECT_EQ(page.fRows.size(), 1u);  // the page table is built all the same

    goxFrameUpdateData::UpdateData entry;
    entry.dataValue = server.toString();
    auto empty = make({});
    // A page table without rows has no cell to select, so it counts as a match although the server
    // table has two rows.
    EXPECT_TRUE(empty->setUpdateStructureMatch(server, entry));
    EXPECT_TRUE(entry.tableStructureMatch);
}

TEST_F(TableCompare, StructureAlertAnswersBecomeOptionsAndAreLogged)
{
    const Rows page = {{cell(L"a", {reference(L"attr.a")})}};
    // The extra server row makes the structure differ, 1 row against 2, in each case below, so the
    // question is always due.
    const goxTable server = table({{cell(L"a", {reference(L"attr.a")})}, {cell(L"b")}});
    UIServicesDouble ui;
    session.installUtility(IinKOVAUIServices::kIID, &ui);
    struct Case {
        int pressed;
        bool dontUpdateValue;
        Item::TableUpdateOption option;
        const char* choice;
    };
    // Buttons 1, 2 and 3 stand for DBValue, UpdateTable and Skip. The log names the option that
    // results, not the button: in the last case button 1 is pressed, yet Skip is logged.
    const Case cases[] = {
        {1, false, Item::DBValue, "<0xa7a00kKOVADBValue>"},
        {2, false, Item::UpdateTable, "<0xa7a00kKOVAUpdateTable>"},
        {3, false, Item::Skip, "<0xa7a00kKOVASkip>"},
        {1, true, Item::Skip, "<0xa7a00kKOVASkip>"},  // still asked, then skipped
    };
    for (const Case& c : cases) {
        auto item = make(page);
        // The double is shared by the cases; without this the count of two calls would fail from
        // the second case on.
        ui.calls.clear();
        ui.pressed = c.pressed;
        goxUpdateOptions options(true, true, true, -1, -1);
        options.dontUpdateValue = c.dontUpdateValue;
        goxTable built;
        CachedLog log;
        EXPECT_EQ(item->getUpdateOption(server, options, built), c.option) << c.pressed;
        // Stops the test here on a mismatch, because the next checks index into the calls. The two
        // expected calls are the preset and then the alert itself.
        ASSERT_EQ(ui.calls.size(), 2u);
        EXPECT_EQ(ui.calls[0], "preset 1");
        // rfind with position 0 can only match at the start, so this checks the prefix of the call
        // and leaves the rest of the alert's arguments open.
        EXPECT_EQ(ui.calls[1].rfind("showAlert 0xa7a00kKOVATableStructErrKey 0xa7a00kKOVADBValue "
                                    "0xa7a00kKOVAUpdateTable 0xa7a00kKOVASkip ",
                                    0),
                  0u);
        EXPECT_EQ(log.count(std::string("InDesign: <0xa7a00kKOVATableStructErrKey> ") + c.choice +
                            ". Table type TechSpecs page 3"),
                  1u)
            << c.pressed;
    }

    // Without the UI's dialog the "TMM" preset answers.
    session.installUtility(IinKOVAUIServices::kIID, nullptr);
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    // The preferences are shared beyond this test, so the old state is kept and written back at
    // the end.
    const goxKOVAAppDataHolder before = preferences;
    // Picks the same option as button 2 does in the dialog, UpdateTable.
    preferences.tableMismatch = 2;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    auto item = make(page);
    goxUpdateOptions options(true, true, true, -1, -1);
    goxTable built;
    EXPECT_EQ(item->getUpdateOption(server, options, built), Item::UpdateTable);
    // Reached even when the check above fails, since EXPECT does not return. An ASSERT placed
    // between the two calls could leave the changed preset to later tests.
    goxKOVAUtils::setKOVAAppDataHolder(before);
}

TEST_F(TableCompare, AYesToTheObjectsQuestionReplacesTheCallersOptionsOnlyThroughGetUpdateOption)
{
    const Rows page = {{cell(L"a", {reference(L"attr.a", L"P100")})}};
    const goxTable server = table({{cell(L"a", {reference(L"attr.a", L"P200")})}});
    goxUpdateOptions options = attributes({L"attr.a"});
    // A value other than 0, so that a replacement of the options would show; the second half of
    // the test relies on the same trick.
    options.versionChange = 2;
    goxTable built;
    auto item = make(page);
    // A selected cell whose objects differ is not asked about; an unselected one is.
    EXPECT_EQ(item->getUpdateOption(server, options, built), Item::UpdateContent);
    EXPECT_TRUE(session.alerts().empty());

    // Cell a differs in its object and cell b is equal. Selecting only attr.b leaves the differing
    // cell unselected, which is what brings up the question.
    auto asked = make({{cell(L"a", {reference(L"attr.a", L"P100")}), cell(L"b", {reference(L"attr.b")})}});
    const goxTable serverAsked =
        table({{cell(L"a", {reference(L"attr.a", L"P200")}), cell(L"b", {reference(L"attr.b")})}});
    goxUpdateOptions onlyB = attributes({L"attr.b"});
    onlyB.versionChange = 2;
    // No answer is queued here, and the session's default reply counts as a yes.
    EXPECT_EQ(asked->getUpdateOption(serverAsked, onlyB, built), Item::UpdateContent);
    ASSERT_EQ(session.alerts().size(), 1u);
    EXPECT_EQ(session.alerts()[0].kind, host::AlertKind::Question);
    // After the yes the caller's options are overwritten: the selection of attr.b widens to all
    // attributes, the update is forced and versionChange goes from 2 to 0. A caller that needs its
    // own options afterwards must keep a copy.
    EXPECT_TRUE(onlyB.allAttr);
    EXPECT_TRUE(onlyB.forced);
    EXPECT_EQ(onlyB.versionChange, 0);

    // Through the content mode the caller's options stay as they were.
    goxUpdateOptions kept = attributes({L"attr.b"});
    goxPageItemText textItem;
    goxTableRef ref(tag(L"TT=\"TechSpecs\""), nullptr);
    // Answer 1 is yes and 2 is no.
    session.queueAnswer(1);
    EXPECT_EQ(asked->obtainTableUpdateOptionInContentMode(serverAsked, kept, goxTable(), textItem, ref),
              Item::UpdateContent);
    EXPECT_FALSE(kept.allAttr);

    // No, or values not to be updated: skipped.
    session.queueAnswer(2);
    goxUpdateOptions no = attributes({L"attr.b"});
    EXPECT_EQ(asked->getUpdateOption(serverAsked, no, built), Item::Skip);
    session.queueAnswer(1);
    goxUpdateOptions frozen = attributes({L"attr.b"});
    // Holds back the update even with a yes queued, and then the options must not be widened
    // either.
    frozen.dontUpdateValue = true;
    EXPECT_EQ(asked->getUpdateOption(serverAsked, frozen, built), Item::Skip);
    EXPECT_FALSE(frozen.allAttr);
}

TEST_F(TableCompare, ChangedAttributesFollowTextsAndAssets)
{
    goxAssetDetail a1, a2;
    a1.object = goxKOVAObjectRef(L"A1", L"Asset");
    a1.version = L"1";
    a2.object = goxKOVAObjectRef(L"A2", L"Asset");
    a2.version = L"1";
    goxReference pageImage = reference(L"attr.img", L"P100", 2);
    pageImage.assets = {a1, a2};
    // The same two assets in reverse order; the comparison must not depend on their order.
    goxReference sameOtherOrder = pageImage;
    sameOtherOrder.assets = {a2, a1};
    goxReference newVersion = pageImage;
    // Changes only the second asset, from version 1 to 2, so a single differing asset is enough to
    // report the attribute.
    newVersion.assets[1].version = L"2";

    struct Case {
        const char* name;
        Cell page, server;
        std::set<goxAttribID> changed;
    };
    // A changed text is recorded under the attribute of the cell's reference if there is exactly
    // one. With two references the text cannot be assigned to either, so the table text attribute
    // is recorded instead.
    const Case cases[] = {
        {"assets in another order", cell(L"", {pageImage}), cell(L"", {sameOtherOrder}), {}},
        {"an asset in another version", cell(L"", {pageImage}), cell(L"", {newVersion}), {attr(L"attr.img")}},
        {"one reference, other text", cell(L"old", {reference(L"attr.a")}), cell(L"new", {reference(L"attr.a")}),
         {attr(L"attr.a")}},
        {"two references, other text", cell(L"old", {reference(L"attr.a"), reference(L"attr.b")}),
         cell(L"new", {reference(L"attr.a"), reference(L"attr.b")}), {goxAttribID::Factory::createTableText()}},
        // No reference names the attribute: the cell's text stands for it.
        {"no references, other text", cell(L"old"), cell(L"new"), {goxAttribID::Factory::createTableText()}},
        {"same text", cell(L"same", {reference(L"attr.a")}), cell(L"same", {reference(L"attr.a")}), {}},
    };
    // A second, unchanged cell is selected for update in every case, so that the tables are compared.
    const Cell anchor = cell(L"x", {reference(L"attr.anchor")});
    for (const Case& c : cases) {
        auto item = make({{c.page, anchor}});
        goxFrameUpdateData::UpdateData entry;
        // The outcome is ignored, as only the entry matters here. The anchor is equal on both
        // sides and so adds nothing to the changes.
        compare(*item, table({{c.server, anchor}}), goxUpdateOptions(true, true, true, 0, 0), true, &entry);
        EXPECT_EQ(entry.attribChanges, c.changed) << c.name;
    }
}

TEST_F(TableCompare, AWriteBackEntryFetchesNothingAndComparesWithTheEmptyTable)
{
    auto item = make({{cell(L"a", {reference(L"attr.a")})}});
    goxFrameUpdateData::UpdateData entry;
    // Used for the write-back entry; the comparison on the sample server further down uses the
    // same type but passes false as the last argument and does get the server's table.
    entry.type = 3;
    entry.dataValue = L"<table/>";
    // The page has one row and the empty table none, so the structure differs, and the database
    // value recorded is that of the empty table.
    EXPECT_FALSE(item->compareFrameUpdateDataWithDB(goxFrameUpdateData(), entry, goxFrameUpdateData::ObjectData(),
                                                    true));
    EXPECT_EQ(entry.dbValue, goxTable().toString());
    EXPECT_FALSE(entry.tableStructureMatch);

    // An empty placed table matches the empty table.
    auto empty = make({});
    goxFrameUpdateData::UpdateData none;
    none.type = 3;
    EXPECT_TRUE(empty->compareFrameUpdateDataWithDB(goxFrameUpdateData(), none, goxFrameUpdateData::ObjectData(), true));
}

// The sample server's "TechSpecs" table of P100, placed cell by cell from its own value.
class TableCompareOnServer : public TablesOnSampleServer {
protected:
    // Initialised from the base fixture's tables and story, which are constructed earlier, so the
    // frame exists before the test body runs.
    Frame& text = tables.addText(story, 0, 0, 0, 300, 400);
};

TEST_F(TableCompareOnServer, APlacedTableMatchesTheServersUntilACellIsEdited)
{
    const goxXMLElement element = tag(L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\" C=\"1\"");
    goxTable server;
    {
        goxTableRef ref(element, nullptr);
        auto textItem = tables.text(text);
        // Fetches the expected table through the tag, so the test holds no copy of the sample
        // data. Going on without a value would make the later comparisons meaningless.
        ASSERT_TRUE(ref.getValue(server, textItem.get()));
    }
    // With no rows the loop below would place nothing, and an empty page would match an empty
    // server table without testing anything.
    ASSERT_FALSE(server.fRows.empty());
    auto host = tables.addTable(element, story);
    host->setRows(std::vector<double>(server.fRows.size(), 7.0));
    for (size_t r = 0; r < server.fRows.size(); ++r)
        for (const Cell& c : server.fRows[r].fCells) {
            // Cells are added one at a time, so each placed row gets exactly as many as the
            // server's row, even if the rows differ in length.
            host->cells[r].emplace_back();
            host->cells[r].back().content = c;
        }
    auto item = tables.table(tables.addPart(host, text, 10, 20, 110, 220));

    goxFrameUpdateData::UpdateData entry;
    entry.type = 3;
    entry.dataValue = server.toString();
    EXPECT_TRUE(item->compareFrameUpdateDataWithDB(goxFrameUpdateData(), entry, goxFrameUpdateData::ObjectData(), false));
    EXPECT_TRUE(entry.tableStructureMatch);
    EXPECT_EQ(entry.dbValue, server.toString());
    EXPECT_TRUE(entry.attribChanges.empty());

    // The user typed over a cell holding one reference: that attribute changed, the structure holds.
    size_t r = 0, c = 0;
    // Looks for the first cell whose edit is recorded under its own attribute: one reference, no
    // assets and a named attribute. Other cells could yield the table text attribute or none. Both
    // indices are declared outside the loop because the checks below need the position.
    for (r = 0; r < server.fRows.size(); ++r) {
        const auto& cells = server.fRows[r].fCells;
        const auto found = std::find_if(cells.begin(), cells.end(), [](const Cell& x) {
            return x.fReferences.size() == 1 && !x.containsAssets() && !x.fReferences[0].attribute.empty();
        });
        if (found != cells.end()) {
            c = static_cast<size_t>(found - cells.begin());
            break;
        }
    }
    // If no row has such a cell, r ends equal to the row count, and indexing with it below would
    // run past the end.
    ASSERT_LT(r, server.fRows.size());
    // Edits the placed cell behind the existing item. The next comparison must see the new text,
    // so the item has to read its cells afresh each time.
    host->cells[r][c].content.fContent += L" (edited)";
    goxFrameUpdateData::UpdateData edited;
    edited.type = 3;
    edited.dataValue = server.toString();
    // Still true, because only text changed; the edit shows up in the changed attributes and not
    // in the result.
    EXPECT_TRUE(item->compareFrameUpdateDataWithDB(goxFrameUpdateData(), edited, goxFrameUpdateData::ObjectData(), false));
    EXPECT_EQ(edited.attribChanges, (std::set<goxAttribID>{server.fRows[r].fCells[c].fReferences[0].attribute}));
}

}  // namespace goxPageItemTableCompareTest
