// The layer version clash check of placing over the stand-in host: destinations whose text frames
// carry tags of versions on named layers, the questions a placement asks of them answered from
// the whole mounted-layer map and from the walk that stops once every question is decided, and
// the check's answer with the mismatches it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "goxDocument.h"
#include "goxLayerVersionProbe.h"
#include "goxPageFactory.h"
#include "goxPlaceHandler.h"
#include "goxVersionDetailList.h"
#include "inKOVAPageFactory.h"
#include "indesign/logicCode/PlaceTagDocs.h"
#include "support/CachedLog.h"

namespace goxLayerVersionProbeTest {

using namespace host;

// A text frame on a layer, one tag per entry; a tag with an empty version names none.
struct TaggedFrame {
    std::wstring layer;
    // Entry i becomes the tag over the character at text position 2 * i. An empty list leaves the
    // frame with no text inserted and no tags.
    std::vector<std::wstring> tagVersions;
};

// A case fills either templateVersion or mappings, not both: versionsOf returns early on a
// template version, while questionsOf would append the mappings as well, and the two would then
// disagree.
struct Case {
    const char* name;
    std::vector<TaggedFrame> frames;
    // Set: one version without layer mappings, placed onto the source's layers of the same names.
    std::wstring templateVersion;
    // Order and duplicates don't matter here, since questionsOf sorts the names and drops repeats;
    // the reported clashes of such a case therefore follow the layer names.
    std::vector<std::wstring> sourceLayers;
    // Otherwise: (document layer, owner version) mappings of one version detail each.
    std::vector<std::pair<std::wstring, std::wstring>> mappings;
    // The mismatches reported, in order, as "version@layer:mounted".
    std::vector<std::string> reported;
};

// Makes the handler constructible for calling the version check on its own; placing itself does
// nothing here.
class CheckHandler : public goxPlaceHandler {
public:
    using goxPlaceHandler::goxPlaceHandler;
    bool place() override { return true; }
};

class LayerVersionCheck : public placetags::PlaceTagTest {
protected:
    void SetUp() override
    {
        PlaceTagTest::SetUp();
        // install hands back the implementation it replaces, which TearDown needs to put the
        // earlier one in place again.
        fFactoryBefore = goxPageFactory::install(&inKOVAPageFactory::instance());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, while the base fixture is still up.
        goxPageFactory::install(fFactoryBefore);
        PlaceTagTest::TearDown();
    }

    // A new document with the layers (made when missing) and the frames.
    Database* documentWith(const std::vector<std::wstring>& layerNames, const std::vector<TaggedFrame>& frames)
    {
        Database* d = newDocument();
        inKOVADocumentHelper helper(d->GetRootRef());
        for (const std::wstring& name : layerNames)
            helper.createLayer(name);
        // Frames are 60 high and start 70 apart (20, 90, 160), so they never overlap, whichever
        // layers they are on.
        double y = 20;
        for (const TaggedFrame& frame : frames) {
            helper.createLayer(frame.layer);
            const std::u16string layerName(frame.layer.begin(), frame.layer.end());
            const UID spline = TextFrames::CreateTextFrame(UIDRef(d, spreadLayer(*d, 0, layerName)),
                                                           PMRect{20, y, 300, y + 60}, 1);
            y += 70;
            const UID story = TextFrames::storyOf(*d, spline);
            for (size_t i = 0; i < frame.tagVersions.size(); ++i) {
                // Two entries give the text "? ? ", with the question marks at 0 and 2. All text
                // goes in before the first tag is made, so no insertion can shift or widen a tag.
                auto insert = d->query<TextModelCmds>(story)->InsertCmd(UIDRef(d, story), 2 * static_cast<int32_t>(i), u"? ");
                EXPECT_EQ(CmdUtils::ProcessCommand(insert.get()), kSuccess);
            }
            // Tags from the back, so that the earlier positions stay put.
            for (size_t i = frame.tagVersions.size(); i-- > 0;) {
                XMLReference tag;
                const int32_t at = 2 * static_cast<int32_t>(i);
                // The tag spans only the question mark, from at to at + 1. The space after it
                // stays untagged and keeps neighbouring tags apart.
                EXPECT_EQ(QueryUtils<XMLElementCommands>()->CreateElement(u"KOVAREF", kInvalidUID, UIDRef(d, story), at,
                                                                          at + 1, kInvalidXMLReference, true, 0, &tag),
                          kSuccess);
                const XMLAttributeCommands* attributes = QueryUtils<XMLAttributeCommands>();
                attributes->CreateAttribute(tag, u"A", u"attr.name");
                // Every tag gets the same object, context and workspace, so that tags differ in
                // their version alone. The values for C and W are the ones versionsOf puts into
                // its mappings.
                for (const auto& [key, value] : {std::pair{u"O", u"P1"}, {u"OT", u"Product"}, {u"C", u"3"}, {u"W", u"Main"}})
                    attributes->CreateAttribute(tag, key, value);
                const std::wstring& version = frame.tagVersions[i];
                if (!version.empty())
                    attributes->CreateAttribute(tag, u"VO", std::u16string(version.begin(), version.end()));
            }
        }
        return d;
    }

    static goxVersionDetailList versionsOf(const Case& c)
    {
        goxVersionDetailList versions;
        // The detail keeps its layerMappings empty, which leaves the source document's layers as
        // the only place the check can take layer names from.
        if (!c.templateVersion.empty()) {
            goxVersionDetail detail;
            detail.versionID = c.templateVersion;
            versions.push_back(detail);
            return versions;
        }
        // Each mapping gets a detail of its own, even when two name the same layer, so the list
        // keeps the order of the case and with it the expected order of the reports.
        for (const auto& [layer, owner] : c.mappings) {
            goxVersionDetail detail;
            detail.versionID = owner;
            // The key differs from the document layer on purpose: for layer A it is "t-A", a name
            // no destination layer has, so the clashes can only be found through the mapped layer.
            detail.layerMappings[L"t-" + layer] = {layer, owner, goxContextID(L"3"), goxWorkspaceID(L"Main")};
            versions.push_back(detail);
        }
        return versions;
    }
    // The questions the check asks, in its order.
    static std::vector<std::pair<std::wstring, std::wstring>> questionsOf(const Case& c)
    {
        std::vector<std::pair<std::wstring, std::wstring>> questions;
        if (!c.templateVersion.empty()) {
            std::vector<std::wstring> layers = c.sourceLayers;
            // Sorting comes first because std::unique removes only neighbouring duplicates.
            std::sort(layers.begin(), layers.end());
            layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
            for (const std::wstring& layer : layers)
                questions.emplace_back(layer, c.templateVersion);
        }
        for (const auto& mapping : c.mappings)
            questions.push_back(mapping);
        return questions;
    }
    // "version@layer:mounted" for each question the map answers with a clash.
    static std::vector<std::string> clashesIn(const goxLayerMap& mounted,
                                              const std::vector<std::pair<std::wstring, std::wstring>>& questions)
    {
        std::vector<std::string> clashes;
        for (const auto& [layer, version] : questions) {
            const auto found = mounted.find(layer);
            // A layer absent from the map and one with an empty version both count as no clash. A
            // layer showing V2 and V3 when V1 is asked has to end up as one of these, as either
            // version on its own would be reported.
            if (found != mounted.end() && !found->second.versionObjectID.empty() &&
                found->second.versionObjectID != version)
                clashes.push_back(narrow(version) + "@" + narrow(layer) + ":" + narrow(found->second.versionObjectID));
        }
        return clashes;
    }
    // Cuts each character down to one byte, which is enough for the plain ASCII names used here.
    static std::string narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

private:
    goxPageFactory::Implementation* fFactoryBefore = nullptr;
};

TEST_F(LayerVersionCheck, TheEarlyStoppingWalkAnswersAsTheWholeMap)
{
    // Taking the case in the order asked: the questions are C:V3, A:V1 and B:V3, and the layers
    // show A:V1, B:V2 and C:V4. C clashes first, A agrees, B clashes last, giving "V3@C:V4" and
    // then "V3@B:V2".
    const std::vector<Case> cases = {
        {"no tags anywhere", {{L"A", {}}}, L"", {}, {{L"A", L"V1"}}, {}},
        {"one tag of the version", {{L"A", {L"V1"}}}, L"", {}, {{L"A", L"V1"}}, {}},
        {"the version first, then another on the layer", {{L"A", {L"V1", L"V2"}}, {L"A", {L"V2"}}}, L"", {},
         {{L"A", L"V1"}}, {}},
        {"one other version in every tag", {{L"A", {L"V2", L"V2"}}, {L"A", {L"V2"}}}, L"", {}, {{L"A", L"V1"}},
         {"V1@A:V2"}},
        {"two other versions on one layer", {{L"A", {L"V2"}}, {L"A", {L"V3"}}}, L"", {}, {{L"A", L"V1"}}, {}},
        {"a layer not asked about holds another version", {{L"B", {L"V9"}}, {L"A", {L"V1"}}}, L"", {},
         {{L"A", L"V1"}}, {}},
        {"a tag without version is skipped", {{L"A", {L"", L"V2"}}, {L"A", {L""}}}, L"", {}, {{L"A", L"V1"}},
         {"V1@A:V2"}},
        {"two versions asked of a layer showing one of them", {{L"A", {L"V1", L"V1"}}}, L"", {},
         {{L"A", L"V1"}, {L"A", L"V2"}}, {"V2@A:V1"}},
        {"two versions asked of a layer showing both", {{L"A", {L"V1"}}, {L"A", {L"V2"}}}, L"", {},
         {{L"A", L"V1"}, {L"A", L"V2"}}, {}},
        {"clashes reported in the order asked", {{L"A", {L"V1"}}, {L"B", {L"V2"}}, {L"C", {L"V4", L"V4"}}}, L"",
         {}, {{L"C", L"V3"}, {L"A", L"V1"}, {L"B", L"V3"}}, {"V3@C:V4", "V3@B:V2"}},
        {"template layers by name", {{L"A", {L"V1"}}, {L"B", {L"V2"}}, {L"C", {L"V2"}}}, L"V1", {L"A", L"B"}, {},
         {"V1@B:V2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Database* target = documentWith({}, c.frames);
        goxDocument destination(new inKOVADocumentHelper(target->GetRootRef()));
        const auto questions = questionsOf(c);

        // The whole map is held against the expected clashes first, so a failure in the probe
        // comparison alone points at the early stop.
        EXPECT_EQ(clashesIn(destination.getMountedLayerVersionData(), questions), c.reported);
        goxLayerVersionProbe probe;
        // All questions go in before the walk starts, because the walk ends once those it knows of
        // are decided. Only the clashes are compared, not the two maps, as a walk that stops early
        // need not have seen every layer.
        for (const auto& [layer, version] : questions)
            probe.ask(layer, version);
        EXPECT_EQ(clashesIn(destination.getMountedLayerVersionData(probe), questions), c.reported);

        // The check reports exactly those clashes, in that order.
        Database* templateDb = documentWith(c.sourceLayers, {});
        goxDocument source(new inKOVADocumentHelper(templateDb->GetRootRef()));
        goxPlaceData placeData;
        CheckHandler handler(&source, &destination, placeData);
        const kovatest::CachedLog log;
        // Despite its name, the check returns true when at least one version clashes, and false
        // when nothing does.
        EXPECT_EQ(handler.checkLayerVersionMatch(versionsOf(c)), !c.reported.empty());
        std::vector<std::string> reported;
        for (const std::string& message : log.messages())
            if (message.find("would cause a mismatch") != std::string::npos)
                reported.push_back(message);
        // Stops the test here on a difference, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(reported.size(), c.reported.size());
        for (size_t i = 0; i < reported.size(); ++i) {
            const std::string& expected = c.reported[i];
            const std::string version = expected.substr(0, expected.find('@'));
            // For "V1@A:V2" the separators sit at 2 and 4, so the layer is the 4 - 2 - 1 = 1
            // character from position 3. Versions and layer names in the cases must therefore
            // contain neither "@" nor ":".
            const std::string layer = expected.substr(expected.find('@') + 1, expected.find(':') - expected.find('@') - 1);
            const std::string mounted = expected.substr(expected.find(':') + 1);
            EXPECT_NE(reported[i].find("Mounting version \"" + version + "\" on layer \"" + layer +
                                       "\" would cause a mismatch. Version \"" + mounted + "\""),
                      std::string::npos)
                << reported[i];
        }
    }
}

// Layer A exists on both sides and already shows V2, yet an empty version list leaves nothing to
// compare: the answer is false, and one alert is the only sign.
TEST_F(LayerVersionCheck, WithoutVersionsTheCheckAlertsAndPasses)
{
    Database* target = documentWith({}, {{L"A", {L"V2"}}});
    goxDocument destination(new inKOVADocumentHelper(target->GetRootRef()));
    goxDocument source(new inKOVADocumentHelper(documentWith({L"A"}, {})->GetRootRef()));
    goxPlaceData placeData;
    CheckHandler handler(&source, &destination, placeData);
    EXPECT_FALSE(handler.checkLayerVersionMatch({}));
    // Has to hold before front() is called, which is undefined on an empty list.
    ASSERT_EQ(session.alerts().size(), 1u);
    const std::u16string& text = session.alerts().front().text;
    EXPECT_NE(std::string(text.begin(), text.end()).find("0xa7a00kKOVANoVersionMountedKey"), std::string::npos);
}

}  // namespace goxLayerVersionProbeTest
