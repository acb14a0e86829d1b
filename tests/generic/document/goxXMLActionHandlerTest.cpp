// The document XML actions over a document of frames and the sample server: names compared
// exactly, the delegated handlers' answers passed on unchanged, and the actions read here
// (changing a placed item, relinking, saving, closing) with their errors and server faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "goxConvertToKOVALinksHandler.h"
#include "goxDBInterface.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxJustifyPageHandler.h"
#include "goxReapplyPubTemplateHandler.h"
#include "goxRelinkAssetHandler.h"
#include "goxXMLActionHandler.h"
#include "goxXMLLayerVersionController.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"
#include "support/SampleLogin.h"

namespace goxXMLActionHandlerTest {

using kovatest::Frame;

// Sends XML strings through the action handler and checks both the answer and the effect on the
// document. act() is the single entry for the shared document, and the calls recorded by the
// store's document show whether it was closed, deleted, unplaced or relinked. Server faults are
// injected before an action and cleared afterwards, with the prefetch cache emptied first so that
// the action really has to fetch. Closing drops the document's helper, so a test closes as its
// last step or makes a new document for each round.
class XMLAction : public kovatest::LoggedInDocumentTest {
protected:
    std::wstring act(const std::wstring& xml) { return goxXMLActionHandler::perform(document, xml); }
    const std::vector<std::string>& documentCalls() const { return store.document->calls; }
    size_t documentCallCount(const std::string& call) const
    {
        return static_cast<size_t>(std::count(documentCalls().begin(), documentCalls().end(), call));
    }
};

TEST_F(XMLAction, NamesCompareExactlyAndDelegatedAnswersPassUnchanged)
{
    Frame& camera = text(L"P100");
    camera.text = L"X100 Camera";
    // The first four differ from known names only in case, and the fifth has a known name but is
    // never closed as an element. Empty and plain text take the same path.
    for (const wchar_t* other : {L"<UpdateOptions/>", L"<layermapping/>", L"<CHECKDBUPDATE/>", L"<placedata/>",
                                 L"<updateOptions", L"", L"plain text"})
        EXPECT_EQ(act(other), L"Action not mapped") << other;

    // The delegated rows hand the whole string over; each answers as when called directly.
    struct Row {
        std::wstring xml;
        std::wstring direct;
    };
    const std::wstring layers = L"<layerMapping/>";
    const std::wstring check = L"<checkDBUpdate/>";
    const std::wstring justify = L"<justifyPage firstPage=\"1\" endPage=\"2\"/>";
    const std::wstring convert = L"<convertToKOVALinks/>";
    // The direct answers are all worked out while this array is built, before the first act()
    // below. Each action therefore runs twice over the same frame, and the comparison holds only
    // while the earlier runs leave the later answers unchanged.
    const Row rows[] = {
        {layers, goxXMLLayerVersionController::it().perform(document, layers)},
        {check, goxFrameUpdateDataManipulator::it().perform(document, check)},
        {justify, goxJustifyPageHandler().perform(document, justify)},
        {L"<relinkAssets/>", goxRelinkAssetHandler::it().perform(document, false)},
        {L"<reapplyPublicationTemplate/>", goxReapplyPubTemplateHandler::it().perform(document)},
        {convert, goxConvertToKOVALinksHandler().perform(document, convert)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(act(row.xml), row.direct) << goxKOVAStringUtils::toUTF8(row.xml);

    // The observer has to exist before the event is sent, as it records just what happens during
    // its lifetime.
    kovatest::EventObserverDouble events;
    EXPECT_EQ(act(L"<customEvent eventName=\"proofReady\"/>"), L"OK");
    EXPECT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(act(L"<displayErrorsOnDocument/>"), L"OK");
    EXPECT_EQ(documentCallCount("displayErrors"), 1u);
    EXPECT_EQ(act(L"<updateOptions allAttr=\"1\"/>"), L"OK");

    // Closing comes last because the document has no helper afterwards, so no further action could
    // be tried on it.
    EXPECT_EQ(act(L"<closeDocument andDelete=\"1\"/>"), L"OK");
    EXPECT_EQ(documentCalls().back(), "close+delete");
    EXPECT_EQ(document.getHelper(), nullptr);
}

TEST_F(XMLAction, FaultsAnswerErrorAndTheCheckPassesItsErrorFormOn)
{
    Frame& camera = text(L"P100");
    camera.text = L"X100 Camera";
    for (const char* kind : {"fault", "drop", "malformed"}) {
        SCOPED_TRACE(kind);
        // Values fetched in an earlier pass would satisfy the actions without a request, and the
        // fault would go unnoticed.
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        // The fault has to stay in force for all three actions below, so no number of times is
        // given and it is cleared at the end of the pass.
        ASSERT_TRUE(server->injectFault("getObjectList", std::string("kind=") + kind));
        // The check reports a failure inside its own element and repeats the writeback attribute,
        // while the two actions after it answer with the bare word Error.
        EXPECT_EQ(act(L"<checkDBUpdate writeback=\"1\"/>"),
                  L"<checkDBUpdate error=\"The server data could not be fetched\" writeback=\"1\" >\n</checkDBUpdate>");
        EXPECT_EQ(act(L"<updateOptions allAttr=\"1\"/>"), L"Error");
        EXPECT_EQ(act(L"<relinkDocument/>"), L"Error");
        EXPECT_EQ(camera.text, L"X100 Camera");
        server->control("clear-faults");
    }
    // With the fault cleared and the cache emptied, an OK shows that the failures left nothing
    // behind that blocks a later relink.
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    EXPECT_EQ(act(L"<relinkDocument/>"), L"OK");
}

TEST_F(XMLAction, RelinkingReadsItsMapsAndUpdatesAllValuesUnlessAsked)
{
    Frame& camera = text(L"P100");
    goxKOVAPageItemDataHolder data = camera.data();
    // The frame must start on V-100, the old version named by the changes below; otherwise no
    // change would apply to it.
    data.masterVersionObjectID = L"V-100";
    camera.setData(data);

    // Two changes of one old version: the later wins. Values are updated without the attribute.
    server->reset();
    // V-100 is first mapped to V-110 and then to V-200. The second entry replaces the first, so
    // the frame ends on V-200.
    EXPECT_EQ(act(L"<relinkDocument><VersionChange oldID=\"V-100\" newID=\"V-110\"/><Other oldID=\"V-100\" newID=\"V-9\"/>"
                  L"<VersionChange oldID=\"V-100\" newID=\"V-200\"/></relinkDocument>"),
              L"OK");
    EXPECT_EQ(camera.data().masterVersionObjectID, L"V-200");
    // The single fetch shows that a missing updateAllValues attribute counts as a wish to update.
    EXPECT_EQ(calls("getObjectList"), 1);
    EXPECT_EQ(documentCallCount("relinkDocument"), 1u);

    // Asked not to update values, no prefetch is made that a fault could fail; without the
    // attribute the values are prefetched.
    for (const auto& [xml, answer] : {std::pair{L"<relinkDocument updateAllValues=\"0\"/>", L"OK"},
                                      std::pair{L"<relinkDocument/>", L"Error"}}) {
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        // One fault is enough to tell the cases apart: the first request for objects would use it
        // up and turn the answer into Error, so OK means that no such request failed.
        ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&times=1"));
        EXPECT_EQ(act(xml), answer) << goxKOVAStringUtils::toUTF8(xml);
        // The first pass leaves its fault unused, so it is removed here instead of waiting for a
        // later request.
        server->control("clear-faults");
    }
}

TEST_F(XMLAction, AChangedPlacedItemNeedsExactlyOneObject)
{
    text(L"P100");
    // One request has no object child and the other has two. Both are refused before the document
    // is touched, which the empty call list confirms.
    for (const wchar_t* xml : {L"<changePlacedItem replace=\"1\" version=\"V-100\"/>",
                               L"<changePlacedItem replace=\"1\"><o O=\"P100\" OT=\"Product\"/><o O=\"P101\" OT=\"Product\"/>"
                               L"</changePlacedItem>"}) {
        EXPECT_EQ(act(xml), L"error in xml");
        EXPECT_TRUE(documentCalls().empty());
    }
    const std::wstring reply = act(L"<changePlacedItem><o O=\"P100\" OT=\"Product\"/></changePlacedItem>");
    // The outcome of the placement is left open. What matters is that one object passes the check,
    // which the recorded unplace call proves.
    EXPECT_TRUE(reply == L"OK" || reply == L"Error") << goxKOVAStringUtils::toUTF8(reply);
    EXPECT_EQ(documentCallCount("unplace"), 1u);
}

TEST_F(XMLAction, SavingAnswersTheHandlersMessageAndAFailedSaveKeepsTheFile)
{
    // Nothing to write: saved at once.
    EXPECT_EQ(act(L"<saveDocumentToDB sectionID=\"SEC1\" dataChoice=\"0\"/>"), L"OK");
    EXPECT_TRUE(documentCalls().empty());

    // A refused save answers the handler's reason; asked to close and delete, the document is
    // closed but its file kept.
    const std::wstring refused =
        act(L"<saveDocumentToDB sectionID=\"NO-SUCH-SECTION\" dataChoice=\"3\" closeAndDelete=\"1\" contextID=\"1\"/>");
    // The wording of the reason is not fixed here, only that there is one and that it differs from
    // OK.
    EXPECT_NE(refused, L"OK");
    EXPECT_FALSE(refused.empty());
    EXPECT_EQ(documentCallCount("close"), 1u);
    // The two ways of closing are recorded as different whole strings, so counting "close" does
    // not include "close+delete" and both counts are needed.
    EXPECT_EQ(documentCallCount("close+delete"), 0u);
}

TEST_F(XMLAction, ATemplateDocumentIsSavedUnderThePublicationGroup)
{
    for (const auto& [flag, type] : {std::pair{L"1", "PublicationGroup"}, std::pair{L"0", "PublicationSection"}}) {
        // Both passes use the ID PG-T, so the requests of the first must be gone before those of
        // the second are searched.
        server->reset();
        // The answer is ignored on purpose of the check below: only the type named in the request
        // matters, whether or not the save succeeds.
        act(std::wstring(L"<saveDocumentToDB sectionID=\"PG-T\" dataChoice=\"3\" contextID=\"1\" templateDocument=\"") +
            flag + L"\"/>");
        bool named = false;
        // The ID and the type must occur in the same request; finding them in two separate ones
        // would not show that they belong together.
        for (const std::string& request : server->requests())
            named = named || (request.find("PG-T") != std::string::npos && request.find(type) != std::string::npos);
        EXPECT_TRUE(named) << type;
    }
}

// Close-and-delete removes the file only when the server was sent the document file: a save of
// nothing (also a missing or misspelt data choice) or of page data only keeps it and says why.
TEST_F(XMLAction, CloseAndDeleteDeletesOnlyADocumentFileTheServerHolds)
{
    // A document whose file has bytes to send.
    struct WithFile : kovatest::PagedDocumentHelper {
        using PagedDocumentHelper::PagedDocumentHelper;
        // Three bytes make the document file non-empty, so the row with data choice 3 has
        // something to send and can reach the deletion.
        std::vector<unsigned char> getDocumentData() const override { return {'d', 'o', 'c'}; }
    };
    struct Row {
        const wchar_t* choice;
        const char* close;
    };
    const Row rows[] = {
        {L" dataChoice=\"0\"", "close"},   {L"", "close"},           {L" dataChoice=\"three\"", "close"},
        {L" dataChoice=\"2\"", "close"},   {L" dataChoice=\"5\"", "close"}, {L" dataChoice=\"3\"", "close+delete"},
    };
    for (const Row& row : rows) {
        const std::string label = goxKOVAStringUtils::toUTF8(row.choice);
        // Every row ends by closing its document, which drops the helper, so each row needs a new
        // document with a new helper.
        goxDocument saved(new WithFile(store));
        const std::wstring answer = goxXMLActionHandler::perform(
            saved, std::wstring(L"<saveDocumentToDB sectionID=\"SEC1\" contextID=\"1\" closeAndDelete=\"1\"") +
                       row.choice + L"/>");
        // This must stop the test when nothing was recorded, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(documentCalls().empty()) << label;
        EXPECT_EQ(documentCalls().back(), row.close) << label << ": " << goxKOVAStringUtils::toUTF8(answer);
        // A kept file must be explained in the answer even where the save itself had nothing to
        // refuse; only the deleting row answers a plain OK.
        if (std::string(row.close) == "close")
            EXPECT_NE(answer.find(L"the document file was kept"), std::wstring::npos)
                << label << ": " << goxKOVAStringUtils::toUTF8(answer);
        else
            EXPECT_EQ(answer, L"OK");
        EXPECT_EQ(saved.getHelper(), nullptr) << label;
    }
}

} // namespace goxXMLActionHandlerTest
