// Linked into every test program of the system's layers: before each test the process-wide
// state that tests share goes back to a fresh process's, so that every test passes on its own,
// in a whole program and in any order (--gtest_shuffle), as it does alone under ctest.
#include <gtest/gtest.h>

#include "goxDBInterface.h"
#include "goxFetchFolder.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPerformance.h"
#include "goxUpdateCounts.h"
#include "host/DocumentFile.h"
#include "host/Session.h"
#include "support/TempHome.h"

namespace {

class SharedStateReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        // The default preferences: among them the process folder, which then follows HOME. A
        // changed process folder makes the log (and the script folder observer) look again: that
        // happens in a throwaway home, and the log is reset after it.
        if (!(goxKOVAUtils::getKOVAAppDataHolder() == goxKOVAAppDataHolder())) {
            TempHome throwaway;
            goxKOVAUtils::setKOVAAppDataHolder(goxKOVAAppDataHolder());
        }
        goxLog::it()->resetForTesting();
        // No folder of fetched files is carried from one test's process folder to the next.
        goxFetchFolder::removeOwn();
        goxPerformance::resetForTesting();
        goxUpdateCounts::it()->reset();
        // The values kept from the server (a login stays: a test suite's set-up may have made it;
        // the sample server fixture starts each test logged out).
        goxDBInterface::it()->clearCache();
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        host::Session::current().setServerEdition(false);
        host::Session::current().clearAlerts();
        host::DocumentFile::injectWriteError(0, 0);
        // A test that loads a plug-in's string table would otherwise turn later tests' keys into texts.
        host::Session::current().resetStrings();
    }
};

// Registered while the program starts, before GoogleTest runs anything.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SharedStateReset);
    return true;
}();

}  // namespace
