// The variant tick tree: how a plan's variants are arranged, which nodes each chooser lets the
// user tick and shows ticked, how ticks travel up and clearings down, the order of the chosen
// variants, the display strings with the server's context names, and paths past the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxKOVAObjectRef.h"
#include "goxUIDBFacade.h"
#include "goxVariantHierarchyModel.h"
#include "support/CachedLog.h"

namespace goxVariantHierarchyModelTest {

namespace {

using Model = goxVariantHierarchyModel;

goxPagePlan::Variant variant(const std::wstring& id, const std::wstring& name, const std::wstring& context,
                             bool isDefault)
{
    goxPagePlan::Variant v;
    v.versionObjectID = id;
    v.name = name;
    v.context = goxContextID(context);
    v.isDefault = isDefault;
    return v;
}

// PP1's default variant "Standard" (V-100, context 1) with a sibling default of context 2 and
// non-default variants of both contexts and of a context without a default.
const goxPagePlan::Variant kA = variant(L"V-100", L"Standard", L"1", true);
const goxPagePlan::Variant kN = variant(L"V-110", L"Net", L"1", false);
const goxPagePlan::Variant kB = variant(L"V-200", L"German", L"2", true);
const goxPagePlan::Variant kM = variant(L"V-210", L"Trade", L"2", false);
const goxPagePlan::Variant kD = variant(L"V-300", L"Orphan", L"3", false);

// The node at a path (a braced path would also read as a version ID).
Model::goxVariantNodeElement& at(const goxIntPath& path)
{
    return Model::getNodeItem(path);
}

std::vector<std::wstring> names(const std::vector<goxPagePlan::Variant>& variants)
{
    std::vector<std::wstring> out;
    for (const goxPagePlan::Variant& v : variants)
        out.push_back(v.name);
    return out;
}

// The tree A[N], B[M]; with a to-mount list of B and N, A and M count as mounted.
void buildTree(Model::Mode mode, bool withToMountList)
{
    Model::setOptions(withToMountList, mode);
    const std::vector<goxPagePlan::Variant> toMount{kB, kN};
    Model::setVariantData({kA, kN, kB, kM, kD}, withToMountList ? &toMount : nullptr);
}

TEST(VariantHierarchyModel, DefaultsFormTheTopLevelAndOthersGoUnderTheFirstDefaultOfTheirContext)
{
    const goxPagePlan::Variant a2 = variant(L"V-101", L"Standard 2", L"1", true);
    Model::setVariantData({kA, kB, kN, kD, a2, kM}, nullptr);
    ASSERT_EQ(Model::getNumChildren({}), 3u);
    EXPECT_EQ(at({0}).fVariant, kA);
    EXPECT_EQ(at({1}).fVariant, kB);
    EXPECT_EQ(at({2}).fVariant, a2);
    EXPECT_EQ(Model::getNumChildren({0}), 1u);
    EXPECT_EQ(at({0, 0}).fVariant, kN);
    EXPECT_EQ(at({1, 0}).fVariant, kM) << "a later default still collects its context's variants";
    EXPECT_EQ(Model::getNumChildren({2}), 0u) << "the second default of a context gets none";
    EXPECT_EQ(Model::getNodeItem(L"V-210"), &at({1, 0}));
    EXPECT_EQ(Model::getNodeItem(L"V-300"), nullptr) << "a variant without a default of its context is left out";
    EXPECT_EQ(findMatchingVariantVersion({1}, L"V-110"), nullptr);
    EXPECT_FALSE(at({0, 0}).fMounted) << "no to-mount list: nothing counts as mounted";

    // A node is a value: a copy keeps its subtree when the tree is rebuilt.
    const Model::goxVariantNodeElement copy = at({0});
    Model::setVariantData({}, nullptr);
    EXPECT_EQ(copy.getNumChildren(), 1u);
    EXPECT_EQ(Model::getNumChildren({}), 0u);
}

TEST(VariantHierarchyModel, MountedMeansAbsentFromTheToMountListComparingEveryField)
{
    goxPagePlan::Variant otherInfo = kA;
    otherInfo.info = L"changed";
    const std::vector<goxPagePlan::Variant> toMount{otherInfo, kB};
    Model::setVariantData({kA, kB}, &toMount);
    EXPECT_TRUE(at({0}).fMounted) << "a to-mount entry differing in its info is another variant";
    EXPECT_FALSE(at({1}).fMounted);
    const std::vector<goxPagePlan::Variant> none;
    Model::setVariantData({kA, kB}, &none);
    EXPECT_TRUE(at({0}).fMounted && at({1}).fMounted);
}

// For every mode, the four nodes A (depth 1, mounted), B (depth 1, not), M (depth 2, mounted),
// N (depth 2, not): selectable, state unticked and state ticked, one character per node. The
// source of modes 2 and 5 is a default variant outside the tree.
struct ModeCase {
    int mode;
    const char* selectable;
    const char* stateUnticked;
    const char* stateTicked;
};

TEST(VariantHierarchyModel, SelectableAndShownStateFollowTheModeTables)
{
    const ModeCase cases[] = {
        {0, "0101", "1010", "1111"}, {1, "0010", "0000", "1010"}, {2, "1100", "0000", "1010"},
        {3, "0011", "0000", "1111"}, {4, "1010", "0000", "1111"}, {5, "1100", "0000", "1111"},
        {6, "0000", "0000", "0000"},
    };
    const goxIntPath paths[] = {{0}, {1}, {1, 0}, {0, 0}};  // A, B, M, N
    Model::setSelectedSourceVariant(variant(L"V-900", L"Elsewhere", L"9", true));
    for (const ModeCase& c : cases) {
        for (bool ticked : {false, true}) {
            buildTree(static_cast<Model::Mode>(c.mode), true);
            for (const goxIntPath& path : paths)
                Model::getNodeItem(path).fSelected = ticked;
            std::string selectable, state;
            for (const goxIntPath& path : paths) {
                selectable += Model::isPathSelectable(path) ? '1' : '0';
                state += static_cast<char>('0' + Model::getSelectionState(path));
            }
            EXPECT_EQ(selectable, c.selectable) << "mode " << c.mode;
            EXPECT_EQ(state, ticked ? c.stateTicked : c.stateUnticked) << "mode " << c.mode << " ticked " << ticked;
        }
    }
}

TEST(VariantHierarchyModel, WithoutAToMountListEveryNodeIsTickableToMountAndNoneToRemoveOrChoose)
{
    for (int mode : {0, 1, 4}) {
        buildTree(static_cast<Model::Mode>(mode), false);
        for (const goxIntPath& path : {goxIntPath{0}, goxIntPath{0, 0}, goxIntPath{1}, goxIntPath{1, 0}})
            EXPECT_EQ(Model::isPathSelectable(path), mode == 0) << "mode " << mode;
    }
}

TEST(VariantHierarchyModel, SiblingModesOfferTheOtherVariantsOfTheSourcesKind)
{
    for (Model::Mode mode : {Model::kRemoveCommonSiblingVariantContent, Model::kCopySiblingVariantContent}) {
        buildTree(mode, true);
        Model::setSelectedSourceVariant(kA);
        EXPECT_TRUE(Model::getSelectedSourceVariant() == kA);
        EXPECT_FALSE(Model::isPathSelectable({0})) << "the source itself";
        EXPECT_TRUE(Model::isPathSelectable({1}));
        EXPECT_FALSE(Model::isPathSelectable({0, 0}));
        Model::setSelectedSourceVariant(kN);
        EXPECT_FALSE(Model::isPathSelectable({0, 0})) << "the source itself";
        EXPECT_TRUE(Model::isPathSelectable({1, 0}));
        EXPECT_FALSE(Model::isPathSelectable({1}));
    }
}

TEST(VariantHierarchyModel, ATickTicksUnmountedAncestorsAndAClearingClearsTheChildren)
{
    buildTree(Model::kMountVariants, false);
    Model::selectPath({1, 0}, true);
    Model::selectPath({0, 0}, true);
    EXPECT_EQ(names(Model::getSelectedVariants()), (std::vector<std::wstring>{L"Standard", L"Net", L"German", L"Trade"}))
        << "pre-order, top level in plan order";
    Model::selectPath({0, 0}, false);
    EXPECT_EQ(Model::getSelectionState({0}), 1) << "clearing a child leaves its parent";
    Model::selectPath({1}, false);
    EXPECT_EQ(names(Model::getSelectedVariants()), std::vector<std::wstring>{L"Standard"});

    // A mounted default stays unticked inside (it shows ticked) when a child is ticked.
    buildTree(Model::kMountVariants, true);
    EXPECT_TRUE(Model::getSelectedVariants().empty()) << "mounted variants show ticked but are not chosen";
    Model::selectPath({0, 0}, true);
    EXPECT_FALSE(at({0}).fSelected);
    EXPECT_EQ(Model::getSelectionState({0}), 1);
    EXPECT_EQ(names(Model::getSelectedVariants()), std::vector<std::wstring>{L"Net"});

    // Mode 5 sets the node alone.
    buildTree(Model::kCopySiblingVariantContent, true);
    Model::selectPath({0, 0}, true);
    Model::selectPath({1, 0}, true);
    Model::selectPath({1}, true);
    Model::selectPath({1}, false);
    EXPECT_EQ(names(Model::getSelectedVariants()), (std::vector<std::wstring>{L"Net", L"Trade"}));

    Model::clearSelectedVariants();
    EXPECT_TRUE(Model::getSelectedVariants().empty());
    EXPECT_EQ(Model::getNumChildren({}), 0u);
}

// The removal choosers hand back exactly what they show ticked: ticking the mounted Trade does
// not choose its unmounted default German, which they show unticked and locked.
TEST(VariantHierarchyModel, TheRemovalChoosersCarryNoTickUpwards)
{
    for (Model::Mode mode : {Model::kRemoveCopiedVariantContent, Model::kRemoveCommonSiblingVariantContent}) {
        Model::setSelectedSourceVariant(kN);
        buildTree(mode, true);
        ASSERT_TRUE(Model::isPathSelectable({1, 0})) << mode;
        Model::selectPath({1, 0}, true);
        EXPECT_EQ(Model::getSelectionState({1}), 0) << mode;
        EXPECT_FALSE(Model::isPathSelectable({1})) << mode;
        EXPECT_EQ(names(Model::getSelectedVariants()), std::vector<std::wstring>{L"Trade"}) << mode;
    }
    Model::setSelectedSourceVariant(goxPagePlan::Variant());
}

TEST(VariantHierarchyModel, PathsPastTheEndAssertAndAnswerASharedEmptyNode)
{
    buildTree(Model::kMountVariants, false);
    kovatest::CachedLog log;
    Model::goxVariantNodeElement& missing = at({0}).getNthChild(1);
    EXPECT_EQ(log.count("pChildNum 1 >= fChildren.size() 1"), 1u);
    EXPECT_TRUE(missing.fVariant.name.empty());
    missing.fChildren.emplace_back(kA, false);
    missing.fSelected = true;

    EXPECT_EQ(Model::getNumChildren({7}), 0u) << "what a caller wrote into the empty node is gone";
    EXPECT_EQ(log.count("pChildNum 7 >= fChildren.size() 2"), 1u);
    EXPECT_FALSE(at({0, 0, 0}).fSelected);
    EXPECT_EQ(log.count("pChildNum 0 >= fChildren.size() 0"), 1u);
    Model::selectPath({-1}, true);
    EXPECT_TRUE(Model::getSelectedVariants().empty());
    EXPECT_EQ(findMatchingVariantVersion({5}, L"V-100"), nullptr);
}

// PP1's own variants, as the server sends them, with the server's context names.
class VariantHierarchyOnServer : public kovatest::UIServerFixture {};

TEST_F(VariantHierarchyOnServer, PP1sVariantsAndTheDisplayStrings)
{
    const goxObjectDetail page = goxUIDBFacade::it()->getObjectDetail(
        goxUIDBFacade::it()->createObjectDetailRequest(goxKOVAObjectRef::Factory::createPlannedPageObjectRef(L"PP1")));
    const std::vector<goxPagePlan::Variant>& variants = page.pagePlan.variants;
    ASSERT_EQ(names(variants), (std::vector<std::wstring>{L"Standard", L"German"}));
    Model::setVariantData(variants, nullptr);
    ASSERT_EQ(Model::getNumChildren({}), 1u) << "German's context has no default variant";
    EXPECT_EQ(at({0}).getDisplayString(), L"Standard (Default - English)");

    struct Case {
        goxPagePlan::Variant variant;
        const wchar_t* text;
    };
    const Case cases[] = {
        {variant(L"V-1", L"Spring", L"1", true), L"Spring (Default - English)"},
        {variant(L"V-1", L"Spring", L"", true), L"Spring (Default)"},
        {variant(L"V-1", L"Autumn", L"2", false), L"Autumn (Deutsch)"},
        {variant(L"V-1", L"Autumn", L"", false), L"Autumn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Model::goxVariantNodeElement(c.variant, false).getDisplayString(), c.text);
}

}  // namespace

}  // namespace goxVariantHierarchyModelTest
