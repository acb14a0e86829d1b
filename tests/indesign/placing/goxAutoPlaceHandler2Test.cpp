// The pagination run over stand-in documents and the sample server: a served paginated document
// reused, the named frames taken out, the place to go on found, the result written back to the
// server; place mode; trailing pages and save positions; the writeback setting; the parts cut at
// the save positions and written under their sections; and what happens when a copy, a file
// save, a server write or a version lookup fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "AutopageDocs.h"
#include "goxLog.h"
#include "goxPageItemIterator.h"
#include "host/DocumentCommands.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace goxAutoPlaceHandler2Test {

using namespace host;
using autopagedocs::AutopageTest;
using Engine = goxAutoPlaceHandler2;
using Params = goxAutoPlaceHandler2::Params;

const char* const kSampleFile = KOVA_SOURCE_DIR "/samples/server/templates/PaginatedCatalogue.indd";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample server's running copy of one object.
pugi::xml_node storedObject(pugi::xml_document& doc, const std::string& text, const std::string& id)
{
    doc.load_buffer(text.data(), text.size());
    for (pugi::xml_node object : doc.document_element().children("object"))
        if (id == object.attribute("id").value())
            return object;
    return {};
}

class Autopage : public AutopageTest {
protected:
    // The (place data) section instances of the document's frames, page by page.
    static std::vector<std::string> framesOf(goxDocument& document)
    {
        std::vector<std::string> out;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document), [&](std::unique_ptr<goxPageItem>& item) {
            const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
            out.push_back(std::to_string(item->getHelper()->getPageIndex()) + ":" +
                          goxKOVAStringUtils::toUTF8(holder.sectionObjectID) + "/" + std::to_string(holder.sectionNth));
        });
        return out;
    }
    // The sample document as the server serves it now, opened from a download.
    std::unique_ptr<goxCachedDoc> downloaded(const std::wstring& id)
    {
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        std::unique_ptr<goxCachedDoc> doc = goxCachedDoc::Factory::open(
            goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(id, L"GOXDocument"),
            goxCachedDoc::Factory::Template);
        if (!doc || !doc->getHelper()) {
            ADD_FAILURE() << "no document " << alertsText();
            return nullptr;
        }
        return doc;
    }
};

TEST_F(Autopage, TheSampleDocumentIsTheOneBuiltHere)
{
    buildSampleDocument();
    const std::string path = documentsFolder() + "/PaginatedCatalogue.indd";
    ASSERT_TRUE(inKOVADocumentHelper(db->GetRootRef()).saveDocumentAs(goxKOVAStringUtils::fromUTF8(path), false));
    if (std::getenv("KOVA_WRITE_SAMPLES"))
        std::filesystem::copy_file(path, kSampleFile, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(readFile(path), readFile(kSampleFile)) << "run with KOVA_WRITE_SAMPLES=1 to write the sample again";
}

TEST_F(Autopage, AReusedDocumentLosesTheNamedFramesAndGoesBackToItsParent)
{
    std::unique_ptr<goxCachedDoc> sample = downloaded(L"APD1");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(framesOf(*sample).size(), autopagedocs::sampleFrames().size());
    sample.reset();

    kovatest::EventObserverDouble events;
    std::vector<std::pair<int, int>> raised;  // event and page
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeUnmount || hub.getEvent() == goxKOVALogicEvent::kAfterAutopage)
            raised.push_back({hub.getEvent(), hub.getPage()});
    };
    Engine engine(Params(request(L"actualDocID=\"APD1\"",
                                 L"<unmount sectionID=\"SEC1\" object=\"P101\" objectType=\"Product\"/>")),
                  false, nullptr, 0);
    ASSERT_TRUE(Peer::hasTemplate(engine));
    const std::wstring result = engine.perform();
    EXPECT_NE(result.find(L"<autopage2 "), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    // One part, the whole document: the next run starts after its last page.
    EXPECT_NE(result.find(L"firstPage=\"5\""), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    // Both frames of the object were on page 0; the start is where the first of them stood.
    EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{goxKOVALogicEvent::kBeforeUnmount, 0},
                                                        {goxKOVALogicEvent::kAfterAutopage, 0}}));

    pugi::xml_document objects;
    pugi::xml_node apd1 = storedObject(objects, sServer->objects(), "APD1");
    EXPECT_STREQ(apd1.attribute("revision").value(), "2");
    EXPECT_EQ(calls("documentWrite"), 1);
    // The working copy and the part's file are gone.
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_TRUE(savedFiles().empty()) << savedFiles().front();

    std::unique_ptr<goxCachedDoc> back = downloaded(L"APD1");
    ASSERT_NE(back, nullptr);
    const std::vector<std::string> frames = framesOf(*back);
    EXPECT_EQ(frames.size(), autopagedocs::sampleFrames().size() - 2);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "0:SEC1/2"), 0);

    // Placing goes on at the top of the second column of page 1, after one instance on the page
    // and none in the column, with the version of the frames taken out.
    goxPagePlaceData page;
    ASSERT_TRUE(back->getHelper()->getBasicPagePlaceData(page, 0));
    const goxLocation start = Peer::placeData(engine).destLocation;
    EXPECT_DOUBLE_EQ(start.x, page.fColumns[1].fLeft);
    EXPECT_DOUBLE_EQ(start.y, page.fColumns[1].fTop);
    EXPECT_EQ(Peer::destPage(engine), 0);
    EXPECT_EQ(Peer::counts(engine), std::make_pair(1, 0));
    ASSERT_EQ(Peer::versions(engine).size(), 1u);
    EXPECT_EQ(Peer::versions(engine).front().versionID, L"V-100");
}

}  // namespace goxAutoPlaceHandler2Test
