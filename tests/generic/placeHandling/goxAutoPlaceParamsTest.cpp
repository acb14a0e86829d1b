// The "autopage2" request read into the pagination parameters and the result text written from
// them; the login of its "setup" child against the sample server.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "goxAutoPlaceHandler2.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxXMLElement.h"
#include "support/SampleLogin.h"

namespace goxAutoPlaceParamsTest {

using Params = goxAutoPlaceHandler2::Params;

TEST(AutopageParams, RequestsReadAsTheirEntriesSay)
{
    const struct {
        const char* name;
        std::wstring request;
        // 0 stands for a request that is not read: with another root the member stays 0, while an
        // autopage2 request gives at least 1, as the cases with 0 and -3 show.
        int firstPage;
        size_t mounts;
        // Compared with the size of fUnmounts, not with the unmount elements sent: the last setup
        // case has two, one on each side of the mount, and expects 1.
        size_t unmountSections;
        // Counters missing from a section entry are left out of its line, while an object entry
        // without mountNth is written with 0; startNodeGap is not written back.
        std::wstring resultMounts;  // the result's lines between the opening tag and the logs
    } cases[] = {
        {"empty request", L"<autopage2 V=\"7001\"/>", 1, 0, 0, L""},
        {"first page 0", L"<autopage2 V=\"7001\" firstPage=\"0\"/>", 1, 0, 0, L""},
        {"first page -3", L"<autopage2 V=\"7001\" firstPage=\"-3\"/>", 1, 0, 0, L""},
        {"first page 5", L"<autopage2 V=\"7001\" firstPage=\"5\"/>", 5, 0, 0, L""},
        {"object entry without mountNth",
         L"<autopage2 V=\"7001\"><mount sectionID=\"S1\" mountObject=\"P100\" mountObjectType=\"Product\" "
         L"pageNumber=\"3\" mountX=\"10.5\" mountY=\"20\"/></autopage2>",
         1, 1, 0, L"\t<mount mountNth=\"0\" sectionID=\"S1\" />\n"},
        {"section entry without counters", L"<autopage2 V=\"7001\"><mount sectionID=\"S1\"/></autopage2>", 1, 1, 0,
         L"\t<mount sectionID=\"S1\" />\n"},
        {"section entry with counters",
         L"<autopage2 V=\"7001\"><mount sectionID=\"S1\" mountNth=\"2\" untilNth=\"4\" startNodeGap=\"3\"/></autopage2>",
         1, 1, 0, L"\t<mount mountNth=\"2\" sectionID=\"S1\" untilNth=\"4\" />\n"},
        {"unmount before any setup is ignored",
         L"<autopage2 V=\"7001\"><unmount sectionID=\"S1\" object=\"P100\" objectType=\"Product\"/></autopage2>", 1, 0,
         0, L""},
        {"unmount without its type is ignored",
         L"<autopage2 V=\"7001\"><setup/><unmount sectionID=\"S1\" object=\"P100\"/></autopage2>", 1, 0, 0, L""},
        {"unmount after setup",
         L"<autopage2 V=\"7001\"><setup/><unmount sectionID=\"S1\" object=\"P100\" objectType=\"Product\"/>"
         L"<mount sectionID=\"S1\"/><unmount sectionID=\"S2\" object=\"P101\" objectType=\"Product\"/></autopage2>",
         1, 1, 1, L"\t<mount sectionID=\"S1\" />\n"},
        {"another root reads nothing", L"<autopage V=\"7001\" firstPage=\"5\"><mount sectionID=\"S1\"/></autopage>", 0, 0,
         0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Params params(c.request);
        EXPECT_EQ(params.fFirstPage, c.firstPage);
        EXPECT_EQ(params.fMounts.size(), c.mounts);
        EXPECT_EQ(params.fUnmounts.size(), c.unmountSections);
        if (c.firstPage == 0)
            continue;
        EXPECT_EQ(params.fVersionID, L"7001");
        const std::wstring result = params.getResult();
        const std::wstring opening = L"<autopage2 V=\"7001\" actualDocID=\"\" firstPage=\"" +
                                     std::to_wstring(c.firstPage) +
                                     L"\" processInternalID=\"\" reflowBoundaryPage=\"0\" >\n";
        EXPECT_EQ(result.substr(0, opening.size() + c.resultMounts.size()), opening + c.resultMounts);
        // The closing tag has 12 characters and the line break is the thirteenth.
        EXPECT_EQ(result.substr(result.size() - 13), L"</autopage2>\n");
    }
}

TEST(AutopageParams, EntriesKeepWhatTheyReadAndLeaveTheRestAsAMissingAttribute)
{
    const Params params(L"<autopage2 V=\"7001\" actionType=\"ApplyChangesCommand\" actionStage=\"\" "
                        L"reflowBoundaryPage=\"4\" actualDocID=\"D9\">"
                        L"<VersionList versionID=\"a\"/><VersionList versionID=\"\"/>"
                        L"<mount sectionID=\"S1\" mountObject=\"P100\" mountObjectType=\"Product\" mountNth=\"2\" "
                        L"pageNumber=\"3\" mountX=\"10.5\" mountY=\"20\"/>"
                        L"<mount sectionID=\"S2\" untilNth=\"6\" balancingAlreadyOn=\"1\" startNodeYCoord=\"7.5\"/>"
                        L"</autopage2>");
    ASSERT_EQ(params.fVersionList, std::vector<std::wstring>{L"a"});
    ASSERT_EQ(params.fMounts.size(), 2u);
    const Params::Mount& object = params.fMounts[0];
    EXPECT_EQ(object.fMode, Params::Mount::kObject);
    EXPECT_EQ(object.fMountNth, 2);
    // A missing untilNth reads as -1, as does the section's missing mountNth; the missing page
    // number and node gap read as 0.
    EXPECT_EQ(object.fUntilNth, -1);
    EXPECT_EQ(object.fObject, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(object.fMountPageNumber, 3);
    EXPECT_DOUBLE_EQ(object.fX, 10.5);
    EXPECT_DOUBLE_EQ(object.fY, 20);
    EXPECT_FALSE(object.fBalancingAlreadyOn);
    EXPECT_DOUBLE_EQ(object.fStartNodeGap, 0) << "unset: as a missing attribute";
    const Params::Mount& section = params.fMounts[1];
    EXPECT_EQ(section.fMode, Params::Mount::kSection);
    EXPECT_EQ(section.fMountNth, -1);
    EXPECT_EQ(section.fUntilNth, 6);
    EXPECT_TRUE(section.fBalancingAlreadyOn);
    EXPECT_DOUBLE_EQ(section.fStartNodeY, 7.5);
    EXPECT_TRUE(section.fObject.getObjectID().empty());
    EXPECT_EQ(section.fMountPageNumber, 0);

    EXPECT_EQ(params.getValue(L"actionType"), std::make_pair(true, std::wstring(L"ApplyChangesCommand")));
    // The flag tells a present attribute from a missing one, so an empty actionStage still gives
    // true. V gives false although it was sent; it is read into fVersionID instead.
    EXPECT_EQ(params.getValue(L"actionStage"), std::make_pair(true, std::wstring()));
    EXPECT_EQ(params.getValue(L"V"), std::make_pair(false, std::wstring()));
    const std::wstring result = params.getResult();
    // Cuts the result before its first line break, so only the opening tag is compared: firstPage
    // was not sent and is written as 1, while D9 and 4 come back as given.
    EXPECT_EQ(result.substr(0, result.find(L'\n')),
              L"<autopage2 V=\"7001\" actualDocID=\"D9\" firstPage=\"1\" processInternalID=\"\" reflowBoundaryPage=\"4\" >");
}

TEST(AutopageParams, PasswordsSentEncodedAndHiddenInTheTrace)
{
    goxXMLElement setup;
    setup.setString(L"<setup encPass=\"ZW5j\" pass=\"plain\" prPW=\"pr\"/>");
    EXPECT_EQ(Params::getEncryptedPassword(setup, L"encPass", L"pass"), "ZW5j");
    // encPrPW is missing, so the plain prPW is encoded in Base64: two bytes give three characters
    // and one padding sign.
    EXPECT_EQ(Params::getEncryptedPassword(setup, L"encPrPW", L"prPW"), "cHI=");
    EXPECT_EQ(Params::getEncryptedPassword(setup, L"encX", L"x"), "");

    // Each character between the quotes becomes one mark, blanks included, so "p w" gives three.
    // Both quote styles and blanks around the equals sign are handled, and bypass is left alone
    // though its name ends in pass.
    EXPECT_EQ(Params::maskPasswords(L"<autopage2><setup user=\"demo\" pass=\"demo\" encPass='ZW5j' prPW = \"p w\" "
                                    L"encPrPW=\"eA==\" bypass=\"keep\"/></autopage2>"),
              L"<autopage2><setup user=\"demo\" pass=\"####\" encPass='####' prPW = \"###\" "
              L"encPrPW=\"####\" bypass=\"keep\"/></autopage2>");
}

class AutopageParamsLogin : public kovatest::SampleLoginTest {};

// What the server is asked for one login, counted over all operations since the last reset.
int allCalls(const kovatest::SampleServerProcess& server)
{
    int total = 0;
    // rfind with position 0 can match only at the start, so this sums the counters whose name
    // begins with "op " and skips the others.
    for (const auto& [name, count] : server.counts())
        if (name.rfind("op ", 0) == 0)
            total += count;
    return total;
}

TEST_F(AutopageParamsLogin, OnlyTheFirstSetupLogsInAndTheTraceHidesThePasswords)
{
    const std::string trace = home.processFolder() + "logs/trace.log";
    // The stream is a temporary that ends with this statement, so the options are flushed and the
    // file is closed before initialise() runs below.
    std::ofstream(home.processFolder() + "inKOVALogOptions.xml")
        << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << trace
        << "\" maxsize=\"10M\" /><goxLogRule category=\"goxAutopage\" level=\"debug\" target=\"t\" /></goxLogOptions>";
    goxLog::it()->initialise();
    startAndLogin();
    ASSERT_TRUE(login(L"editor", "edit & publish"));
    const int oneLogin = allCalls(*server);
    // With 0 calls the comparison at the end would hold even if the request never logged in.
    ASSERT_GT(oneLogin, 0);
    ASSERT_TRUE(login());
    server->reset();

    const std::wstring address = goxKOVAStringUtils::fromUTF8(server->httpServer());
    // Constructing the parameters performs the login, so no further call follows. The ampersand of
    // the password has to be an entity because the request is XML.
    const Params params(L"<autopage2 V=\"7001\"><setup dbIP=\"" + address +
                        L"\" user=\"editor\" pass=\"edit &amp; publish\"/><setup dbIP=\"" + address +
                        L"\" user=\"demo\" pass=\"demo\"/></autopage2>");
    EXPECT_EQ(goxDBInterface::it()->getUserDetail().userName, L"editor");
    EXPECT_EQ(allCalls(*server), oneLogin) << "the second setup makes no call";
    const std::string written = TempHome::read(trace);
    // Shows first that the trace was written; without it the two searches for passwords below
    // would succeed on an empty file.
    EXPECT_NE(written.find("params XML value <autopage2 V=\"7001\"><setup dbIP="), std::string::npos) << written;
    // The mask runs over the raw request, where the ampersand takes five characters as an entity:
    // 18 marks, against the 14 characters of the decoded password.
    EXPECT_NE(written.find("pass=\"##################\"/><setup"), std::string::npos) << written;
    EXPECT_EQ(written.find("publish"), std::string::npos);
    // Searched together with its attribute name, as the user of the same setup is also called demo
    // and stays readable in the trace.
    EXPECT_EQ(written.find("pass=\"demo\""), std::string::npos);
}

}  // namespace goxAutoPlaceParamsTest
