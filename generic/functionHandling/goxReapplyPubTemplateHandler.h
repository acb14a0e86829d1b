#pragma once
// Re-applying the publication template: the furniture of a paginated document (frame type 1) is
// replaced, page by page, with a fresh copy of the template's current left or right page, and the
// copies are filled with the data of the section each page shows. Everything else on the pages
// stays. Reached through the "reapplyPublicationTemplate" document action.
//
// Nothing is removed before the template is open and its spreads and layer map are read: a
// template that cannot be opened, a document whose frames name no version and version details
// that cannot be fetched leave the document as it was.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxKOVAPlaceDataHolder.h"
#include "goxPlaceData.h"
#include "goxVersionDetailList.h"

class goxDocument;
class goxDocumentHelper;
class goxPageItem;

class goxReapplyPubTemplateHandler {
public:
    static constexpr const wchar_t* OK = L"OK";
    static constexpr const wchar_t* TEMPLATE_ERROR = L"Error opening Publication Template";
    static constexpr const wchar_t* DOCUMENT_ERROR = L"Destination document not setup correctly";

    static goxReapplyPubTemplateHandler& it();
    static std::wstring getElementName() { return L"reapplyPublicationTemplate"; }

    // "OK", "Error opening Publication Template" or "Destination document not setup correctly".
    std::wstring perform(goxDocument& document);

    // Reads the versions named on the document's frames and, per page, the place data of its
    // topmost (then leftmost) placed item with a section; answers the furniture frames found,
    // owned by the caller. Nothing is changed.
    std::set<goxPageItem*> storeSourceDocInfo(goxDocument& document);
    // The spread for left pages, then the one for right pages, as the mount rules of the first
    // page's section object give them; a spread the template does not have becomes 1.
    std::vector<int> getPubTemplateSpreads(const goxVersionDetail& version, goxDocumentHelper& templateHelper);
    // Template layer to the document layers its frames go to; a template layer that some mapping
    // targets also goes onto the document layer of its own name.
    std::map<std::wstring, std::set<std::wstring>> createTemplateToDocLayerMap(goxDocumentHelper& templateHelper,
                                                                             const goxVersionDetailList& versions);
    // The frames of the page (groups and their members), owned by the caller.
    static std::set<goxPageItem*> getItemsOnPage(goxDocumentHelper* helper, int pageIndex);
    // Takes the continuation notes (frame types 8 to 11) out of the set and deletes their objects;
    // with destroyFrames their frames are deleted from the document first.
    static void removeContinuationNotes(std::set<goxPageItem*>& items, bool destroyFrames);
    // How far across copies of the template page's frames move so that they keep their place on
    // the page, also where the page lies elsewhere in its spread than the template page in its
    // own (a right page alone in its spread).
    static double pageShift(goxDocumentHelper& templateHelper, int templatePage, goxDocumentHelper& helper,
                            int pageIndex);

private:
    goxReapplyPubTemplateHandler() = default;

    // Copies the template page onto the document's page and fills the copies with the page's
    // section.
    void applyToPage(goxDocument& document, goxDocumentHelper& templateHelper, int pageIndex,
                     const std::vector<int>& spreads, const std::map<std::wstring, std::set<std::wstring>>& layers);

    goxPlaceData fPlaceData;
    std::set<std::wstring> fVersionIDs;
    std::vector<goxKOVAPlaceDataHolder> fPageSectionData;
    goxVersionDetailList fVersionDetails;
};
