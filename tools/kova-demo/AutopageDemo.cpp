// The demo's pagination run: a paginated server document reused, the frames of one mount taken
// out, the place to go on found and the document written back to the server.
#include "AutopageDemo.h"

#include <cstdio>
#include <memory>
#include <set>

#include "DemoPlacing.h"
#include "SaveDocumentDemo.h"
#include "goxAutoPlaceHandler2.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "inKOVADocumentHelper.h"

namespace AutopageDemo {

std::string utf8(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

// Prints the document's mounted frames (page, section instance, mount object, top) and answers
// how many carry P101 and which spreads hold frames.
int printFrames(goxDocument& document, std::set<int>& spreads)
{
    int p101 = 0;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        const goxKOVAPlaceDataHolder place = frame.item.getPlaceDataHolder();
        spreads.insert(frame.spread);
        if (place.autopageMountObject.empty())
            return;
        p101 += place.autopageMountObject.getObjectID() == L"P101";
        std::printf("  page %d: %s %lu, %s, top %.1f\n", frame.page + 1, utf8(place.sectionObjectID).c_str(),
                    place.sectionNth, utf8(place.autopageMountObject.getObjectID()).c_str(), frame.bounds().top);
    });
    return p101;
}

}  // namespace AutopageDemo

bool autopageReuseDemo(const std::wstring& server, const std::wstring& user, const std::string& encodedPassword,
                       const std::string& outDir)
{
    using namespace AutopageDemo;
    const DemoHostLayer hostLayer;
    const std::wstring request =
        L"<autopage2 V=\"V-100\" actualDocID=\"APD1\" processInternalID=\"DEMO-1\">"
        L"<setup dbIP=\"" + server + L"\" user=\"" + user + L"\" encPass=\"" +
        goxKOVAStringUtils::fromUTF8(encodedPassword) + L"\"/>"
        L"<unmount sectionID=\"SEC1\" object=\"P101\" objectType=\"Product\"/></autopage2>";
    std::printf("\nA pagination run reusing the paginated document APD1, taking out SEC1's mount of P101:\n  %s\n",
                utf8(goxAutoPlaceHandler2::Params::maskPasswords(request)).c_str());
    std::wstring result;
    {
        goxAutoPlaceHandler2 engine(goxAutoPlaceHandler2::Params(request), false, nullptr, 0);
        result = engine.perform();
    }
    goxKOVAUtils::flushScheduledCommands();
    std::printf("The result:\n%s", utf8(result).c_str());

    pugi::xml_document objects;
    const pugi::xml_node apd1 = storedObject(objects, L"APD1");
    const pugi::xml_node written = apd1.child("document");
    std::printf("The part written back to APD1 \"%s\": revision %s, %s page(s), %s byte file\n",
                apd1.attribute("name").value(), apd1.attribute("revision").value(), written.attribute("pages").value(),
                written.attribute("size").value());

    goxCachedDoc::flushCache();
    std::unique_ptr<goxCachedDoc> back = goxCachedDoc::Factory::open(
        goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(L"APD1", L"GOXDocument"),
        goxCachedDoc::Factory::Template);
    const auto* helper = back ? dynamic_cast<const inKOVADocumentHelper*>(back->getHelper()) : nullptr;
    if (!helper) {
        std::printf("APD1 could not be downloaded again\n");
        return false;
    }
    std::printf("APD1 downloaded again, %d page(s), its mounted frames:\n", helper->getNumPages());
    // The stories are composed for the drawing (composition is not kept in the file).
    helper->recomposeDocument();
    std::set<int> spreads;
    const int p101 = printFrames(*back, spreads);
    const bool drawn = drawSpreads(*helper->getDocumentRef().GetDataBase(), spreads, outDir, "autopage-reuse-spread");
    return written && p101 == 0 && drawn;
}
