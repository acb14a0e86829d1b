// The document adaptor's page notes: the note frames that plan mounting placed on a page, found
// through their plan note placements. Changed notes are collected for saving to the server; the
// notes on a layer can be cleared from a page.
#include <set>
#include <string>
#include <vector>

#include "AbstractPageNotePlaceTagVisitor.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "host/Structure.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"

namespace inKOVADocumentHelperNotes {

// Deletes the note frames that lie on the layer (its name compared exactly).
class NoteDeleteVisitor : public AbstractPageNotePlaceTagVisitor {
public:
    NoteDeleteVisitor(const host::UIDRef& document, const std::set<host::UID>& pageFrames, const std::wstring& layer)
        : AbstractPageNotePlaceTagVisitor(document, pageFrames), fLayerName(layer)
    {
    }
    void processNotePageItem(const host::UIDRef& frame, const host::XMLElement&) override
    {
        if (inKOVAPageItemHelper::getLayerName(frame) == fLayerName)
            inKOVAPageItemHelper(frame).destroy();
    }

private:
    std::wstring fLayerName;
};

// Collects the notes the user changed: status record 3 (declined) or 4 (accepted).
class NoteChangesVisitor : public AbstractPageNotePlaceTagVisitor {
public:
    using AbstractPageNotePlaceTagVisitor::AbstractPageNotePlaceTagVisitor;
    void processNotePageItem(const host::UIDRef& frame, const host::XMLElement& element) override
    {
        const goxKOVAPageItemDataHolder data = inKOVAPageItemHelper(frame).getKOVAPageItemData();
        if (data.statusRecord != 3 && data.statusRecord != 4)
            return;
        const goxKOVAPlaceDataHolder holder(inKOVALogicUtils::makeElement(element));
        goxObjectWriteDetail::NoteSetting setting;
        setting.left = holder.cell.left;
        setting.top = holder.cell.top;
        setting.bottom = holder.cell.bottom;
        setting.right = holder.cell.right;
        setting.noteID = data.noteID;
        setting.status = data.statusRecord == 4;
        fSettings.push_back(setting);
    }
    const std::vector<goxObjectWriteDetail::NoteSetting>& settings() const { return fSettings; }

private:
    std::vector<goxObjectWriteDetail::NoteSetting> fSettings;
};

} // namespace inKOVADocumentHelperNotes

std::vector<goxObjectWriteDetail::NoteSetting> inKOVADocumentHelper::getNoteChanges(int page)
{
    inKOVADocumentHelperNotes::NoteChangesVisitor visitor(fDocument, getItemsOnPage(page));
    visitor.visitItems();
    return visitor.settings();
}

void inKOVADocumentHelper::clearNotesFromPageLayer(int page, const std::wstring& layer)
{
    inKOVADocumentHelperNotes::NoteDeleteVisitor visitor(fDocument, getItemsOnPage(getPageIndex(page)), layer);
    visitor.visitItems();
}
