// The save to server dialog over documents saved to disk, as a user meets it: the entries each
// data choice shows, the template size check, the plan states of the selected structure object
// (refetched only when the selection changes, a missing plan chosen under the selected object),
// and saves to the sample server made through the dialog and performGOXSave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "IinKOVALogicDocCmd.h"
#include "UIServerFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxSaveDocToDBWidgetSupport.h"
#include "goxTreeModel.h"
#include "goxUIDBInterface.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/FunctionCommand.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVASaveDocToDBWidgetSupport.h"
#include "inKOVAUICVDialogController.h"
#include "inKOVAUIITDialog.h"
#include "inKOVAUISaveDocToDBDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUISaveDocToDBDialogTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;
using Support = goxSaveDocToDBWidgetSupport;
using Choice = goxKOVADocDataHolder::DataChoice;

class SaveDialog : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        plugIns().startup();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        Support::resetSaveData();
    }
    void TearDown() override
    {
        Support::resetSaveData();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIServerFixture::TearDown();
    }
    // A new document whose one page is numbered as given, stored as saved under the parent with
    // the data level, on disk under the name and in a window.
    host::Database* document(const std::string& name, int32_t pageNumber, const goxKOVAObjectRef& parent, Choice level)
    {
        host::Session& session = host::Session::current();
        host::Database* db = session.newDocument();
        host::FunctionCommand renumber([&](host::Command&) {
            const auto* sections = db->query<host::SectionList>(db->GetRootUID());
            auto* section = sections ? db->modify<host::Section>(sections->GetNthSectionUID(0)) : nullptr;
            if (section)
                section->startNumber = pageNumber;
        });
        EXPECT_EQ(host::CmdUtils::ProcessCommand(&renumber), host::kSuccess);
        return stored(db, name, parent, level);
    }
    host::Database* stored(host::Database* db, const std::string& name, const goxKOVAObjectRef& parent, Choice level)
    {
        host::Session& session = host::Session::current();
        IinKOVALogicDocCmd* logic = IinKOVALogicDocCmd::query(db->GetRootRef());
        goxKOVADocDataHolder holder = logic->getDocData();
        holder.parentObjectRef = parent;
        holder.dataLevel = level;
        logic->setDocData(holder, false);
        std::string error;
        EXPECT_TRUE(session.saveDocumentAs(*db, fHome.path() + "/" + name, error)) << error;
        session.openLayoutWindow(db);
        session.clearAlerts();
        return db;
    }
    static void openDialog(const host::ui::Step& steps)
    {
        UIDriver::current().when(kinKOVASaveDocToDBDialogRsrcID).run(steps);
        inKOVAUIUtils::showDialog(kinKOVASaveDocToDBDialogRsrcID, true, u"");
    }
    static std::vector<std::string> rows(WidgetDriver& user, host::ui::WidgetID tree)
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : user.widget(tree)->query<host::ui::TreeViewMgr>()->rows()) {
            std::string line;
            for (const std::u16string& text : row.texts)
                line += host::ui::utf8(text) + "|";
            out.push_back(line);
        }
        return out;
    }
    static int32_t rowOf(WidgetDriver& user, host::ui::WidgetID tree, const std::u16string& name)
    {
        const std::vector<host::ui::TreeRow> shown = user.widget(tree)->query<host::ui::TreeViewMgr>()->rows();
        for (size_t i = 0; i < shown.size(); ++i)
            if (!shown[i].texts.empty() && shown[i].texts.front().starts_with(name))
                return static_cast<int32_t>(i);
        return -1;
    }
    // The server's running copy of one object.
    pugi::xml_node storedObject(const std::string& id)
    {
        objects.reset();
        const std::string text = server->objects();
        objects.load_buffer(text.data(), text.size());
        for (pugi::xml_node object : objects.document_element().children("object"))
            if (id == object.attribute("id").value())
                return object;
        return {};
    }
    pugi::xml_document objects;
    const goxKOVAObjectRef kSection = goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1");
};

// Each choice shows its entries; a close box ticked for a product template is cleared when the
// price template disables it; the structure tree ends above a group shown.
TEST_F(SaveDialog, EachChoiceShowsItsEntries)
{
    document("Plain.indd", 1, goxKOVAObjectRef(), goxKOVADocDataHolder::NO_CHOICE);
    struct Seen {
        std::string entry;
        bool sizes, close, plans;
        double treeBottom;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    bool closeAfterPrice = true;
    openDialog([&](WidgetDriver& user) {
        const std::vector<std::u16string> entries = user.entries(kinKOVADoc2DBChoiceWidgetID);
        for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
            user.select(kinKOVADoc2DBChoiceWidgetID, i);
            seen.push_back({host::ui::utf8(entries[static_cast<size_t>(i)]), user.visible(kinKOVADoc2DBMaxWidthWidgetID),
                            user.enabled(kinKOVADoc2DBCloseWidgetID), user.visible(kinKOVADoc2DBPlanListWidgetID),
                            user.widget(kinKOVADoc2DBTreeWidgetID)->query<host::ui::ControlView>()->GetFrame().bottom});
            if (i == 0)
                user.click(kinKOVADoc2DBCloseWidgetID);
        }
        closeAfterPrice = user.state(kinKOVADoc2DBCloseWidgetID) != 0;
        user.cancel();
    });
    const std::vector<Seen> expected = {
        {"Product template", true, true, false, 282},   {"Page data", false, false, false, 370},
        {"Document and page data", false, true, false, 370}, {"Publication template", false, true, false, 370},
        {"Page template", false, true, false, 370},     {"Price template", false, false, false, 370},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].entry, expected[i].entry);
        EXPECT_EQ(seen[i].sizes, expected[i].sizes) << seen[i].entry;
        EXPECT_EQ(seen[i].close, expected[i].close) << seen[i].entry;
        EXPECT_EQ(seen[i].plans, expected[i].plans) << seen[i].entry;
        EXPECT_DOUBLE_EQ(seen[i].treeBottom, expected[i].treeBottom) << seen[i].entry;
    }
    EXPECT_FALSE(closeAfterPrice) << "a disabled close box is cleared";
    EXPECT_FALSE(Support::sDoSave) << "cancelled: nothing recorded";
}

// A minimum width above the maximum is refused on the maximum width field; equal passes.
TEST_F(SaveDialog, AMinimumAboveItsMaximumIsRefusedOnTheMaximumField)
{
    document("Sizes.indd", 1, goxKOVAObjectRef(), goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    host::ui::WidgetID refused = 0;
    bool openAfterRefusal = false;
    openDialog([&](WidgetDriver& user) {
        EXPECT_EQ(host::ui::utf8(user.text(kinKOVADoc2DBChoiceWidgetID)), "Product template");
        user.type(kinKOVADoc2DBMinWidthWidgetID, u"100");
        user.type(kinKOVADoc2DBMaxWidthWidgetID, u"99.5");
        user.type(kinKOVADoc2DBMinHeightWidgetID, u"10");
        user.type(kinKOVADoc2DBMaxHeightWidgetID, u"20");
        user.pressOK();
        openAfterRefusal = user.dialog()->IsOpen();
        refused = user.dialog()->selectedWidget();
        user.type(kinKOVADoc2DBMaxWidthWidgetID, u"100");
        user.pressOK();
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(refused, kinKOVADoc2DBMaxWidthWidgetID);
    const auto& alerts = host::Session::current().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(host::ui::utf8(alerts.front().text).find("minimum must not be larger"), std::string::npos);
    EXPECT_TRUE(Support::sDoSave);
    EXPECT_EQ(Support::sDataChoice, goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    EXPECT_DOUBLE_EQ(Support::sDocDataHolder.templateMinWidth, 100);
    EXPECT_DOUBLE_EQ(Support::sDocDataHolder.templateMaxWidth, 100);
    EXPECT_DOUBLE_EQ(Support::sDocDataHolder.templateMaxHeight, 20);
}

// Page 6 of the catalogue's section lacks its plan: selecting the section in the structure tree
// (planted: the sample structure holds no publications) lists it; a change of choice asks
// nothing, another structure object asks again; the row's choose button opens the choose-plan
// dialog under the selected section.
TEST_F(SaveDialog, PlanStatesAreFetchedForTheSelectedObjectAndAMissingPlanIsChosenUnderIt)
{
    document("Page6.indd", 6, goxKOVAObjectRef(), goxKOVADocDataHolder::PAGE_DATA);
    goxTreeModel& model = goxTreeModel::it();
    const auto planted = model.isValid(goxIntPath()) ? 0 : 1;
    ASSERT_EQ(planted, 1) << "the structure tree is already built";
    model.setRootNode(2);
    model.getNodeData({0}) = goxNodeValue(kSection, L"Cameras section", L"Section", 0);
    model.getNodeData({1}) = goxNodeValue(goxKOVAObjectRef::Factory::createPublicationSection(L"SEC3"), L"Offers section",
                                          L"Section", 0);
    std::vector<std::string> before, after;
    std::vector<std::string> chooseSelected;
    int afterOpening = 0, afterChoice = 0, afterSelection = 0;
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).run([&](WidgetDriver& user) {
        for (const host::ui::TreeRow& row : user.widget(kinKOVACVTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows())
            if (row.selected)
                chooseSelected.push_back(row.describe());
        user.clickExpander(kinKOVACVTreeWidgetID, rowOf(user, kinKOVACVTreeWidgetID, u"Cameras section"));
        const int32_t row = rowOf(user, kinKOVACVTreeWidgetID, u"4");
        ASSERT_GE(row, 0);
        user.clickRow(kinKOVACVTreeWidgetID, row);
        user.pressOK();
    });
    openDialog([&](WidgetDriver& user) {
        user.clickRow(kinKOVADoc2DBTreeWidgetID, 0);
        afterOpening = server->count("op getPlanState");
        EXPECT_TRUE(user.visible(kinKOVADoc2DBPlanListWidgetID));
        before = rows(user, kinKOVADoc2DBPlanListWidgetID);
        user.select(kinKOVADoc2DBChoiceWidgetID, 2);
        afterChoice = server->count("op getPlanState");
        host::ui::Widget* row = user.widget(kinKOVADoc2DBPlanListWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(0);
        ASSERT_NE(row, nullptr);
        WidgetDriver(row, "plan row").click(kinKOVADoc2DBRowChooseWidgetID);
        after = rows(user, kinKOVADoc2DBPlanListWidgetID);
        user.clickRow(kinKOVADoc2DBTreeWidgetID, 1);
        afterSelection = server->count("op getPlanState");
        user.cancel();
    });
    EXPECT_GE(afterOpening, 1);
    EXPECT_EQ(before, (std::vector<std::string>{"6|Catalogue 2026/Cameras section/Page 6|Plan missing|"}));
    EXPECT_EQ(afterChoice, afterOpening) << "a change of choice fetches nothing";
    EXPECT_EQ(chooseSelected, (std::vector<std::string>{"    [+] Cameras section (Section) *"}));
    for (const goxIntPath& path : {goxIntPath{1}, goxIntPath{0}, goxIntPath()})
        model.deleteChild(path);
    EXPECT_EQ(after, (std::vector<std::string>{"6|Catalogue 2026/Cameras section/4|Chosen|"}));
    EXPECT_EQ(afterSelection, afterChoice + 1);
}

// End to end: the sample template saved as a page template under the section through the dialog
// (the unknown transformations left), then saved again: the store holds it under the section with
// its data level, its revision raised.
TEST_F(SaveDialog, APageTemplateIsSavedUnderTheChosenObjectAndAgainWithItsRevisionRaised)
{
    const std::string path = fHome.path() + "/TransformTemplate.indd";
    std::filesystem::copy_file(KOVA_SOURCE_DIR "/samples/server/templates/TransformTemplate.indd", path);
    std::string error;
    host::Database* db = host::Session::current().openDocument(path, error);
    ASSERT_NE(db, nullptr) << error;
    stored(db, "TransformTemplate.indd", kSection, goxKOVADocDataHolder::NO_CHOICE);
    IinKOVALogicDocCmd* logic = IinKOVALogicDocCmd::query(db->GetRootRef());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        openDialog([&](WidgetDriver& user) {
            user.selectText(kinKOVADoc2DBChoiceWidgetID, u"Page template");
            user.pressOK();
        });
        UIDriver::current().when(kinKOVAInvalidTransformationsDialogRsrcID).cancel();
        EXPECT_TRUE(inKOVASaveDocToDBWidgetSupport::performGOXSave(db));
    }
    const goxKOVADocDataHolder holder = logic->getDocData();
    EXPECT_EQ(holder.dataLevel, goxKOVADocDataHolder::PAGE_TEMPLATE);
    EXPECT_EQ(holder.parentObjectRef.getObjectID(), L"SEC1");
    const std::string id = goxKOVAStringUtils::toUTF8(holder.objectRef.getObjectID());
    ASSERT_FALSE(id.empty());
    pugi::xml_node object = storedObject(id);
    ASSERT_TRUE(object) << id;
    EXPECT_STREQ(object.attribute("revision").value(), "2");
    EXPECT_NE(server->objects().find("id=\"SEC1\""), std::string::npos);
}

}  // namespace inKOVAUISaveDocToDBDialogTest

namespace inKOVAUISaveDocToDBDialogTest {

// Under the text-editing edition only page data is offered.
TEST_F(SaveDialog, TheTextEditingEditionOffersOnlyPageData)
{
    document("Copy.indd", 1, goxKOVAObjectRef(), goxKOVADocDataHolder::NO_CHOICE);
    host::Session& session = host::Session::current();
    const int16_t before = session.localeFeatureSet();
    session.setLocaleFeatureSet(0x0200);
    std::vector<std::u16string> entries;
    openDialog([&](WidgetDriver& user) {
        entries = user.entries(kinKOVADoc2DBChoiceWidgetID);
        user.cancel();
    });
    session.setLocaleFeatureSet(before);
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"Page data"}));
}

// Two structure objects selected: no first selection, no plan states, no list.
TEST_F(SaveDialog, TwoSelectedStructureObjectsGiveNoPlanStates)
{
    document("Page6b.indd", 6, goxKOVAObjectRef(), goxKOVADocDataHolder::PAGE_DATA);
    goxTreeModel& model = goxTreeModel::it();
    ASSERT_FALSE(model.isValid(goxIntPath())) << "the structure tree is already built";
    model.setRootNode(2);
    model.getNodeData({0}) = goxNodeValue(kSection, L"Cameras section", L"Section", 0);
    model.getNodeData({1}) = goxNodeValue(goxKOVAObjectRef::Factory::createPublicationSection(L"SEC3"), L"Offers section",
                                          L"Section", 0);
    bool listShown = true;
    size_t states = 99;
    openDialog([&](WidgetDriver& user) {
        user.clickRow(kinKOVADoc2DBTreeWidgetID, 0);
        user.setShift(true);
        user.clickRow(kinKOVADoc2DBTreeWidgetID, 1);
        listShown = user.visible(kinKOVADoc2DBPlanListWidgetID);
        states = Support::sPagePlanStates.size();
        user.cancel();
    });
    for (const goxIntPath& path : {goxIntPath{1}, goxIntPath{0}, goxIntPath()})
        model.deleteChild(path);
    EXPECT_FALSE(listShown);
    EXPECT_EQ(states, 0u);
}

// Without a document the support answers empty, and no save is carried out.
TEST_F(SaveDialog, WithoutADocumentTheSupportAnswersEmpty)
{
    inKOVADropDownListWidget choices(kinKOVADoc2DBChoiceWidgetID);
    inKOVAStructureTreeWidget tree(kinKOVADoc2DBTreeWidgetID);
    inKOVASaveDocToDBWidgetSupport support(choices, tree);
    EXPECT_EQ(inKOVASaveDocToDBWidgetSupport::sInstance, &support);
    {
        inKOVASaveDocToDBWidgetSupport second(choices, tree);
        EXPECT_EQ(inKOVASaveDocToDBWidgetSupport::sInstance, &support) << "the first instance stays registered";
    }
    support.setContext(nullptr);
    EXPECT_FALSE(support.isDocumentOpen());
    EXPECT_EQ(support.getKOVADocDataHolder(), goxKOVADocDataHolder());
    EXPECT_TRUE(support.getPageItemDataHolders().empty());
    EXPECT_TRUE(support.getPageToPlanMap().empty());
    bool fetched = true;
    EXPECT_TRUE(support.getLayerVersionUsage(&fetched).empty());
    EXPECT_EQ(support.addDataChoice(goxKOVADocDataHolder::NO_CHOICE), 0);
    EXPECT_EQ(support.addDataChoice(Choice(5)), 0);
    EXPECT_EQ(support.addDataChoice(Choice(8)), 0);
    EXPECT_FALSE(inKOVASaveDocToDBWidgetSupport::performGOXSave(nullptr));
    Support::setSaveData(goxKOVADocDataHolder::PAGE_DATA, goxKOVAObjectRef(), false);
    EXPECT_TRUE(host::Session::current().alerts().empty());
}

// A document whose layer versions cannot be looked up: one alert for the opening, and no choice
// taken from the failed lookup (the frame data decide: a page template).
TEST_F(SaveDialog, AFailedVersionLookupIsToldOnceAndPreselectsNothingFromIt)
{
    const std::string path = fHome.path() + "/LayoutPickup.indd";
    std::filesystem::copy_file(KOVA_SOURCE_DIR "/samples/server/templates/LayoutPickup.indd", path);
    std::string error;
    host::Database* db = host::Session::current().openDocument(path, error);
    ASSERT_NE(db, nullptr) << error;
    host::Session::current().openLayoutWindow(db);
    host::Session::current().clearAlerts();
    // The versions' mappings are asked afresh (nothing cached from earlier) and fail.
    goxUIDBInterface::reload();
    ASSERT_TRUE(server->injectFault("getMapping", "kind=fault&string=down&times=20"));
    std::u16string preselected;
    openDialog([&](WidgetDriver& user) {
        preselected = user.text(kinKOVADoc2DBChoiceWidgetID);
        user.cancel();
    });
    size_t told = 0;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        if (host::ui::utf8(alert.text).find("versions of the document's layers could not be looked up") != std::string::npos)
            ++told;
    EXPECT_EQ(told, 1u);
    EXPECT_EQ(preselected, u"Page template");
}

}  // namespace inKOVAUISaveDocToDBDialogTest

namespace inKOVAUISaveDocToDBDialogTest {

// Page data under an object of another publication than the document's versions: the question is
// asked; answered no, nothing is recorded and performGOXSave sends nothing; answered yes, the
// document is saved under the chosen object with its data level.
TEST_F(SaveDialog, PageDataUnderAnotherPublicationAsksFirstAndIsSavedOnlyWhenConfirmed)
{
    const std::string path = fHome.path() + "/Pickup.indd";
    std::filesystem::copy_file(KOVA_SOURCE_DIR "/samples/server/templates/LayoutPickup.indd", path);
    std::string error;
    host::Database* db = host::Session::current().openDocument(path, error);
    ASSERT_NE(db, nullptr) << error;
    host::Session::current().openLayoutWindow(db);
    // The structure tree (planted: the sample structure holds no publications): the draft
    // publication with a section planted below it. Opening it lists its children as the server has
    // them instead: its only version, V-300, which is the row chosen.
    goxTreeModel& model = goxTreeModel::it();
    ASSERT_FALSE(model.isValid(goxIntPath())) << "the structure tree is already built";
    model.setRootNode(1);
    model.getNodeData({0}) = goxNodeValue(goxKOVAObjectRef::Factory::createPublication(L"PUB2"), L"Catalogue draft 2027",
                                          L"Publication", 1);
    model.getNodeData({0, 0}) = goxNodeValue(kSection, L"Cameras section", L"Section", 0);
    const auto chooseSection = [](WidgetDriver& user) {
        user.selectText(kinKOVADoc2DBChoiceWidgetID, u"Page data");
        user.clickExpander(kinKOVADoc2DBTreeWidgetID, 0);
        user.clickRow(kinKOVADoc2DBTreeWidgetID, 1);
        user.pressOK();
    };
    const int writes = server->count("op documentWrite");
    host::Session::current().clearAlerts();
    UIDriver::current().answerAlert(2);
    openDialog(chooseSection);
    size_t questions = 0;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        if (alert.kind == host::AlertKind::Question)
            ++questions;
    EXPECT_EQ(questions, 1u);
    EXPECT_FALSE(Support::sDoSave);
    EXPECT_TRUE(inKOVASaveDocToDBWidgetSupport::performGOXSave(db));
    EXPECT_EQ(server->count("op documentWrite"), writes) << "nothing sent";

    UIDriver::current().answerAlert(1);
    openDialog(chooseSection);
    EXPECT_TRUE(Support::sDoSave);
    EXPECT_TRUE(inKOVASaveDocToDBWidgetSupport::performGOXSave(db));
    EXPECT_GT(server->count("op documentWrite"), writes);
    const goxKOVADocDataHolder holder = IinKOVALogicDocCmd::query(db->GetRootRef())->getDocData();
    EXPECT_EQ(holder.dataLevel, goxKOVADocDataHolder::PAGE_DATA);
    // The document is filed under the chosen row's object, the version V-300.
    EXPECT_EQ(holder.parentObjectRef, goxKOVAObjectRef::Factory::createVersionObjectRef(L"V-300"));
    pugi::xml_node object = storedObject(goxKOVAStringUtils::toUTF8(holder.objectRef.getObjectID()));
    ASSERT_TRUE(object);
    EXPECT_STREQ(object.child("document").attribute("pages").value(), "2");
    for (const goxIntPath& node : {goxIntPath{0, 0}, goxIntPath{0}, goxIntPath()})
        if (model.isValid(node))
            model.deleteChild(node);
}

}  // namespace inKOVAUISaveDocToDBDialogTest
