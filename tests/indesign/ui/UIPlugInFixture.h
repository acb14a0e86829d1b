#pragma once
// The UI plug-in as the host has it: the built logic plug-in module loaded first, then the UI
// plug-in (linked into the test program) entered through loadLinked, as a module's entry is.
// Neither is started unless a test asks; afterwards the open documents are closed, everything is
// unloaded, scheduled commands dropped and dialogs closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goxUIDBFacade.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "inKOVAUIPlugIn.h"
#include "support/TempHome.h"

// The tests' look at the facade's icon cache: entries that count their deletion.
class goxUIDBFacadeTestAccess {
public:
    struct CountedIcon : goxUIDBFacade::UIData {
        explicit CountedIcon(int* deleted) : deleted(deleted) {}
        ~CountedIcon() override { ++*deleted; }
        int* deleted;
    };
    static void addIcon(const std::wstring& name, int* deleted)
    {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        facade->fUIDataIndex[name] = facade->fUIData.size();
        facade->fUIData.push_back(new CountedIcon(deleted));
    }
    // An icon entry under a name of the test's choosing (the cache owns it).
    static void addIconData(const std::wstring& name, goxUIDBFacade::UIData* data)
    {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        facade->fUIDataIndex[name] = facade->fUIData.size();
        facade->fUIData.push_back(data);
    }
    static size_t iconCount() { return goxUIDBFacade::it()->fUIData.size(); }
    static void setCurrentVersion(const goxVersionDetail& version) { goxUIDBFacade::it()->fCurrentVersion = version; }
    // Back to the facade of a fresh process: no version, no display context, no icons.
    static void reset()
    {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        facade->clearIconCache();
        facade->fCurrentVersion = goxVersionDetail();
        facade->fVersionObjectName.clear();
        facade->fParentObjectName.clear();
        facade->fDisplayContextFromVersion = false;
        facade->fDisplayContext = goxContextID();
    }
};

namespace kovatest {

class UIPlugInFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        goxUIDBFacadeTestAccess::reset();
        host::PlugInManager& plugIns = host::Session::current().plugIns();
        plugIns.unloadAll();
        std::string error;
        ASSERT_TRUE(plugIns.load(KOVA_LOGIC_PLUGIN, error)) << error;
        ASSERT_TRUE(plugIns.loadLinked("inKOVAUICS6", &inKOVAUIGetPlugIn, error)) << error;
    }
    void TearDown() override
    {
        host::Session& session = host::Session::current();
        // The documents a test opened would otherwise be in front for the tests after it.
        closeDocuments();
        session.plugIns().unloadAll();
        session.commands().dropScheduled();
        session.registry().clearUnavailable();
        host::ui::DialogMgr::current().reset();
        goxUIDBFacadeTestAccess::reset();
    }
    static host::PlugInManager& plugIns() { return host::Session::current().plugIns(); }
    // Closes every open document (a test's, and what its steps opened).
    static void closeDocuments()
    {
        host::Session& session = host::Session::current();
        std::vector<host::Database*> open;
        for (const auto& document : session.documents())
            open.push_back(document.get());
        for (host::Database* document : open)
            session.closeDocument(document);
    }
    // The UI plug-in's log file (its start-up initialises the log in the process folder).
    std::string logText() const { return TempHome::read(fHome.processFolder() + "logs/inKOVA.0.log"); }

    TempHome fHome;
};

}  // namespace kovatest
