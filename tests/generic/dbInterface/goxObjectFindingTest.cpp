// Finding objects, plan states, mount settings, table mounting, file downloads and the REST
// export against the sample server, and the value types these operations use.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SearchSoapDataAdaptor.h"
#include "goxLog.h"
#include "goxObjectDetailAdaptor.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "support/DataSetCopy.h"
#include "support/SampleLogin.h"

namespace goxObjectFindingTest {

using kovatest::DataSetCopy;
using kovatest::SampleLoginTest;

namespace {

// Drives the retrieval interface against a sample server and checks both what comes back and what
// was sent. The Finding fixture logs in, then puts a recording progress bar factory and a counting
// pause in place, so exports can be polled without waiting and cancelled at will. Its tests call
// the interface, compare the converted values, and look into the requests the server kept and the
// alerts raised. MountRules does the same with edited mount settings, which must be in place
// before its server starts. The FindingValues tests need no server and check validity, icon names,
// comparisons and encoding directly.
goxObjectRetrievalInterface* service() {
    return goxObjectRetrievalInterface::it();
}

// Keeps order and duplicates, so comparing the result also checks the sequence in which the
// objects arrived.
std::vector<std::wstring> ids(const std::vector<goxObjectDetail>& details) {
    std::vector<std::wstring> out;
    for (const goxObjectDetail& d : details)
        out.push_back(d.object.getObjectID());
    return out;
}

// Reads in binary mode so that the bytes can be compared one to one with a download. A file that
// can't be opened gives an empty vector, not an error.
std::vector<unsigned char> sampleFile(const std::string& name) {
    std::ifstream in(std::string(KOVA_SOURCE_DIR "/samples/server/") + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A progress bar that records what it was shown and can be cancelled from a test.
struct RecordedBar {
    std::wstring title;
    std::vector<int> positions;
    // Stays true until the bar is destroyed, which is how the tests see that the bar was released.
    bool open = true;
};

// Hands out bars that write into records kept here, so a test can still read the record after the
// bar is gone. The bars hold references to the records and to the cancel flag, so the factory must
// outlive them, and a change of the flag also reaches bars that already exist.
class RecordingFactory : public goxPageFactory::Implementation {
public:
    class Bar : public goxKOVAProgressBar {
    public:
        Bar(RecordedBar& record, const bool& cancel) : record(record), cancel(cancel) {}
        ~Bar() override { record.open = false; }
        void showProgress(int position) override { record.positions.push_back(position); }
        bool wasCancelled() override { return cancel; }

    private:
        RecordedBar& record;
        const bool& cancel;
    };

    std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring& title) override {
        // The record is added first because the bar made next keeps a reference to it.
        bars.push_back({title, {}, true});
        return std::make_unique<Bar>(bars.back(), cancel);
    }

    // A list, because adding another record must not move those that bars already refer to; a
    // growing vector could do that.
    std::list<RecordedBar> bars;
    bool cancel = false;
};

// Counts the waits between polls. It is shared by all tests of the file, so the fixture sets it
// back to zero before each of its tests.
int pauses = 0;
// Takes the place of the real wait: it checks the requested length of 3 seconds and returns at
// once.
void countPause(int seconds) {
    EXPECT_EQ(seconds, 3);
    ++pauses;
}

class Finding : public SampleLoginTest {
protected:
    void SetUp() override {
        SampleLoginTest::SetUp();
        startAndLogin();
        // The factory that was in place is kept so that TearDown can put it back.
        before = goxPageFactory::install(&factory);
        pauses = 0;
        goxObjectDetailAdaptor::setPollPause(countPause);
    }
    // The factory is a member of the fixture and goes away with it, so it has to be taken out of
    // the page factory here. The pause and the user detail also live outside the fixture and would
    // otherwise carry over into the next test.
    void TearDown() override {
        goxObjectDetailAdaptor::setPollPause(nullptr);
        goxPageFactory::install(before);
        goxDBInterface::it()->clearUserDetailForTesting();
    }

    // Log options with the given dynamic settings.
    void setOptions(const std::string& settings) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the log reads it.
        std::ofstream(home.processFolder() + "inKOVALogOptions.xml") << "<goxLogOptions>" << settings
                                                                     << "</goxLogOptions>";
        goxLog::it()->initialise();
    }

    // The bodies of the requests whose head line starts with the text.
    std::vector<std::string> requestsTo(const std::string& start) const {
        std::vector<std::string> out;
        // A search from the back that may not start beyond position 0 can match there alone, which
        // makes this a test for the prefix.
        for (const std::string& r : server->requests())
            if (r.rfind(start, 0) == 0)
                out.push_back(r);
        return out;
    }
    // Gives the earliest recorded request for the operation, even if later ones followed. The
    // colon before the name and the blank or bracket after it keep "search" from matching an
    // element such as searchTypes.
    std::string soapRequest(const std::string& operation) const {
        for (const std::string& r : server->requests())
            if (r.find(":" + operation + " ") != std::string::npos || r.find(":" + operation + ">") != std::string::npos)
                return r;
        // With no such request the text is empty, so a check that something is absent would pass
        // as well; the tests pair it with a check that something is present.
        return {};
    }

    // Tests set its cancel flag and read its bars after the call.
    RecordingFactory factory;
    goxPageFactory::Implementation* before = nullptr;
};

TEST_F(Finding, SearchPagesThroughTheMatchesBelowAnObject) {
    goxSearchParameters p;
    p.searchTypes = {goxSearchParameters::kProduct};
    p.searchString = L"camera";
    p.context = goxContextID(L"1");
    p.workspace = goxWorkspaceID(L"Main");
    // Pages of two: the offset 0 gives the first two matches, and the offset 2 set further down
    // skips exactly those and gives the next two.
    p.resultCount = 2;
    std::vector<goxObjectDetail> page1 = service()->search(p);
    EXPECT_EQ(ids(page1), (std::vector<std::wstring>{L"P100", L"P101"}));
    ASSERT_FALSE(page1.empty());
    EXPECT_EQ(page1[0].status, L"OK");
    EXPECT_EQ(page1[0].name, L"X100 Camera");
    p.firstResult = 2;
    EXPECT_EQ(ids(service()->search(p)), (std::vector<std::wstring>{L"P102", L"P104"}));

    // The wire: the three texts always, searchUnder only for a full reference.
    std::string request = soapRequest("search");
    EXPECT_NE(request.find("<contextID>1</contextID>"), std::string::npos) << request;
    EXPECT_NE(request.find("<searchTypes>1</searchTypes>"), std::string::npos);
    EXPECT_EQ(request.find("searchUnder"), std::string::npos);

    p.firstResult = 0;
    // A count of 0 does not ask for an empty page: the match below CL3 still comes back.
    p.resultCount = 0;
    p.searchUnder = goxKOVAObjectRef(L"CL3", L"Classification");
    EXPECT_EQ(ids(service()->search(p)), (std::vector<std::wstring>{L"P104"}));
    // An ID without a type is not a full reference, so the adaptor must leave searchUnder null. It
    // is checked on the adaptor's data directly, without sending anything.
    p.searchUnder = goxKOVAObjectRef(L"CL3", L"");
    goxSearchParameters empty;
    empty.searchUnder = p.searchUnder;
    SearchSoapDataAdaptor adaptor(empty);
    ASSERT_NE(adaptor.getData(), nullptr);
    EXPECT_EQ(adaptor.getData()->searchUnder, nullptr);
    // An unset search text goes out as an empty string and must not be missing altogether.
    ASSERT_NE(adaptor.getData()->searchString, nullptr);
    EXPECT_EQ(*adaptor.getData()->searchString, "");
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(Finding, TypeAheadGivesPathsAndIcons) {
    goxTypeAheadSearchParams p;
    p.searchString = L"x";
    p.resultLimit = 10;
    p.product = true;
    p.context = goxContextID(L"1");
    std::vector<goxTypeAheadSearchResult> matches = service()->typeAheadSearch(p);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].name, L"X100 Camera");
    EXPECT_EQ(matches[0].userType, L"Camera");
    // The path runs from the top classification down to the match itself, so the product found is
    // its last entry.
    ASSERT_EQ(matches[0].path.size(), 3u);
    EXPECT_EQ(matches[0].path[0], goxKOVAObjectRef(L"CL1", L"Classification"));
    EXPECT_EQ(matches[0].path[2], goxKOVAObjectRef(L"P100", L"Product"));
    // For a product the icon name is simply the user type.
    EXPECT_EQ(matches[0].getIconName(), L"Camera");
    // Both searchUnder IDs always go out, empty here.
    std::string request = soapRequest("typeAheadSearch");
    EXPECT_NE(request.find("searchUnderObjectTypeID=\"\""), std::string::npos) << request;
    EXPECT_NE(request.find("<searchUnderObjectID/>"), std::string::npos);

    // The same search had three matches, so the limit is what cuts the list to two.
    p.resultLimit = 2;
    EXPECT_EQ(service()->typeAheadSearch(p).size(), 2u);

    // A version match ends its path in the version.
    p.searchString = L"spring";
    p.product = false;
    p.publishing = true;
    p.resultLimit = 40;
    matches = service()->typeAheadSearch(p);
    // P100, P101, P107, P110, P111, the pagination sample's products PA01 to PA12 and the
    // sections SEC1, APS1, APG1 and the five of the ASEC tree, and the planned pages PP1 and PP2
    // carry V-100; the version object itself stands under its publication. The word "spring"
    // also begins a word of V-110's name ("Prices of the spring catalogue 2026"), which the
    // version itself and P100, P101, P107, P110 and P111 (their prices) carry.
    ASSERT_EQ(matches.size(), 34u);
    size_t springCatalogue = 0;
    for (const goxTypeAheadSearchResult& match : matches) {
        // The comparison adds 1 for a path ending in V-100 and 0 otherwise. The 28 counted this
        // way and the six that carry V-110 make up the 34 matches.
        springCatalogue += match.path.back() == goxKOVAObjectRef(L"V-100", L"Version");
        EXPECT_EQ(match.path.back().getObjectTypeID(), L"Version");
        EXPECT_EQ(match.getIconName(), L"Version.gif");
    }
    EXPECT_EQ(springCatalogue, 28u);
}

TEST_F(Finding, NodeFiltersDropTheEmptyIDAndKeepDuplicates) {
    // All stands between the two Photo entries, so the list is neither sorted nor merged.
    EXPECT_EQ(service()->getNodeFilters(), (std::vector<std::wstring>{L"Photo", L"All", L"Photo"}));
}

TEST_F(Finding, PathsToAnObjectWithANilPath) {
    goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(L"P103", L"Product"),
                                   goxContextID(), L"", L"");
    std::vector<std::vector<goxObjectDetail>> paths = service()->getPathsToObject(request);
    // The product hangs below two branches, which gives two paths, each ending in the product
    // itself. The nil path keeps its place as an empty third entry instead of being dropped.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(ids(paths[0]), (std::vector<std::wstring>{L"CL1", L"CL3", L"P103"}));
    EXPECT_EQ(ids(paths[1]), (std::vector<std::wstring>{L"CL4", L"P103"}));
    EXPECT_TRUE(paths[2].empty());
    EXPECT_NE(soapRequest("getPathsToObject").find("<objectID>P103</objectID>"), std::string::npos);
}

TEST_F(Finding, PlanStatesMapTheServerCodes) {
    std::vector<goxPagePlanState> states =
        service()->checkPlansForPublication(goxKOVAObjectRef(L"PUB1", L"Publication"), {L"PP1", L"PP2", L"PP3", L"PP4"});
    ASSERT_EQ(states.size(), 4u);
    // The expected states stand in the order of the plan IDs asked for. PP3 and PP4 both come out
    // as kPlanBad.
    const int32_t expected[] = {goxPagePlanState::kPlanOK, goxPagePlanState::kPlanServer, goxPagePlanState::kPlanBad,
                                goxPagePlanState::kPlanBad};
    for (size_t i = 0; i < states.size(); ++i) {
        // The status tells how the check itself went, so it is OK for a bad plan too; the verdict
        // on the plan is in the state.
        EXPECT_EQ(states[i].status, L"OK");
        EXPECT_EQ(states[i].state, expected[i]) << i;
    }
    EXPECT_EQ(states[0].planPath, L"Catalogue 2026/Cameras section/Page 4");
    EXPECT_EQ(states[1].pageNumber, -1);  // echoed from the request
    std::string request = soapRequest("checkPlansForPublication");
    EXPECT_NE(request.find("<publicationID>PUB1</publicationID>"), std::string::npos) << request;
    // Given plan IDs alone, each entry goes out with the page number -1 and an empty plan path.
    EXPECT_NE(request.find("<pageNumber>-1</pageNumber><planID>PP1</planID><planPath/>"),
              std::string::npos);
    EXPECT_EQ(request.find("state="), std::string::npos);

    // The document's pages by number; the chosen plan and the state never go out.
    goxPagePlanState page;
    page.pageNumber = 5;
    page.plan = goxKOVAObjectRef(L"PP9", L"Planned Page");
    page.state = goxPagePlanState::kPlanUser;
    // The page is sent with PP9 chosen by the user, yet the answer names PP2 with the server's
    // state: the result comes from the server and not from the values passed in.
    states = service()->getPagePlanState(goxKOVAObjectRef(L"SEC1", L"PublicationSection"), L"DOC1", {page});
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].planID, L"PP2");
    EXPECT_EQ(states[0].state, goxPagePlanState::kPlanServer);
    request = soapRequest("getPlanState");
    EXPECT_NE(request.find("<documentID>DOC1</documentID><sectionID>SEC1</sectionID>"), std::string::npos)
        << request;
    // Together with the check for the document and section above, this shows that the request was
    // made but the chosen plan was left out.
    EXPECT_EQ(request.find("PP9"), std::string::npos);

    // An empty list still asks; a fault is reported once and answers nothing.
    EXPECT_TRUE(service()->checkPlansForPublication(goxKOVAObjectRef(L"PUB1", L"Publication"), {}).empty());
    // The two are the call with four plans and the one with the empty list. The faulty call comes
    // after this count.
    EXPECT_EQ(calls("checkPlansForPublication"), 2);
    EXPECT_TRUE(service()->checkPlansForPublication(goxKOVAObjectRef(L"NOPE", L"Publication"), {L"PP1"}).empty());
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_NE(alertText().find("Unknown publication NOPE"), std::string::npos);
}

TEST_F(Finding, MountSettingsConvertAndReportAnIllegalRule) {
    goxMount::Request request;
    request.object = goxKOVAObjectRef(L"P100", L"Product");
    request.version.versionID = L"V-100";
    request.version.contextID = goxContextID(L"1");
    request.version.workspaceID = goxWorkspaceID(L"Main");
    request.section = goxKOVAObjectRef(L"SEC1", L"PublicationSection");
    request.pageNumber = 4;
    goxMount::Response response = service()->getMountSettings(request, {}, true);
    // No rule of this product is refused, which the alert count of 0 further down confirms.
    EXPECT_EQ(response.status, L"OK");
    EXPECT_EQ(response.sectionEndPageSide, 2);  // the last rule wins
    EXPECT_EQ(response.justifyOption, 2);
    EXPECT_EQ(response.minPages, 4);
    EXPECT_EQ(response.continuationNotesPosition, 1);
    ASSERT_EQ(response.mountInfos.size(), 2u);
    const goxMount::Info& info = response.mountInfos[0];
    EXPECT_EQ(info.mountObject.name, L"lens-50mm.png");
    EXPECT_EQ(info.columnHandlingModel, 2);
    EXPECT_EQ(info.toString(), L"O=P100/Product Mo=lens-50mm.png Mt=1 Pos=3 Gap=5.5 Cal=2 Ovr=2.25 Chm=2 Bgp=1.5 "
                               L"split=20/30 script:beforeMount.jsx, afterMount.jsx");
    // An info that mounts nothing prints this fixed text, and its numeric fields stay at 0.
    EXPECT_EQ(response.mountInfos[1].toString(), L"NO MOUNT");
    EXPECT_EQ(response.mountInfos[1].mountPosition, 0);
    EXPECT_EQ(response.mountInfos[1].gapCalcMethod, 0);
    // The first 40 characters are enough to fix the start of the text; the search below then
    // checks the number of infos and that the first one follows on its own indented line.
    EXPECT_EQ(response.toString().substr(0, 40), L"Resp: Status=OK Left Spread=1 Right Spre");
    EXPECT_NE(response.toString().find(L" #=2\n            O=P100/Product"), std::wstring::npos);
    EXPECT_EQ(alertCount(), 0u);
    std::string wire = soapRequest("getMountSettings");
    // Both attributes are sent even when the request has no process ID and the list of earlier
    // messages is empty.
    EXPECT_NE(wire.find("processInternalID=\"\""), std::string::npos) << wire;
    EXPECT_NE(wire.find("previousRequestErrorMessages=\"\""), std::string::npos);
    EXPECT_NE(wire.find("<versionID>V-100</versionID><objectID>P100</objectID><sectionID>SEC1</sectionID>"),
              std::string::npos);

    // The settings for this object hold a rule with the action 7, which is not accepted. It raises
    // one alert and leaves the field at 0, while the rest of the response is still converted.
    request.object = goxKOVAObjectRef(L"CL2", L"Classification");
    response = service()->getMountSettings(request, {}, true);
    EXPECT_EQ(response.sectionEndPageSide, 0);
    EXPECT_EQ(response.minPages, 2);
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(alertText(), "goxMount::Response illegal ruleAction(7) for ruleName(SectionEndPageSide)");
    ASSERT_EQ(response.mountInfos.size(), 1u);
    EXPECT_EQ(response.mountInfos[0].toString().substr(0, 18), L"O='request' Mo= Mt");
}

// Mount rules of a copy of the sample data: positions of the request matched in order, the
// first rule that matches answering, the type's settings without positions as the fallback.
class MountRules : public SampleLoginTest {
protected:
    void SetUp() override {
        SampleLoginTest::SetUp();
        // The edit puts three elements in front of the existing one and ends with the same opening
        // text it replaced, so the existing element stays intact behind them. Their order matters:
        // the rule for even pages in column 1 has to stand before the one for page 2.
        data.edit("objects.xml", "  <mountSettings objectTypeID=\"Product\" ",
                  "  <mountSettings objectTypeID=\"Product\" pageNumber=\"even\" column=\"1\" "
                  "pubTemplateSpreadForLeftPage=\"5\" pubTemplateSpreadForRightPage=\"6\" "
                  "continuationNotesPosition=\"0\"><status>OK</status>"
                  "<value mountOption=\"1\" mountGap=\"7\" objectTypeID=\"Product\"/></mountSettings>\n"
                  "  <mountSettings objectTypeID=\"Product\" pageNumber=\"2\"><status>OK</status>"
                  "<value mountOption=\"1\" mountGap=\"8\" objectTypeID=\"Product\"/></mountSettings>\n"
                  "  <mountSettings objectTypeID=\"Product\" pageNumber=\"odd\" nthOnPage=\"2\" nthInColumn=\"1\" "
                  "continuationNotesPosition=\"1\"><status>OK</status>"
                  "<value mountOption=\"1\" mountGap=\"9\" objectTypeID=\"Product\"/></mountSettings>\n"
                  "  <mountSettings objectTypeID=\"Product\" ");
        // The server is started on the edited copy, so the edit above has to be done by now.
        startAndLogin(data.path());
    }
    DataSetCopy data;
};

TEST_F(MountRules, TheFirstMatchingRuleAnswersElseTheTypesSettings) {
    const struct {
        int page, nthOnPage, column, nthInColumn;
        // The gap shows which settings answered: 7, 8 and 9 belong to the added rules in their
        // order, 5.5 to the type's own. Page 2 in column 0 fails the first rule on its column and
        // gets 8 from the second. Its spread and notes position are 0, so a matching rule is not
        // filled up from the type's settings.
        double gap;
        int leftSpread, notesPosition;
    } cases[] = {
        {4, 0, 1, 0, 7, 5, 0},   // even page, column 1
        {2, 0, 1, 0, 7, 5, 0},   // also page 2: the first rule wins
        {2, 0, 0, 0, 8, 0, 0},   // page 2 in another column
        {4, 0, 0, 0, 5.5, 1, 1}, // no rule: the type's settings
        {3, 2, 0, 1, 9, 0, 1},   // odd page, second on it, first in its column
        {3, 1, 0, 1, 5.5, 1, 1}, // one position differs
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all cases share the same checks.
        SCOPED_TRACE(::testing::Message() << "page " << c.page << " nth " << c.nthOnPage << " column " << c.column);
        goxMount::Request request;
        request.object = goxKOVAObjectRef(L"P100", L"Product");
        request.version.versionID = L"V-100";
        request.pageNumber = c.page;
        request.nthOnPage = c.nthOnPage;
        request.column = c.column;
        request.nthInColumn = c.nthInColumn;
        const goxMount::Response response = service()->getMountSettings(request, {}, true);
        EXPECT_EQ(response.status, L"OK");
        // Stops here on an empty list, because the next check reads its first entry.
        ASSERT_FALSE(response.mountInfos.empty());
        EXPECT_DOUBLE_EQ(response.mountInfos[0].mountGap, c.gap);
        EXPECT_EQ(response.leftPageSpread, c.leftSpread);
        EXPECT_EQ(response.continuationNotesPosition, c.notesPosition);
    }
}

TEST_F(Finding, TableMountActionsByState) {
    goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(L"P101", L"Product"),
                                   goxContextID(), L"", L"");
    goxTableMount::Request table;
    // The width 0.1 goes out with 17 significant digits, enough to read back the same double,
    // while the whole number 100 stays short.
    table.colWidths = {100, 0.1};
    table.frameWidth = 100;
    // The sample server picks its answer by this text, so the test changes nothing else between
    // the calls.
    table.state = L"fits";
    goxTableMount::Response response = service()->tableMounted(request, table);
    EXPECT_EQ(response.status, L"OK");
    EXPECT_EQ(response.action, 0);
    std::string wire = soapRequest("tableMount");
    EXPECT_NE(wire.find("frameWidth=\"100\""), std::string::npos) << wire;
    EXPECT_NE(wire.find("<colWidths>0.10000000000000001</colWidths>"), std::string::npos);

    table.state = L"tooWide";
    response = service()->tableMounted(request, table);
    EXPECT_EQ(response.action, 3);
    // This answer carries a table of its own, with two columns.
    EXPECT_EQ(response.table.fColumns.size(), 2u);

    table.state = L"confused";
    response = service()->tableMounted(request, table);
    // An action that isn't known maps to its own constant, and the server's status is kept.
    EXPECT_EQ(response.action, goxTableMount::Response::kUnknownAction);
    EXPECT_EQ(response.status, L"confused");

    table.state = L"unheard of";
    response = service()->tableMounted(request, table);
    // This differs from an unknown action: no usable answer arrived, so the status is empty. The
    // single alert belongs to this call, as the count covers all four.
    EXPECT_EQ(response.action, goxTableMount::Response::kNoAnswer);
    EXPECT_EQ(response.status, L"");
    EXPECT_EQ(alertCount(), 1u);
}

TEST_F(Finding, NothingIsSentWithoutALogin) {
    // Takes back the login made by SetUp while the server keeps running, so a request sent by
    // mistake would be counted.
    goxDBInterface::it()->clearUserDetailForTesting();
    goxSearchParameters search;
    search.searchString = L"x";
    EXPECT_TRUE(service()->search(search).empty());
    EXPECT_TRUE(service()->typeAheadSearch({}).empty());
    EXPECT_TRUE(service()->getNodeFilters().empty());
    EXPECT_TRUE(service()->getPathsToObject({}).empty());
    EXPECT_TRUE(service()->checkPlansForPublication(goxKOVAObjectRef(L"PUB1", L"Publication"), {L"PP1"}).empty());
    EXPECT_TRUE(service()->getPagePlanState({}, L"", {}).empty());
    // Without an answer the caller gets a default response, whose minimum is 2 pages and not 0.
    EXPECT_EQ(service()->getMountSettings({}, {}, true).minPages, 2);
    EXPECT_EQ(service()->tableMounted({}, {}).action, 5);
    EXPECT_TRUE(service()->downloadFile("BGP-1").empty());
    EXPECT_EQ(service()->getExportResult(goxKOVAObjectRef(L"P100", L"Product"), goxContextID(L"1"),
                                         goxWorkspaceID(L"Main")),
              L"");
    // The check on the alerts below belongs to this one: a call without a login gives its empty
    // result silently.
    EXPECT_EQ(server->count("requests"), 0);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(Finding, SearchFaultsAreReportedOnce) {
    // The fault text is percent-encoded for the control call; the alert shows it decoded, after
    // the fault code.
    ASSERT_TRUE(server->injectFault("search", "kind=fault&string=Search%20broke"));
    goxSearchParameters p;
    EXPECT_TRUE(service()->search(p).empty());
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(alertText(), "SOAP FAULT: SOAP-ENV:Server Search broke");
}

TEST_F(Finding, FilesDownloadByteExactAndAMissingOneIsEmpty) {
    EXPECT_EQ(service()->downloadFile("BGP-1"), sampleFile("assets/optica-logo.png"));
    EXPECT_TRUE(service()->downloadFile("BGP-404").empty());
    // The blank in the ID has to survive the trip through the URL, and the server's reply repeats
    // the ID it received.
    std::vector<unsigned char> other = service()->downloadFile("a b");
    EXPECT_EQ(std::string(other.begin(), other.end()), "document a b\n");
}

TEST_F(Finding, WhileRecordingAFailedDownloadStillWritesItsEmptyFile) {
    setOptions("<goxLogFile targetName=\"t\" file=\"" + home.processFolder() + "logs/t.log\" maxsize=\"1M\" />"
               "<goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />");
    // Without recording no files would be written and the checks below would say nothing, so the
    // test stops here.
    ASSERT_TRUE(goxLog::it()->isRecordingComms());
    // The counter gives the number of the next download. The failed download below therefore takes
    // n and the good one n + 1, and the file prepared beforehand must carry n + 1.
    int32_t n = goxLog::it()->getDownloadCounter();
    const std::string comms = goxLog::it()->getRecordingFolder();
    // A file left under the same name, readable by others.
    std::filesystem::create_directories(comms);
    TempHome::write(comms + "file_download" + std::to_string(n + 1), "an earlier run's");
    // The wider permissions are set on purpose: overwriting a file normally keeps its mode, so the
    // 0600 expected at the end shows that it was tightened.
    std::filesystem::permissions(comms + "file_download" + std::to_string(n + 1), std::filesystem::perms(0644));
    EXPECT_TRUE(service()->downloadFile("BGP-404").empty());
    EXPECT_EQ(service()->downloadFile("BGP-1"), sampleFile("assets/optica-logo.png"));
    ASSERT_TRUE(std::filesystem::exists(comms + "file_download" + std::to_string(n)));
    // A failed download uses up a number and leaves an empty file, which keeps the numbering of
    // the recordings in step with the requests.
    EXPECT_EQ(std::filesystem::file_size(comms + "file_download" + std::to_string(n)), 0u);
    EXPECT_EQ(std::filesystem::file_size(comms + "file_download" + std::to_string(n + 1)),
              sampleFile("assets/optica-logo.png").size());
    // Like every recording, a recorded download is its owner's alone.
    for (int32_t i : {n, n + 1})
        EXPECT_EQ(std::filesystem::status(comms + "file_download" + std::to_string(i)).permissions(),
                  std::filesystem::perms(0600)) << i;
    // Sets the log back to empty options, because the log object outlives this test and its
    // temporary folder.
    setOptions("");
}

TEST_F(Finding, AFailedRestGetLeavesTheCallersBytes) {
    std::vector<unsigned char> body = {'k', 'e', 'e', 'p'};
    service()->executeRestAPIGet("restapi/status/404", 100, body);
    EXPECT_EQ(std::string(body.begin(), body.end()), "keep");
    // A successful call appends to the bytes already there, so a caller that wants the answer
    // alone must pass an empty vector.
    service()->executeRestAPIGet("restapi/whoami", 0, body);
    EXPECT_EQ(std::string(body.begin(), body.end()), "keepuser demo\n");
}

TEST_F(Finding, AnExportFinishesAfterThreePolls) {
    // The ID is full of characters that have a meaning in a form body or a URL, and the context
    // holds a blank, so a value sent without encoding would be split or changed.
    const goxKOVAObjectRef object(L"a&b=c%d+e#f", L"Product");
    std::wstring text = service()->getExportResult(object, goxContextID(L"1 2"), goxWorkspaceID(L"Main"));
    // The accented letters and the check mark show that the answer is read as UTF-8.
    EXPECT_EQ(text, L"Export of a&b=c%d+e#f in 1 2/Main\nGröße ✓\n");
    ASSERT_EQ(factory.bars.size(), 1u);
    const RecordedBar& bar = factory.bars.front();
    EXPECT_EQ(bar.positions, (std::vector<int>{33, 66, 100}));
    EXPECT_FALSE(bar.open);
    EXPECT_EQ(bar.title.substr(bar.title.size() - 1), L"1");  // the process ID ends the title
    // Three polls need two pauses: the wait lies between polls, and none follows the one that
    // reports 100.
    EXPECT_EQ(pauses, 2);
    // The blank at the end closes the request target, so a query with anything after the workspace
    // would not be counted.
    std::vector<std::string> polls = requestsTo("GET /restapi/bgpinstance/1/status?context=1%202&workspace=Main ");
    EXPECT_EQ(polls.size(), 3u);
    // One connection served the polls and the start's body kept plain IDs as they are.
    EXPECT_NE(requestsTo("POST /restapi/backgroundprocesses/Exporter")[0].find(
                  "assetID=a%26b%3Dc%25d%2Be%23f&context=1%202&workspace=Main"),
              std::string::npos);

    // A cached export is answered without a request, and the interface never stores.
    server->reset();
    service()->setExportResult(goxKOVAObjectRef(L"P100", L"Product"), L"");
    EXPECT_EQ(service()->getExportResult(goxKOVAObjectRef(L"P100", L"Product"), goxContextID(L"1"),
                                         goxWorkspaceID(L"Main")),
              L"");
    EXPECT_EQ(server->count("requests"), 0);
}

TEST_F(Finding, FailedExportsGiveNothingAndCloseTheBar) {
    const goxKOVAObjectRef object(L"P100", L"Product");
    auto exportText = [&] { return service()->getExportResult(object, goxContextID(L"1"), goxWorkspaceID(L"Main")); };

    // A cancel after the first poll.
    factory.cancel = true;
    EXPECT_EQ(exportText(), L"");
    ASSERT_EQ(factory.bars.size(), 1u);
    EXPECT_EQ(factory.bars.back().positions, std::vector<int>{33});
    EXPECT_FALSE(factory.bars.back().open);
    factory.cancel = false;

    // No location, a refused start: no process to wait for, no bar.
    server->control("export?mode=nolocation");
    EXPECT_EQ(exportText(), L"");
    server->control("export?mode=reject");
    EXPECT_EQ(exportText(), L"");
    // The count is still the 1 from the cancelled export, so neither failed start opened a bar.
    EXPECT_EQ(factory.bars.size(), 1u);

    // A poll that is no process answer.
    server->control("export?mode=noprocess");
    EXPECT_EQ(exportText(), L"");
    EXPECT_FALSE(factory.bars.back().open);

    // A process that never finishes times out after the set wait, without sleeping.
    setOptions("<goxDynamicConfig name=\"exportWaitLimit\" value=\"9\" />");
    server->control("export?mode=never");
    // The export before this one may have paused too, so the count starts afresh here.
    pauses = 0;
    EXPECT_EQ(exportText(), L"");
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(factory.bars.back().positions, (std::vector<int>{50, 50, 50, 50}));
    EXPECT_FALSE(factory.bars.back().open);
    setOptions("");
}

TEST_F(Finding, TheWaitNeedsAProcessIDInTheLocation) {
    // The first location lacks the part after the collection name and the second ends in a slash
    // with nothing behind it. Both are refused before a bar is opened or a poll is sent.
    EXPECT_FALSE(goxObjectDetailAdaptor::waitForProcessToFinish(L"/restapi/bgpinstance", goxContextID(L"1"),
                                                                goxWorkspaceID(L"Main")));
    EXPECT_FALSE(goxObjectDetailAdaptor::waitForProcessToFinish(L"/restapi/bgpinstance/", goxContextID(L"1"),
                                                                goxWorkspaceID(L"Main")));
    EXPECT_TRUE(factory.bars.empty());
    EXPECT_EQ(server->count("requests"), 0);
}

TEST(FindingValues, TypeAheadValidity) {
    TempHome home;
    // Reads the settings from the fresh home, so the built-in minimums apply: one character
    // anywhere, three below an object.
    goxLog::it()->initialise();
    goxTypeAheadSearchParams p;
    p.searchString = L"x";
    p.resultLimit = 10;
    p.asset = true;
    EXPECT_TRUE(p.isValid());
    // The one-character text was valid until now; searching below an object raises the minimum,
    // and "xyz" just meets it.
    p.searchUnder = goxKOVAObjectRef(L"CL1", L"Classification");
    EXPECT_FALSE(p.isValid());
    p.searchString = L"xyz";
    EXPECT_TRUE(p.isValid());
    p.resultLimit = 0;
    EXPECT_FALSE(p.isValid());
    // The limit is valid again, so the refusal that follows comes from having no kind of object
    // selected.
    p.resultLimit = 1;
    p.asset = false;
    EXPECT_FALSE(p.isValid());
}

// The minimum length from the two settings: leading digits only (a blank or a sign is text); the
// setting below an object decides once set, even as "0" or text, and only an unset one falls back.
TEST(FindingValues, TypeAheadMinimumFromTheSettings) {
    TempHome home;
    struct Case {
        const char* below;    // "typeaheadSearchBelowLimit", null: unset
        const char* general;  // "typeaheadSearchLimit", null: unset
        bool searchBelow;
        size_t minimum;
    };
    // With "2" and "4", a search below an object needs 2 characters and a search anywhere needs 4.
    // With "0" and "5", the setting below an object decides but gives no usable number, so the
    // built-in 3 applies and not the 5. "6x" counts as 6, while " 4" and "+4" have no leading
    // digit and leave the built-in 1.
    const Case cases[] = {
        {nullptr, nullptr, false, 1}, {nullptr, nullptr, true, 3},
        {nullptr, "4", false, 4},     {nullptr, "4", true, 4},
        {"2", "4", true, 2},          {"2", "4", false, 4},
        {"0", "5", true, 3},          {"abc", "5", true, 3},
        {"6x", nullptr, true, 6},     {nullptr, " 4", false, 1},
        {nullptr, "+4", false, 1},    {nullptr, "-4", false, 1},
        {nullptr, "0", true, 3},      {nullptr, "99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        std::string settings;
        // A null value writes no element at all, which is different from a setting that is present
        // but empty or "0".
        for (const auto& [name, value] : {std::pair{"typeaheadSearchBelowLimit", c.below},
                                          std::pair{"typeaheadSearchLimit", c.general}})
            if (value)
                settings += std::string("<goxDynamicConfig name=\"") + name + "\" value=\"" + value + "\" />";
        std::filesystem::create_directories(home.processFolder());
        std::ofstream(home.processFolder() + "inKOVALogOptions.xml") << "<goxLogOptions>" << settings
                                                                     << "</goxLogOptions>";
        // Drops the settings of the previous case before the new file is read, so an unset setting
        // is really unset.
        goxLog::it()->resetForTesting();
        goxLog::it()->initialise();
        goxTypeAheadSearchParams p;
        p.resultLimit = 20;
        p.product = true;
        if (c.searchBelow)
            p.searchUnder = goxKOVAObjectRef(L"CL1", L"Classification");
        const std::string label = settings + (c.searchBelow ? " below" : " anywhere");
        // A huge setting (0: past any number) is only shown to refuse a long text.
        p.searchString.assign(c.minimum ? c.minimum - 1 : 100, L'x');
        EXPECT_FALSE(p.isValid()) << label;
        // No text could be long enough to check the accepting side in this case.
        if (!c.minimum)
            continue;
        p.searchString.assign(c.minimum, L'x');
        EXPECT_TRUE(p.isValid()) << label;
    }
}

TEST(FindingValues, IconNames) {
    goxTypeAheadSearchResult r;
    // The first three user types have fixed icons, and the match respects upper and lower case, as
    // the last row shows. Other types become the name themselves, with slashes turned into
    // underscores so that the result stays a single file name. Two dots are kept inside a longer
    // name but replaced when they are the whole name.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"varlo.normalattribute", L"Attribute.gif"},
        {L"table type", L"TableTypes.gif"},
        {L"Term-list user-type root", L"TermsList.gif"},
        {L"Camera", L"Camera"},
        {L"../../etc/passwd", L".._.._etc_passwd"},
        {L"..", L"__"},
        {L"VARLO.NORMALATTRIBUTE", L"VARLO.NORMALATTRIBUTE"},
    };
    for (const auto& [userType, icon] : cases) {
        r.userType = userType;
        EXPECT_EQ(r.getIconName(), icon) << goxKOVAStringUtils::toUTF8(userType);
    }
    // The user type of the last case is still set, so this also shows that an actual page at the
    // end of the path decides before the user type does.
    r.path = {goxKOVAObjectRef(L"AP4", L"Actual Page")};
    EXPECT_EQ(r.getIconName(), L"FlatPlannerPage.gif");
}

TEST(FindingValues, MountComparisons) {
    goxMount::Response a, b;
    a.mountInfos.resize(1);
    b.mountInfos.resize(1);
    // These three fields are made to differ while the rest stays equal, so the comparison has to
    // pass over them.
    a.mountInfos[0].mountOption = 1;
    a.minPages = 7;
    a.status = L"OK";
    EXPECT_TRUE(a == b);  // option, minimum pages and status are not compared
    b.mountInfos[0].balanceGap = std::nan("");
    // Both sides get the same value, but NaN is unequal to itself, so the responses count as
    // different.
    a.mountInfos[0].balanceGap = std::nan("");
    EXPECT_FALSE(a == b);  // NaN differs
    // Makes the gap equal again, so the script handlers are the one compared difference left.
    b.mountInfos[0].balanceGap = a.mountInfos[0].balanceGap = 1;
    b.mountInfos[0].scriptEventHandlers = {L"x"};
    EXPECT_FALSE(a == b);
    goxMount::Request request;
    request.object = goxKOVAObjectRef(L"P1", L"Product");
    request.section = goxKOVAObjectRef(L"S1", L"PublicationSection");
    request.processInternalID = L"77";
    // Positions that were not set print as 0 and are not left out.
    EXPECT_EQ(request.toString(), L"Req: O=P1 OT=Product P=0 Pn=0 C=0 Cn=0 S=S1 Sn=0 pID=77");
}

TEST(FindingValues, PercentEncodingKeepsPlainIDs) {
    // Letters, digits, hyphen, underscore, dot and tilde pass unchanged, so ordinary IDs stay
    // readable in a request.
    EXPECT_EQ(goxKOVAStringUtils::percentEncode(L"P100-a_b.c~"), "P100-a_b.c~");
    // A blank becomes %20 and not a plus sign, the slash is encoded as well, and ü gives two
    // escapes because its UTF-8 form has two bytes.
    EXPECT_EQ(goxKOVAStringUtils::percentEncode(L"a&b=c%d+e#f /ü"), "a%26b%3Dc%25d%2Be%23f%20%2F%C3%BC");
}

TEST(FindingValues, NoFactoryNoBar) {
    // The factory in use is kept and put back at the end, because the installed factory is shared
    // with the other tests.
    goxPageFactory::Implementation* before = goxPageFactory::install(nullptr);
    // With no factory the result is a null pointer, so code that asks for a bar has to be ready to
    // go on without one.
    EXPECT_EQ(goxPageFactory::createProgressBar(L"t"), nullptr);
    goxPageFactory::install(before);
}

}  // namespace

} // namespace goxObjectFindingTest
