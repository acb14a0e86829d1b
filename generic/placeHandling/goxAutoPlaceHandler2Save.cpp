// Saving the paginated document: the save positions at which it is cut, and the parts between
// them, each saved as a file of its own and written to the server under its section (the first
// part of a reused document back to that document's parent).
#include <algorithm>

#include "goxAutoPlaceHandler2.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAssetUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxReportError.h"

bool goxAutoPlaceHandler2::isValidSaveDocPos(long pageIndex) const
{
    if (fPlaceMode || fContinuing)
        return false;
    // A cut inside a reused server document's own pages would take the pages after it from that
    // document and write them elsewhere.
    if (pageIndex < fOwnPageCount)
        return false;
    long previous = 0;
    for (long position : fSaveDocPositions)
        if (position < pageIndex)
            previous = std::max(previous, position);
    return pageIndex - previous >= fCurrentSectionData.fMinPages || fLocationForced;
}

void goxAutoPlaceHandler2::addSaveDocPos(long pageIndex)
{
    if (std::find(fSaveDocPositions.begin(), fSaveDocPositions.end(), pageIndex) == fSaveDocPositions.end())
        fSaveDocPositions.push_back(pageIndex);
}

void goxAutoPlaceHandler2::noteSavedPart(goxDocument& part, bool reuse, const SectionData* section)
{
    goxDocumentHelper* helper = part.getHelper();
    const int pages = helper ? helper->getNumPages() : 0;
    if (pages <= 0)
        return;
    const std::wstring first = helper->getPageNumberStr(0);
    const std::wstring last = helper->getPageNumberStr(pages - 1);
    const std::wstring range = pages == 1 ? L"page " + first : L"pages " + first + L" to " + last;
    const std::wstring id = part.getDocDataHolder().objectRef.getObjectID();
    std::wstring line;
    if (reuse) {
        line = L"Saved " + range + L" back into document " + id;
    } else {
        std::wstring name = helper->getDocumentName();
        const std::wstring extension = L".indd";
        if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            name.erase(name.size() - extension.size());
        line = L"Saved " + range + L" as document " + id + L" (" + name + L") under section " +
               (section ? section->fDocStoreSectionID : std::wstring());
    }
    fParams.fSavedDocuments.push_back(line);
}

bool goxAutoPlaceHandler2::writePart(goxDocument& part, bool reuse, bool reflow, const SectionData* section)
{
    const goxContextID& context = fVersionDetail.contextID;
    const std::wstring name = part.getHelper()->getDocumentName();
    bool written = true;
    if (reuse) {
        const goxKOVAObjectRef parent = part.getDocDataHolder().parentObjectRef;
        written = part.saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, parent, context, {}, fParams.fBeforePageID,
                                    false);
    } else if (section && !section->fDocStoreSectionID.empty()) {
        const goxKOVAObjectRef store = goxKOVAObjectRef::Factory::createPublicationSection(section->fDocStoreSectionID);
        goxKOVADocDataHolder data = part.getDocDataHolder();
        data.objectRef = goxKOVAObjectRef();
        data.parentObjectRef = store;
        part.setDocDataHolder(data);
        written = part.saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, store, context, {},
                                    fParams.fBeforePageID, true);
        if (written && reflow) {
            fParams.fFirstPage = part.getHelper()->getPageNumber(0);
            fParams.fActualDocID = part.getDocDataHolder().objectRef.getObjectID();
        }
    } else {
        // Nothing on the server takes the part: it stays on disk, and the run says so.
        goxReportError::method(GOX_SITE, "Autopage - cannot save doc to db, no section to store into: %ls is kept on disk\n",
                               name.c_str());
        return false;
    }
    if (!written)
        goxReportError::method(GOX_SITE, "Autopage - the server did not take %ls, it is kept on disk\n", name.c_str());
    else
        noteSavedPart(part, reuse, section);
    return written;
}

void goxAutoPlaceHandler2::handleSaveDocToDB()
{
    goxDocumentHelper* destination = fDestDoc.getHelper();
    if (!destination)
        return;
    bool reuse = !fParams.fActualDocID.empty() && !fParams.fActualDocNotFound;
    const bool reflow = reuse && fParams.fReflowBoundaryPage >= 1;
    fDestDoc.tidyTags();
    bool pagesDeleted = false;
    const bool suppressed = !goxLog::it()->getDynamicConfigSetting("goxAutopage:writeback").empty();

    while (!fSaveDocPositions.empty()) {
        const long cut = fSaveDocPositions.front();
        // The last part of a new document is the destination itself; every other part is saved
        // from a copy of the destination, which is then cut.
        const bool single = !reuse && fSaveDocPositions.size() == 1;
        int nextNumber = 1;
        std::unique_ptr<goxDocument> copy;
        if (!single) {
            destination->saveDocument();
            if (cut < destination->getNumPages())
                nextNumber = destination->getPageNumber(static_cast<int>(cut));
            std::unique_ptr<goxDocumentHelper> copied = destination->openCopy();
            copy = std::make_unique<goxDocument>(copied.release());
        }
        goxDocument& part = single ? fDestDoc : *copy;
        const SectionData* section = fPageSectionData.empty() ? nullptr : &fPageSectionData.front();

        // A part that could not be saved is never cut off: the destination keeps it and what
        // follows, and stays on disk.
        if (!part.getHelper()) {
            goxReportError::method(GOX_SITE, "Problem saving document - no document helper\n");
            fKeepWorkingCopy = true;
            return;
        }
        if (part.getHelper()->deletePages(static_cast<int>(cut), -1, nullptr, 0))
            pagesDeleted = true;
        if (pagesDeleted)
            part.getHelper()->tidyTags();
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "begin save as\n");
        // The whole name is made file-safe: a page number prefix such as "../" must not lead the
        // file out of the documents folder.
        const std::wstring name = goxKOVAAssetUtils::sanitizeDocName(
            part.getHelper()->getPageNumberStr(0) + L"-" + (section ? section->fSectionName : L"EmptySection"));
        if (!part.getHelper()->saveDocumentAs(name, true)) {
            goxReportError::method(GOX_SITE, "Failed to save document as %ls\n", name.c_str());
            if (!single)
                copy->close(false);
            fKeepWorkingCopy = true;
            return;
        }
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "completed save as, now save to DB\n");
        if (suppressed) {
            goxTraceFlow::method(GOX_SITE, kAutopageCategory, "suppressed write of %ls\n",
                                 part.getHelper()->getDocumentName().c_str());
            if (!single)
                copy->close(false);
        } else {
            const bool written = writePart(part, reuse, reflow, section);
            reuse = false;
            if (!written)
                fKeepWorkingCopy = true;
            if (!single)
                copy->close(written);
        }
        copy.reset();

        if (fSaveDocPositions.size() < 2)
            break;
        // The saved part is cut off: the destination starts with the next part, numbered on
        // from where the part ended, and the place location moves with its page.
        pagesDeleted = destination->deletePages(0, static_cast<int>(cut), &fPlaceData.destLocation, nextNumber);
        fDestDocPageID -= cut;
        for (long& position : fSaveDocPositions)
            position -= cut;
        const size_t dropped = std::min(fPageSectionData.size(), static_cast<size_t>(std::max(cut, 0L)));
        fPageSectionData.erase(fPageSectionData.begin(), fPageSectionData.begin() + static_cast<long>(dropped));
        fSaveDocPositions.erase(fSaveDocPositions.begin());
    }
}
