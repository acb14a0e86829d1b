// The logic plug-in's start-up and shutdown service: the log and the document cache come up, the
// server edition (only) is switched to its server behaviour, and shutdown forgets the cached
// documents without closing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "goxDocumentCache.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "host/Session.h"
#include "inKOVALogicStartupShutdown.h"
#include "support/TempHome.h"

namespace inKOVALogicStartupShutdownTest {

namespace fs = std::filesystem;

std::string folder(goxKOVAAssetUtils::FolderType type)
{
    return goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(type));
}

TEST(LogicStartupShutdown, StartsLogAndCacheAndSwitchesOnlyTheServerEdition)
{
    for (bool serverEdition : {false, true}) {
        SCOPED_TRACE(serverEdition);
        TempHome home;
        host::Session& session = host::Session::current();
        session.setServerEdition(serverEdition);
        session.resetServerBehaviour();
        goxLogMessage::error(GOX_SITE, "queued before start-up %d\n", 7);
        // A left-over download in the working folder is removed when the cache starts.
        const std::string leftOver = folder(goxKOVAAssetUtils::kTmpFolder) + "/left-over.indd";
        TempHome::write(leftOver, "x");

        inKOVALogicStartupShutdown service;
        service.Startup();
        EXPECT_FALSE(fs::exists(leftOver));
        // The messages queued before start-up are written (the log is initialised once a process).
        EXPECT_TRUE(goxLog::it()->getCachedMessages().empty());
        if (serverEdition)
            EXPECT_EQ(session.serverBehaviour(), std::optional<bool>(true));
        else
            EXPECT_FALSE(session.serverBehaviour().has_value());
        service.Shutdown();
        goxLog::it()->setShuttingDown(false);
        session.setServerEdition(false);
        session.resetServerBehaviour();
    }
}

TEST(LogicStartupShutdown, ShutdownEmptiesTheCacheButLeavesItsDocumentsOpen)
{
    TempHome home;
    host::Session& session = host::Session::current();
    inKOVALogicStartupShutdown service;
    service.Startup();

    const std::string path = home.path() + "/template.indd";
    {
        host::Database* made = session.newDocument();
        std::string error;
        ASSERT_TRUE(session.saveDocumentAs(*made, path, error)) << error;
        session.closeDocument(made);
    }
    goxDocumentCache& cache = goxDocumentCache::it();
    goxCachedDocHelper* helper = cache.open(goxDocumentCache::OpenMode::Template, goxKOVAStringUtils::fromUTF8(path), false, true);
    ASSERT_NE(helper, nullptr);
    ASSERT_EQ(cache.entries().size(), 1u);
    host::Database* open = session.findDocument(path);
    ASSERT_NE(open, nullptr);

    service.Shutdown();
    goxLog::it()->setShuttingDown(false);
    EXPECT_TRUE(cache.entries().empty());
    EXPECT_EQ(cache.cacheSize(), 0);
    EXPECT_TRUE(session.isOpen(open));
    EXPECT_TRUE(fs::exists(path));
    cache.release(helper);  // the holder's reference on the forgotten entry
    session.closeDocument(open);
}

} // namespace inKOVALogicStartupShutdownTest
