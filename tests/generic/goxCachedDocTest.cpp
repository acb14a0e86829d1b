// The document cache: entries by mode and object or by name, eviction by the "CS" size, holders
// that outlive their entries, and the helper factory the host installs.
#include <gtest/gtest.h>

#include <filesystem>

#include "goxCachedDoc.h"
#include "goxCachedDocHelper.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxPlaceData.h"
#include "support/CachedDocHelperDouble.h"
#include "support/TempHome.h"

namespace goxCachedDocTest {

using kovatest::CachedDocFactoryDouble;
using kovatest::CachedDocHelperDouble;
using Mode = goxCachedDoc::Factory::OpenMode;

// Creation depends on an installed factory: without one the result is null and not an error. The
// double installs itself when constructed and is gone again after the inner block, in which the
// helper is destroyed before the factory.
TEST(CachedDocHelperFactory, AnswersThroughTheInstalledImplementationOnly)
{
    EXPECT_EQ(goxCachedDocHelper::Factory::createCachedDocHelper(), nullptr);
    {
        CachedDocFactoryDouble factory;
        EXPECT_EQ(goxCachedDocHelper::Factory::installed(), &factory);
        std::unique_ptr<goxCachedDocHelper> helper = goxCachedDocHelper::Factory::createCachedDocHelper();
        ASSERT_NE(helper, nullptr);
        EXPECT_FALSE(helper->isOpen());  // stands for no document yet
        EXPECT_EQ(helper->getDocumentHelper(), nullptr);
        EXPECT_EQ(helper->getFullPath(L"/a/b", L"c.indd"), L"/a/b/c.indd");
        // No result to check: the call just has to cope with a helper that has no document.
        helper->ensureSaved(L"/x");
    }
    EXPECT_EQ(goxCachedDocHelper::Factory::installed(), nullptr);
}

namespace {

// Gives each test a folder of its own, a factory double in place of the host and a cache that
// evicts nothing until the test sets a size. The cache itself is one shared object, so entries and
// references left behind would reach the next test; TearDown() flushes the former and checks for
// the latter.
class DocumentCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fFolder = home.path() + "/docs";
        std::filesystem::create_directories(fFolder);
        setCacheSize(-1);  // nothing is evicted while a test builds its entries
    }
    void TearDown() override
    {
        cache().flush(true);
        // A retired helper is one whose entry is gone while somebody still holds it. Every
        // reference a test takes must therefore be released before it ends, or this check fails.
        EXPECT_EQ(cache().retiredCount(), 0u);
    }

    static goxDocumentCache& cache() { return goxDocumentCache::it(); }

    static void setCacheSize(int32_t size)
    {
        // The preferences are read, changed and stored whole, so the other settings keep their
        // values.
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.cacheSize = size;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
    }

    // A file in the test folder opened into the cache (one reference), standing for the object.
    goxCachedDocHelper* openEntry(const std::string& name, Mode mode, const std::wstring& objectID,
                                  bool deleteOnClose = true, const std::wstring& version = L"1")
    {
        const std::string path = fFolder + "/" + name;
        TempHome::write(path, name);
        goxCachedDocHelper* helper = cache().open(mode, goxKOVAStringUtils::fromUTF8(path), false, deleteOnClose);
        // Lookups by object go by the document's own data, which the double does not get from the
        // file. It is filled in here, after opening, so that the entry can be found by objectID.
        if (helper) {
            auto& data = double_(helper).document()->state->docData;
            data.objectRef = goxKOVAObjectRef(objectID, L"Asset");
            data.versionID = version;
        }
        return helper;
    }
    static CachedDocHelperDouble& double_(goxCachedDocHelper* helper)
    {
        // The cast is unchecked and valid only because every helper in these tests comes from the
        // installed double.
        return *static_cast<CachedDocHelperDouble*>(helper);
    }
    static goxAssetDetail asset(const std::wstring& objectID)
    {
        goxAssetDetail detail;
        detail.object = goxKOVAObjectRef(objectID, L"Asset");
        return detail;
    }
    // The names of the entries' documents, front first.
    static std::vector<std::wstring> names()
    {
        std::vector<std::wstring> result;
        for (const auto& entry : cache().entries())
            result.push_back(entry.helper->getBasicData().name);
        return result;
    }
    // A tidy without other effect.
    static void tidy() { EXPECT_EQ(cache().find(L"no such document"), nullptr); }
    bool fileExists(const std::string& name) const { return std::filesystem::exists(fFolder + "/" + name); }

    // Declaration order matters: the folder exists before the factory double and outlives it. Both
    // are still there in TearDown(), where the flush needs the double to close documents.
    TempHome home;
    CachedDocFactoryDouble factory;
    std::string fFolder;
};

}  // namespace

TEST_F(DocumentCacheTest, EvictsFreeEntriesFromTheBackBeyondTheSize)
{
    struct Case {
        int32_t size;
        bool holdOldest;
        bool scriptManageSecond;
        std::vector<std::wstring> left;
    };
    // Entries are opened as e0 to e4 with the newest in front, so the back is e0. With size 3, e0
    // and e1 go. In the third case those two are protected, so the walk from the back passes them
    // and evicts e2 and e3, which again leaves three. Size -1 becomes a huge number when taken as
    // unsigned, and no count exceeds it.
    const Case cases[] = {
        {0, false, false, {}},
        {3, false, false, {L"e4", L"e3", L"e2"}},
        {3, true, true, {L"e4", L"e1", L"e0"}},  // held and script-managed entries are skipped
        {-1, false, false, {L"e4", L"e3", L"e2", L"e1", L"e0"}},  // negative: compared unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Back to no eviction, since the size of the previous case would otherwise apply while the
        // new entries are being built and released.
        setCacheSize(-1);
        std::vector<std::unique_ptr<goxCachedDoc>> holders;
        for (int i = 0; i < 5; ++i)
            holders.push_back(goxCachedDoc::Factory::getCachedDoc(
                openEntry("e" + std::to_string(i), Mode::Template, L"A" + std::to_wstring(i))));
        if (c.scriptManageSecond)
            holders[1]->setScriptManaged();
        // Releasing a holder frees its entry for eviction. Starting at 1 leaves e0 held.
        for (size_t i = c.holdOldest ? 1 : 0; i < holders.size(); ++i)
            holders[i].reset();
        // The size is lowered only now, after the releases, so one tidy decides about all five
        // entries together.
        setCacheSize(c.size);
        tidy();
        EXPECT_EQ(names(), c.left);
        EXPECT_EQ(cache().cacheSize(), c.size);
        // Whatever the case left over must go before the next round: first the reference to e0,
        // then the remaining entries, the script-managed one included.
        holders.clear();
        cache().flush(false);
    }
    // Every evicted or flushed downloaded copy was closed and its file deleted.
    EXPECT_EQ(factory.host->closes, factory.host->deletions);
    // Together with the equal counts above, this rules out a document that was dropped from the
    // cache but left open in the host.
    EXPECT_EQ(factory.host->openCount(), 0);
}

TEST_F(DocumentCacheTest, TheLastReleaseClosesAndDeletesWithSizeZero)
{
    setCacheSize(0);
    {
        auto held = goxCachedDoc::Factory::getCachedDoc(openEntry("only.indd", Mode::Template, L"A1"));
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->getDocDataHolder().objectRef, goxKOVAObjectRef(L"A1", L"Asset"));
        // A held entry stays although the size is 0; the size limits only what nobody uses.
        EXPECT_EQ(cache().entries().size(), 1u);
    }
    // No tidy is called here: the release at the end of the block does the eviction itself,
    // closing the document, deleting the file and destroying the helper.
    EXPECT_TRUE(cache().entries().empty());
    EXPECT_EQ(factory.host->deletions, 1);
    EXPECT_FALSE(fileExists("only.indd"));
    EXPECT_EQ(factory.host->helpersAlive, 0);
}

TEST_F(DocumentCacheTest, LookupsKeepModesApartAndMoveTheHitToTheFront)
{
    goxCachedDocHelper* tmpl = openEntry("t.indd", Mode::Template, L"X");
    goxCachedDocHelper* doc = openEntry("d.indd", Mode::Document, L"X");
    goxCachedDocHelper* other = openEntry("o.indd", Mode::Template, L"Y");
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"o.indd", L"d.indd", L"t.indd"}));

    // Two entries stand for object X, and the mode picks between them. The hit moves to the front,
    // which puts it last in line for eviction.
    EXPECT_EQ(cache().find(asset(L"X"), Mode::Template), tmpl);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"t.indd", L"o.indd", L"d.indd"}));
    EXPECT_EQ(cache().find(asset(L"X"), Mode::Document), doc);
    // Same object, but no entry in this mode: the lookup gives null and takes no reference.
    EXPECT_EQ(cache().find(asset(L"X"), Mode::WorkingDocument), nullptr);
    EXPECT_EQ(cache().find(L"o.indd"), other);  // by name: any mode
    EXPECT_EQ(names().front(), L"o.indd");
    EXPECT_EQ(cache().entries().front().refCount, 2);
    // Each helper is listed twice because it was referenced twice, once by openEntry() and once by
    // its successful lookup. That is also why refCount was 2 above.
    for (goxCachedDocHelper* helper : {tmpl, tmpl, doc, doc, other, other})
        cache().release(helper);
}

TEST_F(DocumentCacheTest, HoldersOutliveTheirEntriesWithEmptyAnswers)
{
    // Closed from outside, removed by a newer download, flushed: the holder's helper stays valid.
    enum How { ClosedOutside, Removed, Flushed, ShutDown };
    // The four ways of losing an entry must all end the same: the cache lists nothing, one retired
    // helper waits for its holder, and the last release destroys it.
    for (How how : {ClosedOutside, Removed, Flushed, ShutDown}) {
        SCOPED_TRACE(how);
        auto held = goxCachedDoc::Factory::getCachedDoc(openEntry("h.indd", Mode::Template, L"H"));
        ASSERT_NE(held, nullptr);
        EXPECT_NE(held->openCopy()->getHelper(), nullptr);
        switch (how) {
        case ClosedOutside:
            // Simulates a user closing the document in the host. The cache is not told; it notices
            // during the next tidy and drops the entry.
            double_(held->getCachedDocHelper()).document()->open = false;
            tidy();
            break;
        case Removed:
            cache().remove(asset(L"H"), Mode::Template);
            break;
        case Flushed:
            goxCachedDoc::flushCache();
            break;
        case ShutDown:
            goxCachedDoc::shutdownCache();
            break;
        }
        EXPECT_TRUE(cache().entries().empty());
        EXPECT_EQ(cache().retiredCount(), 1u);
        // openCopy() still returns an object, so callers may go on using it, but the helper inside
        // is null.
        EXPECT_EQ(held->openCopy()->getHelper(), nullptr);
        held->setScriptManaged();
        // The holder owned the last reference, so this release is what frees the retired helper.
        held.reset();
        EXPECT_EQ(cache().retiredCount(), 0u);
    }
    EXPECT_EQ(factory.host->helpersAlive, 0);
}

TEST_F(DocumentCacheTest, FlushClosesOnlyDownloadedCopies)
{
    goxCachedDocHelper* downloaded = openEntry("downloaded.indd", Mode::Template, L"A", true);
    goxCachedDocHelper* local = openEntry("local.indd", Mode::Template, L"B", false);
    // Sharing ownership of the document state lets the test read its open flag whatever becomes of
    // the helper.
    std::shared_ptr<CachedDocHelperDouble::Document> localDocument = double_(local).document();
    goxCachedDoc::flushCache();
    EXPECT_TRUE(cache().entries().empty());
    EXPECT_FALSE(fileExists("downloaded.indd"));
    EXPECT_TRUE(fileExists("local.indd"));
    EXPECT_TRUE(localDocument->open);  // left open in the host, forgotten by the cache
    EXPECT_EQ(cache().retiredCount(), 2u);  // both were still held
    // The flush did not use up the references from openEntry(), so both are given back here;
    // otherwise TearDown() would find two retired helpers.
    cache().release(downloaded);
    cache().release(local);
}

TEST_F(DocumentCacheTest, RefreshSuppressionFindsWhatThisProcessOpened)
{
    goxObjectDetailRequest request;
    request.object = goxKOVAObjectRef(L"R", L"Asset");
    // Opened before any suppression begins, this entry matches the request by object and mode, yet
    // the two lookups that follow must not return it.
    goxCachedDocHelper* before = openEntry("before.indd", Mode::Template, L"R");
    EXPECT_EQ(cache().getCachedDocHelper(request, Mode::Template), nullptr);  // no suppression
    {
        // While this object lives, a lookup by request returns only entries opened under the same
        // process ID.
        goxCachedDoc::RefreshSuppress outer(L"run-1");
        EXPECT_EQ(cache().getCachedDocHelper(request, Mode::Template), nullptr);  // opened outside the run
        goxCachedDocHelper* inside = openEntry("inside.indd", Mode::Template, L"R");
        goxCachedDocHelper* newer = openEntry("newer.indd", Mode::Template, L"Z");
        EXPECT_EQ(cache().getCachedDocHelper(request, Mode::Document), nullptr);
        // Of the two entries for R, the one opened during the run is found, and the lookup adds a
        // reference to it.
        EXPECT_EQ(cache().getCachedDocHelper(request, Mode::Template), inside);
        EXPECT_EQ(names().front(), L"newer.indd");  // the hit does not move
        {
            // Ending the inner suppression clears the process ID; it does not bring back run-1.
            // From then on lookups by request find nothing, although the outer object still
            // exists.
            goxCachedDoc::RefreshSuppress inner(L"run-2");
        }
        EXPECT_TRUE(goxDocumentCache::refreshSuppressProcessID().empty());
        EXPECT_EQ(cache().getCachedDocHelper(request, Mode::Template), nullptr);
        // The entry inside was referenced by its opening and by the one successful lookup, newer
        // only by its opening.
        for (goxCachedDocHelper* helper : {inside, inside, newer})
            cache().release(helper);
    }
    EXPECT_EQ(cache().entries().back().helper, before);
    cache().release(before);
}

TEST_F(DocumentCacheTest, AServerNamedTemplateOpensFromTheTemplateFolderOnly)
{
    // Files that the names below would reach if they were joined as paths.
    TempHome::write(home.path() + "/x.json", "outside");
    // Joined to the template folder as a path, "../x.json" would reach the first of these outside
    // files and "a/../../x" this one.
    TempHome::write(home.path() + "/x", "outside");
    TempHome::write(fFolder + "/T1.json", "inside");
    TempHome::write(fFolder + "/.._x.json", "inside");
    const std::wstring templates = goxKOVAStringUtils::fromUTF8(fFolder);
    struct Case {
        std::wstring templatePath;
        std::wstring name;
        std::string opened;  // the file opened, relative to the template folder; empty: none
    };
    // The name is used as a single file name: in "../x.json" the slash becomes an underscore, so
    // ".._x.json" inside the folder is opened. The names with an empty third column must open
    // nothing at all.
    const Case cases[] = {
        {templates, L"T1.json", "T1.json"},
        {templates, L"../x.json", ".._x.json"},
        {templates, L"a/../../x", ""},
        {templates, L"/abs", ""},
        {templates, L"..", ""},
        {templates, L"", ""},
        // No template folder: nothing is opened, not even a name that the folder would hold.
        {L"", L"T1.json", ""},
        {L"", L"../x.json", ""},
        {L"", L"a/../../x", ""},
        {L"", L"/abs", ""},
        {L"", L"", ""},
    };
    for (const Case& c : cases) {
        const std::string label = goxKOVAStringUtils::toUTF8(L"[" + c.templatePath + L"] " + c.name);
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.templatePath = c.templatePath;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        goxPlaceData placeData;
        placeData.mountType = 1;
        placeData.mountSource = c.name;
        placeData.overrideDefaultTemplate = true;  // the local template folder, not the server's choice
        goxDocument document;
        // Counting the host's opens catches a file that was opened and then given up, which a null
        // result alone would hide.
        const int opensBefore = factory.host->opens;
        std::unique_ptr<goxCachedDoc> opened = goxCachedDoc::Factory::open(placeData, document);
        if (c.opened.empty()) {
            EXPECT_EQ(opened, nullptr) << label;
            EXPECT_EQ(factory.host->opens, opensBefore) << label;
        } else {
            ASSERT_NE(opened, nullptr) << label;
            EXPECT_EQ(goxKOVAStringUtils::toUTF8(double_(opened->getCachedDocHelper()).document()->path),
                      fFolder + "/" + c.opened)
                << label;
        }
    }
    EXPECT_EQ(TempHome::read(home.path() + "/x.json"), "outside");
}

} // namespace goxCachedDocTest
