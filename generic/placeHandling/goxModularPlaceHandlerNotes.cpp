// Continuation notes around a column break. The notes are not copied yet: a mount that breaks
// into the next column carries no note.
#include "goxModularPlaceHandler.h"

#include "goxDocument.h"
#include "goxDocumentHelper.h"

goxModularPlaceHandler::DocPageInfoCache::DocPageInfoCache(const goxDocumentHelper* helper)
    : fDocument(std::make_unique<goxDocument>(helper ? helper->clone().release() : nullptr))
{
}

goxModularPlaceHandler::DocPageInfoCache::~DocPageInfoCache() = default;

goxPagePlaceData& goxModularPlaceHandler::DocPageInfoCache::getPageInfo(int pageIndex)
{
    auto found = fPages.find(pageIndex);
    if (found != fPages.end())
        return found->second;
    goxPagePlaceData data;
    if (goxDocumentHelper* helper = fDocument->getHelper())
        helper->getBasicPagePlaceData(data, pageIndex);
    return fPages.emplace(pageIndex, std::move(data)).first->second;
}

void goxModularPlaceHandler::addContinuationNotes(goxKOVAPageItemDataHolder::FrameType /*type*/,
                                                  std::vector<goxTemplateItem*>& /*notes*/,
                                                  const std::vector<goxTemplateItem*>& /*items*/)
{
}

void goxModularPlaceHandler::prepareContinuationNotes(double& /*areaEnd*/, std::vector<goxTemplateItem*>& /*items*/,
                                                      std::vector<goxTemplateItem*>& /*notes*/, double& /*notesTop*/)
{
}

void goxModularPlaceHandler::addContinuationNotesAfterSplit(const std::vector<goxTemplateItem*>& /*items*/) {}

void goxModularPlaceHandler::storeContinuationNotes(std::vector<goxTemplateItem*>& notes)
{
    deleteItemList(notes);
}
