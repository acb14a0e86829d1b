// The "layerMapping" action over a document of frames and the sample server: the report of the
// mounted layers, the bindings the children of an applying request make, the update rule handed
// to the layer action, unknown versions and a failed fetch during the apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxLayerVersionModel.h"
#include "goxXMLLayerVersionController.h"

namespace goxXMLLayerVersionControllerTest {

using kovatest::Frame;

namespace {

// A text frame that reports the version its data carries as mounted on its layer.
class MountedItem : public kovatest::OneAttributeItem {
public:
    using OneAttributeItem::OneAttributeItem;
    // The details are read from the frame's data on each call, so a report made after an apply
    // shows the new binding. They are merged under the layer name, which is how frames become rows
    // of the report.
    void getMountedLayerVersionData(goxLayerMap& map) override
    {
        const goxKOVAPageItemDataHolder data = getKOVAPageItemData();
        LayerVersionDetails details;
        details.versionObjectID = data.getMasterVersionObjectID();
        details.contextID = data.masterVersionContextID;
        details.workspaceID = data.workspaceID;
        // An override is recognised by a template context that is not empty: the German frame
        // carries "2" and is reported with contextOverride="1", while the other two carry none.
        details.contextOverride = !data.templateContextID.empty();
        map.merge(getLayerName(), details);
    }
};

class LayerMapping : public kovatest::LoggedInDocumentTest {
protected:
    void SetUp() override
    {
        LoggedInDocumentTest::SetUp();
        // Items are made on demand from the frame's ID. Asset frames need a real asset item; every
        // other frame becomes a MountedItem writing to the shared log, from which the tests read
        // the layer actions.
        store.maker = [this](host::UID uid) -> std::unique_ptr<goxPageItem> {
            const Frame* frame = store.find(uid);
            if (frame && frame->kind == Frame::Asset)
                return kovatest::makeAssetItem(store, assets, uid);
            return std::make_unique<MountedItem>(store, log, uid);
        };
        english = &text(L"P100", L"attr.name", L"Products EN");
        german = &text(L"P101", L"attr.name", L"Produkte DE");
        locked = &text(L"P102", L"attr.name", L"Locked");
        // The names must match the layers of the three frames above, since the report joins both
        // by name. The true flag is what gives the third layer locked="1".
        store.document->layers = {{L"Products EN", false}, {L"Produkte DE", false}, {L"Locked", true}};
        reset();
    }
    // The frames as mounted before any action, and no layer action seen.
    void reset()
    {
        // The English and locked frames share version and context, while the German one differs in
        // all four values, so a change that reaches the wrong layer becomes visible.
        mount(*english, L"V-100", L"1", L"Main", L"");
        mount(*german, L"V-200", L"2", L"Autumn2026", L"2");
        mount(*locked, L"V-100", L"1", L"Main", L"");
        log.layerActions.clear();
    }
    void TearDown() override
    {
        // The model is a singleton and would carry the bindings of this test into the next, so it
        // is cleared before the base class tears down.
        goxLayerVersionModel::it().clear();
        LoggedInDocumentTest::TearDown();
    }

    static void mount(Frame& frame, const std::wstring& version, const std::wstring& context,
                      const std::wstring& workspace, const std::wstring& templateContext)
    {
        goxKOVAPageItemDataHolder data = frame.data();
        data.templateContextID = goxContextID(templateContext);
        data.masterVersionObjectID = version;
        // The applied versions are kept in step with the master version, so the frame's data does
        // not name two different versions.
        data.appliedVersions = {version};
        data.masterVersionContextID = goxContextID(context);
        data.workspaceID = goxWorkspaceID(workspace);
        frame.setData(data);
    }
    std::string perform(const std::wstring& xml)
    {
        return goxKOVAStringUtils::toUTF8(goxXMLLayerVersionController::it().perform(document, xml));
    }
    // The version, context, workspace and template context the frame's data carries.
    static std::string carried(const Frame& frame)
    {
        const goxKOVAPageItemDataHolder data = frame.data();
        // The German frame gives "V-200,2,Autumn2026,2". An empty template context leaves the
        // trailing comma, as in "V-100,1,Main,".
        return goxKOVAStringUtils::toUTF8(data.masterVersionObjectID + L"," + data.masterVersionContextID.getID() +
                                          L"," + data.workspaceID.getID() + L"," + data.templateContextID.getID());
    }

    Frame* english = nullptr;
    Frame* german = nullptr;
    Frame* locked = nullptr;
};

// The rows are ordered by layer name, not by creation: Locked, Products EN, Produkte DE, because
// "c" sorts before "k". The locked and contextOverride attributes appear only where they are set.
const std::string asFound =
    "<layerMapping publicationName=\"Catalogue 2026\" >"
    "<layer contextID=\"1\" locked=\"1\" name=\"Locked\" versionID=\"V-100\" workspaceID=\"Main\" />\n"
    "<layer contextID=\"1\" name=\"Products EN\" versionID=\"V-100\" workspaceID=\"Main\" />\n"
    "<layer contextID=\"2\" contextOverride=\"1\" name=\"Produkte DE\" versionID=\"V-200\" workspaceID=\"Autumn2026\" />\n"
    "</layerMapping>";

TEST_F(LayerMapping, ChildrenBindLayersAndTheRuleFollowsTheFlags)
{
    struct Case {
        const char* name;
        std::wstring request;
        std::vector<std::string> layerActions;  // rule per frame; empty: no layer action ran
        std::string english;
        std::string german;
    };
    const std::string englishAsFound = "V-100,1,Main,";
    const std::string germanAsFound = "V-200,2,Autumn2026,2";
    // A binding for one layer still sends a layer action to all three text frames, the locked one
    // included, so the same rule is expected three times.
    const auto rule = [](const char* r) { return std::vector<std::string>(3, r); };
    // The rule is "0" by default and "1" with keepMatching, but "2" once updatePlacedValues is
    // "0", even with keepMatching set. A child that changes nothing makes no binding: in the last
    // case V-200 is replaced by V-300, and the final child, naming the mounted V-100, leaves V-300
    // standing. The new version brings its own context 3, while the workspace stays Main.
    const std::vector<Case> cases = {
        {"no apply", L"<layerMapping><layer name=\"Products EN\" versionID=\"V-300\"/></layerMapping>", {},
         englishAsFound, germanAsFound},
        {"the version it uses", L"<layerMapping apply=\"1\"><layer name=\"Products EN\" versionID=\"V-100\"/></layerMapping>",
         {}, englishAsFound, germanAsFound},
        {"an unknown layer and an empty version",
         L"<layerMapping apply=\"1\"><layer name=\"Nowhere\" versionID=\"V-300\"/>"
         L"<layer name=\"Products EN\" versionID=\"\"/></layerMapping>",
         {}, englishAsFound, germanAsFound},
        {"same version, another workspace",
         L"<layerMapping apply=\"1\"><x name=\"Products EN\" versionID=\"V-100\" workspaceID=\"Autumn2026\"/></layerMapping>",
         rule("0"), "V-100,1,Autumn2026,", germanAsFound},
        {"context override dropped",
         L"<layerMapping apply=\"1\" keepMatching=\"1\"><layer name=\"Produkte DE\" versionID=\"V-200\" "
         L"contextOverride=\"1\"/></layerMapping>",
         rule("1"), englishAsFound, "V-200,2,Autumn2026,"},
        {"context override asked where there is none",
         L"<layerMapping apply=\"1\"><layer name=\"Products EN\" versionID=\"V-100\" contextOverride=\"1\"/></layerMapping>",
         {}, englishAsFound, germanAsFound},
        {"a new version, values not updated",
         L"<layerMapping apply=\"1\" updatePlacedValues=\"0\" keepMatching=\"1\"><layer name=\"Products EN\" "
         L"versionID=\"V-300\"/></layerMapping>",
         rule("2"), "V-300,3,Main,", germanAsFound},
        {"the later binding wins, a later child without one leaves it",
         L"<layerMapping apply=\"1\"><layer name=\"Products EN\" versionID=\"V-200\"/>"
         L"<layer name=\"Products EN\" versionID=\"V-300\"/><layer name=\"Products EN\" versionID=\"V-100\"/>"
         L"</layerMapping>",
         rule("0"), "V-300,3,Main,", germanAsFound},
    };
    for (const Case& c : cases) {
        // Applying cases rewrite the frames and fill the log, so each case starts again from the
        // mounted state that its expectations assume.
        reset();
        SCOPED_TRACE(c.name);
        const std::string reply = perform(c.request);
        std::vector<std::string> rules;
        // The rule is the one character before the last comma of a logged action. A longer rule
        // would be cut to its last character.
        for (const std::string& action : log.layerActions)
            rules.push_back(action.substr(action.rfind(',') - 1, 1));
        EXPECT_EQ(rules, c.layerActions);
        EXPECT_EQ(carried(*english), c.english);
        EXPECT_EQ(carried(*german), c.german);
        // Without a layer action the bindings are as mounted, so the whole reply can be compared.
        // Where actions ran, the frames' data has already been checked above.
        if (c.layerActions.empty()) {
            EXPECT_EQ(reply, asFound);
        }
    }
}

TEST_F(LayerMapping, TheReplyShowsTheNewBindingAndTheMixOfPublications)
{
    // V-300 lies under another publication: the rows stay, the publication name goes.
    const std::string reply =
        perform(L"<layerMapping apply=\"1\"><layer name=\"Products EN\" versionID=\"V-300\"/></layerMapping>");
    EXPECT_EQ(reply,
              "<layerMapping >"
              "<layer contextID=\"1\" locked=\"1\" name=\"Locked\" versionID=\"V-100\" workspaceID=\"Main\" />\n"
              "<layer contextID=\"3\" name=\"Products EN\" versionID=\"V-300\" workspaceID=\"Main\" />\n"
              "<layer contextID=\"2\" contextOverride=\"1\" name=\"Produkte DE\" versionID=\"V-200\" "
              "workspaceID=\"Autumn2026\" />\n"
              "</layerMapping>");
    // The model is asked as well as the reply, because it keeps the publication name after the
    // action has ended.
    EXPECT_TRUE(goxLayerVersionModel::it().getUsedPublicationName().empty());

    // A request that is no element only reports.
    reset();
    // The text contains the action's name and the apply flag but no brackets, so nothing is read
    // from it and the plain report comes back.
    EXPECT_EQ(perform(L"layerMapping apply=1"), asFound);
    EXPECT_TRUE(log.layerActions.empty());
}

TEST_F(LayerMapping, AnUnknownVersionIsReportedAndTheOtherChildrenApplied)
{
    // The bad child comes first, so the second is applied only if reading goes on after the error.
    // It names the mounted version and changes just the workspace, from Autumn2026 to Main.
    const std::string reply = perform(
        L"<layerMapping apply=\"1\"><layer name=\"Products EN\" versionID=\"V-999\"/>"
        L"<layer name=\"Produkte DE\" versionID=\"V-200\" workspaceID=\"Main\"/></layerMapping>");
    EXPECT_EQ(carried(*english), "V-100,1,Main,");
    // The template context "2" survives, since this request does not mention contextOverride.
    EXPECT_EQ(carried(*german), "V-200,2,Main,2");
    ASSERT_GE(alertCount(), 1u);
    EXPECT_NE(alertText(0).find("Problem with versionID V-999"), std::string::npos) << alertText(0);
    EXPECT_NE(reply.find("name=\"Produkte DE\" versionID=\"V-200\" workspaceID=\"Main\" />"), std::string::npos)
        << reply;
}

TEST_F(LayerMapping, AFailedFetchDuringTheApplyIsAnErrorAndLeavesTheFrames)
{
    // This frame gets an asset item instead of a MountedItem and sits on the layer being bound, so
    // the apply has to deal with an image as well as text.
    asset(L"P100", L"ref.mainImage", L"Product", L"Products EN");
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy&times=5"));
    const std::string reply =
        perform(L"<layerMapping apply=\"1\"><layer name=\"Products EN\" versionID=\"V-300\"/></layerMapping>");
    // An empty log shows that the failure ended the apply before any frame received its layer
    // action, not halfway through them.
    EXPECT_TRUE(log.layerActions.empty());
    EXPECT_EQ(carried(*english), "V-100,1,Main,");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rows after the opening tag are left unchecked, and the publication name is still there
    // because no new binding took hold.
    EXPECT_EQ(reply.rfind("<layerMapping error=\"The server data could not be fetched - the document is left as it "
                          "was\" publicationName=\"Catalogue 2026\" >",
                          0),
              0u)
        << reply;
}

}  // namespace

}  // namespace goxXMLLayerVersionControllerTest
