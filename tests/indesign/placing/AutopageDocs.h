#pragma once
// Stand-in documents for the pagination run: the sample paginated document that the sample
// server serves as "APD1" (four pages of two columns, frames of the sections SEC1 and APS1
// carrying their section, nth in section and mount object), built here the way it was authored;
// the sample server running on a copy of the data set whose publication PUB1 serves a
// publication template; a test peer that reaches the engine's members.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>

#include "goxAutoPlaceHandler2.h"
#include "goxBase64Utils.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxPageFactory.h"
#include "host/Geometry.h"
#include "host/LayoutModel.h"
#include "indesign/logicCode/PlaceTagDocs.h"
#include "goxCachedDocHelper.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

// Reaches the engine's members for the tests.
class goxAutoPlaceHandler2TestPeer {
public:
    using Engine = goxAutoPlaceHandler2;
    static Engine::PageMountRecord& record(Engine& e) { return e.fMountRecord; }
    static Engine::ItemColumnLocation& locator(Engine& e) { return e.fItemColumnLocation; }
    static std::vector<long>& positions(Engine& e) { return e.fSaveDocPositions; }
    static std::vector<Engine::SectionData>& pageSections(Engine& e) { return e.fPageSectionData; }
    static Engine::SectionData& currentSection(Engine& e) { return e.fCurrentSectionData; }
    static goxPlaceData& placeData(Engine& e) { return e.fPlaceData; }
    static goxDocument& destination(Engine& e) { return e.fDestDoc; }
    static long& destPage(Engine& e) { return e.fDestDocPageID; }
    static int& pageNumber(Engine& e) { return e.fPageNumber; }
    static bool& locationForced(Engine& e) { return e.fLocationForced; }
    static bool& continuing(Engine& e) { return e.fContinuing; }
    static bool& pageAdded(Engine& e) { return e.fPageAddedByAutoPlace; }
    static std::pair<int, int> counts(const Engine& e) { return {e.fNthOnPage, e.fNthInColumn}; }
    static bool boundaryReached(const Engine& e) { return e.fBoundaryReached; }
    static bool hasTemplate(const Engine& e) { return e.fPubTemplate != nullptr; }
    static const std::vector<goxVersionDetail>& versions(const Engine& e) { return e.fVersionDetails; }
    static bool isValidSaveDocPos(const Engine& e, long page) { return e.isValidSaveDocPos(page); }
    static void handleSaveDocToDB(Engine& e) { e.handleSaveDocToDB(); }
    static void settleWorkingCopy(Engine& e) { e.settleWorkingCopy(false); }
    static bool& workingCopySaved(Engine& e) { return e.fWorkingCopySaved; }
    static std::wstring workingFolder() { return Engine::workingFolder(); }
    static std::wstring shownWorkingFolder() { return Engine::shownWorkingFolder(); }
    static std::wstring workingCopyPath() { return Engine::workingCopyPath(); }
    static ssize_t (*&keptCopyWrite())(int, const void*, size_t) { return Engine::sKeptCopyWrite; }
    static void addSaveDocPos(Engine& e, long page) { e.addSaveDocPos(page); }
    static void recordMountedItem(Engine& e, const goxPageItem* item) { e.recordMountedItem(item, false); }
    static void setDestDocPageID(Engine& e, long page) { e.setDestDocPageID(page); }
    static Engine::Params& params(Engine& e) { return e.fParams; }
    static goxCachedDoc* pubTemplate(Engine& e) { return e.fPubTemplate.get(); }
    static std::map<std::wstring, std::set<std::wstring>>& layerMapping(Engine& e) { return e.fLayerMapping; }
    static void createDocFromPubTemplate(Engine& e) { e.createDocFromPubTemplate(); }
    static void applyPubTemplateToPage(Engine& e, int page) { e.applyPubTemplateToPage(page); }
    static bool ensurePlaceLocation(Engine& e, int32_t position) { return e.ensurePlaceLocation(position); }
    static bool initialisePageData(Engine& e) { return e.initialisePageData(); }
    static goxPagePlaceData& pageModel(Engine& e) { return e.fPagePlaceData; }
    static Engine::ColumnBalanceControl& balance(Engine& e) { return e.fBalanceControl; }
    static int& column(Engine& e) { return e.fColumn; }
    static int& nthOnPage(Engine& e) { return e.fNthOnPage; }
    static int& nthInColumn(Engine& e) { return e.fNthInColumn; }
    static int columnAtPoint(const goxPagePlaceData& model, double x) { return Engine::getColumnAtPoint(model, x); }
    static bool checkColumnModelChange(Engine& e) { return e.checkColumnModelChange(e.fDestDoc, e.fPlaceData, *e.fPubTemplate); }
    static void insertPages(Engine& e, long page, int count) { e.insertPages(page, count); }
    static int& mountPhase(Engine& e) { return e.fMountPhase; }
    static void prepareToPerform(Engine& e, bool flowFromPageTop) { e.prepareToPerform(flowFromPageTop); }
    // The change flags: page changed, column changed, new page after mount, new column after mount.
    static std::vector<bool> flags(const Engine& e)
    {
        return {e.fPageChanged, e.fColumnChanged, e.fNewPageAfterMount, e.fNewColumnAfterMount};
    }
    static long changePage(const Engine& e) { return e.fChangePage; }
    static void clearFlags(Engine& e)
    {
        e.fPageChanged = e.fColumnChanged = e.fNewPageAfterMount = e.fNewColumnAfterMount = false;
    }
    static void rollbackDocument(Engine& e, int pageCountBefore, const goxMount::Request& request)
    {
        e.rollbackDocument(pageCountBefore, request);
    }

    // Mounting.
    static goxMount::Request initMountRequest(const Engine& e, const goxKOVAObjectRef& object, unsigned long nth,
                                              Engine::Params::Mount::Mode mode)
    {
        return e.initMountRequest(object, nth, mode);
    }
    static void getMountResponse(Engine& e, const goxMount::Request& request, goxMount::Response& response)
    {
        e.getMountResponse(request, response);
    }
    static Engine::MountPerformState performMountResponse(Engine& e, const goxMount::Response& response,
                                                          const goxKOVAObjectRef& object, unsigned long nth,
                                                          bool firstAttempt, std::wstring* remountSource = nullptr)
    {
        Engine::RemountPoint remount;
        if (remountSource)
            remount.remountFromMountSource = *remountSource;
        const Engine::MountPerformState state =
            e.performMountResponse(response, object, nth, false, remount, Engine::StartNode(), firstAttempt);
        if (remountSource)
            *remountSource = remount.remountFromMountSource;
        return state;
    }
    static bool handleItemMount(Engine& e, const goxMount::Response& response, goxMount::Request& request,
                                bool lastObject)
    {
        Engine::RemountPoint remount;
        return e.handleItemMount(response, request, false, lastObject, remount, Engine::StartNode());
    }
    static void performMounts(Engine& e, goxMount::JustifyOption& option) { e.performMounts(option); }
    // A section range mount of the entry that resumes at the remount object; answers the range
    // mount's result and what is left of the remount object and mount source.
    static bool remountSectionRange(Engine& e, Engine::Params::Mount& mount, goxKOVAObjectRef& object,
                                    std::wstring& mountSource)
    {
        Engine::RemountPoint remount;
        remount.remountFromObject = object;
        remount.remountFromMountSource = mountSource;
        goxMount::JustifyOption option = 0;
        const bool result = e.handleSectionRangeMount(
            goxKOVAObjectRef::Factory::createPublicationSection(mount.fSectionID), mount, option, remount,
            Engine::StartNode(), false, false);
        object = remount.remountFromObject;
        mountSource = remount.remountFromMountSource;
        return result;
    }
    static bool mountingEnded(const Engine& e) { return e.mountingEnded(); }
    static double& lastGap(Engine& e) { return e.fLastGap; }
    static bool& objectContinues(Engine& e) { return e.fObjectContinues; }
    // Column balancing.
    static bool doColumnBalancing(Engine& e, goxPagePlaceData& page)
    {
        return e.doColumnBalancing(e.fDestDoc, e.fPlaceData, page);
    }
    static bool makeInitialBalanceAttempt(Engine& e, goxPagePlaceData& page, const std::wstring& stop)
    {
        return e.makeInitialBalanceAttempt(e.fDestDoc, e.fPlaceData, page, stop);
    }
    static bool removePaginatedItemsFromPage(Engine& e, const goxPagePlaceData& page, const std::wstring& stop,
                                             bool calcStartPoint, bool addFailedMount)
    {
        return e.removePaginatedItemsFromPage(e.fDestDoc, e.fPlaceData, page, stop, calcStartPoint, addFailedMount);
    }
    static bool checkItemsPaginatedAreBalanceable(const Engine& e) { return e.checkItemsPaginatedAreBalanceable(); }
    static bool preMountBalance(Engine& e) { return e.preMountBalance(); }
    static bool postMountBalance(Engine& e) { return e.postMountBalance(); }
    static bool checkForColumnBalancing(Engine& e) { return e.checkForColumnBalancing(); }
};

namespace autopagedocs {

using namespace host;


// One mounted frame of the sample document: page, column, top and height in points from the
// column top, the section instance and the product it shows.
struct MountedFrame {
    int page;
    size_t column;
    double top;
    double height;
    const wchar_t* section;
    unsigned long nth;
    const wchar_t* product;
    const char16_t* text;
};

inline const std::vector<MountedFrame>& sampleFrames()
{
    static const std::vector<MountedFrame> frames = {
        {0, 0, 0, 200, L"SEC1", 1, L"P100", u"X100 Camera"},
        {0, 1, 0, 60, L"SEC1", 2, L"P101", u"X200 Camera"},
        {0, 1, 66, 140, L"SEC1", 2, L"P101", u"The X200 with a fast autofocus."},
        {0, 1, 220, 150, L"SEC1", 3, L"P102", u"X300 Camera"},
        {1, 0, 0, 180, L"SEC1", 3, L"P102", u"The X300 continues."},
        {1, 1, 0, 120, L"APS1", 1, L"P104", u"Camera Bag"},
        {2, 0, 0, 100, L"APS1", 2, L"P105", u"Lens Cap"},
        {2, 0, 110, 160, L"APS1", 3, L"P106", u"Tripod"},
        {3, 0, 0, 90, L"APS1", 4, L"P107", u"Filter Set"},
    };
    return frames;
}

// The server edition for as long as it lives.
class ServerEdition {
public:
    explicit ServerEdition(bool on) { host::Session::current().setServerEdition(on); }
    ~ServerEdition() { host::Session::current().setServerEdition(false); }
};

// A folder that takes no new entry: read-only and, for a user whom permissions do not stop (root),
// immutable where the file system allows. make answers false when it still takes one.
struct ReadOnlyFolder {
    static bool make(const std::filesystem::path& folder)
    {
        std::filesystem::permissions(folder, std::filesystem::perms(0555));
        if (::geteuid() == 0)
            immutable(folder, true);
        const std::string probe = (folder / "probe").string();
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }
    static void undo(const std::filesystem::path& folder)
    {
        immutable(folder, false);
        std::error_code ec;
        std::filesystem::permissions(folder, std::filesystem::perms(0755), ec);
    }
    static bool immutable(const std::filesystem::path& folder, bool on)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
};

// The date and time a kept file's name carries for that moment ("20250102-093015", local time).
inline std::string keptStamp(std::time_t at)
{
    std::tm local{};
    localtime_r(&at, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// Dangling links at every name "<stem>-<stamp>.indd" in the folder that a file kept within the
// next ten minutes would take first (a generous span, so that a slow run still meets them).
inline std::vector<std::filesystem::path> plantDanglingLinks(const std::filesystem::path& folder, const std::string& stem)
{
    std::vector<std::filesystem::path> links;
    const std::time_t now = std::time(nullptr);
    for (std::time_t at = now - 1; at < now + 600; ++at) {
        links.push_back(folder / (stem + "-" + keptStamp(at) + ".indd"));
        std::filesystem::create_symlink(folder / "absent", links.back());
    }
    return links;
}

class AutopageTest : public placetags::PlaceTagTest {
public:
    using Peer = goxAutoPlaceHandler2TestPeer;
    // The sample server's running copy of its objects.
    static std::string sServerObjects() { return sServer->objects(); }

protected:
    static void SetUpTestSuite() { startServer({}); }
    // The sample server on a data-set copy that the edit may change first.
    static void startServer(const std::function<void(kovatest::DataSetCopy&)>& edit)
    {
        sHome = new TempHome;
        std::filesystem::create_directories(sHome->processFolder());
        sData = new kovatest::DataSetCopy;
        // The run needs a publication template of its version's publication: PUB1 serves the
        // sample publication template unless the data set gives it one of its own.
        std::ifstream in(sData->path() + "/objects.xml");
        const std::string objects((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (objects.find("refType=\"varlo.publicationMasterDocument\"") == std::string::npos)
            sData->edit("objects.xml", "    <child id=\"V-200\" type=\"Version\"/>\n",
                        "    <child id=\"V-200\" type=\"Version\"/>\n"
                        "    <assetRef refType=\"varlo.publicationMasterDocument\" asset=\"D4\"/>\n");
        if (edit)
            edit(*sData);
        kovatest::SampleServerProcess::Options options;
        options.dataDir = sData->path();
        sServer = new kovatest::SampleServerProcess(options);
        ASSERT_TRUE(sServer->running());
        login();
    }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
        delete sData;
        sData = nullptr;
        delete sHome;
        sHome = nullptr;
    }
    static void login()
    {
        const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
        ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(sServer->httpServer()), L"demo",
                                                       password, L"", 0, L"", ""));
    }
    void SetUp() override
    {
        PlaceTagTest::SetUp();
        fFactoryBefore = goxPageFactory::install(&inKOVAPageFactory::instance());
        fCachedBefore = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
        sServer->reset();
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        std::filesystem::create_directories(documentsFolder());
        session.clearAlerts();
    }
    void TearDown() override
    {
        goxCachedDoc::flushCache();
        goxKOVAUtils::flushScheduledCommands();
        std::error_code ec;
        std::filesystem::remove_all(documentsFolder(), ec);
        goxCachedDocHelper::Factory::install(fCachedBefore);
        goxPageFactory::install(fFactoryBefore);
        PlaceTagTest::TearDown();
    }

    static std::string documentsFolder() { return goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()); }
    // The files of the documents folder and of the run's working folder in it, by name; the date
    // and time in the name of a file a run keeps ("-20250102-093015") reads "-<time>".
    static std::vector<std::string> savedFiles()
    {
        std::vector<std::string> names;
        const std::regex stamp("-[0-9]{8}-[0-9]{6}");
        const std::filesystem::path working = goxKOVAStringUtils::toUTF8(Peer::shownWorkingFolder());
        for (const std::filesystem::path& folder : {std::filesystem::path(documentsFolder()), working}) {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
                if (entry.path() != working.parent_path())
                    names.push_back(std::regex_replace(entry.path().filename().string(), stamp, "-<time>"));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string alertsText()
    {
        std::string all;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            all += goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)) + "\n";
        return all;
    }
    static int calls(const std::string& operation) { return sServer->count("op " + operation); }

    // The place data asks for P110 through its module template D10, in V-100 of context 1.
    static void moduleRequest(goxPlaceData& placeData)
    {
        placeData.appendItem(goxKOVAObjectRef(L"P110", L"Product"));
        placeData.mountType = 2;
        placeData.mountSource = L"D10";
        placeData.overrideDefaultTemplate = true;
        placeData.context = goxContextID(L"1");
        placeData.workspace = goxWorkspaceID(L"Main");
        placeData.versionDetail.contextID = goxContextID(L"1");
        placeData.versionDetail.workspaceID = goxWorkspaceID(L"Main");
        placeData.addVersionObjectID(L"V-100");
    }
    // An engine with no destination yet, mounting SEC1 with left pages from spread 1 and right
    // pages from spread 2 of the sample publication template.
    std::unique_ptr<goxAutoPlaceHandler2> sectionEngine(int sectionStart, const std::wstring& attributes = L"")
    {
        auto e = std::make_unique<goxAutoPlaceHandler2>(
            goxAutoPlaceHandler2::Params(L"<autopage2 V=\"V-100\" " + attributes + L"/>"), false, nullptr, 0);
        EXPECT_TRUE(Peer::hasTemplate(*e)) << alertsText();
        // A request without a first page asks for page 1; the section's start is the test's.
        if (attributes.empty())
            Peer::params(*e).fFirstPage = 0;
        goxAutoPlaceHandler2::SectionData& section = Peer::currentSection(*e);
        section.fEmpty = false;
        section.fSection = goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1");
        section.fLeftPageSpread = 1;
        section.fRightPageSpread = 2;
        section.fSectionStart = sectionStart;
        return e;
    }

    // Gives the document `count` pages of two columns (margins 36; columns 36..296 and 316..576
    // from the page's left edge).
    static void twoColumnPages(Database* d, int count)
    {
        inKOVADocumentHelper helper(d->GetRootRef());
        if (helper.getNumPages() < count) {
            ASSERT_TRUE(helper.insertPages(static_cast<unsigned long>(count - helper.getNumPages()), 0));
        }
        const PageList* pages = d->query<PageList>(d->GetRootUID());
        change([&] {
            for (int32_t i = 0; i < pages->GetPageCount(); ++i)
                d->modify<Columns>(pages->GetNthPageUID(i))->edges = {0, 260, 280, 540};
        });
    }
    // A text frame of the text on the page's column (top and height from the column top), on
    // the layer ("Layer 1" unless named); pasteboard coordinates are turned into those of the
    // page's spread.
    UID columnFrame(Database* d, int page, size_t column, double top, double height, const std::u16string& text,
                    const std::u16string& layer = u"Layer 1")
    {
        goxPagePlaceData model;
        EXPECT_TRUE(inKOVADocumentHelper(d->GetRootRef()).getBasicPagePlaceData(model, page));
        const goxColumnData& c = model.fColumns.at(column);
        const PMRect pasteboard(c.fLeft, c.fTop + top, c.fRight, c.fTop + top + height);
        const UID spread = d->query<SpreadList>(d->GetRootUID())->GetNthSpreadUID(model.fSpreadIndex);
        const PMRect inner = d->query<Geometry>(spread)->GetInnerToPasteboardMatrix().inverse().transform(pasteboard);
        const UID uid = TextFrames::CreateTextFrame(UIDRef(d, spreadLayer(*d, model.fSpreadIndex, layer)), inner, 1);
        EXPECT_NE(uid, kInvalidUID);
        auto command = d->query<TextModelCmds>(TextFrames::storyOf(*d, uid))
                           ->InsertCmd(UIDRef(d, TextFrames::storyOf(*d, uid)), 0, text);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        return uid;
    }
    // Marks the frame as mounted: its product in V-100, the section instance and mount object.
    void mounted(Database* d, UID uid, const std::wstring& section, unsigned long nth, const std::wstring& product)
    {
        goxKOVAPageItemDataHolder data;
        data.objectRef = goxKOVAObjectRef(product, L"Product");
        data.appliedVersions.insert(L"V-100");
        data.masterVersionObjectID = L"V-100";
        inKOVAPageItemHelper(UIDRef(d, uid)).setKOVAPageItemData(data);
        std::vector<goxPageItem*> frames;
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(d, uid));
        frames.push_back(item.get());
        inKOVADocumentHelper(d->GetRootRef()).markPlacedItems(goxPlaceData(), frames, {});
        goxKOVAPlaceDataHolder place;
        place.object = goxKOVAObjectRef(product, L"Product");
        place.sectionObjectID = section;
        place.sectionNth = nth;
        place.autopageMountObject = goxKOVAObjectRef(product, L"Product");
        EXPECT_TRUE(inKOVAPageItemHelper::setPlaceDataHolder(UIDRef(d, uid), place));
    }
    // The sample paginated document, built into the test's document.
    std::vector<UID> buildSampleDocument()
    {
        twoColumnPages(db, 4);
        std::vector<UID> frames;
        for (const MountedFrame& f : sampleFrames()) {
            frames.push_back(columnFrame(db, f.page, f.column, f.top, f.height, f.text));
            mounted(db, frames.back(), f.section, f.nth, f.product);
        }
        return frames;
    }

    // A request reusing the document, with a login and what it names to take out.
    static std::wstring request(const std::wstring& attributes, const std::wstring& children = L"")
    {
        return L"<autopage2 V=\"V-100\" processInternalID=\"JOB1\" " + attributes + L"><setup dbIP=\"" +
               goxKOVAStringUtils::fromUTF8(sServer->httpServer()) + L"\" user=\"demo\" pass=\"demo\"/>" + children +
               L"</autopage2>";
    }

    static inline TempHome* sHome = nullptr;
    static inline kovatest::DataSetCopy* sData = nullptr;
    static inline kovatest::SampleServerProcess* sServer = nullptr;

private:
    goxPageFactory::Implementation* fFactoryBefore = nullptr;
    goxCachedDocHelper::Factory::Implementation* fCachedBefore = nullptr;
};

}  // namespace autopagedocs
