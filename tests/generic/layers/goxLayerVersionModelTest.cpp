// The layer version model: the update mark of a row after each kind of change, indexes past the
// rows, and the fill from a document through a fake of the four document operations.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "goxLayerVersionInit.h"
#include "goxLayerVersionModel.h"

namespace goxLayerVersionModelTest {

namespace {

goxObjectDetail detail(const std::wstring& id, const std::wstring& type, const std::wstring& name)
{
    goxObjectDetail d;
    d.object = goxKOVAObjectRef(id, type);
    d.name = name;
    return d;
}
// The name is derived from the id, so version(L"V1") is called "Version V1"; the tests below
// compare such names with getVersionList and getUsedVersionName.
goxObjectDetail version(const std::wstring& id) { return detail(id, L"Version", L"Version " + id); }

// The document side: a layer map, layers that may be changed, a path per version under its
// publication, and version details; path questions are counted.
class FakeInit : public goxLayerVersionInit {
public:
    // Only the key counts: a layer with an entry in locked is refused whatever its bool says, and
    // a layer without one may be changed.
    bool canUpdateLayer(const std::wstring& layerName) override { return !locked.count(layerName); }
    goxLayerMap getLayerMap() override { return layers; }
    std::vector<std::vector<goxObjectDetail>> getPathsToPubObject(const goxContextID&,
                                                                  const goxKOVAObjectRef& object) override
    {
        ++pathQuestions[object.getObjectID()];
        const auto found = publications.find(object.getObjectID());
        if (found == publications.end())
            return {};
        return {{detail(L"ROOT", L"Classification", L"Root"), found->second, version(object.getObjectID())}};
    }
    goxVersionDetail getVersionDetail(const std::wstring& versionID) override
    {
        // The local variable hides the helper function detail() inside this method. An empty or
        // unknown id returns it as constructed, with no context and no workspace.
        goxVersionDetail detail;
        if (versionID.empty() || unknown.count(versionID))
            return detail;
        detail.versionID = versionID;
        // Every known version gets context 1 and workspace Main, so a layer mounted with workspace
        // "Autumn" differs from its version and one mounted with the default does not.
        detail.contextID = goxContextID(L"1");
        detail.workspaceID = goxWorkspaceID(L"Main");
        return detail;
    }
    void mount(const std::wstring& layer, const std::wstring& versionID, const std::wstring& workspace = L"Main")
    {
        layers[layer].versionObjectID = versionID;
        layers[layer].contextID = goxContextID(L"1");
        layers[layer].workspaceID = goxWorkspaceID(workspace);
    }

    goxLayerMap layers;
    std::map<std::wstring, bool> locked;
    std::map<std::wstring, goxObjectDetail> publications;
    std::map<std::wstring, bool> unknown;
    std::map<std::wstring, int> pathQuestions;
};

class LayerVersionModel : public ::testing::Test {
protected:
    // it() hands out one shared model, so it is emptied before and after each test; otherwise the
    // rows and the override of one test would show up in the next.
    void SetUp() override { model.clear(); }
    void TearDown() override { model.clear(); }

    // One unlocked row using and applying V1 in context 1, workspace Main, as the server says.
    unsigned long matchingRow()
    {
        const unsigned long row = model.addRow();
        // New rows start locked, and a recompute does not mark a locked row; without this call the
        // cases that expect a mark from a difference would fail.
        model.setCanUpdateLayer(row, true);
        model.setUsedVersion(row, version(L"V1"));
        model.setAppliedVersion(row, version(L"V1"));
        model.setUsedContextID(row, goxContextID(L"1"));
        model.setVersionContextID(row, goxContextID(L"1"));
        model.setUsedWorkspaceID(row, goxWorkspaceID(L"Main"));
        model.setVersionWorkspaceID(row, goxWorkspaceID(L"Main"));
        return row;
    }

    goxLayerVersionModel& model = goxLayerVersionModel::it();
};

TEST_F(LayerVersionModel, RowsAreMarkedForUpdateByTheChangesThatRecompute)
{
    struct Case {
        const char* name;
        std::function<void(goxLayerVersionModel&, unsigned long)> change;
        bool marked;
    };
    const std::vector<Case> cases = {
        {"nothing differs", [](goxLayerVersionModel&, unsigned long) {}, false},
        {"other applied version", [](auto& m, auto r) { m.setAppliedVersion(r, version(L"V2")); }, true},
        {"applied version set back",
         [](auto& m, auto r) {
             // V2 marks the row and V1 takes the mark away again: it is worked out anew from the
             // present values, not kept once set.
             m.setAppliedVersion(r, version(L"V2"));
             m.setAppliedVersion(r, version(L"V1"));
         },
         false},
        {"applied back, context differs",
         [](auto& m, auto r) {
             // The version ids match after the second call, but version context 2 against used
             // context 1 still counts as a difference.
             m.setVersionContextID(r, goxContextID(L"2"));
             m.setAppliedVersion(r, version(L"V1"));
         },
         true},
        {"version workspace differs", [](auto& m, auto r) { m.setVersionWorkspaceID(r, goxWorkspaceID(L"W2")); },
         true},
        {"locked", [](auto& m, auto r) {
             m.setAppliedVersion(r, version(L"V2"));
             m.setCanUpdateLayer(r, false);
         },
         false},
        {"applied version empty", [](auto& m, auto r) { m.setAppliedVersion(r, goxObjectDetail()); }, false},
        {"ticked by hand", [](auto& m, auto r) { m.setUpdateSetting(r, true); }, true},
        {"hand tick replaced by a recompute",
         [](auto& m, auto r) {
             // The context set next is the one the row already has. The setter recomputes all the
             // same, finds no difference and overwrites the tick.
             m.setUpdateSetting(r, true);
             m.setUsedContextID(r, goxContextID(L"1"));
         },
         false},
        {"override workspace alone recomputes nothing",
         [](auto& m, auto r) {
             // W2 against the used Main marks the row. The override workspace would match, but
             // setting it alone leaves the mark from W2 in place.
             m.setVersionWorkspaceID(r, goxWorkspaceID(L"W2"));
             m.setOverrideWorkspaceID(goxWorkspaceID(L"Main"));
         },
         true},
        {"override on with the used workspace clears the mark",
         [](auto& m, auto r) {
             // Starts like the case before; switching the override on makes Main the applied
             // workspace in place of W2, equal to the used one, and recomputes the row.
             m.setVersionWorkspaceID(r, goxWorkspaceID(L"W2"));
             m.setOverrideWorkspaceID(goxWorkspaceID(L"Main"));
             m.setVersionWorkspaceOverrideState(true);
         },
         false},
        {"override on with another workspace marks",
         [](auto& m, auto) {
             // Nothing on the row itself is set: the override reaches it through the state of the
             // whole model, and W3 against the used Main marks it.
             m.setOverrideWorkspaceID(goxWorkspaceID(L"W3"));
             m.setVersionWorkspaceOverrideState(true);
         },
         true},
    };
    for (const Case& c : cases) {
        // clear() also drops the override that the last cases switch on; without it a case would
        // inherit the one before.
        model.clear();
        const unsigned long row = matchingRow();
        c.change(model, row);
        EXPECT_EQ(model.getUpdateSetting(row), c.marked) << c.name;
    }

    // The override decides the applied workspace while it is on.
    model.clear();
    const unsigned long row = matchingRow();
    model.setOverrideWorkspaceID(goxWorkspaceID(L"W3"));
    EXPECT_EQ(model.getAppliedWorkspaceID(row).getID(), L"Main");
    model.setVersionWorkspaceOverrideState(true);
    EXPECT_EQ(model.getAppliedWorkspaceID(row).getID(), L"W3");
    model.clear();
    EXPECT_FALSE(model.isVersionWorkspaceOverridden());
    EXPECT_TRUE(model.getOverrideWorkspaceID().empty());
}

TEST_F(LayerVersionModel, NewRowsAreLockedAndIndexesPastTheRowsChangeNothing)
{
    EXPECT_TRUE(model.getVersionList().empty());
    EXPECT_EQ(model.addRow(), 0u);
    EXPECT_EQ(model.addRow(), 1u);
    EXPECT_TRUE(model.isLayerLocked(0));
    EXPECT_FALSE(model.canUpdateLayer(0));
    // The used version of this row is still empty, so V1 differs from it, yet the lock keeps the
    // mark off.
    model.setAppliedVersion(0, version(L"V1"));
    EXPECT_FALSE(model.getUpdateSetting(0));
    // Unlocking recomputes without the version being set again, so the difference from above turns
    // into a mark now.
    model.setCanUpdateLayer(0, true);
    EXPECT_TRUE(model.canUpdateLayer(0));
    EXPECT_TRUE(model.getUpdateSetting(0));

    EXPECT_FALSE(model.isValid(2));
    // Index 2 is the first past the two rows. Setters add no row there, and getters answer as for
    // an empty, locked and unmarked one.
    model.setLayerName(2, L"Ghost");
    model.setCanUpdateLayer(2, true);
    model.setAppliedVersion(2, version(L"V9"));
    EXPECT_EQ(model.size(), 2u);
    EXPECT_TRUE(model.getLayerName(2).empty());
    EXPECT_TRUE(model.isLayerLocked(2));
    EXPECT_TRUE(model.getAppliedVersionID(2).empty());
    EXPECT_FALSE(model.getUpdateSetting(2));
    EXPECT_FALSE(model.canUpdateLayer(99));

    model.setVersionList({version(L"V1"), version(L"V2")});
    EXPECT_EQ(model.getVersionList(), (std::vector<std::wstring>{L"Version V1", L"Version V2"}));
}

TEST_F(LayerVersionModel, InitModelFillsRowsInLayerOrderAndAsksEachVersionsPathOnce)
{
    struct Case {
        const char* name;
        std::function<void(FakeInit&)> setUp;
        std::vector<std::wstring> layers;
        std::wstring publication;
    };
    const goxObjectDetail pub1 = detail(L"PUB1", L"Publication", L"Catalogue");
    const goxObjectDetail pub2 = detail(L"PUB2", L"Publication", L"Draft");
    const std::vector<Case> cases = {
        {"no mounted layers", [](FakeInit&) {}, {}, L""},
        {"two layers, one version",
         [&](FakeInit& f) {
             // B is mounted before A while the expected rows are A, B: the order follows the layer
             // name, not the mounting.
             f.publications[L"V1"] = pub1;
             f.mount(L"B", L"V1");
             f.mount(L"A", L"V1");
         },
         {L"A", L"B"}, L"Catalogue"},
        {"versions of two publications",
         [&](FakeInit& f) {
             f.publications[L"V1"] = pub1;
             f.publications[L"V2"] = pub2;
             f.mount(L"A", L"V1");
             f.mount(L"B", L"V2");
         },
         {L"A", L"B"}, L""},
        {"a version without a path",
         [&](FakeInit& f) {
             f.publications[L"V1"] = pub1;
             f.mount(L"A", L"V1");
             // V7 has no entry in publications, so its path list is empty. It is passed over when
             // the publication is decided, and V1 alone gives Catalogue.
             f.mount(L"B", L"V7");
         },
         {L"A", L"B"}, L"Catalogue"},
    };
    for (const Case& c : cases) {
        // A new fake per case starts the path counts at zero. The model is not cleared here, so
        // initModel itself has to replace the rows left by the previous case.
        FakeInit init;
        c.setUp(init);
        model.setOverrideWorkspaceID(goxWorkspaceID(L"stale"));
        const goxObjectDetail found = init.initModel();
        EXPECT_EQ(found.name, c.publication) << c.name;
        EXPECT_EQ(model.getUsedPublicationName(), c.publication) << c.name;
        EXPECT_EQ(model.getAppliedPublicationName(), c.publication) << c.name;
        EXPECT_TRUE(model.getOverrideWorkspaceID().empty()) << c.name;
        ASSERT_EQ(model.size(), c.layers.size()) << c.name;
        for (unsigned long row = 0; row < model.size(); ++row) {
            EXPECT_EQ(model.getLayerName(row), c.layers[row]) << c.name;
            EXPECT_EQ(model.getUsedVersionID(row), model.getAppliedVersionID(row)) << c.name;
            EXPECT_FALSE(model.getUpdateSetting(row)) << c.name;
        }
        // Only versions that were asked about have an entry; where two layers use V1, the second
        // has to reuse the answer given for the first.
        for (const auto& [versionID, asked] : init.pathQuestions)
            EXPECT_EQ(asked, 1) << c.name << " asked the path more than once";
    }

    // Unknown versions give empty version context and workspace; a locked layer stays locked;
    // a workspace other than the version's marks an unlocked row.
    FakeInit init;
    init.publications[L"V1"] = pub1;
    init.publications[L"V9"] = pub1;
    init.unknown[L"V9"] = true;
    init.locked[L"Locked"] = true;
    // The names sort as Locked, Moved, Unknown, which gives rows 0, 1 and 2. The first two share
    // version and workspace, so their different marks below come from the lock.
    init.mount(L"Locked", L"V1", L"Autumn");
    init.mount(L"Moved", L"V1", L"Autumn");
    init.mount(L"Unknown", L"V9");
    init.layers[L"Moved"].contextOverride = true;
    init.initModel();
    ASSERT_EQ(model.size(), 3u);
    EXPECT_TRUE(model.isLayerLocked(0));
    EXPECT_FALSE(model.getUpdateSetting(0));
    EXPECT_TRUE(model.getUpdateSetting(1));
    EXPECT_TRUE(model.getHasContextOverride(1));
    EXPECT_EQ(model.getUsedVersionName(1), L"Version V1");
    EXPECT_TRUE(model.getVersionContextID(2).empty());
    EXPECT_TRUE(model.getAppliedWorkspaceID(2).empty());
    EXPECT_EQ(model.getUsedVersionID(2), L"V9");
    EXPECT_TRUE(model.getUpdateSetting(2));  // its frames' context and workspace are set
}

}  // namespace

}  // namespace goxLayerVersionModelTest
