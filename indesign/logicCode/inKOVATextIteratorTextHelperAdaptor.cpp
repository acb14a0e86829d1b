/*
 * Lets a whole story be used through the text helper interface without a particular page item. It
 * holds two references, the story and a table model, and looks the host objects up from them on
 * each call. resetPageItemTableModelIDData points both at another table, and the range and frame
 * queries then follow the story. Operations that depend on a frame's geometry or would alter
 * content do nothing or give neutral answers.
 */
#include "inKOVATextIteratorTextHelperAdaptor.h"

#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "host/Database.h"
#include "host/Table.h"
#include "host/TextFrames.h"
#include "inKOVALogicUtils.h"

std::unique_ptr<goxPageItemTextHelper> inKOVATextIteratorTextHelperAdaptor::clone() const
{
    return std::make_unique<inKOVATextIteratorTextHelperAdaptor>(fStory, fTableModel);
}

// Changes nothing but the log; a table is set through resetPageItemTableModelIDData instead.
void inKOVATextIteratorTextHelperAdaptor::setPageItemIDData(const goxPageItemIDData&)
{
    goxLogMessage::error(GOX_SITE, "Unsupported - setPageItemIDData on an adaptor");
}

void inKOVATextIteratorTextHelperAdaptor::resetPageItemTableModelIDData(const goxPageItemIDData& id)
{
    fTableModel = inKOVALogicUtils::getUIDRef(id);
    const host::Database* db = fTableModel.GetDataBase();
    const host::TableTextContainer* container = db ? db->query<host::TableTextContainer>(fTableModel.GetUID()) : nullptr;
    // The table model is already replaced at this point, while the story keeps its former value
    // when no container is found.
    if (!container) {
        goxAssert::method(GOX_SITE, "tableTextContainer");
        return;
    }
    fStory = container->GetTextModel();
}

long inKOVATextIteratorTextHelperAdaptor::getInsertPos(double, double)
{
    return 0;
}

void inKOVATextIteratorTextHelperAdaptor::copyInto(goxPageItemTextHelper*, double, double) {}

bool inKOVATextIteratorTextHelperAdaptor::adjust(double)
{
    return false;
}

// Null means no part was made; the flag behind the pointer is not written, so a caller has to
// initialise it.
std::unique_ptr<goxPageItem> inKOVATextIteratorTextHelperAdaptor::createSplitPart(double, double, bool, bool*)
{
    return nullptr;
}

void inKOVATextIteratorTextHelperAdaptor::applyStyle(const std::wstring&, long, long) {}

void inKOVATextIteratorTextHelperAdaptor::getTextRange(long& first, long& last, long& storyLast, long* threadStart,
                                                       long* lastShown) const
{
    // All results are zeroed before the model is looked up, so a failed lookup yields an empty
    // range. The last two pointers are optional and stay at 0, since frames are not consulted.
    first = last = storyLast = 0;
    if (threadStart)
        *threadStart = 0;
    if (lastShown)
        *lastShown = 0;
    const host::TextModel* textModel = getTextModel();
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return;
    }
    // The range covers the story regardless of what its frames show. A length of 100 gives 99 for
    // both values, the index of the last character.
    last = storyLast = textModel->TotalLength() - 1;
}

void inKOVATextIteratorTextHelperAdaptor::setTableCellData(const goxTable::Row::Cell&, const goxXMLElement&,
                                                           const goxTable&, const goxPageItemTableHelper*)
{
}

std::vector<goxPageItemIDData> inKOVATextIteratorTextHelperAdaptor::getParts() const
{
    std::vector<goxPageItemIDData> parts;
    const host::TextModel* textModel = getTextModel();
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return parts;
    }
    host::Database* db = textModel->GetDataBase();
    const host::FrameList* frameList = db->query<host::FrameList>(textModel->GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return parts;
    }
    // The frame page items that show the story, in frame-list order, each once.
    for (int32_t i = 0; i < frameList->GetFrameCount(); ++i) {
        const host::UIDRef spline = inKOVALogicUtils::getSplineItem(host::UIDRef(db, frameList->GetNthFrameUID(i)));
        if (spline == host::UIDRef::gNull)
            continue;
        // The frame list counts columns, and the columns of one frame share a spline. Comparing
        // with the last entry is enough when they follow each other: A, A, B gives A, B.
        if (!parts.empty() && inKOVALogicUtils::getUIDRef(parts.back()) == spline)
            continue;
        parts.emplace_back(spline);
    }
    return parts;
}

double inKOVATextIteratorTextHelperAdaptor::getLeftRightInsets() const
{
    return 0;
}

// Not cached, so a model the host has replaced is picked up by the next call. Null without a
// database.
const host::TextModel* inKOVATextIteratorTextHelperAdaptor::getTextModel() const
{
    return fStory.GetDataBase() ? fStory.GetDataBase()->query<host::TextModel>(fStory.GetUID()) : nullptr;
}

host::UIDRef inKOVATextIteratorTextHelperAdaptor::getFrameUIDRef() const
{
    const host::TextModel* textModel = getTextModel();
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return host::UIDRef::gNull;
    }
    const host::FrameList* frameList = textModel->GetDataBase()->query<host::FrameList>(textModel->GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return host::UIDRef::gNull;
    }
    // The first entry of the frame list, that is a column, whereas getParts gives the splines
    // around the columns.
    return host::UIDRef(fStory.GetDataBase(), frameList->GetNthFrameUID(0));
}

host::UIDRef inKOVATextIteratorTextHelperAdaptor::getTableModelUIDRef() const
{
    return fTableModel;
}

double inKOVATextIteratorTextHelperAdaptor::getTopBottomInsets() const
{
    return 0;
}

void inKOVATextIteratorTextHelperAdaptor::setFillColour(const std::wstring&, double) {}
