// The logic event hub: names, raising order, context kept only while an event runs, and the
// values scripts read and set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>

#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxKOVALogicEvent.h"
#include "goxObjectRetrievalInterface.h"
#include "goxObjectWriteDetail.h"
#include "goxPlaceData.h"
#include "host/Session.h"
#include "support/LogicEventDoubles.h"
#include "support/SampleLogin.h"

namespace goxKOVALogicEventTest {

using kovatest::EventObserverDouble;
using kovatest::EventPlatformDouble;
using kovatest::ValueHandlerDouble;
using Event = goxKOVALogicEvent::Event;

namespace {

// The hub is one object for the whole process. Handlers added by a test have to be removed before
// they go out of scope, or a later test would call into a dead object.
goxKOVALogicEvent& hub()
{
    return goxKOVALogicEvent::it();
}

// Converts the alerts kept by the session from UTF-16 to UTF-8, in the order they were raised, so
// that tests can search them as plain strings.
std::vector<std::string> alertTexts()
{
    std::vector<std::string> texts;
    for (const auto& alert : host::Session::current().alerts())
        texts.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)));
    return texts;
}

}  // namespace

TEST(LogicEvent, EventNames)
{
    // The IDs sit at the edges of the named ranges: 31 and 33 have names while 32 between them has
    // none, and 38 lies just past the last name. The cast below lets such unnamed numbers through.
    const std::pair<int, const wchar_t*> names[] = {
        {0, L""}, {1, L"afterAddPage"}, {13, L"beforeDocumentWrite"}, {31, L"beforeApplyToTemplate"},
        {32, L""}, {33, L"startApplyToTemplate"}, {37, L"afterSetRowData"}, {38, L""}};
    for (const auto& [id, name] : names)
        EXPECT_EQ(hub().getEventName(static_cast<Event>(id)), name) << id;

    goxDocument document;
    hub().customEvent(document, L"myEvent");
    EXPECT_EQ(hub().getEventName(goxKOVALogicEvent::kCustomEvent), L"myEvent");  // kept after the event
    // Only the name of the custom event is remembered; the event itself is over as soon as the
    // call returns.
    EXPECT_EQ(hub().getEvent(), goxKOVALogicEvent::kNoEvent);
}

TEST(LogicEvent, ObserversBeforeScriptsAndTheRetriggerFlagPerEvent)
{
    // No registration call is needed, because constructing the two doubles is enough for the hub
    // to reach them.
    EventPlatformDouble platform;
    EventObserverDouble observer;
    std::vector<std::wstring> order;
    observer.action = [&](goxKOVALogicEvent& h) { order.push_back(L"observer " + h.getValue(L"event")); };
    platform.script = [&](goxKOVALogicEvent& h) {
        order.push_back(L"script " + h.getValue(L"event"));
        // The script asks for a repeat during the first event only, so the second event shows
        // whether the hub clears the flag by itself.
        if (h.getEvent() == goxKOVALogicEvent::kSplitMountedItem)
            h.setValue(L"retriggerEvent", L"1");
    };
    hub().splitMountedItem(nullptr);
    // The flag can still be read after the event has ended, so the code that raised it can act on
    // the answer.
    EXPECT_TRUE(hub().getRetriggerEvent());
    hub().splitRemainderItem(nullptr);
    EXPECT_FALSE(hub().getRetriggerEvent());  // cleared by the next event
    EXPECT_EQ(order, (std::vector<std::wstring>{L"observer splitMountedItem", L"script splitMountedItem",
                                                L"observer splitRemainderItem", L"script splitRemainderItem"}));
    EXPECT_EQ(hub().getValue(L"event"), L"");
}

TEST(LogicEvent, PickupStateComesBackUnlessSomeoneSetsIt)
{
    EventPlatformDouble platform;
    struct Case {
        bool in;
        const wchar_t* set;  // null: nobody sets it
        bool out;
    };
    // Only the text 1 means true. The last row sets "true" over a true state and gets false, so
    // scripts have to write 1 or 0.
    const Case cases[] = {{true, nullptr, true}, {false, nullptr, false}, {true, L"0", false},
                          {false, L"1", true},   {true, L"true", false}};
    for (const Case& c : cases) {
        platform.script = [&](goxKOVALogicEvent& h) {
            EXPECT_EQ(h.getValue(L"pickupItemState"), c.in ? L"1" : L"0");
            if (c.set) {
                EXPECT_TRUE(h.setValue(L"pickupItemState", c.set));
            }
        };
        // This variable goes in as the current state and is overwritten with the result. If nobody
        // sets the value, it must come back unchanged.
        bool pickup = c.in;
        hub().notifyItemPickup(nullptr, nullptr, pickup);
        EXPECT_EQ(pickup, c.out) << (c.set ? c.set : L"-");
    }
}

// The observer raises two more events while the first is still running. One gives the outer
// document back afterwards and the other leaves none, and the page falls back to -1 once the outer
// event ends.
TEST(LogicEvent, NestedEventsRestoreOrClearTheDocumentAndThePage)
{
    EventPlatformDouble platform;
    EventObserverDouble observer;
    goxDocument document;
    // Ties the document to reference 42, which is how the test recognises it in the hub.
    platform.give(document, 42);
    std::vector<std::wstring> seen;
    observer.action = [&](goxKOVALogicEvent& h) {
        // The events raised below call this observer again. Without the early return it would
        // raise them anew each time and never finish.
        if (h.getEvent() != goxKOVALogicEvent::kAfterAutopage)
            return;
        EXPECT_EQ(h.getValue(L"pageID"), L"3");
        h.afterAddPage(host::UIDRef::gNull);
        seen.push_back(h.getDocumentRef() == EventPlatformDouble::reference(42) ? L"kept" : L"lost");
        h.afterInsertPages(host::UIDRef::gNull);
        // The outer event is still running here, yet its document is gone. An observer that needs
        // the reference has to read it before raising afterInsertPages.
        seen.push_back(h.getDocumentRef() == goxPageItemIDData() ? L"cleared" : L"kept");
    };
    hub().afterAutopage(document, 3);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"kept", L"cleared"}));
    EXPECT_EQ(hub().getPage(), -1);
    EXPECT_EQ(hub().getValue(L"pageID"), L"-1");
    EXPECT_EQ(hub().getDocumentRef(), goxPageItemIDData());
    // The nested names come first, because an event reaches the platform only after its observers
    // have returned, and the outer observer was still busy raising the other two.
    EXPECT_EQ(platform.raised, (std::vector<std::wstring>{L"afterAddPage", L"afterInsertPages", L"afterAutopage"}));
}

TEST(LogicEvent, AnExceptionFromAnObserverLeavesNoContextBehind)
{
    EventPlatformDouble platform;
    EventObserverDouble observer;
    observer.action = [](goxKOVALogicEvent&) { throw std::runtime_error("observer failed"); };
    goxDocument document;
    platform.give(document, 7);
    {
        // The place data ends with this block, before the hub is questioned. A pointer left behind
        // by the exception would then refer to a destroyed object.
        goxPlaceData placeData;
        EXPECT_THROW(hub().afterMount(placeData, document, nullptr), std::runtime_error);
    }
    EXPECT_EQ(hub().getPlaceData(), nullptr);
    EXPECT_EQ(hub().getEvent(), goxKOVALogicEvent::kNoEvent);
    EXPECT_EQ(hub().getDocumentRef(), goxPageItemIDData());
    EXPECT_EQ(hub().getValue(L"mountX"), L"");  // no dangling place data read
    // The exception leaves the event at the observer stage, so the platform is never told about
    // it.
    EXPECT_TRUE(platform.raised.empty());
}

// A value is looked up with the registered handlers first, so a handler can replace even a name
// that the hub knows itself. The checks then go through the hub's own names, the host's values and
// names that nobody answers.
TEST(LogicEvent, ValueOrderAndPlainNames)
{
    EventPlatformDouble platform;
    platform.values[L"showError"] = L"1";
    ValueHandlerDouble handler;
    handler.values[L"event"] = L"handled";
    hub().addValueHandler(&handler);
    hub().setEventHandlers({L"a.jsx", L"b.jsx"});

    EXPECT_EQ(hub().getValue(L"event"), L"handled");  // handlers come first
    EXPECT_EQ(hub().getValue(L"handler"), L"a.jsx");
    EXPECT_TRUE(hub().setValue(L"handler", L"c.jsx"));
    // Setting one handler replaces the whole list, so b.jsx has gone as well as a.jsx.
    EXPECT_EQ(hub().getEventHandlers(), std::vector<std::wstring>{L"c.jsx"});
    EXPECT_EQ(hub().getValue(L"showError"), L"1");  // the host
    EXPECT_TRUE(hub().setValue(L"showError", L"0"));
    EXPECT_EQ(platform.values[L"showError"], L"0");
    EXPECT_EQ(hub().getValue(L"processID"), std::to_wstring(::getpid()));  // outside any event
    // A prefix with nothing after it names no attribute and no path, so the answer is empty, just
    // as for an unknown name.
    EXPECT_EQ(hub().getValue(L"attribute:"), L"");
    EXPECT_EQ(hub().getValue(L"/restapi/"), L"");
    EXPECT_EQ(hub().getValue(L"nobody"), L"");
    EXPECT_TRUE(hub().setValue(L"nobody", L"x"));
    EXPECT_TRUE(hub().setValue(L"event", L"x"));  // the handler takes it
    handler.refused[L"event"] = true;
    // A refusal by the handler is final. Without the handler the hub refuses too, since the event
    // name cannot be set from outside.
    EXPECT_FALSE(hub().setValue(L"event", L"x"));
    hub().removeValueHandler(&handler);
    EXPECT_FALSE(hub().setValue(L"event", L"x"));
    EXPECT_EQ(hub().getVersionDetail().versionID, L"");  // no place data: an empty detail
}

TEST(LogicEvent, ValueHandlerRegistryReportsMisuse)
{
    // Alerts pile up in the session for the whole process, so they are cleared first to make the
    // count below start at 0.
    host::Session::current().clearAlerts();
    ValueHandlerDouble handler;
    // Two of the six calls are correct, the first add and the first remove of the handler. The
    // other four raise one alert each, in the order of the calls.
    hub().addValueHandler(nullptr);
    hub().addValueHandler(&handler);
    hub().addValueHandler(&handler);
    hub().removeValueHandler(&handler);
    hub().removeValueHandler(&handler);
    hub().removeValueHandler(nullptr);
    // The value is given to the handler after its removal, so an empty answer shows that the hub
    // no longer asks it.
    handler.values[L"event"] = L"handled";
    EXPECT_EQ(hub().getValue(L"event"), L"");  // not registered any more
    const std::vector<std::string> texts = alertTexts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("Adding null Value Handler"), std::string::npos);
    EXPECT_NE(texts[1].find("Adding Value Handler that already exists"), std::string::npos);
    EXPECT_NE(texts[2].find("Removing Value Handler - not found"), std::string::npos);
    EXPECT_NE(texts[3].find("Removing null Value Handler"), std::string::npos);
}

// During an event the script reads and sets members of the caller's place data by name. Object
// values are read-only, while the position and the template can be changed, and the changes are
// still there after the event.
TEST(LogicEvent, PlaceDataValuesDuringAnEvent)
{
    EventPlatformDouble platform;
    goxDocument document;
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    placeData.versionDetail.versionID = L"V-100";
    placeData.destLocation.x = 12.5;
    // A value that does not end after a few digits: it is handed to scripts with six significant
    // digits, as 0.333333.
    placeData.destLocation.y = 1.0 / 3.0;
    placeData.mountSource = L"T1";
    placeData.mountType = 1;
    std::map<std::wstring, std::wstring> got;
    std::map<std::wstring, bool> set;
    platform.script = [&](goxKOVALogicEvent& h) {
        for (const wchar_t* name : {L"objectID", L"objectBaseType", L"version", L"mountX", L"mountY", L"templateID"})
            got[name] = h.getValue(name);
        for (const auto& [name, value] : std::map<std::wstring, std::wstring>{
                 {L"objectID", L"P1"}, {L"objectType", L"X"}, {L"mountX", L"40.25mm"}, {L"templateID", L"T9"},
                 {L"other", L"x"}})
            set[name] = h.setValue(name, value);
        // Read again within the same event, to show that a value just set is visible at once.
        got[L"templateID after"] = h.getValue(L"templateID");
    };
    hub().beforeMount(placeData, document);
    EXPECT_EQ(got, (std::map<std::wstring, std::wstring>{{L"objectID", L"P100"},
                                                          {L"objectBaseType", L"Product"},
                                                          {L"version", L"V-100"},
                                                          {L"mountX", L"12.5"},
                                                          {L"mountY", L"0.333333"},
                                                          {L"templateID", L""},
                                                          {L"templateID after", L"T9"}}));
    // The two refused names belong to the object. An unknown name such as "other" is answered with
    // true, so true does not prove that something was stored.
    EXPECT_EQ(set, (std::map<std::wstring, bool>{
                       {L"objectID", false}, {L"objectType", false}, {L"mountX", true}, {L"templateID", true},
                       {L"other", true}}));
    // The number at the start of "40.25mm" is taken and the unit after it is not applied.
    EXPECT_EQ(placeData.destLocation.x, 40.25);
    // The type was 1 before the event and no name in the script refers to it, so it changes as a
    // side effect of the values set.
    EXPECT_EQ(placeData.mountType, 2);
    EXPECT_EQ(hub().getPlaceData(), nullptr);

    // Past the last item: no object, but still refused.
    placeData.currentItem = 5;
    platform.script = [&](goxKOVALogicEvent& h) {
        got[L"past"] = h.getValue(L"objectID");
        set[L"past"] = h.setValue(L"objectID", L"P1");
    };
    hub().afterMount(placeData, document, nullptr);
    EXPECT_EQ(got[L"past"], L"");
    EXPECT_FALSE(set[L"past"]);
}

// While a document write is being prepared, attribute names refer to the pending writes. Setting
// one adds or changes a write for the same object, and objSetAttrVal adds a write for another
// object.
TEST(LogicEvent, WriteDetailAttributesDuringBeforeDocumentWrite)
{
    EventPlatformDouble platform;
    goxDocument document;
    goxObjectWriteDetail write;
    const goxAttribID two(L"attr.two", 0, goxTransformation::ID());
    const goxAttribID three(L"attr.three", 0, goxTransformation::ID());
    // An attribute with two values has no single answer, so reading attr.two gives an empty text.
    write.attributes.emplace_back(two, std::vector<std::wstring>{L"a", L"b"});
    // The first write of an ID holding exactly one value answers, after one holding two.
    write.attributes.emplace_back(three, std::vector<std::wstring>{L"x", L"y"});
    write.attributes.emplace_back(three, std::vector<std::wstring>{L"single"});
    write.attributes.emplace_back(three, std::vector<std::wstring>{L"later"});
    std::vector<std::wstring> got;
    platform.script = [&](goxKOVALogicEvent& h) {
        got = {h.getValue(L"attribute:attr.three")};
        EXPECT_TRUE(h.setValue(L"attribute:attr.note", L"first"));
        // Setting the same attribute again changes the entry made by the first call. Together with
        // the four writes above this makes five, and the note stands at index 4.
        EXPECT_TRUE(h.setValue(L"attribute:attr.note", L"second"));
        // An empty attribute name is accepted but adds no entry, as the count of five below
        // confirms.
        EXPECT_TRUE(h.setValue(L"attribute:", L"ignored"));
        // The element names the object by ID and type, then the attribute and its value. The value
        // is unescaped on reading, so "v &amp; w" is stored as "v & w".
        EXPECT_TRUE(h.setValue(L"objSetAttrVal", L"<w O=\"P7\" OT=\"Product\" A=\"attr.x\" V=\"v &amp; w\"/>"));
        for (const wchar_t* name : {L"attribute:attr.note", L"attribute:attr.two", L"attribute:none"})
            got.push_back(h.getValue(name));
    };
    hub().beforeDocumentWrite(document, &write);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"single", L"second", L"", L""}));
    ASSERT_EQ(write.attributes.size(), 5u);
    EXPECT_EQ(write.attributes[4].values, std::vector<std::wstring>{L"second"});
    ASSERT_EQ(write.additionalWrites.size(), 1u);
    EXPECT_EQ(write.additionalWrites[0].objectRef, goxKOVAObjectRef(L"P7", L"Product"));
    EXPECT_EQ(write.additionalWrites[0].attributes[0].attribID.getID(), L"attr.x");
    EXPECT_EQ(write.additionalWrites[0].attributes[0].values, std::vector<std::wstring>{L"v & w"});
    // The hub only borrows the write detail for the event. The object belongs to the caller, so
    // the pointer must not stay behind.
    EXPECT_EQ(hub().getWriteDetail(), nullptr);
}

class LogicEventServerTest : public kovatest::SampleLoginTest {};

// Attribute values come from the server here. After a mount the object of the place data answers,
// in its own version; after a plan is mounted, the owner of the plan does. For PP1 this is the
// section and not the planned page.
TEST_F(LogicEventServerTest, AttributesThroughPlaceDataAndPlanOwner)
{
    startAndLogin();
    EventPlatformDouble platform;
    goxDocument document;
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    placeData.versionDetail.versionID = L"V-100";
    placeData.versionDetail.contextID = goxContextID(L"1");
    placeData.versionDetail.workspaceID = goxWorkspaceID(L"Main");
    std::wstring fromPlaceData, fromPlan, afterPlan;
    platform.script = [&](goxKOVALogicEvent& h) { fromPlaceData = h.getValue(L"attribute:attr.name"); };
    hub().afterMount(placeData, document, nullptr);
    EXPECT_EQ(fromPlaceData, L"X100 Camera, autumn edition");  // the version's value

    goxObjectDetail plan;
    plan.object = goxKOVAObjectRef(L"PP1", L"Planned Page");
    plan.context = goxContextID(L"1");
    plan.workspace = goxWorkspaceID(L"Main");
    platform.script = [&](goxKOVALogicEvent& h) { fromPlan = h.getValue(L"attribute:attr.name"); };
    hub().afterMountPlan(document, plan);
    EXPECT_EQ(fromPlan, L"Cameras section");  // the plan's owner, the section
    EXPECT_TRUE(hub().getPlanDetail().object.empty());
    // With the event over, there is no object to ask, so the same name that worked above now gives
    // nothing.
    EXPECT_EQ(hub().getValue(L"attribute:attr.name"), L"");
}

// If the version of a placed object cannot be found out, reading its attributes without a version
// could return wrong values. The hub must then give no value and must not even ask the server for
// one.
TEST_F(LogicEventServerTest, AVersionThatCannotBeLookedUpGivesNoValueInNoVersion)
{
    startAndLogin();
    EventPlatformDouble platform;
    goxDocument document;
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    // Only the version's ID is given and the version detail stays empty, which forces the hub to
    // look it up on the server.
    placeData.versionObjectIDs = {L"V-100"};
    bool fetched = true;
    std::wstring value;
    platform.script = [&](goxKOVALogicEvent& h) {
        h.getVersionDetail(&fetched);
        value = h.getValue(L"attribute:attr.name");
    };
    for (const char* kind : {"fault", "drop", "malformed"}) {
        SCOPED_TRACE(kind);
        // Both caches are emptied in each round. An answer left from an earlier round or test
        // would be used instead, and the injected fault would never be met.
        goxDBInterface::it()->clearCache();
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        ASSERT_TRUE(server->injectFault("getMapping", std::string("kind=") + kind));
        // The count is taken before the event, so that an unchanged number afterwards shows that
        // no object was read.
        const int objectLists = server->count("op getObjectList");
        hub().afterMount(placeData, document, nullptr);
        EXPECT_FALSE(fetched);
        EXPECT_EQ(value, L"");
        EXPECT_EQ(server->count("op getObjectList"), objectLists);  // nothing read in no version
        server->control("clear-faults");
    }
    // The fault is gone, but the caches are not cleared again. The lookup works at once, so the
    // failure before it was not remembered as an answer.
    hub().afterMount(placeData, document, nullptr);
    EXPECT_TRUE(fetched);
    EXPECT_EQ(value, L"X100 Camera, autumn edition");
}

// A name that starts with /restapi/ is sent to the server as a GET request, and its value is the
// reply. The first part checks the request line that goes out, the second that names with control
// characters cause no request.
TEST_F(LogicEventServerTest, RestPathsGoOutAsWrittenAndControlCharactersNever)
{
    startAndLogin();
    EXPECT_EQ(hub().getValue(L"/restapi/whoami"), L"user demo\n");
    // The blank after the path belongs to the search text, so a longer path or an added query
    // would not match.
    EXPECT_NE(lastRequest().find("GET /restapi/whoami "), std::string::npos);
    EXPECT_EQ(hub().getValue(L"/restapi/whoami?lang=en"), L"user demo\n");

    // Queries, parameters and escapes as the script wrote them; a space and non-ASCII
    // characters, which cannot stand in a request line, percent-encoded.
    const std::pair<std::wstring, std::string> sent[] = {
        {L"/restapi/whoami?lang=en", "/restapi/whoami?lang=en"},
        {L"/restapi/objects/P%20100", "/restapi/objects/P%20100"},
        {L"/restapi/objects/P100;type=Product", "/restapi/objects/P100;type=Product"},
        {L"/restapi/no such/th\u00e9ng?x=1&y=a+b", "/restapi/no%20such/th%C3%A9ng?x=1&y=a+b"},
    };
    // Existing escapes stay as they are, so %20 does not become %2520, and the plus sign is kept
    // too. A raw blank becomes %20, and U+00E9 becomes %C3%A9, the escaped form of its UTF-8
    // bytes.
    for (const auto& [name, path] : sent) {
        // The reply is ignored, since what matters here is the path that was sent and not whether
        // the server knows it.
        hub().getValue(name);
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix. The " HTTP/" at its end makes sure that nothing follows the path.
        EXPECT_EQ(lastRequest().rfind("GET " + path + " HTTP/", 0), 0u) << lastRequest();
    }

    // Counted once before the loop, so a single comparison afterwards covers every name in it.
    const int before = server->count("requests");
    // A line break in the path would end the request line and let the rest pass as a header. The
    // name with the null character needs its length, 12, given: nine characters of prefix, then a,
    // the null and b. Without it the string would end at the null and leave the valid path
    // /restapi/a.
    for (const std::wstring& name : {std::wstring(L"/restapi/whoami\r\nX-Injected: 1"), std::wstring(L"/restapi/a\nb"),
                                     std::wstring(L"/restapi/a\rb"), std::wstring(L"/restapi/a\0b", 12),
                                     std::wstring(L"/restapi/a\tb"), std::wstring(L"/restapi/a\x7f"),
                                     std::wstring(L"/restapi/a\u0085")})
        EXPECT_EQ(hub().getValue(name), L"");
    EXPECT_EQ(server->count("requests"), before);
}

} // namespace goxKOVALogicEventTest
