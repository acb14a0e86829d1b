// Auto place below over the sample server: the section tree's mounts in pre-order, a publication
// paginated once per version or section by section, the objects that start nothing, and the
// runs that stop: a version that cannot be looked up, a run that does not move on.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocCmdFixture.h"
#include "IinKOVALogicCmd.h"
#include "goxVersionInterface.h"
#include "inKOVAAutoPlaceBelow.h"
#include "support/CachedLog.h"
#include "support/DataSetCopy.h"

namespace inKOVAAutoPlaceBelowTest {

using Params = goxAutoPlaceHandler2::Params;

// What one run was handed: its version, first page and mounts ("section:progress/bound").
struct Run {
    std::wstring version;
    int firstPage = 0;
    std::vector<std::string> mounts;
};
std::vector<Run> gRuns;

void record(const Params& params)
{
    Run run{params.fVersionID, params.fFirstPage, {}};
    for (const Params::Mount& mount : params.fMounts)
        run.mounts.push_back(goxKOVAStringUtils::toUTF8(mount.fSectionID) + ":" + std::to_string(mount.fMountNth) +
                             "/" + std::to_string(mount.fUntilNth));
    gRuns.push_back(run);
}
// A run that finishes every mount.
void finishAll(Params& params)
{
    record(params);
    for (Params::Mount& mount : params.fMounts)
        mount.fMountNth = mount.fUntilNth;
}
// A run that finishes the first and the last unfinished mounts, and goes on two pages later.
void finishFirstAndLast(Params& params)
{
    record(params);
    auto unfinished = [](const Params::Mount& mount) { return mount.fMountNth < mount.fUntilNth; };
    auto first = std::find_if(params.fMounts.begin(), params.fMounts.end(), unfinished);
    auto last = std::find_if(params.fMounts.rbegin(), params.fMounts.rend(), unfinished);
    if (last != params.fMounts.rend())
        last->fMountNth = last->fUntilNth;
    if (first != params.fMounts.end())
        first->fMountNth = first->fUntilNth;
    params.fFirstPage += 2;
}
// A run that places nothing.
void standStill(Params& params)
{
    record(params);
}

const std::vector<std::string> kSectionTree = {"ASEC:-1/1", "ASEC-A:-1/1", "ASEC-A1:-1/1", "ASEC-B:-1/1",
                                               "ASEC-B1:-1/1"};

class AutoPlaceBelow : public facadetest::DocCmdTest {
protected:
    void SetUp() override
    {
        DocCmdTest::SetUp();
        gRuns.clear();
        fBefore = installAutopageRun(finishAll);
    }
    void TearDown() override
    {
        installAutopageRun(fBefore);
        DocCmdTest::TearDown();
    }
    static goxVersionDetail version(const std::wstring& id) { return goxVersionInterface::it()->getVersionDetail(id); }
    static void below(const std::wstring& id, const std::wstring& type, const std::wstring& versionID = L"V-100")
    {
        IinKOVALogicCmd* commands = IinKOVALogicCmd::query();
        ASSERT_NE(commands, nullptr);
        commands->autoPlaceBelow(goxKOVAObjectRef(id, type), version(versionID));
    }
    // Requests for the object that the server received in that workspace.
    size_t requestsIn(const std::string& object, const std::string& workspace) const
    {
        size_t count = 0;
        for (const std::string& request : server->requests())
            count += request.find(">" + object + "<") != std::string::npos &&
                     request.find(">" + workspace + "<") != std::string::npos;
        return count;
    }

private:
    AutopageRun fBefore = nullptr;
};

// A section gives one mount per section of its tree, section first, subsections in server order
// and depth first; the facade starts on page 1 under the wait cursor. Finished mounts leave from
// the front, and the next run starts where the last one ended.
TEST_F(AutoPlaceBelow, ASectionIsMountedWithItsSubsectionsInPreOrder)
{
    startAndLogin();
    const uint64_t cursors = host::Session::current().waitCursorAcquisitions();
    below(L"ASEC", L"PublicationSection");
    EXPECT_EQ(host::Session::current().waitCursorAcquisitions(), cursors + 1);
    ASSERT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(gRuns[0].version, L"V-100");
    EXPECT_EQ(gRuns[0].firstPage, 1);
    EXPECT_EQ(gRuns[0].mounts, kSectionTree);

    // Finished mounts behind an unfinished one stay until they reach the front.
    gRuns.clear();
    installAutopageRun(finishFirstAndLast);
    below(L"ASEC", L"PublicationSection");
    ASSERT_EQ(gRuns.size(), 3u);
    EXPECT_EQ(gRuns[1].mounts, (std::vector<std::string>{"ASEC-A:-1/1", "ASEC-A1:-1/1", "ASEC-B:-1/1", "ASEC-B1:1/1"}));
    EXPECT_EQ(gRuns[2].mounts, (std::vector<std::string>{"ASEC-A1:-1/1", "ASEC-B:1/1", "ASEC-B1:1/1"}));
    EXPECT_EQ(gRuns[2].firstPage, 5);
}

// A publication with the versions A (V-100) and B (V-500): one run per version with all its
// sections, each requested in that version's workspace. Without versions: one run per section,
// in the version given.
TEST_F(AutoPlaceBelow, APublicationRunsOncePerVersionOrPerSection)
{
    startAndLogin();
    below(L"PUB3", L"Publication");
    ASSERT_EQ(gRuns.size(), 2u);
    EXPECT_EQ(gRuns[0].version, L"V-100");
    EXPECT_EQ(gRuns[1].version, L"V-500");
    EXPECT_EQ(gRuns[0].mounts, kSectionTree);
    EXPECT_EQ(gRuns[1].mounts, kSectionTree);
    EXPECT_GT(requestsIn("ASEC-B1", "Main"), 0u);
    EXPECT_GT(requestsIn("ASEC-B1", "Autumn2026"), 0u);

    gRuns.clear();
    below(L"PUB4", L"Publication", L"V-200");
    ASSERT_EQ(gRuns.size(), 2u);
    EXPECT_EQ(gRuns[0].mounts, (std::vector<std::string>{"ASEC-A:-1/1", "ASEC-A1:-1/1"}));
    EXPECT_EQ(gRuns[1].mounts, (std::vector<std::string>{"ASEC-B:-1/1", "ASEC-B1:-1/1"}));
    EXPECT_EQ(gRuns[1].version, L"V-200");

    // Objects of other types start nothing; an object the server does not know is logged.
    gRuns.clear();
    kovatest::CachedLog log;
    below(L"V-100", L"Version");
    below(L"PA01", L"Product");
    EXPECT_TRUE(gRuns.empty());
    EXPECT_EQ(log.count("Get Object Children result"), 0u);
    below(L"NOSUCH", L"PublicationSection");
    EXPECT_TRUE(gRuns.empty());
    EXPECT_EQ(log.count("Get Object Children result"), 1u);
}

// Sections that list themselves, directly or through a subsection, end the walk: each section is
// mounted once, and each one met again is skipped with a warning naming it.
TEST_F(AutoPlaceBelow, SectionsThatListThemselvesAreMountedOnce)
{
    kovatest::DataSetCopy data;
    data.edit("objects.xml", "    <autoPageObject id=\"PA05\" type=\"Product\"/>\n",
              "    <autoPageObject id=\"PA05\" type=\"Product\"/>\n    <child id=\"ASEC\" type=\"PublicationSection\"/>\n");
    data.edit("objects.xml", "    <autoPageObject id=\"PA04\" type=\"Product\"/>\n",
              "    <autoPageObject id=\"PA04\" type=\"Product\"/>\n    <child id=\"ASEC-B1\" type=\"PublicationSection\"/>\n");
    startAndLogin(data.path());
    below(L"ASEC", L"PublicationSection");
    ASSERT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(gRuns[0].mounts, kSectionTree);
}

// A run that finishes every mount, and stops a walk that would not end after twenty runs.
void finishAllAtMostTwenty(Params& params)
{
    if (gRuns.size() >= 20)
        throw std::runtime_error("the walk does not end");
    finishAll(params);
}

// Publications that list themselves, directly or through another publication, end the walk:
// each is walked once, and each one met again is skipped with a warning naming it.
TEST_F(AutoPlaceBelow, PublicationsThatListThemselvesAreWalkedOnce)
{
    kovatest::DataSetCopy data;
    data.edit("objects.xml", "    <child id=\"ASEC-B\" type=\"PublicationSection\"/>\n  </object>\n",
              "    <child id=\"ASEC-B\" type=\"PublicationSection\"/>\n    <child id=\"PUB4\" type=\"Publication\"/>\n"
              "    <child id=\"PUB5\" type=\"Publication\"/>\n  </object>\n"
              "  <object id=\"PUB5\" type=\"Publication\" name=\"Outlet again\" userType=\"Publication\">\n"
              "    <child id=\"PUB4\" type=\"Publication\"/>\n  </object>\n");
    startAndLogin(data.path());
    installAutopageRun(finishAllAtMostTwenty);
    kovatest::CachedLog log;
    try {
        below(L"PUB4", L"Publication", L"V-200");
    } catch (const std::runtime_error& e) {
        ADD_FAILURE() << e.what();
    }
    ASSERT_EQ(gRuns.size(), 2u);
    EXPECT_EQ(gRuns[0].mounts, (std::vector<std::string>{"ASEC-A:-1/1", "ASEC-A1:-1/1"}));
    EXPECT_EQ(gRuns[1].mounts, (std::vector<std::string>{"ASEC-B:-1/1", "ASEC-B1:-1/1"}));
    EXPECT_GE(log.count("publication PUB4 is met again"), 1u);
}

// A version whose lookup failed gets no run, only an error line; a version the server does not
// know (an empty detail) still runs.
TEST_F(AutoPlaceBelow, AVersionThatCannotBeLookedUpIsNotPaginated)
{
    kovatest::DataSetCopy data;
    data.edit("versions.xml", "<version id=\"V-500\"", "<version id=\"V-500\" status=\"Server busy\"");
    startAndLogin(data.path());
    kovatest::CachedLog log;
    below(L"PUB3", L"Publication");
    ASSERT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(gRuns[0].version, L"V-100");
    EXPECT_EQ(log.count("the version V-500 could not be looked up"), 1u);

    kovatest::DataSetCopy unknown;
    unknown.edit("versions.xml", "<version id=\"V-500\"", "<version id=\"V-501\"");
    server.reset();
    startAndLogin(unknown.path());
    gRuns.clear();
    below(L"PUB3", L"Publication");
    ASSERT_EQ(gRuns.size(), 2u);
    EXPECT_EQ(gRuns[1].version, L"");
}

// A run that does not move the first mount on ends the pagination with a line naming the
// section: so does the engine when the version's publication has no template to open.
TEST_F(AutoPlaceBelow, ARunThatDoesNotMoveOnEndsThePagination)
{
    startAndLogin();
    installAutopageRun(standStill);
    kovatest::CachedLog log;
    below(L"ASEC-B", L"PublicationSection");
    EXPECT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(log.count("the run did not advance section ASEC-B"), 1u);

    installAutopageRun(nullptr);
    const size_t documents = host::Session::current().documents().size();
    below(L"ASEC-B1", L"PublicationSection", L"V-300");
    EXPECT_EQ(log.count("the run did not advance section ASEC-B1"), 1u);
    EXPECT_EQ(host::Session::current().documents().size(), documents);
}

}  // namespace inKOVAAutoPlaceBelowTest
