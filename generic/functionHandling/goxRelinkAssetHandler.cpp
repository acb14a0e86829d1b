/*
 * Relinks a document's images by a recursive walk and reports the outcome as reply XML and as
 * text. relinkIteratorItems and relinkPageItem call each other to descend through tables, groups
 * and text, while the image frames report back through addImageToProcess and imageProcessed. Those
 * calls change the same tallies that perform clears before the walk and reads after it.
 */
#include "goxRelinkAssetHandler.h"

#include "goxDocument.h"
#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemAsset.h"
#include "goxPageItemIterator.h"
#include "goxPageItemTable.h"
#include "goxReportError.h"
#include "goxXMLElement.h"

goxRelinkAssetHandler& goxRelinkAssetHandler::it()
{
    static goxRelinkAssetHandler handler;
    return handler;
}

// Text frames, graphic frames and tables; groups entered but not yielded; master spreads too.
goxRelinkAssetHandler::goxRelinkAssetHandler()
    : fFilter(true, true, false, true, true, false, true, true, false, false)
{
}

std::wstring goxRelinkAssetHandler::perform(goxDocument& document, bool openingDocument)
{
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(fFilter, &document);
    fDoneCount = 0;
    fImagesToProcess.clear();
    fFailed.clear();
    fRelinkedFrames.clear();
    relinkIteratorItems(std::move(iterator), openingDocument);
    // Frame IDs left here would make a later direct call of the walk methods skip frames with the
    // same IDs.
    fRelinkedFrames.clear();

    goxXMLElement reply;
    reply.setElement(getElementName());
    reply.setAttrValue(L"DoneCount", fDoneCount);
    std::wstring report =
        std::to_wstring(fDoneCount) + L" " + goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVAAssetRelinkDoneKey");
    // An object that is both failed and still waiting is listed once.
    std::set<goxKOVAObjectRef> problems = fFailed;
    problems.insert(fImagesToProcess.begin(), fImagesToProcess.end());
    if (!problems.empty()) {
        report += L"\n" + goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVAAssetRelinkErrKey");
        bool first = true;
        for (const goxKOVAObjectRef& object : problems) {
            goxXMLElement problem;
            problem.setElement(L"ProblemObject");
            problem.setAttrValue(L"O", object.getObjectID());
            problem.setAttrValue(L"OT", object.getObjectTypeID());
            reply.addChild(problem);
            report += (first ? L" " : L", ") + object.getObjectID();
            first = false;
        }
        // Problems raise an alert even while a document is opening; only a clean result goes to
        // the log then.
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAAssetRelinkKey", report, goxLog::error);
    } else if (openingDocument) {
        goxLogMessage::info(GOX_SITE, "%ls", report.c_str());
    } else {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAAssetRelinkKey", report, goxLog::info);
    }
    return reply.toString(goxXMLElement::HIERARCHY);
}

void goxRelinkAssetHandler::relinkIteratorItems(std::unique_ptr<goxPageItemIterator> iterator, bool openingDocument)
{
    if (!iterator)
        return;
    while (iterator->hasNext())
        relinkPageItem(iterator->get(), openingDocument);
}

void goxRelinkAssetHandler::relinkPageItem(std::unique_ptr<goxPageItem> item, bool openingDocument)
{
    // An item that cannot be modified is passed over together with everything inside it.
    if (!item || !item->canModify())
        return;
    if (auto* asset = dynamic_cast<goxPageItemAsset*>(item.get())) {
        const goxPageItemIDData id = goxPageFactory::getPageItemIDData(*asset);
        // A frame with an empty ID cannot be told apart from others, so it is not recorded and is
        // relinked whenever it is reached. Other IDs are recorded before the relink, so a frame
        // that fails is not tried again in the same walk.
        if (id != goxPageItemIDData() && !fRelinkedFrames.insert(id).second)
            return;
        asset->resetAssetPath(openingDocument);
        // Whatever is still waiting now is kept as failed. If this frame leaves X waiting and the
        // next one relinks X, X leaves fImagesToProcess but stays in fFailed.
        fFailed.insert(fImagesToProcess.begin(), fImagesToProcess.end());
        return;
    }
    if (auto* table = dynamic_cast<goxPageItemTable*>(item.get())) {
        if (goxPageItemTableHelper* helper = table->getTableHelper())
            for (std::unique_ptr<goxPageItem> cell = helper->firstItem(); cell; cell = helper->nextItem())
                relinkPageItem(std::move(cell), openingDocument);
        return;
    }
    // The change is made on a copy, since fFilter also drives the document walk. A missing child
    // iterator simply ends the descent.
    goxPageItemFilter children = fFilter;
    children.tableItems = false;
    children.allInlineItems = true;
    relinkIteratorItems(goxPageFactory::createChildIterator(children, item.get()), openingDocument);
}

void goxRelinkAssetHandler::addImageToProcess(const goxKOVAObjectRef& object)
{
    if (!object.empty())
        fImagesToProcess.insert(object);
}

void goxRelinkAssetHandler::imageProcessed(const goxKOVAObjectRef& object)
{
    // Counts relinks, not distinct objects: one object relinked in two frames adds 2, and the
    // second erase finds nothing and does nothing.
    ++fDoneCount;
    fImagesToProcess.erase(object);
}
