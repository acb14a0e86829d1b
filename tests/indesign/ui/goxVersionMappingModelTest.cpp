// The version mapping over the sample server: the names of both sets fetched in one request, a
// version the server does not answer for listed by its ID, the one-to-one case mapped and
// applied at once, completeness, and two targets of one name told apart by their position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxVersionMappingModel.h"

namespace goxVersionMappingModelTest {

namespace {

using Model = goxVersionMappingModel;

class VersionMapping : public kovatest::UIServerFixture {
protected:
    // The object-detail requests the server has seen so far.
    int listRequests() const { return server->count("op getObjectList"); }
};

// The first set passed to setVersions gives the rows, one for each source version, and the second
// gives the targets a row may point to.
TEST_F(VersionMapping, NamesComeInOneRequestAndAnUnknownVersionKeepsItsID)
{
    // Only the difference from this count matters, so requests made earlier in the fixture's life
    // do not disturb the check.
    const int before = listRequests();
    Model::setVersions({L"V-100", L"V-999"}, {L"V-200", L"V-300"});
    EXPECT_EQ(listRequests() - before, 1);
    EXPECT_EQ(Model::getVersionName(L"V-100"), L"Spring catalogue 2026 English");
    EXPECT_EQ(Model::getVersionName(L"V-300"), L"Catalogue draft");
    EXPECT_EQ(Model::getVersionName(L"V-999"), L"V-999");
    EXPECT_EQ(host::Session::current().alerts().size(), 1u) << "the failed reply is reported";
    EXPECT_EQ(Model::getVersionName(L"V-555"), L"") << "an ID never loaded has an empty name";
    EXPECT_EQ(Model::getToVersions(), (std::set<std::wstring>{L"V-200", L"V-300"}));

    ASSERT_EQ(Model::size(), 2u);
    EXPECT_EQ(Model::getNthMapping(0)->first, L"V-100");
    EXPECT_EQ(Model::getNthMapping(1)->second, L"") << "rows start unmapped";
    EXPECT_TRUE(Model::getNthMapping(2) == Model::end());
    EXPECT_FALSE(Model::applyMappings());
    EXPECT_FALSE(Model::allVersionsMapped());

    // Both rows now point to V-300. Every row is filled, yet the mapping is incomplete, because
    // completeness also asks for a different target in each row.
    Model::mapVersion(0, L"Catalogue draft");
    Model::mapVersion(1, L"Catalogue draft");
    EXPECT_FALSE(Model::allVersionsMapped()) << "one target for two rows";
    Model::mapVersion(1, L"No such name");
    EXPECT_EQ(Model::getNthMapping(1)->second, L"V-300") << "an unknown name leaves the row";
    // This name belongs to V-200, so the rows end as V-300 and V-200, both filled and distinct.
    Model::mapVersion(1, L"Frühjahrskatalog 2026 Deutsch");
    EXPECT_TRUE(Model::allVersionsMapped());
}

TEST_F(VersionMapping, OneSourceAndOneTargetAreMappedAndAppliedAtOnce)
{
    // Set beforehand so that the false read after setVersions shows a reset and not merely the
    // default.
    Model::setApplyMappings(true);
    Model::setVersions({L"V-100"}, {L"V-200", L"V-300"});
    EXPECT_FALSE(Model::applyMappings()) << "a new mapping starts unapplied";
    EXPECT_FALSE(Model::allVersionsMapped());

    // One source and one target leave a single possible pair, so the row is filled and the apply
    // flag set without any call to mapVersion.
    Model::setVersions({L"V-100"}, {L"V-200"});
    EXPECT_EQ(Model::begin()->second, L"V-200");
    EXPECT_TRUE(Model::applyMappings());
    EXPECT_TRUE(Model::allVersionsMapped());

    const int before = listRequests();
    // With no rows the mapping counts as complete, but the apply flag stays off, unlike in the
    // one-to-one case above.
    Model::setVersions({}, {});
    EXPECT_EQ(listRequests(), before) << "nothing to name, nothing asked";
    EXPECT_EQ(Model::size(), 0u);
    EXPECT_TRUE(Model::allVersionsMapped());
    EXPECT_FALSE(Model::applyMappings());
    EXPECT_TRUE(Model::getNthMapping(0) == Model::end());
}

TEST_F(VersionMapping, TwoTargetsOfOneNameAreToldApartByPosition)
{
    // Two targets keep the automatic mapping out of play, so the row changes only through the
    // calls below.
    Model::setVersions({L"V-100"}, {L"V-300", L"V-310"});
    ASSERT_EQ(Model::getVersionName(L"V-310"), Model::getVersionName(L"V-300"));
    Model::mapVersion(0, L"Catalogue draft");
    EXPECT_EQ(Model::begin()->second, L"V-310") << "by name the last ID wins";

    // The arguments are the row and then the position in the ordered target set: 0 is V-300 and 1
    // is V-310.
    Model::mapVersionAtPosition(0, 0);
    EXPECT_EQ(Model::begin()->second, L"V-300") << "the first entry of the list is the first target";
    // Each call breaks one bound only: position 2 is past two targets for a valid row, and row 1
    // is past the single row for a valid position.
    Model::mapVersionAtPosition(0, 2);
    Model::mapVersionAtPosition(1, 1);
    EXPECT_EQ(Model::begin()->second, L"V-300") << "past the list or the rows nothing changes";
    EXPECT_EQ(Model::size(), 1u);
}

}  // namespace

}  // namespace goxVersionMappingModelTest
