// The script event object through event handler scripts that the hub runs while it raises
// events: the event's values, its page items and document, frames associated with and destroyed
// from its template items; and the provider's answers to requests made from C++.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "goxKOVALogicEvent.h"
#include "goxTemplateItem.h"
#include "host/HostText.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/TextFrames.h"
#include "inKOVALogicScriptEventProvider.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVALogicUtils.h"
#include "ingoxKOVALogicEvent.h"
#include "support/CachedLog.h"
#include "support/ProcessFolderChanges.h"
#include "support/TempHome.h"

namespace inKOVALogicScriptEventProviderTest {

using Lines = std::vector<std::string>;

// The codes as a script's error number shows them.
const std::string kFailed = std::to_string(kScriptFailure);
const std::string kNothingDone = std::to_string(kScriptNothingDone);

class EventObjectScripts : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        ingoxKOVALogicEvent::shutdown();
        ingoxKOVALogicEvent::startup();
        std::filesystem::create_directories(home.processFolder() + "scripts/");
        useDocument(newDestination());
    }
    // The document the frames are made in: on its first spread, on the first layer after the pages.
    void useDocument(host::Database* document)
    {
        db = document;
        const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
        const auto* layers = db->query<host::LayerList>(db->GetRootUID());
        layer = spreads->QueryNthSpread(0)->QueryLayer(layers->GetNthLayerUID(1))->GetUID();
    }
    void TearDown() override
    {
        for (goxTemplateItem* item : items)
            delete item;
        goxKOVALogicEvent::it().setEventHandlers({});
        ingoxKOVALogicEvent::shutdown();
        ScriptTest::TearDown();
    }
    // The event handler script that the hub runs for every event (written before the first event).
    void handler(const std::string& body)
    {
        // find(left, top): the frame there in the event's document (else the front one); tops(list):
        // the frames' tops, ascending.
        TempHome::write(home.processFolder() + "scripts/defaultHandler.jsx",
                                  "var e = app.kovaEvent;\n"
                                  "function find(left, top) {\n"
                                  "  var all = (e.activeDocument || app.activeDocument).allPageItems;\n"
                                  "  for (var i = 0; i < all.length; ++i) {\n"
                                  "    var b = all[i].geometricBounds;\n"
                                  "    if (b[1] == left && b[0] == top) return all[i];\n"
                                  "  }\n"
                                  "  return null;\n"
                                  "}\n"
                                  "function byID(id) {\n"
                                  "  var all = (e.activeDocument || app.activeDocument).allPageItems;\n"
                                  "  for (var i = 0; i < all.length; ++i)\n"
                                  "    if (all[i].id == id) return all[i];\n"
                                  "  return null;\n"
                                  "}\n"
                                  "function tops(list) {\n"
                                  "  var out = [];\n"
                                  "  for (var i = 0; i < list.length; ++i) out.push(list[i].geometricBounds[0]);\n"
                                  "  return out.sort(function (a, b) { return a - b; }).join(',');\n"
                                  "}\n" +
                                      body);
    }
    // The lines the event scripts recorded since the last call, their errors as "error: ...".
    static Lines lines()
    {
        Lines out;
        for (const host::ScriptRunRecord& run : host::ScriptHost::current().runs()) {
            for (const std::u16string& line : run.records)
                out.push_back(host::HostText::toUTF8(line));
            if (!run.error.empty())
                out.push_back("error: " + host::HostText::toUTF8(run.error));
        }
        host::ScriptHost::current().clearRuns();
        return out;
    }
    // A text frame of the bounds on the document's first spread.
    host::UID frame(double left, double top, double right, double bottom)
    {
        return host::TextFrames::CreateTextFrame(host::UIDRef(db, layer), {left, top, right, bottom}, 1);
    }
    double top(host::UID uid) const { return host::LayoutEngine::pasteboardBounds(*db, uid).top; }
    // Top-level template items over the frames, their anchors located.
    void templateItems(const std::vector<host::UID>& frames)
    {
        for (host::UID uid : frames)
            items.push_back(new goxTemplateItem(inKOVALogicUtils::createPageItem(host::UIDRef(db, uid)), nullptr));
        for (goxTemplateItem* item : items)
            item->locateAnchorItems(items);
    }

    kovatest::ProcessFolderChanges folderChanges;
    host::Database* db = nullptr;
    host::UID layer = host::kInvalidUID;
    std::vector<goxTemplateItem*> items;
};

// Without event data: names the hub does not know read "", a refused value throws with the
// plug-in's text and logs, the list is empty and cannot be set, there is no document, and
// associate and destroy fail with list size -1.
TEST_F(EventObjectScripts, WithoutEventDataTheObjectAnswersEmptyAndRefuses)
{
    const host::UID some = frame(100, 100, 300, 150);
    handler("record('event ' + e.getValue('event'));\n"
            "record('unknown [' + e.getValue('noSuchValue') + ']');\n"
            "try { e.setValue('event', 'other'); record('set'); } catch (x) { record(x.number + ' ' + x.message); }\n"
            "record('items ' + e.allPageItems.length);\n"
            "try { e.allPageItems = []; record('put'); } catch (x) { record('put ' + x.number); }\n"
            "record('document ' + e.activeDocument);\n"
            "var f = app.activeDocument.allPageItems[0];\n"
            "try { e.associate(0, f); } catch (x) { record('associate ' + x.number); }\n"
            "try { e.destroy(f); } catch (x) { record('destroy ' + x.number); }\n");
    kovatest::CachedLog log;
    goxKOVALogicEvent::it().afterAddPage(host::UIDRef::gNull);
    EXPECT_EQ(lines(), (Lines{"event afterAddPage", "unknown []",
                              kNothingDone + " The KOVA operation produced no result", "items 0", "put " + kFailed,
                              "document null", "associate " + kNothingDone, "destroy " + kNothingDone}));
    EXPECT_EQ(log.count("Unable to set value event to other"), 1u);
    EXPECT_EQ(log.count("Failed to associate index 0, list size -1"), 1u);
    EXPECT_EQ(log.count("Item not destroyed, " + std::to_string(some) + ", -1"), 1u);
}

// During an event with template items: the frames listed (an associate twice) and the document;
// associating a frame moves the item anchored below through the adjust, associating it again
// adds nothing, indexes outside the list fail; a frame no item holds is not destroyed, a template
// frame is.
TEST_F(EventObjectScripts, AssociateAndDestroyWorkOnTheEventsTemplateItems)
{
    const host::UID first = frame(100, 100, 300, 150), below = frame(100, 160, 300, 200),
                    extra = frame(320, 100, 400, 180), stranger = frame(320, 300, 400, 340);
    templateItems({first, below});
    ASSERT_EQ(items[1]->getTopAnchorType(), 2);
    handler("if (e.getValue('event') == 'beforeMountAdjust') {\n"
            "  record('items ' + tops(e.allPageItems) + ' document ' + (e.activeDocument != null));\n"
            "  var extra = find(320, 100);\n"
            "  e.associate(0.9, extra);\n"
            "  record('associated ' + tops(e.allPageItems));\n"
            "  e.associate(0, extra);\n"
            "  record('again ' + e.allPageItems.length);\n"
            "  try { e.associate(-1, extra); } catch (x) { record('index -1 ' + x.number); }\n"
            "  try { e.associate(2, extra); } catch (x) { record('index 2 ' + x.number); }\n"
            "  try { e.associate(1e10, extra); } catch (x) { record('index 1e10 ' + x.message); }\n"
            "  try { e.associate(NaN, extra); } catch (x) { record('index NaN ' + x.message); }\n"
            "  try { e.destroy(find(320, 300)); } catch (x) { record('stranger ' + x.number); }\n"
            "  e.destroy(find(100, 190));\n"
            "  record('left ' + tops(e.allPageItems));\n"
            "}\n");
    const std::string kWrongIndex = "a parameter has the wrong kind of value (parameter 'index' of 'associate')";
    kovatest::CachedLog log;
    goxKOVALogicEvent::it().beforeMountAdjust(items);
    EXPECT_EQ(lines(), (Lines{"items 100,160 document true", "associated 100,100,100,190", "again 4",
                              "index -1 " + kNothingDone, "index 2 " + kNothingDone,
                              "index 1e10 " + kWrongIndex, "index NaN " + kWrongIndex, "stranger " + kNothingDone,
                              "left 100,100,100"}));
    EXPECT_EQ(log.count("Failed to associate index -1, list size 2"), 1u);
    EXPECT_EQ(log.count("Failed to associate index 2, list size 2"), 1u);
    EXPECT_EQ(log.count("Item not destroyed, " + std::to_string(stranger) + ", 2"), 1u);
    EXPECT_EQ(db->query<host::Geometry>(below), nullptr);
    EXPECT_EQ(top(extra), 100);  // the associate belongs to the first item, which stays
    EXPECT_EQ(top(first), 100);
}

// An event carrying one page item lists that frame alone.
TEST_F(EventObjectScripts, TheEventsPageItemIsListedWithoutTemplateItems)
{
    const host::UID split = frame(100, 100, 300, 150);
    frame(100, 200, 300, 250);
    handler("record(e.getValue('event') + ' ' + e.allPageItems.length + ' ' + e.allPageItems[0].id);\n");
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(host::UIDRef(db, split));
    goxKOVALogicEvent::it().splitMountedItem(item.get());
    EXPECT_EQ(lines(), Lines{"splitMountedItem 1 " + std::to_string(split)});
}

// From C++: an unknown method goes to the base provider; methods without request or target, or
// without their parameters, do nothing; the properties want exactly one target, are refused as
// puts and do nothing for a request that is neither get nor put; the application property
// answers the object.
TEST_F(EventObjectScripts, RequestsFromCodeAreCheckedBeforeTheHubIsAsked)
{
    using Provider = inKOVALogicScriptEventProvider;
    using Access = host::IScriptRequestData::Access;
    Provider provider;
    const host::UIDRef workspace = host::Session::current().GetSessionWorkspace();
    host::IScript object(Provider::kObject, workspace);
    host::IScriptRequestData method;
    EXPECT_EQ(provider.HandleMethod(host::scriptID("iKzz"), &method, &object), host::kScriptErrorNotServed);
    for (host::ScriptID id : {Provider::kGetValue, Provider::kSetValue, Provider::kAssociate, Provider::kDestroy}) {
        EXPECT_EQ(provider.HandleMethod(id, nullptr, &object), kScriptNothingDone) << host::scriptIDText(id);
        EXPECT_EQ(provider.HandleMethod(id, &method, nullptr), kScriptNothingDone) << host::scriptIDText(id);
        EXPECT_EQ(provider.HandleMethod(id, &method, &object), kScriptParameterMissing) << host::scriptIDText(id);
    }
    host::UIDList two(db);
    two.Append(frame(100, 100, 300, 150));
    two.Append(frame(100, 200, 300, 250));
    host::IScript both(Provider::kObject, two);
    for (host::ScriptID id : {Provider::kAllPageItems, Provider::kActiveDocument}) {
        host::IScriptRequestData get(Access::Get), put(Access::Put), neither(Access::Neither);
        EXPECT_EQ(provider.AccessProperty(id, &get, &both), kScriptFailure);
        EXPECT_EQ(provider.AccessProperty(id, &put, &object), kScriptFailure);
        EXPECT_EQ(provider.AccessProperty(id, &neither, &object), host::kSuccess);
        EXPECT_TRUE(get.GetReturnData().empty() && neither.GetReturnData().empty());
    }
    host::IScript application(host::kScriptApplication, workspace);
    host::IScriptRequestData get(Access::Get);
    ASSERT_EQ(provider.AccessProperty(Provider::kProperty, &get, &application), host::kSuccess);
    host::ScriptData answer;
    ASSERT_EQ(get.GetFirstReturnData(application, answer), host::kSuccess);
    ASSERT_NE(answer.QueryObject(), nullptr);
    EXPECT_EQ(answer.QueryObject()->GetObjectType(), Provider::kObject);
}

}  // namespace inKOVALogicScriptEventProviderTest

namespace inKOVALogicScriptEventProviderTest {

// P100 placed through the module D10 on the modular catalogue's first page.
class ModularEventScripts : public EventObjectScripts {
protected:
    void SetUp() override
    {
        EventObjectScripts::SetUp();
        startAndLogin();
        std::string error;
        host::Database* catalogue = openDestination(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error);
        ASSERT_NE(catalogue, nullptr) << error;
        useDocument(catalogue);
    }
    static scripttest::Outcome place()
    {
        return scripttest::run("String(app.activeDocument.pages[0].placeObject('1', 'Main', 'P100', 'Product', false, "
                               "false, 'D10', true, 0, 10, 'V-100'));");
    }
};

// Without a script the placed frames' tops are 46, 76, 76, 106, 142, 736. The script associates a
// frame beside the first template frame reaching 30 points lower, and destroys the template frame
// at 106: the frames anchored below the first one come 30 points lower and the destroyed one is
// not placed; the associated frame stays where it was.
TEST_F(ModularEventScripts, APlacementShowsTheAssociatedAndTheDestroyedFrame)
{
    const host::UID extra = frame(144 + 260, 46, 144 + 300, 100);
    handler("if (e.getValue('event') == 'beforeMountAdjust') {\n"
            "  e.associate(0, byID(" + std::to_string(extra) + "));\n"
            "  e.destroy(find(132, 106));\n"
            "}\n"
            "if (e.getValue('event') == 'afterMount') record(tops(e.allPageItems));\n");
    const scripttest::Outcome outcome = place();
    EXPECT_EQ(outcome.code, 0u) << outcome.text;
    EXPECT_EQ(lines(), Lines{"46,106,106,172,736"});
    EXPECT_EQ(top(extra), 46);
}

}  // namespace inKOVALogicScriptEventProviderTest
