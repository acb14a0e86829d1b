// The publication template check (questions per mounted layer, the data level changed first),
// the layer version clash check and version lookup through an installed adaptor.
#include <gtest/gtest.h>

#include "PlaceFixture.h"
#include "support/CachedLog.h"
#include "support/PlaceAdaptorDouble.h"

namespace goxPlaceHandlerChecksTest {

using kovatest::Frame;

// Frames in the store stand for mounted layers, each showing the version in its page data, and
// version details with optional layer mappings are checked against them. A mapping leads from a
// template layer to a target layer and the version owning it; context and workspace are the same
// throughout. Answers to questions must be queued in the host session before the check runs, and
// the outcome is read from the document data, the alerts shown and the cached log. The last test
// replaces the version lookup by an adaptor that records what it was asked.
goxVersionDetail version(const std::wstring& id, const std::map<std::wstring, std::pair<std::wstring, std::wstring>>& maps = {})
{
    goxVersionDetail detail;
    detail.versionID = id;
    for (const auto& [templateLayer, target] : maps)
        detail.layerMappings[templateLayer] = {target.first, target.second, goxContextID(L"1"), goxWorkspaceID(L"Main")};
    return detail;
}

class VersionChecks : public kovatest::PlaceFixture {
protected:
    // A frame on the layer showing the version (mounted on that layer).
    void mounted(const std::wstring& layer, const std::wstring& versionID)
    {
        Frame& frame = store.add(Frame::Text, layer, 0, 0, 10, 10);
        goxKOVAPageItemDataHolder data;
        data.masterVersionObjectID = versionID;
        frame.setData(data);
    }
    void publicationTemplate()
    {
        // The check leaves the document at another data level, so this has to be called again
        // before each further run that should ask questions.
        store.document->docData.dataLevel = goxKOVADocDataHolder::PUBLICATION_TEMPLATE;
        store.document->docData.objectRef = goxKOVAObjectRef(L"PT", L"GOXDocument");
        store.document->docData.parentObjectRef = goxKOVAObjectRef(L"PUB", L"Publication");
    }
};

TEST_F(VersionChecks, OnlyAPublicationTemplateIsConvertedAndAsked)
{
    mounted(L"A", L"V1");
    for (auto level : {goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVADocDataHolder::PRODUCT_TEMPLATE}) {
        store.document->docData.dataLevel = level;
        // Layer A shows V1 and the call brings V2, a mismatch that would raise a question in a
        // publication template; at these levels the check passes without looking at it.
        EXPECT_TRUE(goxPlaceHandler::checkPublicationTemplate(destination, {version(L"V2")}));
    }
    EXPECT_TRUE(store.document->calls.empty());
    EXPECT_TRUE(shown(true).empty());

    // A document without a helper passes as well.
    goxDocument none;
    EXPECT_TRUE(goxPlaceHandler::checkPublicationTemplate(none, {version(L"V2")}));
}

TEST_F(VersionChecks, APublicationTemplateWithoutMountedLayersBecomesADocument)
{
    publicationTemplate();
    mounted(L"A", L"");  // a layer without version is never asked about
    EXPECT_TRUE(goxPlaceHandler::checkPublicationTemplate(destination, {version(L"V2")}));
    const goxKOVADocDataHolder& data = store.document->docData;
    EXPECT_EQ(data.dataLevel, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA);
    // Both references are emptied together with the change of level, so the new document no longer
    // points to the template or its publication.
    EXPECT_TRUE(data.objectRef.empty() && data.parentObjectRef.empty());
    EXPECT_TRUE(shown(true).empty());
}

TEST_F(VersionChecks, OneQuestionPerDifferingLayerAndADeclineChangesOnlyTheDataLevel)
{
    publicationTemplate();
    mounted(L"A", L"V1");
    mounted(L"B", L"V2");
    mounted(L"C", L"V3");
    mounted(L"D", L"VN");  // already the version
    // Answers are used up in order: 1 agrees for A, 2 declines for B.
    host::Session::current().queueAnswer(1);
    host::Session::current().queueAnswer(2);  // declines B
    const kovatest::CachedLog log;

    EXPECT_FALSE(goxPlaceHandler::checkPublicationTemplate(destination, {version(L"VN")}));
    const std::vector<std::string> questions = shown(true);
    // The decline ends the questions, so C is never asked about although V3 differs from VN, and D
    // already matches.
    ASSERT_EQ(questions.size(), 2u);
    // The blanks around each name keep a short one such as A from matching inside another word.
    EXPECT_NE(questions[0].find(" VN "), std::string::npos) << questions[0];
    EXPECT_NE(questions[0].find(" A "), std::string::npos) << questions[0];
    EXPECT_NE(questions[0].find(" V1 "), std::string::npos) << questions[0];
    EXPECT_NE(questions[1].find(" B "), std::string::npos) << questions[1];
    EXPECT_EQ(store.document->docData.dataLevel, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA);
    // Agreeing for A has no effect by itself: layers are changed only once every question has been
    // agreed to, so a decline cannot leave half of them moved.
    EXPECT_EQ(store.frames()[0]->data().masterVersionObjectID, L"V1");  // no layer action ran
    EXPECT_EQ(log.count("Found layer version mismatch"), 1u);

    // All agreed: every differing layer is moved, the last mapping detail deciding for "A".
    host::Session::current().clearAlerts();
    publicationTemplate();
    const kovatest::CachedLog agreed;
    // Both details map to A, and VY from the later one wins over VX. No answer is queued this
    // time, and the default counts as agreement.
    EXPECT_TRUE(goxPlaceHandler::checkPublicationTemplate(
        destination, {version(L"VX", {{L"t1", {L"A", L"VX"}}}), version(L"VY", {{L"t2", {L"A", L"VY"}}})}));
    ASSERT_EQ(shown(true).size(), 1u);  // only A has an owning detail
    EXPECT_EQ(agreed.count("updating all objects on layer(A) to version(VY)"), 1u);
}

TEST_F(VersionChecks, EveryClashIsReported)
{
    mounted(L"A", L"V1");
    mounted(L"B", L"VN");
    mounted(L"C", L"V3");
    mounted(L"E", L"");
    goxDocument source(new kovatest::DocumentHelperDouble());
    // The source has the same layer names as the destination, which is what a detail without
    // mappings is matched by.
    static_cast<kovatest::DocumentHelperDouble*>(source.getHelper())->state().layers = {
        {L"A", false}, {L"B", false}, {L"C", false}, {L"E", false}};
    goxPlaceData placeData;
    kovatest::BareHandler handler(&source, &destination, placeData);
    const std::string clash = "would cause a mismatch";

    {
        const kovatest::CachedLog log;  // one detail without mappings: template layers by name
        EXPECT_TRUE(handler.checkLayerVersionMatch({version(L"VN")}));
        // A with V1 and C with V3 differ from VN, B matches, and E shows no version, so two
        // clashes are logged.
        EXPECT_EQ(log.count(clash), 2u);
        EXPECT_EQ(log.count("Mounting version \"VN\" on layer \"C\""), 1u);
    }
    {
        const kovatest::CachedLog log;  // mapped: the owner versions count, not the detail's own
        // A shows V1, the version its mapping names, so there is no clash even though the detail
        // itself is V9.
        EXPECT_FALSE(handler.checkLayerVersionMatch({version(L"V9", {{L"t", {L"A", L"V1"}}})}));
        // Here the detail's own V1 equals what A shows, but the mapping says V7, so A clashes; B
        // clashes with V8, and E has no version to clash with.
        EXPECT_TRUE(handler.checkLayerVersionMatch(
            {version(L"V1", {{L"t", {L"A", L"V7"}}}), version(L"V2", {{L"u", {L"B", L"V8"}}, {L"w", {L"E", L"V9"}}})}));
        EXPECT_EQ(log.count(clash), 2u);
    }
    // An empty list is no clash, yet the user is told that no version is mounted.
    EXPECT_FALSE(handler.checkLayerVersionMatch({}));
    EXPECT_EQ(shownWith("0xa7a00kKOVANoVersionMountedKey"), 1u);
}

class AdaptorDouble : public kovatest::PlaceAdaptorDouble {
public:
    goxVersionDetailList getVersionMapping(const goxPlaceData& placeData, const goxDocument& document) const override
    {
        // The ID list is copied, while the document is kept by address so that the test can check
        // which one was passed. The lists are mutable because the overridden method is const.
        asked.push_back(placeData.versionObjectIDs);
        documents.push_back(&document);
        return {version(L"FromAdaptor")};
    }

    mutable std::vector<std::vector<std::wstring>> asked;
    mutable std::vector<const goxDocument*> documents;
};

TEST_F(VersionChecks, VersionsComeFromAnInstalledAdaptor)
{
    // Constructing the adaptor is what installs it, since nothing below hands it to the handler;
    // it has to stay in scope during both lookups.
    AdaptorDouble adaptor;
    goxDocument source(new kovatest::DocumentHelperDouble());
    goxPlaceData placeData;
    placeData.addVersionObjectID(L"V1");
    kovatest::BareHandler handler(&source, &destination, placeData);

    // The member form asks with the handler's own place data and its source document, the static
    // form with the given IDs and document.
    EXPECT_EQ(handler.getVersionMapping().front().versionID, L"FromAdaptor");
    EXPECT_EQ(goxPlaceHandler::getVersionMapping({L"V2", L"", L"V3"}, destination).front().versionID, L"FromAdaptor");
    ASSERT_EQ(adaptor.asked.size(), 2u);
    EXPECT_EQ(adaptor.asked[0], (std::vector<std::wstring>{L"V1"}));
    EXPECT_EQ(adaptor.asked[1], (std::vector<std::wstring>{L"V2", L"V3"}));  // empty IDs skipped
    EXPECT_EQ(adaptor.documents[0], &source);
    EXPECT_EQ(adaptor.documents[1], &destination);
}

}  // namespace goxPlaceHandlerChecksTest
