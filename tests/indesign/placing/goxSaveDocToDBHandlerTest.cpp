// Saving stand-in documents to the sample server: the server object chosen, adopted and
// validated, the binding stored, one document write with page details per layer version; the
// save kinds; the revision and structure point checks; page save information; the visible layers
// after every way out; and the failures that must not write half a document.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "PickupDocs.h"
#include "goxDBInterface.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxSaveDocToDBHandler.h"
#include "goxVersionInterface.h"
#include "support/CachedLog.h"
#include "support/DocumentHelperDouble.h"
#include "support/LogicEventDoubles.h"

namespace goxSaveDocToDBHandlerTest {

using namespace host;
using Check = goxSaveDocToDBHandler::SaveDocToDBCheck;
using Choice = goxKOVADocDataHolder::DataChoice;
using Layers = std::set<std::wstring>;

// Drives goxSaveDocToDBHandler against the sample server and compares three views of a save: the
// binding kept in the document, the write detail the handler built, and the object the server then
// holds. A test draws product frames, calls saved() to write the file and wrap the document, and
// then save() as often as needed. saved() must come first, because the document pointer is empty
// until then. Each save() makes a new handler, so what carries over to the next save is the
// binding and the server's state.
const goxContextID kContext(L"1");
// Default parent of the saves here. It lies on the path of publication PUB1, which the structure
// point test relies on.
const goxKOVAObjectRef kSection(L"SEC1", L"PublicationSection");

// The host document helper, counting the saves of the document file.
class CountingHelper : public inKOVADocumentHelper {
public:
    // The counter is held by reference and must outlive the helper. The reference also lets the
    // const saveDocument raise it.
    CountingHelper(const UIDRef& document, int& saves) : inKOVADocumentHelper(document), fSaves(saves) {}
    void saveDocument() const override
    {
        // Counted before the base class runs, so an attempt that fails is counted too.
        ++fSaves;
        inKOVADocumentHelper::saveDocument();
    }

private:
    int& fSaves;
};

class SaveToServer : public pickupdocs::PickupTest {
protected:
    void SetUp() override
    {
        PickupTest::SetUp();
        // Several tests count server calls, and an answer cached by an earlier test would change
        // those numbers. The cache is emptied again in TearDown for the same reason.
        goxDBInterface::it()->clearCache();
        std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    }
    void TearDown() override
    {
        // Released before the base class cleans up, because its helper refers to the fixture's
        // document.
        document.reset();
        goxDBInterface::it()->clearCache();
        PickupTest::TearDown();
    }

    // The source document saved as a file of that name, seen through a counting helper.
    goxDocument& saved(const std::wstring& name = L"Spring flyer.indd")
    {
        std::wstring path = goxKOVAUtils::getDocumentsFolder();
        // The folder may come with or without a closing slash, so one is added only when needed.
        if (path.back() != L'/')
            path += L'/';
        // Saved through a plain helper and before the counter is reset, so this save never shows
        // up in the counts.
        EXPECT_TRUE(inKOVADocumentHelper(db->GetRootRef()).saveDocumentAs(path + name, false));
        saves = 0;
        // Replaces the wrapper of an earlier call, so a reference returned before is no longer
        // valid. The binding survives this, since it is stored with the underlying document: a
        // bound document saved under a new file name stays bound.
        document = std::make_unique<goxDocument>(new CountingHelper(db->GetRootRef(), saves));
        return *document;
    }
    bool save(Choice choice, const goxKOVAObjectRef& parent = kSection, bool adopt = false,
              Check check = goxSaveDocToDBHandler::NO_CHECK, bool structure = false, std::wstring* error = nullptr)
    {
        // A new handler for each save, with no state left from the one before.
        goxSaveDocToDBHandler handler(*document, choice, parent, kContext, adopt, check, structure);
        const bool done = handler.performSave(L"", {}, error);
        // Copied while the handler still exists, and also after a failed save, so a test can look
        // at what had been built.
        lastWrite = handler.getWriteDetail();
        return done;
    }
    const goxKOVADocDataHolder& binding() const { return document->getDocDataHolder(); }
    // The server's running copy of one object.
    pugi::xml_node stored(const std::string& id)
    {
        // The returned node points into this parsed document. Each call parses again, which makes
        // nodes from earlier calls invalid, so read a node before calling stored() or
        // storedPages() again.
        objects.reset();
        const std::string text = sServer->objects();
        objects.load_buffer(text.data(), text.size());
        for (pugi::xml_node object : objects.document_element().children("object"))
            if (id == object.attribute("id").value())
                return object;
        // An empty node, not an error: pugixml gives empty text for its attributes, so a missing
        // object shows up as a failed comparison.
        return {};
    }
    // Every stored page detail of the object's document as "version/planned page:placed objects".
    std::vector<std::string> storedPages(const std::string& id)
    {
        std::vector<std::string> out;
        for (pugi::xml_node page : stored(id).child("document").children("page")) {
            // With no planned page the part after the slash is empty, and each placed ID is
            // followed by a space. One frame of P100 under V-100 therefore reads "V-100/:P100 ".
            std::string line = std::string(page.attribute("version").value()) + "/" + page.attribute("plannedPage").value() + ":";
            for (pugi::xml_node placed : page.children("placed"))
                line += std::string(placed.attribute("id").value()) + " ";
            out.push_back(line);
        }
        return out;
    }
    // A graphic frame of the product on the layer of the spread's page, with the versions applied.
    UID productFrame(const std::wstring& product, std::initializer_list<const wchar_t*> versions,
                     const std::u16string& layerName = u"Layer 1", int32_t spread = 0)
    {
        // The rectangle is the same for each product frame, since these tests depend on layer,
        // spread and versions and not on position.
        const UID made = sourceFrame({10, 10, 60, 60}, layerName, spread);
        setData(made, productData(product, versions));
        return made;
    }
    Layers visibleLayers() const { return inKOVADocumentHelper(db->GetRootRef()).getLayers(true); }

    // Declared before document, whose helper refers to it. Members are destroyed in reverse order,
    // so the counter goes last.
    int saves = 0;
    std::unique_ptr<goxDocument> document;
    goxObjectWriteDetail lastWrite;
    pugi::xml_document objects;
};

TEST_F(SaveToServer, AFirstSaveCreatesAndBindsTheObjectASecondWritesToItAgain)
{
    productFrame(L"P100", {L"V-100"}, u"Products EN");
    productFrame(L"P101", {});
    saved();
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA));
    const goxKOVAObjectRef object = binding().objectRef;
    // The sample server names the first object created in a test DOC2. Its type follows from the
    // kind of save.
    EXPECT_EQ(object, goxKOVAObjectRef(L"DOC2", L"varlo.InDesignDocument"));
    EXPECT_EQ(binding().parentObjectRef, kSection);
    EXPECT_EQ(binding().dataLevel, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA);
    EXPECT_EQ(binding().contextID, kContext);
    EXPECT_EQ(saves, 1) << "the binding is saved with the file";
    EXPECT_EQ(calls("documentWrite"), 1);

    // Valid until storedPages() below parses the server's objects again, so its checks come first.
    pugi::xml_node doc2 = stored("DOC2");
    EXPECT_STREQ(doc2.attribute("name").value(), "Spring flyer");
    EXPECT_STREQ(doc2.attribute("revision").value(), "1");
    EXPECT_GT(doc2.child("document").attribute("size").as_int(), 0);
    // P101 lies on "Layer 1", which V-100 does not map: its frame goes under no version.
    EXPECT_EQ(storedPages("DOC2"), (std::vector<std::string>{"/:P101 ", "V-100/:P100 "}));
    // Fetched afresh, because the node read above went away with the last parse.
    EXPECT_GT(stored("DOC2").child("document").child("page").attribute("previewSize").as_int(), 0);

    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA));
    EXPECT_EQ(binding().objectRef, object);
    EXPECT_EQ(saves, 1) << "nothing changed: the file is not saved again";
    // The write detail carries the file name with its extension, while the server stores the name
    // without it.
    EXPECT_EQ(lastWrite.name, L"Spring flyer.indd");
    // Each write raises the revision by one, even when the file itself was not saved again.
    EXPECT_STREQ(stored("DOC2").attribute("revision").value(), "2");

    // Page data alone: the object keeps the file of the save before.
    const std::string file = stored("DOC2").child("document").attribute("file").value();
    ASSERT_TRUE(save(goxKOVADocDataHolder::PAGE_DATA));
    EXPECT_TRUE(lastWrite.documentData.empty());
    EXPECT_EQ(stored("DOC2").child("document").attribute("file").value(), file);
    EXPECT_EQ(storedPages("DOC2").size(), 2u);
    EXPECT_STREQ(stored("DOC2").attribute("revision").value(), "3");
}

TEST_F(SaveToServer, EachKindSendsWhatItSaves)
{
    // Two products under two versions, each on a layer its version maps. That gives page data two
    // details for the one page.
    productFrame(L"P100", {L"V-100"}, u"Products EN");
    productFrame(L"P101", {L"V-200"}, u"Produkte DE");
    // What one save kind must send. The attribute IDs are compared in order, and a page count of 0
    // means that the kind sends no page details.
    struct Case {
        Choice choice;
        const wchar_t* name;
        bool file;
        size_t pages;
        std::vector<std::wstring> attributes;  // document-level
        const char* objectType;
    };
    const Case cases[] = {
        {goxKOVADocDataHolder::PRODUCT_TEMPLATE, L"Kind 1.indd", true, 0,
         {L"varlo.publication.prodTemplate.minWidth", L"varlo.publication.prodTemplate.maxWidth",
          L"varlo.publication.prodTemplate.minHeight", L"varlo.publication.prodTemplate.maxHeight"},
         "varlo.ProductTemplate.InDesign"},
        {goxKOVADocDataHolder::PAGE_DATA, L"Kind 2.indd", false, 2, {}, "varlo.InDesignDocument"},
        {goxKOVADocDataHolder::PAGE_TEMPLATE, L"Kind 4.indd", true, 1, {}, "varlo.PageTemplate.InDesign"},
        {goxKOVADocDataHolder::PUBLICATION_TEMPLATE, L"Default Master Document.indd", true, 1,
         {L"varlo.publication.pageHeight", L"varlo.publication.pageWidth", L"varlo.documentSpreadCount"}, "Asset"},
        {goxKOVADocDataHolder::DOCUMENT_ONLY, L"Kind 8.indd", true, 0, {}, "varlo.InDesignDocument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        goxDocument& doc = saved(c.name);
        if (c.choice == goxKOVADocDataHolder::PRODUCT_TEMPLATE) {
            goxKOVADocDataHolder data = doc.getDocDataHolder();
            data.dataLevel = goxKOVADocDataHolder::PRODUCT_TEMPLATE;
            // Given in points as minimum and maximum width, then minimum and maximum height. The
            // maximum width is checked below: 144 / 72 * 25.4 = 50.8 mm.
            data.setTemplateSize(72, 144, 36, 720);
            doc.setDocDataHolder(data);
        } else {
            // Clears the binding left by the case before. With it in place, the save would write
            // to that object instead of choosing one for its own kind.
            doc.setDocDataHolder(goxKOVADocDataHolder());
        }
        // The alert counted below must come from this save and not from an earlier case.
        session.clearAlerts();
        ASSERT_TRUE(save(c.choice)) << alertsText();
        EXPECT_EQ(!lastWrite.documentData.empty(), c.file);
        EXPECT_EQ(lastWrite.pages.size(), c.pages);
        std::vector<std::wstring> attributes;
        for (const auto& a : lastWrite.attributes)
            attributes.push_back(a.attribID.getID());
        EXPECT_EQ(attributes, c.attributes);
        EXPECT_EQ(goxKOVAStringUtils::toUTF8(binding().objectRef.getObjectTypeID()), c.objectType);
        if (c.choice == goxKOVADocDataHolder::PRODUCT_TEMPLATE) {
            EXPECT_EQ(lastWrite.attributes[1].values, std::vector<std::wstring>{L"50.8"}) << "144 pt in millimetres";
        }
        if (c.choice == goxKOVADocDataHolder::PAGE_TEMPLATE) {
            // The frames carry V-100 and V-200, but a page template holds one version. The save
            // still succeeds with a single page detail and reports the surplus in an alert.
            EXPECT_EQ(alertsWith("Page template has 2 versions, should only have 1"), 1u) << alertsText();
        }
        if (c.choice == goxKOVADocDataHolder::PUBLICATION_TEMPLATE) {
            // The ID is the file name without its extension, unlike the numbered IDs of the other
            // new documents.
            EXPECT_EQ(binding().objectRef, goxKOVAObjectRef(L"Default Master Document", L"Asset"));
            // The third attribute is the spread count, and the source has one spread.
            EXPECT_EQ(lastWrite.attributes[2].values, std::vector<std::wstring>{L"1"});
        }
    }
    // Kind 2 sent no file: the object keeps none and still holds its page details.
    EXPECT_FALSE(stored("DOC3").child("document").attribute("file"));
    // The second case in the table made DOC3. Its two details are one for V-100 and one for V-200.
    EXPECT_EQ(storedPages("DOC3").size(), 2u);

    // Kind 0 does nothing at all.
    const int before = calls("preDocumentWrite");
    // An empty parent would be refused for a real save, as the next test shows. Here the call
    // succeeds, because this choice returns before the parent matters.
    EXPECT_TRUE(save(goxKOVADocDataHolder::NO_CHOICE, goxKOVAObjectRef()));
    EXPECT_EQ(calls("preDocumentWrite"), before);
}

TEST_F(SaveToServer, ValidationChoosesAdoptsAndRefuses)
{
    productFrame(L"P100", {L"V-100"}, u"Products EN");
    // The name is chosen to match a child that SEC1 already has on the server, which the first
    // successful save below depends on.
    saved(L"PageTemplate.indd");
    // No parent given or stored: refused before any server call.
    std::wstring error;
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVAObjectRef(), false,
                      goxSaveDocToDBHandler::NO_CHECK, false, &error));
    EXPECT_EQ(error, L"goxDocument::saveToKOVADB add called without a parent object");
    EXPECT_EQ(calls("preDocumentWrite") + calls("getObjectList"), 0);

    // A new document named like a child of the section is bound to that child.
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA));
    // The existing child is taken over with its own type, and no new object is made.
    EXPECT_EQ(binding().objectRef, goxKOVAObjectRef(L"SD1", L"GOXDocument"));
    EXPECT_STREQ(stored("SD1").attribute("revision").value(), "2") << "started at D3's version 1";

    // Renamed locally: without adopting, the server's name is kept; adopting binds a new object.
    saved(L"Renamed.indd");
    // The binding to SD1 is still there under the new file name. Without adopting, the object
    // decides, so the name sent is the server's and not "Renamed.indd".
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA));
    EXPECT_EQ(lastWrite.name, L"PageTemplate.indd");
    EXPECT_EQ(binding().objectRef.getObjectID(), L"SD1");
    // The same document and the same binding with adopting turned on: the local name wins, and a
    // new object is created for it.
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, true));
    EXPECT_EQ(binding().objectRef.getObjectID(), L"DOC2");
    EXPECT_STREQ(stored("DOC2").attribute("name").value(), "Renamed");

    // The revision check: the stored version against the server's revision.
    goxKOVADocDataHolder data = binding();
    // DOC2 has been written once and is at revision 1, so the checked save below finds both sides
    // equal and goes through.
    data.versionID = L"1";
    document->setDocDataHolder(data);
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false, goxSaveDocToDBHandler::REFUSE_ON_MISMATCH));
    // Raises the server's revision behind the document's back, as a save from elsewhere would. The
    // document still holds 2.
    ASSERT_EQ(sServer->control("revision?object=DOC2&revision=5"), "OK\n");
    const int writes = calls("documentWrite");
    error.clear();
    kovatest::CachedLog log;
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false,
                      goxSaveDocToDBHandler::REFUSE_ON_MISMATCH, false, &error));
    EXPECT_EQ(log.count("Document version mismatch - save blocked 2 != 5"), 1u) << "the checked save stored revision 2";
    // Messages logged before the log is set up are not collected: the error text says so.
    EXPECT_EQ(error, L"Error, nothing logged?");
    // Log monitoring must be switched off on the refused path as well, or it would carry on into
    // later saves.
    EXPECT_FALSE(goxLog::it()->isMonitoring());
    session.clearAlerts();
    // The answer has to be queued before the save, which asks its question while it runs.
    session.queueAnswer(2);  // no
    error.clear();
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false,
                      goxSaveDocToDBHandler::ASK_ON_MISMATCH, false, &error));
    EXPECT_EQ(error, L"Error, nothing logged?");
    EXPECT_EQ(calls("documentWrite"), writes);
    session.queueAnswer(1);  // yes
    // The revisions still differ, 2 against 5, but a yes lets the write go ahead.
    EXPECT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false, goxSaveDocToDBHandler::ASK_ON_MISMATCH));
    EXPECT_EQ(calls("documentWrite"), writes + 1);
}

// A checked save stores the revision it made, read back from the server: the document's next
// save is neither questioned nor refused over its own last save, while a change made on the
// server in between is still caught.
TEST_F(SaveToServer, ACheckedSaveStoresTheRevisionItMade)
{
    productFrame(L"P100", {L"V-100"}, u"Products EN");
    saved(L"Twice.indd");
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA));
    const std::string id = goxKOVAStringUtils::toUTF8(binding().objectRef.getObjectID());
    goxKOVADocDataHolder data = binding();
    // Gives the binding the server's current revision, so the first checked save starts from
    // matching numbers.
    data.versionID = goxKOVAStringUtils::fromUTF8(stored(id).attribute("revision").value());
    document->setDocDataHolder(data);

    // Both checks run on the same document. The second one starts from the revision that the end
    // of the first pass puts into the binding.
    for (const Check check : {goxSaveDocToDBHandler::ASK_ON_MISMATCH, goxSaveDocToDBHandler::REFUSE_ON_MISMATCH}) {
        SCOPED_TRACE(static_cast<int>(check));
        session.clearAlerts();
        // The second round is the real test: it passes only if the first stored the revision it
        // had made. From revision 1, the two rounds of the first pass lead to 2 and then 3.
        for (int round = 0; round < 2; ++round) {
            std::wstring error;
            const int reads = calls("getObjectList");
            ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false, check, false, &error))
                << goxKOVAStringUtils::toUTF8(error);
            EXPECT_EQ(binding().versionID, goxKOVAStringUtils::fromUTF8(stored(id).attribute("revision").value()));
            // A checked save has to ask the server for the revision, so at least one more lookup
            // must be seen.
            EXPECT_GE(calls("getObjectList"), reads + 1);
        }
        for (const host::AlertRecord& alert : session.alerts())
            EXPECT_NE(alert.kind, host::AlertKind::Question) << "no question over the document's own save";

        // Changed on the server since: refused, or asked about and refused on no.
        const std::string raised = std::to_string(std::atoi(stored(id).attribute("revision").value()) + 3);
        ASSERT_EQ(sServer->control("revision?object=" + id + "&revision=" + raised), "OK\n");
        // Refusing asks nothing, so an answer queued for it would stay behind unused.
        if (check == goxSaveDocToDBHandler::ASK_ON_MISMATCH)
            session.queueAnswer(2);  // no
        const int writes = calls("documentWrite");
        EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false, check));
        EXPECT_EQ(calls("documentWrite"), writes);
        // The refused save left the binding on its old revision. Taking over the raised one brings
        // both sides together again for the next pass.
        data = binding();
        data.versionID = goxKOVAStringUtils::fromUTF8(raised);
        document->setDocDataHolder(data);
    }

    // Without the check nothing more is asked of the server.
    const int reads = calls("getObjectList");
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA));
    EXPECT_EQ(calls("getObjectList"), reads + 1) << "the stored object's name only";
}

TEST_F(SaveToServer, TheStructurePointIsOnThePathOfThePublication)
{
    const goxKOVAObjectRef publication(L"PUB1", L"Publication");
    // V-200 is used because it belongs to one publication, which makes the expected path clear.
    // The layer plays no part in this check.
    productFrame(L"P100", {L"V-200"}, u"Products EN");
    saved();
    std::wstring error;
    // One publication (V-200's; V-100 is a version of two): the parent must lie on the path to it.
    EXPECT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, publication, false, goxSaveDocToDBHandler::NO_CHECK,
                     true, &error))
        << goxKOVAStringUtils::toUTF8(error);
    // Drops the object and parent bound by the save above, so the next one is judged as a new
    // document under the parent it is given.
    document->setDocDataHolder(goxKOVADocDataHolder());
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVAObjectRef(L"CL1", L"Classification"), false,
                      goxSaveDocToDBHandler::NO_CHECK, true, &error));
    EXPECT_EQ(error, L"Error, Saving document to different structure point than from which it was created");
    // Versions of two publications decide nothing.
    const UID other = productFrame(L"P101", {L"V-300"}, u"Layer 1");
    // With V-200 and V-300 on the page there is no single publication to compare with, so the
    // check lets the same parent CL1 through that it has just refused.
    EXPECT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVAObjectRef(L"CL1", L"Classification"), false,
                     goxSaveDocToDBHandler::NO_CHECK, true, &error))
        << goxKOVAStringUtils::toUTF8(error);
    // A page of the planned page PP1: the parent must lie on its path (PUB1, SEC1, PP1).
    placedOn({other}, L"P101", 0, 0, L"PP1");
    // The save above bound the document under CL1, and that must not influence the next two.
    document->setDocDataHolder(goxKOVADocDataHolder());
    // The planned page now decides, although the versions still point to two publications.
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVAObjectRef(L"CL1", L"Classification"), false,
                      goxSaveDocToDBHandler::NO_CHECK, true, &error));
    EXPECT_EQ(error, L"Error, Saving document to different structure point than from which it was created");
    // SEC1 lies on the path of PP1, so the same page that was refused under CL1 is accepted here.
    EXPECT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false, goxSaveDocToDBHandler::NO_CHECK, true,
                     &error))
        << goxKOVAStringUtils::toUTF8(error);
}

TEST_F(SaveToServer, TheDocumentsOwnSaveWritesUnderTheObjectItIsGiven)
{
    productFrame(L"P100", {L"V-100"}, u"Products EN");
    goxDocument& doc = saved();
    // Goes in through the document's own method instead of a handler made by the test. The binding
    // and the stored page must come out as they do for a direct save.
    ASSERT_TRUE(doc.saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, kContext, {}, L"", true));
    EXPECT_EQ(doc.getDocDataHolder().parentObjectRef, kSection);
    EXPECT_EQ(storedPages(goxKOVAStringUtils::toUTF8(doc.getDocDataHolder().objectRef.getObjectID())),
              (std::vector<std::string>{"V-100/:P100 "}));
    EXPECT_EQ(calls("documentWrite"), 1);
}

// Page data: which page details a page gives, by the frames' layers and versions.
struct PageCase {
    // Also used as the test name, so it must be unique and made of letters, digits or underscores,
    // as GoogleTest requires.
    const char* name;
    // Frames: product, layer, applied versions.
    std::vector<std::tuple<std::wstring, std::u16string, std::vector<const wchar_t*>>> frames;
    // Page details as "version:placed objects|layers shown for the preview".
    std::vector<std::string> details;
};

// Cases are named in test output by their name.
void PrintTo(const PageCase& pageCase, std::ostream* out)
{
    *out << pageCase.name;
}

// Takes the saving fixture as it is and adds the parameter, so each case starts with its own
// source document.
class PageData : public SaveToServer, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageData, PageDetailsFollowTheVersionsOfTheFrames)
{
    for (const auto& [product, layerName, versions] : GetParam().frames) {
        const UID made = sourceFrame({10, 10, 60, 60}, layerName);
        goxKOVAPageItemDataHolder data = productData(product);
        // Filled in afterwards, because the case holds a vector and productData takes an
        // initializer list. With no versions the set stays as it was.
        data.appliedVersions.insert(versions.begin(), versions.end());
        setData(made, data);
    }
    // Each case has the same basic layers, whether or not a frame lies on them. This shows that a
    // mapped layer without frames is still made visible for a preview.
    for (const char16_t* name : {u"Background", u"Products EN", u"Prices"})
        ensureLayer(db, name);
    saved();
    // The layers shown while each preview is taken.
    std::vector<std::string> shown;
    kovatest::EventObserverDouble observer;
    // Runs while the layers are switched for one preview, the one moment at which the visible set
    // can be seen. The list it fills is declared before the observer and so outlives it.
    observer.action = [&](goxKOVALogicEvent& hub) {
        std::string layers;
        for (const std::wstring& layer : visibleLayers())
            layers += (layers.empty() ? "" : ",") + goxKOVAStringUtils::toUTF8(layer);
        shown.push_back(layers);
        // At the first event one entry is recorded here and no page has been appended, at the
        // second two and one, and so on. A detail appended too early would break this.
        EXPECT_EQ(hub.getWriteDetail()->pages.size(), shown.size() - 1) << "raised before the detail is appended";
    };
    const std::wstring info = goxSaveDocToDBHandler(*document, goxKOVADocDataHolder::PAGE_DATA, kSection, kContext,
                                                    false, goxSaveDocToDBHandler::NO_CHECK, false)
                                  .getPageSaveInfo(100);
    goxXMLElement vsdi;
    vsdi.parseHierarchy(info);
    std::vector<std::string> details;
    size_t index = 0;
    for (const goxXMLElement& page : vsdi.getChildren()) {
        std::string line = goxKOVAStringUtils::toUTF8(page.getAttrValue(L"Version")) + ":";
        for (const goxXMLElement& child : page.getChildren())
            if (child.getElementName() == L"PlacedItem")
                line += goxKOVAStringUtils::toUTF8(child.getAttrValue(L"ObjectID")) + " ";
        // Details and events are paired by position. A detail without an event gets "?", which
        // fails the comparison instead of reading past the end.
        details.push_back(line + "|" + (index < shown.size() ? shown[index] : "?"));
        ++index;
    }
    EXPECT_EQ(details, GetParam().details) << goxKOVAStringUtils::toUTF8(info);
    // The pairing above would not notice surplus events, so the counts are compared as well.
    EXPECT_EQ(observer.seen.size(), details.size());
}

// A preview shows the layers mapped for its version plus those that hold its frames. In the
// two-version case Background and Products EN appear under V-100 alone, while Layer 1 appears in
// both because the frame lies on it. An unversioned frame joins a version whose mapping covers its
// layer, as P101 on Prices joins V-100. Otherwise it goes into a detail with an empty version, as
// P102 does.
const PageCase kPageCases[] = {
    {"NoServerFramesGiveOneDetailWithEveryLayer", {}, {":|Background,Layer 1,Prices,Products EN"}},
    {"TwoVersionsOnOneFrameGoIntoBoth",
     {{L"P100", u"Layer 1", {L"V-100", L"V-200"}}},
     {"V-100:P100 |Background,Layer 1,Prices,Products EN", "V-200:P100 |Layer 1,Prices"}},
    {"NoteLayersContributeNothing",
     {{L"P100", u"Notes", {L"V-100"}}, {L"P101", u"ActualNotes", {L"V-100"}}},
     {":|ActualNotes,Background,Layer 1,Notes,Prices,Products EN"}},
    {"UnversionedFramesFollowTheMappingOfTheirLayer",
     {{L"P100", u"Products EN", {L"V-100"}}, {L"P101", u"Prices", {}}, {L"P102", u"Layer 1", {}}},
     {":P102 |Layer 1", "V-100:P100 P101 |Background,Prices,Products EN"}},
    {"AVersionWithoutMappingsTakesEveryOtherLayer",
     {{L"P100", u"Layer 1", {L"V-300"}}},
     {"V-300:P100 |Background,Layer 1,Prices,Products EN"}},
};

// Uses the case names as test names, so a failure shows the name instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, PageData, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(SaveToServer, AnObjectPlacedTwiceBySameSectionIsListedOnceAndPlannedPagesOnTheirFirstPage)
{
    addSpread(1);
    // Two frames on the first spread and one on the second, all with the same object, section and
    // repeat number. The first pair must merge, while the third still gives its own page a detail.
    for (int spread : {0, 0, 1}) {
        const UID made = productFrame(L"P100", {L"V-100"}, u"Products EN", spread);
        placedOn({made}, L"P100");
        goxKOVAPlaceDataHolder place;
        place.object = goxKOVAObjectRef(L"P100", L"Product");
        place.sectionObjectID = L"AS1";
        place.sectionNth = 2;
        ASSERT_TRUE(inKOVAPageItemHelper::setPlaceDataHolder(UIDRef(db, made), place));
    }
    saved();
    // Made directly, because the save() helper passes no planned pages to performSave.
    goxSaveDocToDBHandler handler(*document, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, kContext, false,
                                  goxSaveDocToDBHandler::NO_CHECK, false);
    goxPagePlanState first, second;
    first.pageNumber = 1;
    second.pageNumber = 2;
    // Both pages name the same planned page, as when one plan runs on over two pages.
    first.planID = second.planID = L"PP1";
    first.state = second.state = goxPagePlanState::kPlanOK;
    ASSERT_TRUE(handler.performSave(L"", {first, second}));
    const auto& pages = handler.getWriteDetail().pages;
    ASSERT_EQ(pages.size(), 2u);
    // The two frames on the first page become one placed object with one section. Without merging
    // there would be two of either.
    ASSERT_EQ(pages[0].placedObjects.size(), 1u);
    ASSERT_EQ(pages[0].placedObjects[0].autopageSections.size(), 1u);
    EXPECT_EQ(pages[0].placedObjects[0].autopageSections[0].sectionID, L"AS1");
    EXPECT_EQ(pages[0].plannedPageObjectID, L"PP1");
    EXPECT_EQ(pages[1].plannedPageObjectID, L"") << "the same planned page goes on";
}

TEST_F(SaveToServer, TheStartingLayersAreVisibleAgainAfterEveryWayOut)
{
    productFrame(L"P100", {L"V-100"}, u"Products EN");
    ensureLayer(db, u"Background");
    saved();
    // Products EN, which holds the frame, starts hidden. The starting set thus differs both from
    // all layers and from those shown for V-100, so a save that left either of them behind would
    // be noticed.
    inKOVADocumentHelper(db->GetRootRef()).setVisibleLayers({L"Background", L"Layer 1"});
    const Layers start = visibleLayers();
    // Success.
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA));
    EXPECT_EQ(visibleLayers(), start);
    // Refused by validation.
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVAObjectRef(L"NOPE", L"Section"), true));
    EXPECT_EQ(visibleLayers(), start);
    // A refused write: a bare "ORA-01691" shows the alert with nothing inserted.
    ASSERT_TRUE(sServer->cannedReply("documentWrite",
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                                     "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                                     "<ns1:documentWriteResponse xmlns:ns1=\"urn:ObjectWriteWS\"><documentWriteReturn>"
                                     "ORA-01691</documentWriteReturn></ns1:documentWriteResponse></soapenv:Body>"
                                     "</soapenv:Envelope>"));
    // Drops the alerts of the refused save above, so the count below covers the failed write
    // alone.
    session.clearAlerts();
    std::wstring error;
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false, goxSaveDocToDBHandler::NO_CHECK,
                      false, &error));
    // The caller's error text and the alert are worded slightly differently, so each is checked by
    // its own string.
    EXPECT_EQ(error, L"Error writing document: ORA-01691");
    EXPECT_EQ(alertsWith("Error writing document : ORA-01691"), 1u) << alertsText();
    // By the time the write is refused the previews have been taken, so the layers had already
    // been switched and must have been put back.
    EXPECT_EQ(visibleLayers(), start);
}

TEST_F(SaveToServer, NothingIsWrittenWhenAVersionLookupOrTheFileFails)
{
    productFrame(L"P100", {L"V-100"}, u"Products EN");
    // A frame without versions is sorted by the layer mapping, so the page details cannot be built
    // correctly when that lookup fails.
    productFrame(L"P101", {});
    saved();
    // Makes the server answer the mapping call with a fault until the faults are cleared below.
    ASSERT_EQ(sServer->control("fault?op=getMapping&kind=fault"), "OK\n");
    std::wstring error;
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, false, goxSaveDocToDBHandler::NO_CHECK,
                      false, &error));
    EXPECT_EQ(error, L"Error, the version details of page index 0 could not be fetched");
    // The failure must come before the write. Sending what had been collected so far would store a
    // page with details missing.
    EXPECT_EQ(calls("documentWrite"), 0);
    // Kind 4 asks for the placed items: the same.
    EXPECT_FALSE(save(goxKOVADocDataHolder::PAGE_TEMPLATE, kSection, false, goxSaveDocToDBHandler::NO_CHECK, false, &error));
    EXPECT_EQ(calls("documentWrite"), 0);
    // Needed before the next save, which is expected to succeed.
    sServer->control("clear-faults");

    // A kind that sends the file, when the file cannot be read (the binding stays, so validation
    // does not save the file again).
    ASSERT_TRUE(save(goxKOVADocDataHolder::DOCUMENT_ONLY));
    const int written = calls("documentWrite");
    // Deletes the file on disk while the document stays open and bound, so the save gets through
    // validation and fails on reading the file.
    std::filesystem::remove(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "/Spring flyer.indd");
    EXPECT_FALSE(save(goxKOVADocDataHolder::DOCUMENT_ONLY, kSection, false, goxSaveDocToDBHandler::NO_CHECK, false, &error));
    EXPECT_EQ(error, L"Error, the document file of Spring flyer.indd could not be read");
    // Compared with the count taken after the good save, since that one did write.
    EXPECT_EQ(calls("documentWrite"), written);
}

TEST(PageSaveInfo, ADocumentWithoutPagesGivesAnEmptyElement)
{
    // Runs without the fixture or the server: the document stands on a helper double and has no
    // pages to report.
    goxDocument document(new kovatest::DocumentHelperDouble());
    const goxKOVAObjectRef parent;
    const goxContextID context;
    EXPECT_EQ(goxSaveDocToDBHandler(document, goxKOVADocDataHolder::PAGE_DATA, parent, context, true,
                                    goxSaveDocToDBHandler::NO_CHECK, false)
                  .getPageSaveInfo(200),
              L"<VSDI />");
    // A document built without a helper gives an empty string, not an empty element, so a caller
    // can tell it from a document without pages.
    goxDocument none;
    EXPECT_EQ(goxSaveDocToDBHandler(none, goxKOVADocDataHolder::PAGE_DATA, parent, context, true,
                                    goxSaveDocToDBHandler::NO_CHECK, false)
                  .getPageSaveInfo(200),
              L"");
}

}  // namespace goxSaveDocToDBHandlerTest
