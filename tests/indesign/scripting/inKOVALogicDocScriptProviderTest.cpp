// The document script provider through scripts over the sample server: XML actions, updates,
// saves, relinking, planned pages and the document's server settings.
#include <gtest/gtest.h>

#include "IinKOVALogicDocCmd.h"
#include "ScriptFixture.h"
#include "goxLog.h"
#include "host/CommandProcessor.h"
#include "host/LayoutModel.h"
#include "inKOVAAppData.h"
#include "inKOVACommandSequence.h"
#include "inKOVALogicDocScriptProvider.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVALogicID.h"
#include "inKOVALogicStrings.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "support/DataSetCopy.h"

#include <filesystem>

namespace inKOVALogicDocScriptProviderTest {

using scripttest::Outcome;
using Provider = inKOVALogicDocScriptProvider;

class DocScripts : public scripttest::CatalogueScriptTest {
protected:
    void SetUp() override
    {
        CatalogueScriptTest::SetUp();
        goxLog::it()->initialise();
    }
    Outcome call(const std::string& script) { return scripttest::run("var d = app.activeDocument;\n" + script); }
};

// A call on two objects is no call on one document: every method and the property refuse it.
TEST_F(DocScripts, EveryMethodRefusesATargetOfTwoObjects)
{
    Provider provider;
    const auto* pages = db->query<host::PageList>(db->GetRootUID());
    host::UIDList two(db->GetRootRef());
    two.Append(pages->GetNthPageUID(0));
    host::IScript target(host::kScriptDocument, two);
    const std::string before = dump();
    for (host::ScriptID id : {Provider::kXMLAction, Provider::kChangePlaced, Provider::kExportToJPEG, Provider::kExportToPDF,
                              Provider::kLayerAction, Provider::kRelinkDocument, Provider::kMountPlannedPage,
                              Provider::kSaveToDB, Provider::kUpdate}) {
        host::IScriptRequestData request;
        request.SetRequestData(host::scriptID("iKxs"), host::ScriptData::string(u"<closeDocument/>"));
        EXPECT_EQ(provider.HandleMethod(id, &request, &target), 0xa7a00u) << host::scriptIDText(id);
        EXPECT_TRUE(request.GetReturnData().empty());
    }
    host::IScriptRequestData get(host::IScriptRequestData::Access::Get);
    EXPECT_EQ(provider.AccessProperty(Provider::kDocData, &get, &target), 0xa7a00u);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(provider.HandleMethod(host::scriptID("zzzz"), &get, &target), host::kScriptErrorNotServed);
}

TEST_F(DocScripts, XMLActionRunsTheDocumentEntryOrALocalAction)
{
    placeP110();
    const Outcome mapping = call("d.xmlAction('<layerMapping/>');");
    EXPECT_EQ(mapping.code, 0u) << mapping.text;
    EXPECT_EQ(mapping.text.rfind("<layerMapping", 0), 0u) << mapping.text;
    // Text that does not parse goes to the entry, which answers it.
    const Outcome garbage = call("d.xmlAction('not xml');");
    EXPECT_EQ(garbage.code, 0u);
    EXPECT_EQ(garbage.text, "Action not mapped");
    // The local actions are answered here, not by the entry, and their changes are rolled back.
    const std::string before = dump();
    const Outcome info = call("d.xmlAction('<getDocInfo zoom=\"50\"/>');");
    EXPECT_EQ(info.code, 0u);
    EXPECT_EQ(info.text.rfind("<VSDI", 0), 0u) << info.text.substr(0, 200);
    EXPECT_EQ(dump(), before);
    // An action that closes the document.
    EXPECT_EQ(call("d.xmlAction('<closeDocument/>');").code, 0u);
    EXPECT_FALSE(host::Session::current().isOpen(db));
}

// An action that closes the document inside a sequence the application aborts afterwards: the
// application's own changes are restored, the closed document stays closed.
TEST_F(DocScripts, AbortingAfterAnActionClosedTheDocumentRestoresTheApplicationsChanges)
{
    for (const std::string action :
         {"<closeDocument/>", "<saveDocumentToDB sectionID=\"SEC1\" dataChoice=\"0\" closeAndDelete=\"1\"/>"}) {
        if (!host::Session::current().isOpen(db)) {
            std::string error;
            db = openDestination(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error);
            ASSERT_NE(db, nullptr) << error;
        }
        const std::wstring settings = inKOVAAppData::read().toString();
        {
            inKOVACommandSequence sequence(host::PMString("test"), true);
            goxKOVAAppDataHolder changed = inKOVAAppData::read();
            changed.taskFilter = L"closing";
            inKOVAAppData::store(changed);
            ASSERT_NE(inKOVAAppData::read().toString(), settings);
            EXPECT_EQ(call("d.kovaDocData = '<KOVADOCDATA O=\"DOC9\" OT=\"GOXDocument\" />';").code, 0u);
            const Outcome closed = call("d.xmlAction('" + action + "');");
            EXPECT_EQ(closed.code, 0u) << action << ": " << closed.text;
            EXPECT_FALSE(host::Session::current().isOpen(db)) << action;
        }
        EXPECT_EQ(inKOVAAppData::read().toString(), settings) << action;
        EXPECT_FALSE(host::Session::current().isOpen(db)) << action;
        EXPECT_EQ(host::Session::current().commands().openSequenceCount(), 0u);
        EXPECT_EQ(host::Session::current().commands().journal().entryCount(), 0u);
    }
}

TEST_F(DocScripts, UpdateReadsItsOptionsAndAnswersTheFacade)
{
    placeP110();
    const std::string flags = "true, true, true, false, [], [], [], false, false, false, false, false";
    const Outcome all = call("String(d.update(" + flags + "));");
    EXPECT_EQ(all.code, 0u) << all.text;
    EXPECT_EQ(all.text, "true");
    // An object ID without its type: every object.
    EXPECT_EQ(call("String(d.update(" + flags + ", 'P110'));").text, "true");
    EXPECT_EQ(call("String(d.update(" + flags + ", 'P110', 'Product'));").text, "true");
    // A reader's failure is "nothing done", whatever the reader said.
    EXPECT_EQ(call("d.update(true, true, true, false);").code, 0xa7a03u);
}

TEST_F(DocScripts, RelinkPairsTheListsAndSaysWhenItCannot)
{
    placeP110();
    const std::string before = dump();
    EXPECT_EQ(call("d.relinkDocument(['V-100', 'V-100'], ['V-200', 'V-500', 'V-200'], [], []);").code, 0xa7a01u);
    EXPECT_EQ(dump(), before);
    // The same old ID twice: the later new ID wins.
    const Outcome twice = call("d.relinkDocument(['V-100', 'V-100'], ['V-200', 'V-500'], [], []);");
    EXPECT_EQ(twice.code, 0u) << twice.text;
    const std::string after = dump();
    EXPECT_NE(after.find("MO=\"V-500\""), std::string::npos);
    EXPECT_EQ(after.find("MO=\"V-200\""), std::string::npos);
}

TEST_F(DocScripts, FailedVersionLookupsBindNothing)
{
    placeP110();
    const std::string before = dump();
    server->stop();
    EXPECT_EQ(call("d.layerAction('Products EN', 'V-200', false, false, '');").code, 0xa7a00u);
    EXPECT_EQ(call("d.changePlaced('V-200', 'P110', 'Product', false, false, 'D10', true);").code, 0xa7a00u);
    // A relink whose version details cannot be fetched is refused, and the script learns it.
    EXPECT_EQ(call("d.relinkDocument(['V-100'], ['V-200'], [], []);").code, 0xa7a00u);
    EXPECT_EQ(dump(), before);
}

TEST_F(DocScripts, MountPlannedPageAnswersTheDocumentAlsoWhenNothingWasMounted)
{
    const size_t before = frames(db);
    const Outcome unlisted = call("d.mountPlannedPage('1', 'Main', 'PP2', 'Planned Page', 'V-999').name;");
    EXPECT_EQ(unlisted.code, 0u) << unlisted.text;
    EXPECT_EQ(unlisted.text, call("d.name;").text);
    EXPECT_EQ(goxLog::it()->getLastError(), L"Version V-999 not found for Plan PP2\n");
    EXPECT_EQ(frames(db), before + 1);
}

TEST_F(DocScripts, SaveToDBAnswersTheSave)
{
    placeP110();
    const Outcome saved = call("String(d.saveToDB('1', 'DOC9', 'GOXDocument', 0));");
    EXPECT_EQ(saved.code, 0u) << saved.text;
    EXPECT_TRUE(saved.text == "true" || saved.text == "false") << saved.text;
    EXPECT_TRUE(host::Session::current().isOpen(db));
    EXPECT_EQ(call("d.saveToDB('1', 'DOC9', 'GOXDocument');").code, 0xa7a01u);
}

// The property is set through the set-doc-data command. What watches the document data sees the
// change and its undo: the document's change count of that interface moves with both. (The
// command broadcasts only on workspaces, and a document's root is none: no broadcast follows.)
TEST_F(DocScripts, TheDocDataPropertyGoesThroughTheSetDocDataCommand)
{
    const std::string original = call("d.kovaDocData;").text;
    EXPECT_EQ(original.rfind("<KOVADOCDATA", 0), 0u) << original;
    auto setDocDataCommands = [] {
        size_t count = 0;
        for (host::ClassID id : host::Session::current().commands().processedLog())
            count += id == kinKOVASetDocDataCmdBoss ? 1 : 0;
        return count;
    };
    const auto docDataChanges = [&] { return db->changeCount(IID_IINKOVALOGICDOCPERSISTDATA); };
    const size_t commands = setDocDataCommands();
    const uint64_t changes = docDataChanges();
    db->markSaved();
    {
        inKOVACommandSequence sequence(host::PMString("test"), true);
        EXPECT_EQ(call("d.kovaDocData = '<KOVADOCDATA O=\"DOC9\" OT=\"GOXDocument\" />';").code, 0u);
        EXPECT_NE(call("d.kovaDocData;").text.find("DOC9"), std::string::npos);
        EXPECT_EQ(setDocDataCommands(), commands + 1);
        EXPECT_EQ(docDataChanges(), changes + 1);
        EXPECT_TRUE(db->isModified());
    }
    EXPECT_EQ(call("d.kovaDocData;").text, original);
    EXPECT_EQ(docDataChanges(), changes + 2);
    // Data equal to what is stored changes nothing.
    const std::string set = "d.kovaDocData = '<KOVADOCDATA O=\"DOC9\" OT=\"GOXDocument\" />';";
    EXPECT_EQ(call(set).code, 0u);
    const uint64_t stored = docDataChanges();
    EXPECT_EQ(call(set).code, 0u);
    EXPECT_EQ(docDataChanges(), stored);
}

// Planned pages mounted through the script into a new document, the server on a data set of the
// test's choice (PP30's list also names its Outlet price version V-411 and V-499, which no variant
// holds).
class PlannedPageScripts : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        host::Session::current().setServerEdition(true);
        inKOVALogicStrings::registerWith(host::Session::current());
        const std::string documents = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder());
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        data.edit("objects.xml", "<versionObjectIDList>V-402</versionObjectIDList>",
                  "<versionObjectIDList>V-402</versionObjectIDList><versionObjectIDList>V-411</versionObjectIDList>"
                  "<versionObjectIDList>V-499</versionObjectIDList>");
        startAndLogin(data.path());
        db = newDestination();
        goxLog::it()->initialise();
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        host::Session::current().setServerEdition(false);
        ScriptTest::TearDown();
    }
    // Mounts the plan through the script; the outcome is the mounted document's name.
    Outcome mount(const std::string& plan, const std::string& version)
    {
        return scripttest::run("app.activeDocument.mountPlannedPage('1', 'Main', '" + plan + "', 'Planned Page'" +
                               (version.empty() ? std::string() : ", '" + version + "'") + ").name;");
    }
    std::string name() { return scripttest::run("app.activeDocument.name;").text; }
    IinKOVALogicDocCmd& cmd() const { return *IinKOVALogicDocCmd::query(db->GetRootRef()); }
    // Frames filling the first page's margins, as error frames do.
    size_t errorFrames() const
    {
        const std::string dumped = cmd().dumpDocument(true);
        const size_t margins = dumped.find("<MARGINS ");
        if (margins == std::string::npos)
            return 0;
        const size_t from = margins + 9, to = dumped.find(" />", from);
        const std::string location = "<LOCATION " + dumped.substr(from, to - from) + " LAYER=";
        size_t count = 0;
        for (size_t at = dumped.find(location); at != std::string::npos; at = dumped.find(location, at + 1))
            ++count;
        return count;
    }
    static goxObjectDetail plannedPage(const std::wstring& id)
    {
        goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(id, L"Planned Page"),
                                       goxContextID(L"1"), L"", L"");
        return goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
    }

    kovatest::DataSetCopy data;
    host::Database* db = nullptr;
};

// A price version of a market plan mounts its whole top-level variant (Outlet, both its price
// variants), none of the others.
TEST_F(PlannedPageScripts, AMarketPlanMountsTheWholeVariantHoldingThePriceVersion)
{
    const Outcome outlet = mount("PP30", "V-411");
    EXPECT_EQ(outlet.code, 0u) << outlet.text;
    EXPECT_EQ(outlet.text, name());
    std::vector<std::wstring> mounted;
    for (const goxPagePlan::Variant& variant : cmd().getMountedVariants(plannedPage(L"PP30")))
        mounted.push_back(variant.versionObjectID);
    EXPECT_EQ(mounted, (std::vector<std::wstring>{L"V-401"}));
    const std::string dumped = cmd().dumpDocument(true);
    for (const char* shown : {"V-401", "V-411", "V-412"})
        EXPECT_NE(dumped.find(std::string("<VERS O=\"") + shown), std::string::npos) << shown;
    for (const char* other : {"V-400", "V-410", "V-402"})
        EXPECT_EQ(dumped.find(std::string("<VERS O=\"") + other), std::string::npos) << other;
    EXPECT_EQ(alertCount(), 0u) << alertText();
}

// A plan without markets keeps only the version asked for: PP23 picks its products up in the
// German version alone.
TEST_F(PlannedPageScripts, APlainPlanIsNarrowedToTheVersionAsked)
{
    const Outcome german = mount("PP23", "V-200");
    EXPECT_EQ(german.code, 0u) << german.text;
    EXPECT_EQ(german.text, name());
    const std::string dumped = cmd().dumpDocument(true);
    EXPECT_NE(dumped.find("<VERS O=\"V-200\""), std::string::npos);
    EXPECT_EQ(dumped.find("<VERS O=\"V-100\""), std::string::npos);
    EXPECT_EQ(alertCount(), 0u) << alertText();
}

// A mount that fails leaves one error frame and still answers the document: a planned page the
// mount refuses, and a market version that no variant of the plan holds (each into a new document).
TEST_F(PlannedPageScripts, AFailedMountMakesAnErrorFrameAndAnswersTheDocument)
{
    for (const auto& [plan, version] : {std::pair<std::string, std::string>{"PP0", ""}, {"PP30", "V-499"}}) {
        db = newDestination();
        const size_t before = errorFrames();
        const Outcome failed = mount(plan, version);
        EXPECT_EQ(failed.code, 0u) << plan << ": " << failed.text;
        EXPECT_EQ(failed.text, name()) << plan;
        EXPECT_EQ(errorFrames(), before + 1) << plan;
    }
}

// Only one detail can be mounted: a reply of two mounts nothing and makes no error frame.
TEST_F(PlannedPageScripts, TwoDetailsMountNothing)
{
    const std::string dumped = cmd().dumpDocument(true);
    const std::string reply =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<ns1:getObjectListResponse xmlns:ns1=\"urn:ObjectRetrievalWS\"><getObjectListReturn>"
        "<value><status>OK</status></value><value><status>OK</status></value>"
        "</getObjectListReturn></ns1:getObjectListResponse></soapenv:Body></soapenv:Envelope>";
    ASSERT_TRUE(server->cannedReply("getObjectList", reply));
    const Outcome two = mount("PP2", "");
    EXPECT_EQ(two.code, 0u) << two.text;
    EXPECT_EQ(two.text, name());
    EXPECT_EQ(cmd().dumpDocument(true), dumped);
    EXPECT_EQ(alertCount(), 0u) << alertText();
}

}  // namespace inKOVALogicDocScriptProviderTest
