// Saves the demo's plan document to the sample server and shows what the server kept of it.
#include "SaveDocumentDemo.h"

#include <cstdio>
#include <string>
#include <utility>

#include <pugixml.hpp>

#include "goxContextID.h"
#include "goxCurlWrapper.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAStringUtils.h"
#include "goxSaveDocToDBHandler.h"

namespace {

// Write callback in libcurl's form. It may be called several times for one reply, so it appends;
// the data isn't null-terminated, so the length comes from size * count. Returning any other
// number would make the transfer fail.
size_t keepReply(char* data, size_t size, size_t count, void* text)
{
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

// One save of kind 3 under SEC1; prints what the server holds afterwards. Answers the object's ID
// and revision, empty when the save failed.
std::pair<std::wstring, int> saveOnce(goxDocument& document, const char* which)
{
    const goxKOVAObjectRef section(L"SEC1", L"PublicationSection");
    const goxContextID context(L"1");
    std::wstring error;
    goxSaveDocToDBHandler handler(document, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, section, context, false,
                                  goxSaveDocToDBHandler::NO_CHECK, false);
    const bool saved = handler.performSave(L"", {}, &error);
    // Read after the save, so that an ID the document received through saving is included. The
    // second save finds it there, which lets it reach the same object.
    const std::wstring id = document.getDocDataHolder().objectRef.getObjectID();
    std::printf("%s save as document and page data under SEC1: %s\n", which,
                saved ? "saved" : goxKOVAStringUtils::toUTF8(error).c_str());
    if (!saved)
        return {};
    pugi::xml_document objects;
    // The node is only a handle into objects, which therefore has to live here as long as the node
    // is read.
    const pugi::xml_node object = storedObject(objects, id);
    // pugixml answers a null node with defaults, so an object that wasn't found needs no test: it
    // prints revision -1, an empty name and size 0.
    const int revision = object.attribute("revision").as_int(-1);
    std::printf("  object %s \"%s\", revision %d, %zu byte file\n", goxKOVAStringUtils::toUTF8(id).c_str(),
                object.attribute("name").value(), revision, static_cast<size_t>(object.child("document").attribute("size").as_ullong()));
    for (pugi::xml_node page : object.child("document").children("page")) {
        std::string placed;
        for (pugi::xml_node item : page.children("placed"))
            placed += std::string(placed.empty() ? "" : ", ") + item.attribute("id").value();
        std::string number;
        for (pugi::xml_node attribute : page.children("attribute"))
            if (std::string(attribute.attribute("id").value()) == "varlo.page.pageNumber")
                number = attribute.text().get();
        std::printf("  page %s: version %s, planned page %s, preview %s bytes, placed %s\n", number.c_str(),
                    *page.attribute("version").value() ? page.attribute("version").value() : "(none)",
                    *page.attribute("plannedPage").value() ? page.attribute("plannedPage").value() : "(none)",
                    page.attribute("previewSize").value(), placed.empty() ? "nothing" : placed.c_str());
    }
    return {id, revision};
}

}  // namespace

// The sample server's object of that ID as it stands now (its control request that lists the
// store); a null node when there is none.
pugi::xml_node storedObject(pugi::xml_document& objects, const std::wstring& id)
{
    std::string text;
    goxInterfaceUtils::CurlWrapper request("/_control/objects", "0xa7a00kKOVAErrorInDocumentTransfer", "demo objects");
    request.addDownloadFunction(keepReply, &text, false);
    // A failed request is never parsed. load_buffer makes its own copy of the text, so the parsed
    // objects stay valid after the local string is gone.
    if (!request.perform() || !objects.load_buffer(text.data(), text.size()))
        return {};
    // The store's IDs are read as UTF-8, so the wide ID is converted once before the comparison.
    const std::string wanted = goxKOVAStringUtils::toUTF8(id);
    for (pugi::xml_node object : objects.document_element().children("object"))
        if (wanted == object.attribute("id").value())
            return object;
    return {};
}

// Saves the same document twice and compares the two answers, so the order of the calls matters.
bool saveDocumentDemo(goxDocument& document)
{
    std::printf("\nSaving %s to the server:\n",
                document.getHelper() ? goxKOVAStringUtils::toUTF8(document.getHelper()->getDocumentName()).c_str() : "?");
    const auto first = saveOnce(document, "First");
    const auto second = saveOnce(document, "Second");
    // The test for an empty ID is needed because two failed saves would answer equal, empty IDs.
    // With the first save at revision 3, the second must give the same ID and revision 4.
    const bool ok = !first.first.empty() && second.first == first.first && second.second == first.second + 1;
    std::printf("The second save wrote to the same object, one revision on: %s\n", ok ? "yes" : "no");
    return ok;
}
