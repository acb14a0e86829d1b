#pragma once
// A fixture for placing over the stand-in host and the sample server: the login of
// SampleLoginTest, the host layer's page factory and cached document helper installed as the
// plug-in installs them when it starts, and a destination document that the end of the test
// closes before the factories installed before are put back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "goxCachedDocHelper.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxPageFactory.h"
#include "host/Session.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "support/SampleLogin.h"

namespace kovatest {

class HostPlacingTest : public SampleLoginTest {
protected:
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        inKOVALogicBosses::ensureRegistered();
        fPages = goxPageFactory::install(&inKOVAPageFactory::instance());
        fCached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    }
    void TearDown() override
    {
        goxDocumentCache::it().flush(false);
        destination.reset();
        for (host::Database* db : fDocuments)
            host::Session::current().closeDocument(db);
        fDocuments.clear();
        goxPageFactory::install(fPages);
        goxCachedDocHelper::Factory::install(fCached);
    }

    // A new document as the destination.
    host::Database* newDestination()
    {
        host::Database* db = host::Session::current().newDocument();
        fDocuments.push_back(db);
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
        return db;
    }
    // A copy of the document file as the destination; null, with the reason in error, when it
    // cannot be opened.
    host::Database* openDestination(const std::string& path, std::string& error)
    {
        host::Database* db = host::Session::current().openDocument(path, error, true);
        if (!db)
            return nullptr;
        fDocuments.push_back(db);
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
        return db;
    }

    std::unique_ptr<goxDocument> destination;

private:
    std::vector<host::Database*> fDocuments;  // closed when the test ends
    goxPageFactory::Implementation* fPages = nullptr;
    goxCachedDocHelper::Factory::Implementation* fCached = nullptr;
};

}  // namespace kovatest
