// The document script provider through scripts over the sample server: XML actions, updates,
// saves, relinking, planned pages and the document's server settings.
#include <gtest/gtest.h>

#include "IinKOVALogicDocCmd.h"
#include "ScriptFixture.h"
#include "goxLog.h"
#include "host/CommandProcessor.h"
#include "host/LayoutModel.h"
#include "inKOVACommandSequence.h"
#include "inKOVALogicDocScriptProvider.h"
#include "inKOVALogicID.h"

namespace inKOVALogicDocScriptProviderTest {

using scripttest::Outcome;
using Provider = inKOVALogicDocScriptProvider;

class DocScripts : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startAndLogin();
        std::string error;
        db = openDestination(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error);
        ASSERT_NE(db, nullptr) << error;
        goxLog::it()->initialise();
    }
    Outcome call(const std::string& script) { return scripttest::run("var d = app.activeDocument;\n" + script); }
    std::string dump() { return IinKOVALogicDocCmd::query(db->GetRootRef())->dumpDocument(true); }
    // Places P110 through D10 on page 1 (the page script provider).
    void placeP110()
    {
        ASSERT_EQ(call("d.pages[0].placeObject('1', 'Main', 'P110', 'Product', false, false, 'D10', true, 10, 20, 'V-100');")
                      .code,
                  0u);
    }

    host::Database* db = nullptr;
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
    // The local actions are answered here (nothing produced yet) and change nothing.
    const std::string before = dump();
    EXPECT_EQ(call("d.xmlAction('<getDocInfo/>');").code, 0xa7a03u);
    EXPECT_EQ(dump(), before);
    // An action that closes the document.
    EXPECT_EQ(call("d.xmlAction('<closeDocument/>');").code, 0u);
    EXPECT_FALSE(host::Session::current().isOpen(db));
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
    const size_t commands = setDocDataCommands();
    {
        inKOVACommandSequence sequence(host::PMString("test"), true);
        EXPECT_EQ(call("d.kovaDocData = '<KOVADOCDATA O=\"DOC9\" OT=\"GOXDocument\" />';").code, 0u);
        EXPECT_NE(call("d.kovaDocData;").text.find("DOC9"), std::string::npos);
        EXPECT_EQ(setDocDataCommands(), commands + 1);
    }
    EXPECT_EQ(call("d.kovaDocData;").text, original);
}

}  // namespace inKOVALogicDocScriptProviderTest
