#pragma once
// The logic plug-in's script provider and error strings registered as the plug-in registers them,
// scripts run through the host's JavaScript engine, and the sample server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/HostText.h"
#include "host/DocumentCommands.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "IinKOVALogicDocCmd.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicCmdScriptProvider.h"
#include "support/HostPlacing.h"

namespace scripttest {

inline bool entry(host::PlugInRegistrar& registrar)
{
    registrar.setName("inKOVALogicScripting", 0xa7a00);
    return inKOVALogicCmdScriptProvider::registerWith(registrar);
}

inline bool load()
{
    std::string error;
    return host::Session::current().plugIns().loadLinked("inKOVALogicScripting", &entry, error);
}

// What a run gave: its code (0 or the error's number), the error message or the value as text.
struct Outcome {
    host::ErrorCode code = host::kSuccess;
    std::string text;
    host::ScriptData value;
};

inline Outcome run(const std::string& script, host::RunScriptParams params = {})
{
    const host::ScriptManager* manager =
        host::QueryUtils<host::ScriptUtils>()->QueryScriptManager(host::kJavaScriptLanguage);
    std::unique_ptr<host::IScriptRunner> runner = manager->QueryDefaultEngine()->QueryScriptRunner();
    params.SetShowErrorAlert(false);
    Outcome outcome;
    if (runner->RunScript(host::HostText::fromUTF8(script), params) != host::kSuccess) {
        outcome.code = params.GetErrorCode();
        outcome.text = host::HostText::toUTF8(params.GetErrorMessage());
        return outcome;
    }
    if (params.QueryScriptRequestData() &&
        params.QueryScriptRequestData()->GetFirstReturnData(*params.QueryTarget(), outcome.value) == host::kSuccess) {
        host::PMString text;
        if (outcome.value.GetPMString(text) == host::kSuccess)
            outcome.text = host::HostText::toUTF8(text.text());
    }
    return outcome;
}

class ScriptTest : public kovatest::HostPlacingTest {
protected:
    // How many text and graphic frames the document has, groups entered.
    static size_t frames(host::Database* db)
    {
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
        size_t count = 0;
        while (it && it->hasNext())
            count += it->get() ? 1 : 0;
        return count;
    }
    void SetUp() override
    {
        HostPlacingTest::SetUp();
        ASSERT_TRUE(load());
        host::ScriptHost::current().reset();
    }
    void TearDown() override
    {
        host::ScriptHost::current().reset();
        HostPlacingTest::TearDown();
        // What the scripts opened or made.
        host::Session& session = host::Session::current();
        while (!session.documents().empty())
            session.closeDocument(session.documents().back().get());
    }
};

// Logged in at the sample server, with a copy of the modular catalogue open as the active document.
class CatalogueScriptTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startAndLogin();
        std::string error;
        db = openDestination(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error);
        ASSERT_NE(db, nullptr) << error;
    }
    std::string dump() { return IinKOVALogicDocCmd::query(db->GetRootRef())->dumpDocument(true); }
    // Places P110 through D10 on page 1 (the page script provider).
    void placeP110()
    {
        ASSERT_EQ(run("app.activeDocument.pages[0].placeObject('1', 'Main', 'P110', 'Product', false, false, 'D10', "
                      "true, 10, 20, 'V-100');")
                      .code,
                  0u);
    }

    host::Database* db = nullptr;
};

} // namespace scripttest
