/*
 * Raises events on the goxKOVALogicEvent hub and checks which script files run, in what order and
 * with what values. The ingoxKOVALogicEvent platform finds the handler files in an index of the
 * scripts folder and runs them through ScriptHost, and the scripts call back into the hub through
 * eventCall. The index is built when first needed and renewed only by a process folder
 * notification, so files written after a first event need rebuild() before they count. Hub,
 * platform and script host outlive a single test, so the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LayoutDocuments.h"
#include "goxDocument.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAStringUtils.h"
#include "goxPageItem.h"
#include "goxProcessFolderChange.h"
#include "goxTemplateItem.h"
#include "host/HostText.h"
#include "host/ScriptRunner.h"
#include "inKOVALogicUtils.h"
#include "ingoxKOVALogicEvent.h"
#include "support/ProcessFolderChanges.h"
#include "support/TempHome.h"

namespace ingoxKOVALogicEventTest {

using namespace host;
namespace fs = std::filesystem;

// A script reaches the hub's values through call(): call('get', name) reads one, call(name,
// value) sets one and answers "1" when it was taken.
std::u16string eventCall(const std::u16string& name, const std::u16string& value)
{
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    const std::wstring wideValue = goxKOVAStringUtils::fromUTF16(value);
    std::wstring answer;
    // For "get" the second argument is the name to read, otherwise it is the value to store:
    // call('get', 'event') reads "event", while call('showError', '0') sets "showError" to "0".
    if (name == u"get")
        answer = hub.getValue(wideValue);
    else
        answer = hub.setValue(goxKOVAStringUtils::fromUTF16(name), wideValue) ? L"1" : L"0";
    return HostText::fromUTF8(goxKOVAStringUtils::toUTF8(answer));
}

class EventScriptsTest : public layout_docs::LayoutDocumentTest {
protected:
    void SetUp() override
    {
        LayoutDocumentTest::SetUp();
        ScriptHost::current().reset();
        // Set after the reset, so that the reset cannot undo it.
        ScriptHost::current().setCallHandler(eventCall);
        // Shutting down first drops any platform state left from before, so filters, flags and the
        // index begin afresh with startup.
        ingoxKOVALogicEvent::shutdown();
        ingoxKOVALogicEvent::startup();
        // The folder name is appended directly, so processFolder() has to end with a separator.
        scripts = home.processFolder() + "scripts/";
        fs::create_directories(scripts);
    }
    void TearDown() override
    {
        // The handler list is held by the hub, which startup and shutdown of the platform do not
        // replace; left in place it would keep the next test from reaching the default handler.
        goxKOVALogicEvent::it().setEventHandlers({});
        ingoxKOVALogicEvent::shutdown();
        ScriptHost::current().reset();
        LayoutDocumentTest::TearDown();
    }
    // A script that records the event's name (and the file's name) each time it runs.
    void script(const std::string& name, const std::string& body = "")
    {
        // The recording line comes before the body, so a run leaves its trace even when the body
        // throws afterwards.
        TempHome::write(scripts + name, "record('" + name + " ' + call('get', 'event'));\n" + body);
    }
    // A null reference is enough here, since the tests using it look at the event's name and not
    // at a page.
    static void raise() { goxKOVALogicEvent::it().afterAddPage(UIDRef::gNull); }
    static void pickup()
    {
        // The event takes this flag by name rather than as a literal; its value afterwards is of
        // no interest here.
        bool picked = true;
        goxKOVALogicEvent::it().notifyItemPickup(nullptr, nullptr, picked);
    }
    static void rebuild() { goxProcessFolderChange::it()->notify(); }
    // The lines recorded by all runs since the last call.
    static std::vector<std::string> lines()
    {
        // Flattened in run order. A run that recorded nothing adds no line, so an empty result
        // means "no script() file ran" but says nothing about silent scripts.
        std::vector<std::string> out;
        for (const ScriptRunRecord& run : ScriptHost::current().runs())
            for (const std::u16string& line : run.records)
                out.push_back(HostText::toUTF8(line));
        ScriptHost::current().clearRuns();
        return out;
    }
    using Lines = std::vector<std::string>;

    // Members are constructed in this order and destroyed in reverse, so the temporary home exists
    // before folderChanges and outlives it.
    TempHome home;
    kovatest::ProcessFolderChanges folderChanges;
    std::string scripts;
};

TEST_F(EventScriptsTest, TheDefaultHandlerRunsOnlyWithoutAHandlerListAndNamesAreExact)
{
    // The capital D makes this a different name, so the event finds no handler. That raise also
    // builds the index, which is why the correctly named file needs a rebuild.
    script("DefaultHandler.jsx");
    raise();
    EXPECT_TRUE(lines().empty());

    script("defaultHandler.jsx");
    rebuild();
    raise();
    EXPECT_EQ(lines(), Lines{"defaultHandler.jsx afterAddPage"});

    script("a.jsx");
    script("b.jsx");
    script("notes.txt");
    // With a list set, the default handler stays silent although its file is still there. The
    // missing name and the text file are passed over, and b.jsx after the missing one still runs.
    goxKOVALogicEvent::it().setEventHandlers({L"a.jsx", L"missing.jsx", L"b.jsx", L"notes.txt"});
    rebuild();
    raise();
    EXPECT_EQ(lines(), (Lines{"a.jsx afterAddPage", "b.jsx afterAddPage"}));
}

TEST_F(EventScriptsTest, HandlerNamesAreLookedUpInTheIndexOnlyNeverAsPaths)
{
    script("a.jsx");
    fs::create_directories(home.path() + "/elsewhere");
    // Records a line of its own, so running it by any route would show up in the comparison.
    TempHome::write(home.path() + "/elsewhere/x.jsx", "record('escaped');");
    const std::wstring outside = goxKOVAStringUtils::fromUTF8(home.path() + "/elsewhere/x.jsx");
    // The valid name comes last to show that the unusable and empty ones do not end the pass
    // through the list.
    goxKOVALogicEvent::it().setEventHandlers({L"../../elsewhere/x.jsx", outside, L"", L"a.jsx"});
    raise();
    EXPECT_EQ(lines(), Lines{"a.jsx afterAddPage"});
}

TEST_F(EventScriptsTest, FiltersStartWithTheFrequentEventsAndChangeOnlyTheRunningFile)
{
    // On its first afterAddPage the script lets pickups through and shuts out afterAddPage, for
    // itself alone.
    script("a.jsx", "if (call('get', 'event') == 'afterAddPage') {\n"
                    "  record('clear ' + call('clearEventFilter', 'notifyItemPickup'));\n"
                    "  record('set ' + call('setEventFilter', 'afterAddPage'));\n"
                    "}\n");
    script("b.jsx");
    goxKOVALogicEvent::it().setEventHandlers({L"a.jsx", L"b.jsx"});
    // Pickups are filtered for both files from the start, so neither runs.
    pickup();
    EXPECT_TRUE(lines().empty());
    raise();
    EXPECT_EQ(lines(), (Lines{"a.jsx afterAddPage", "clear 1", "set 1", "b.jsx afterAddPage"}));
    // a.jsx now takes the pickup and ignores the added page; b.jsx, with its filters untouched,
    // does the opposite. That gives one line from each.
    pickup();
    raise();
    EXPECT_EQ(lines(), (Lines{"a.jsx notifyItemPickup", "b.jsx afterAddPage"}));

    // Outside a run the last looked-up file is still the active one; after a rebuild none is.
    EXPECT_TRUE(goxKOVALogicEvent::it().setValue(L"setEventFilter", L"afterAddPage"));
    rebuild();
    EXPECT_FALSE(ingoxKOVALogicEvent::instance().setPlatformValue(goxKOVALogicEvent::it(), L"setEventFilter", L"x"));
    // The rebuild also dropped the changed filters: the pickup is silent again and a.jsx runs its
    // first-time branch once more.
    pickup();
    raise();
    EXPECT_EQ(lines(), (Lines{"a.jsx afterAddPage", "clear 1", "set 1", "b.jsx afterAddPage"}));
}

TEST_F(EventScriptsTest, ShowErrorAndDebuggerFlagsReachEveryRun)
{
    ingoxKOVALogicEvent& platform = ingoxKOVALogicEvent::instance();
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    struct Case {
        const wchar_t* value;
        const wchar_t* reads;
    };
    // Only "0" switches the flag off; "false" and even an empty value read back as "1". The "0"
    // repeated in between makes each "1" a real change and not a leftover, and the last row leaves
    // the flag on for the runs below.
    for (const Case& c : {Case{L"0", L"0"}, Case{L"false", L"1"}, Case{L"0", L"0"}, Case{L"", L"1"}}) {
        EXPECT_TRUE(platform.setPlatformValue(hub, L"showError", c.value));
        std::wstring value;
        EXPECT_TRUE(platform.getPlatformValue(hub, L"showError", value));
        EXPECT_EQ(value, c.reads) << goxKOVAStringUtils::toUTF8(c.value);
    }
    // The flags are changed from inside the first run, which had already started with the old
    // ones, so they take effect from the second run on.
    script("defaultHandler.jsx", "call('showError', '0'); call('invokeDebug', 'yes'); throw new Error('bad');");
    raise();
    raise();
    const auto& runs = ScriptHost::current().runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].showError);
    EXPECT_FALSE(runs[0].invokeDebugger);
    EXPECT_FALSE(runs[1].showError);
    EXPECT_TRUE(runs[1].invokeDebugger);
    // The first run's error was alerted, the second's was not; the events went on.
    EXPECT_EQ(session.alerts().size(), 1u);
    std::wstring value;
    // Both values belong to an event in progress; once the events are over, the platform reports
    // them as unanswered.
    EXPECT_FALSE(platform.getPlatformValue(hub, L"pageItemID", value));
    EXPECT_FALSE(platform.getPlatformValue(hub, L"event", value));
}

TEST_F(EventScriptsTest, TheIndexChangesOnlyWhenTheProcessFolderDoes)
{
    script("defaultHandler.jsx");
    raise();
    EXPECT_EQ(lines().size(), 1u);
    fs::remove(scripts + "defaultHandler.jsx");
    // No rebuild has happened, so the index is still the one built while the file existed; the
    // event must get by without it.
    raise();
    EXPECT_TRUE(lines().empty());
    script("defaultHandler.jsx");
    script("a.jsx");
    // a.jsx was written after the index was built, so the list names a file the index does not
    // know and nothing runs until the rebuild.
    goxKOVALogicEvent::it().setEventHandlers({L"a.jsx"});
    raise();
    EXPECT_TRUE(lines().empty());
    rebuild();
    raise();
    EXPECT_EQ(lines(), Lines{"a.jsx afterAddPage"});
}

TEST_F(EventScriptsTest, WithoutAScriptsFolderTheHostsEventHandlersFolderIsUsed)
{
    // A file where the scripts folder should be: the folder cannot be made.
    fs::remove_all(scripts);
    // Without the trailing slash this path names a plain file; the directory had to be removed
    // first to make room for it.
    TempHome::write(home.processFolder() + "scripts", "");
    const std::string hostScripts = home.path() + "/host scripts";
    fs::create_directories(hostScripts + "/KOVAEventHandlers");
    TempHome::write(hostScripts + "/KOVAEventHandlers/defaultHandler.jsx", "record('host folder');");
    raise();
    EXPECT_TRUE(lines().empty());
    ScriptHost::current().setScriptsFolder(IDFile(hostScripts));
    // The folder is looked up again only on a rebuild, so setting the host's scripts folder would
    // not be noticed by itself.
    rebuild();
    raise();
    EXPECT_EQ(lines(), Lines{"host folder"});
    ScriptHost::current().setRunnerAvailable(false);
    raise();
    // Looks at the runs themselves, since lines() would miss a run that recorded nothing; the
    // previous lines() call had already emptied them.
    EXPECT_TRUE(ScriptHost::current().runs().empty());
}

TEST_F(EventScriptsTest, TheDocumentComesFromTheEventOrItsItems)
{
    Database* db = newDocument();
    const UID frame = addFrame(db, 0, addLayer(db, u"Items"), PMRect(10, 10, 100, 100));
    ingoxKOVALogicEvent& platform = ingoxKOVALogicEvent::instance();
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();

    inKOVADocumentHelper* helper = new inKOVADocumentHelper(UIDRef(db, db->GetRootUID()));
    goxDocument document(helper);
    // A document is identified by its database together with the root UID.
    EXPECT_EQ(platform.getDocumentRef(document), goxPageItemIDData(UIDRef(db, db->GetRootUID())));

    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, frame));
    ASSERT_NE(item, nullptr);
    std::vector<goxTemplateItem*> none;
    std::vector<std::string> seen;
    // Replaces eventCall for this test and asks the platform while a script is running, the time
    // at which the event's document and page item can be read.
    ScriptHost::current().setCallHandler([&](const std::u16string& name, const std::u16string&) {
        std::wstring value;
        seen.push_back(name == u"doc" ? goxKOVAStringUtils::toUTF8(platform.getDocument(hub).toString())
                                      : (platform.getPlatformValue(hub, L"pageItemID", value)
                                             ? goxKOVAStringUtils::toUTF8(value)
                                             : "unanswered"));
        return std::u16string();
    });
    TempHome::write(scripts + "defaultHandler.jsx", "call('doc', ''); call('id', '');");
    hub.splitMountedItem(item.get());  // no stored document: the page item's
    hub.afterAddPage(UIDRef::gNull);     // nothing at all
    const std::string root = std::to_string(db->GetRootUID());
    // The split item yields its document's root and its own ID; the empty event yields an empty
    // document string and no page item ID.
    EXPECT_EQ(seen, (std::vector<std::string>{root, std::to_string(frame), "", "unanswered"}));

    auto templateItem = std::make_unique<goxTemplateItem>(inKOVALogicUtils::createPageItem(UIDRef(db, frame)), nullptr);
    // Holds a bare pointer, so templateItem has to stay alive until the event has returned.
    std::vector<goxTemplateItem*> items{templateItem.get()};
    seen.clear();
    hub.afterApplyToTemplate(items, nullptr);
    // The document is found through the list of template items, but a list does not supply a page
    // item ID.
    EXPECT_EQ(seen, (std::vector<std::string>{root, "unanswered"}));
}

} // namespace ingoxKOVALogicEventTest
