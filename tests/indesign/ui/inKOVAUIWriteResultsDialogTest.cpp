// The write results dialog read as the user sees it (the tree's rows): six groups always, each
// with its count and its results' descriptions, for the latest write only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxDBUpdateModel.h"
#include "goxKOVAStringSupport.h"
#include "goxObjectListDBUpdateModel.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIMWRDialogController.h"
#include "inKOVAUIUtils.h"
#include "support/CachedLog.h"

namespace inKOVAUIWriteResultsDialogTest {

using Model = goxDBUpdateModel;
using Update = goxFrameUpdateData::UpdateData;
using Object = goxFrameUpdateData::ObjectData;

// Context and workspace are the same throughout, so two objects differ only in product ID and
// version. The version defaults to V-100; passing another makes the same product a placement from
// a different version.
Object object(const wchar_t* id, const wchar_t* version = L"V-100")
{
    return Object(goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(id, L"Product"), version);
}

// An update in which only the attribute and the placed value vary; the remaining arguments stay
// fixed for all the tests.
Update value(const wchar_t* attribute, const std::wstring& placed)
{
    return Update(goxAttribID(attribute, 0, goxTransformation::ID()), 0, 9, placed, L"", L"");
}

std::u16string u16(const std::wstring& text)
{
    return std::u16string(text.begin(), text.end());
}

// A row as "depth|text|expander".
std::string describe(const host::ui::TreeRow& row)
{
    // A row without text gives an empty part instead of failing. The characters are narrowed one
    // at a time, just as group() and result() do for the expected strings, so both sides of a
    // comparison are shortened in the same way.
    const std::u16string text = row.texts.empty() ? u"" : row.texts.front();
    return std::to_string(row.depth) + "|" + std::string(text.begin(), text.end()) + (row.expandable ? "|+" : "");
}

class WriteResultsDialog : public kovatest::UIServerFixture {
protected:
    void TearDown() override
    {
        // The updates are static state of the model, so an empty map is set to keep them from
        // reaching the next test.
        Model::setUpdateData({});
        UIServerFixture::TearDown();
    }
    static void write(const Model::UpdateDataMap& updates)
    {
        // The order matters: the updates are set, then all are selected, and then the write sends
        // the selection.
        Model::setUpdateData(updates);
        Model::selectAll();
        Model::writeUpdatesToDB(goxWorkspaceID(), false);
    }
    // Opens the dialog, opens every group and answers the rows shown.
    static std::vector<std::string> shownRows()
    {
        std::vector<std::string> rows;
        host::ui::UIDriver::current().when(kinKOVAWriteResultsDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
            auto* tree = user.widget(kinKOVAMWRTreeWidgetID)->query<host::ui::TreeViewMgr>();
            // Goes from the last group to the first. Opening a group pushes the rows below it
            // down, so in ascending order the index 1 would already mean a result of group 0
            // instead of the second group.
            for (int32_t group = 5; group >= 0; --group)
                tree->ExpandNode(tree->nodeAt(group));
            for (const host::ui::TreeRow& row : tree->rows())
                rows.push_back(describe(row));
            // Groups: the expander at the indent, the text after it; results: the text at the indent.
            for (int32_t i = 0; i < tree->rowCount() && i < 2; ++i) {
                host::ui::Widget* row = tree->rowAt(i);
                const double text = row->findWidget(kinKOVAMWRRowTextWidgetID)->query<host::ui::ControlView>()->GetFrame().left;
                const auto* expander = row->findWidget(host::ui::kTreeNodeExpanderWidgetID)->query<host::ui::ControlView>();
                // Adds the left edge of the text and, if the expander is visible, its left edge
                // after a slash. A group ends in "@24/10"; a result, which has no expander, ends
                // in "@20". Only the first two rows get this suffix.
                rows[i] += "@" + std::to_string(static_cast<int>(text)) +
                           (expander->IsVisible(false) ? "/" + std::to_string(static_cast<int>(expander->GetFrame().left)) : "");
            }
            // Closes the dialog, so that showDialog returns and the rows collected by reference
            // can be handed back.
            user.pressOK();
        });
        inKOVAUIUtils::showDialog(kinKOVAWriteResultsDialogRsrcID, true);
        return rows;
    }
    // Builds the expected row of a group from the same localised text the dialog uses. The "|+" is
    // there even for a count of 0, because an empty group keeps its expander.
    static std::string group(const char* key, int count)
    {
        const std::wstring text = goxKOVAStringSupport::getLocalisedString(key);
        return "0|" + std::string(text.begin(), text.end()) + " - " + std::to_string(count) + "|+";
    }
    static std::string result(int index)
    {
        // The index runs over the results of all kinds together. They are ordered by kind, so with
        // one result per kind, index 0 is the first group's result and index 5 the last group's.
        auto it = Model::getWriteResults().begin();
        std::advance(it, index);
        return "1|" + std::string(it->second.begin(), it->second.end());
    }
};

TEST_F(WriteResultsDialog, AWriteWithEveryKindShowsEachGroupWithItsResults)
{
    // P100's request fails as a whole; P101's attributes meet each of the server's answers, two of
    // them written under one description.
    Model::UpdateDataMap updates;
    goxFrameUpdateData& frameData = updates[goxPageItemIDData(host::UIDRef(nullptr, 11))];
    frameData.add(object(L"P100"), value(L"attr.weight", L"800 g"));
    frameData.add(object(L"P101"), value(L"attr.name", L"X101"));
    frameData.add(object(L"P101"), value(L"attr.stock", L"many"));
    frameData.add(object(L"P101"), value(L"attr.nope", L"x"));
    frameData.add(object(L"P101"), value(L"attr.material", std::wstring(41, L'm')));
    frameData.add(object(L"P101"), value(L"attr.ordernumber", L"X-1"));
    // Set before the write and limited to one use, so it strikes the first request, P100's, while
    // P101's still reaches the server and gets its own answers.
    ASSERT_TRUE(server->injectFault("write", "kind=fault&string=down&times=1"));
    write(updates);
    host::Session::current().clearAlerts();
    std::vector<int> kinds;
    for (const auto& [kind, text] : Model::getWriteResults())
        kinds.push_back(kind);
    // One result of each kind, in ascending order. Kind 99 sorts last and belongs to the sixth
    // group, so the kind's number is not the group's index.
    ASSERT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 99}));

    // Each group is followed by its single result, twelve rows in all. The first two show both
    // layouts, a group and a result.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{
                               group("0xa7b00kinKOVAUIMWRWriteOKKey", 1) + "@24/10", result(0) + "@20",
                               group("0xa7b00kinKOVAUIMWRValueErrorKey", 1), result(1),
                               group("0xa7b00kinKOVAUIMWRAttribErrorKey", 1), result(2),
                               group("0xa7b00kinKOVAUIMWRValidationErrorKey", 1), result(3),
                               group("0xa7b00kinKOVAUIMWRPermissionErrorKey", 1), result(4),
                               group("0xa7b00kinKOVAUIMWRSystemErrorKey", 1), result(5),
                           }));
}

TEST_F(WriteResultsDialog, EqualDescriptionsAreTwoRowsAndASecondOpeningShowsOnlyTheNewerWrite)
{
    // P100 placed from two versions: two requests, and two results whose descriptions do not
    // name the version.
    Model::UpdateDataMap updates;
    // The two placements share product, attribute and value and differ in frame and version, so
    // that only the version makes them separate requests.
    updates[goxPageItemIDData(host::UIDRef(nullptr, 11))].add(object(L"P100"), value(L"attr.nope", L"x"));
    updates[goxPageItemIDData(host::UIDRef(nullptr, 12))].add(object(L"P100", L"V-200"), value(L"attr.nope", L"x"));
    write(updates);
    host::Session::current().clearAlerts();
    const std::vector<std::string> first = shownRows();
    // Six groups and two results. The first two groups are empty, so the attribute group is row 2
    // and its results are rows 3 and 4.
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[0], group("0xa7b00kinKOVAUIMWRWriteOKKey", 0) + "@24/10");
    EXPECT_EQ(first[2], group("0xa7b00kinKOVAUIMWRAttribErrorKey", 2));
    EXPECT_EQ(first[3].substr(0, 2), "1|");
    // Equal texts must not be merged: the group's count of 2 and its rows have to agree.
    EXPECT_EQ(first[3], first[4]);

    // A write that sent nothing: six empty groups, none with a row below.
    write({});
    // With nothing below the first group, row 1 is now a group too, so both measured rows carry
    // the group layout "@24/10".
    EXPECT_EQ(shownRows(), (std::vector<std::string>{
                               group("0xa7b00kinKOVAUIMWRWriteOKKey", 0) + "@24/10", group("0xa7b00kinKOVAUIMWRValueErrorKey", 0) + "@24/10",
                               group("0xa7b00kinKOVAUIMWRAttribErrorKey", 0), group("0xa7b00kinKOVAUIMWRValidationErrorKey", 0),
                               group("0xa7b00kinKOVAUIMWRPermissionErrorKey", 0), group("0xa7b00kinKOVAUIMWRSystemErrorKey", 0),
                           }));
}

TEST_F(WriteResultsDialog, AForeignNodeLeavesItsRowEmpty)
{
    const kovatest::CachedLog log;
    inKOVAUIMWRTreeViewWidgetMgr mgr;
    // The node is a plain IntNodeID and not the dialog's own kind. The call has to refuse it
    // before touching the widget, which is null here.
    EXPECT_FALSE(mgr.ApplyNodeIDToWidget(host::ui::IntNodeID::Create(1), nullptr, 0));
    // The indent still needs a usable value for a foreign node, so it falls back to 10, the indent
    // at which a group's expander stands.
    EXPECT_EQ(mgr.GetIndentForNode(host::ui::IntNodeID::Create(1)), 10.0);
    // One entry from each of the two calls above.
    EXPECT_EQ(log.count("nodeID"), 2u);
    inKOVAUIMWRTreeViewHierarchyAdaptor adaptor;
    // The groups have the indexes 0 to 5, so 6 is the first past the end and -1 lies just before
    // the start. Both have to answer no children instead of reaching outside the groups.
    EXPECT_EQ(adaptor.getNumChildren(goxIntPath{6}), 0u);
    EXPECT_EQ(adaptor.getNumChildren(goxIntPath{-1}), 0u);
}

} // namespace inKOVAUIWriteResultsDialogTest
