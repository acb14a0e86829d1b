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
        db = newDestination();
        const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
        const auto* layers = db->query<host::LayerList>(db->GetRootUID());
        layer = spreads->QueryNthSpread(0)->QueryLayer(layers->FindByName(u"Layer 1"))->GetUID();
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
        // find(left, top): the document's frame there; tops(list): the frames' tops, ascending.
        TempHome::write(home.processFolder() + "scripts/defaultHandler.jsx",
                                  "var e = app.kovaEvent;\n"
                                  "function find(left, top) {\n"
                                  "  var all = app.activeDocument.allPageItems;\n"
                                  "  for (var i = 0; i < all.length; ++i) {\n"
                                  "    var b = all[i].geometricBounds;\n"
                                  "    if (b[1] == left && b[0] == top) return all[i];\n"
                                  "  }\n"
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
            "  try { e.destroy(find(320, 300)); } catch (x) { record('stranger ' + x.number); }\n"
            "  e.destroy(find(100, 190));\n"
            "  record('left ' + tops(e.allPageItems));\n"
            "}\n");
    kovatest::CachedLog log;
    goxKOVALogicEvent::it().beforeMountAdjust(items);
    EXPECT_EQ(lines(), (Lines{"items 100,160 document true", "associated 100,100,100,190", "again 4",
                              "index -1 " + kNothingDone, "index 2 " + kNothingDone, "stranger " + kNothingDone,
                              "left 100,100,100"}));
    EXPECT_EQ(log.count("Failed to associate index -1, list size 2"), 1u);
    EXPECT_EQ(log.count("Failed to associate index 2, list size 2"), 1u);
    EXPECT_EQ(log.count("Item not destroyed, " + std::to_string(stranger) + ", 2"), 1u);
    EXPECT_EQ(db->query<host::Geometry>(below), nullptr);
    EXPECT_EQ(top(extra), 100);  // the associate belongs to the first item, which stays
    EXPECT_EQ(top(first), 100);
}

}  // namespace inKOVALogicScriptEventProviderTest
