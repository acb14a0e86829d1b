/*
 * Reads and changes the text behind one page item. The item is held as fFrame, the outer frame;
 * getTextFrame() finds the text frame among its children, and from there the methods reach the
 * story's text model and the list of frames it runs through. Text positions and spans come from
 * the last composition, so the range, hit test and overflow methods recompose the story first. The
 * overset test goes further: it makes the thread's last frame taller for a moment, composes,
 * compares and puts the height back. Text is pasted and styled through host commands, which take
 * effect when they are processed.
 */
#include "inKOVAPageItemTextHelper.h"

#include <cmath>
#include <set>

#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Table.h"
#include "host/TableLayout.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextUtilities.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"

namespace {

// Heights closer than this are equal.
constexpr double kHeightTolerance = 1e-8;

const host::MultiColumnTextFrame* queryTextFrame(const host::UIDRef& textFrame)
{
    const host::Database* db = textFrame.GetDataBase();
    return db ? db->query<host::MultiColumnTextFrame>(textFrame.GetUID()) : nullptr;
}

// Composes the story's frames; false (asserted) without frame list or composer.
bool recompose(const host::Database* db, host::UID story)
{
    // The callers pass either the text model's UID or the frame list's; the frame list and its
    // composer are both looked up on that one object.
    const host::FrameList* frameList = db ? db->query<host::FrameList>(story) : nullptr;
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return false;
    }
    const host::FrameListComposer* frameListComposer = db->query<host::FrameListComposer>(story);
    if (!frameListComposer) {
        goxAssert::method(GOX_SITE, "frameListComposer");
        return false;
    }
    frameListComposer->RecomposeThruLastFrame();
    return true;
}

} // namespace

std::unique_ptr<goxPageItemTextHelper> inKOVAPageItemTextHelper::clone() const
{
    return std::make_unique<inKOVAPageItemTextHelper>(fFrame);
}

void inKOVAPageItemTextHelper::setPageItemIDData(const goxPageItemIDData& id)
{
    fFrame = inKOVALogicUtils::getUIDRef(id);
}

// Takes the first child that is a multi-column text frame. The result is the null reference when
// there is none, and also when a child met before it has no hierarchy, so callers have to check
// it.
host::UIDRef inKOVAPageItemTextHelper::getTextFrame() const
{
    host::Database* db = fFrame.GetDataBase();
    if (fFrame == host::UIDRef::gNull || !db)
        return host::UIDRef::gNull;
    const host::Hierarchy* itemHier = db->query<host::Hierarchy>(fFrame.GetUID());
    if (!itemHier) {
        goxAssert::method(GOX_SITE, "itemHier");
        return host::UIDRef::gNull;
    }
    for (int32_t i = 0; i < itemHier->GetChildCount(); ++i) {
        const host::UID child = itemHier->GetChildUID(i);
        if (!db->query<host::Hierarchy>(child)) {
            goxAssert::method(GOX_SITE, "multiHier");
            return host::UIDRef::gNull;
        }
        if (db->query<host::MultiColumnTextFrame>(child))
            return host::UIDRef(db, child);
    }
    return host::UIDRef::gNull;
}

const host::TextModel* inKOVAPageItemTextHelper::getTextModel() const
{
    const host::UIDRef textFrame = getTextFrame();
    const host::MultiColumnTextFrame* frame = queryTextFrame(textFrame);
    if (!frame)
        return nullptr;
    const host::TextModel* model = textFrame.GetDataBase()->query<host::TextModel>(frame->GetTextModelUID());
    if (!model)
        goxAssert::method(GOX_SITE, "model");
    return model;
}

// This is the inner text frame, not fFrame; a caller that wants the outer item has to go back up
// to its spline.
host::UIDRef inKOVAPageItemTextHelper::getFrameUIDRef() const
{
    return getTextFrame();
}

// Gives the range as first up to but not including last. It covers all the frame's columns, and
// for the thread's last frame also the text that no longer fits. threadStart is 0 here in every
// case, and a missing object leaves the values reached by then.
void inKOVAPageItemTextHelper::getTextRange(long& first, long& last, long& storyLast, long* threadStart,
                                            long* lastShown) const
{
    first = last = storyLast = 0;
    if (threadStart)
        *threadStart = 0;
    if (lastShown)
        *lastShown = 0;
    const host::UIDRef textFrame = getTextFrame();
    const host::MultiColumnTextFrame* frame = queryTextFrame(textFrame);
    if (!frame) {
        goxAssert::method(GOX_SITE, "frame");
        return;
    }
    const host::Database* db = textFrame.GetDataBase();
    const host::TextModel* model = db->query<host::TextModel>(frame->GetTextModelUID());
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return;
    }
    const host::FrameList* frameList = db->query<host::FrameList>(frame->GetFrameListUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return;
    }
    // Has to come before the start and span are read, since they describe the last composition.
    if (!recompose(db, frame->GetFrameListUID()))
        return;
    first = frame->TextStart();
    const long span = frame->TextSpan();
    // The story's final character is left out of the range. A story of length 1 has storyLast 0,
    // so a frame starting at 0 gets an empty range and the search for columns is skipped.
    storyLast = last = model->TotalLength() - 1;
    if (first < storyLast) {
        if (db->query<host::TextParcel>(textFrame.GetUID())) {
            last = first + span;
        } else {
            const host::Hierarchy* hierarchy = db->query<host::Hierarchy>(textFrame.GetUID());
            if (!hierarchy) {
                goxAssert::method(GOX_SITE, "hierarchy");
                return;
            }
            host::UIDList columns(const_cast<host::Database*>(db));
            hierarchy->GetDescendents(&columns, host::IID_IPARCEL);
            const int32_t n = static_cast<int32_t>(columns.size());
            const int32_t i = frame->GetFirstFrameIndex();
            // i is the list index of the frame's first column and n the number of columns. With i
            // = 3 and n = 2, a list of 5 makes this the last frame and last stays at storyLast; in
            // a list of 6 the end is read from column frame 4.
            if (i + n == frameList->GetFrameCount()) {
                // The thread's last frame ends with the story, overset text included.
            } else if (n == 1) {
                last = first + span;
            } else {
                const host::TextParcel* lastColumnFrame =
                    db->query<host::TextParcel>(frameList->GetNthFrameUID(i + n - 1));
                if (!lastColumnFrame) {
                    goxAssert::method(GOX_SITE, "lastColumnFrame");
                    return;
                }
                last = lastColumnFrame->GetTextStart() + lastColumnFrame->GetTextSpan();
            }
        }
    }
    // Stops at the frame's own span where last may go on to the story's end: with first 100, span
    // 50 and storyLast 200, the thread's last frame gets last 200 and lastShown 150.
    if (lastShown)
        *lastShown = std::min(first + span, storyLast);
}

long inKOVAPageItemTextHelper::getInsertPos(double x, double y)
{
    const host::UIDRef textFrame = getTextFrame();
    // A model found here also proves that textFrame and its database exist, which the hit test
    // below relies on.
    const host::TextModel* model = getTextModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return 0;
    }
    // The hit test reads the last composition: it is brought up to date first.
    recompose(model->GetDataBase(), model->GetUID());
    const long index = host::TextFrames::hitTest(*textFrame.GetDataBase(), textFrame.GetUID(), host::PMPoint{x, y});
    // A miss falls back to the story's start, and an index past the text to the place before the
    // final character: for a length of 50, index 50 becomes 49.
    if (index < 0)
        return 0;
    return index >= model->TotalLength() ? model->TotalLength() - 1 : index;
}

void inKOVAPageItemTextHelper::copyInto(goxPageItemTextHelper* target, double x, double y)
{
    const host::TextModel* model = getTextModel();
    auto* targetHelper = dynamic_cast<inKOVAPageItemBaseTextHelper*>(target);
    // A story that holds nothing but its final character has nothing to copy. That character is
    // left out of the copy below as well, so pasting does not bring the story's end along.
    if (!model || !targetHelper || model->TotalLength() - 1 < 1)
        return;
    auto copy = std::make_shared<const host::TextCopy>(model->copy(0, model->TotalLength() - 1, model->GetDataBase()));
    const host::UIDRef targetStory = targetHelper->getStoryRef();
    const host::TextModelCmds* textModelCmds =
        targetStory.GetDataBase() ? targetStory.GetDataBase()->query<host::TextModelCmds>(targetStory.GetUID()) : nullptr;
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return;
    }
    // The index holds for the target story as it stands, so nothing may change that text between
    // here and the processing of the command.
    const long position = target->getInsertPos(x, y);
    std::unique_ptr<host::Command> pasteCmd = textModelCmds->PasteCmd(targetStory, static_cast<int32_t>(position), copy);
    if (!pasteCmd) {
        goxAssert::method(GOX_SITE, "pasteCmd");
        return;
    }
    inKOVALogicUtils::processCommand(pasteCmd.get());
}

int inKOVAPageItemTextHelper::getOversetState() const
{
    return getOversetState(true);
}

void inKOVAPageItemTextHelper::applyStyle(const std::wstring& styleName, long start, long end)
{
    const host::TextModel* model = getTextModel();
    const host::DocumentData* doc = model ? inKOVALogicUtils::queryDocument(model->GetUIDRef()) : nullptr;
    if (!doc) {
        goxAssert::method(GOX_SITE, "doc");
        return;
    }
    const host::UIDRef workspace = doc->GetDocWorkSpace();
    if (workspace.GetUID() == host::kInvalidUID) {
        goxAssert::method(GOX_SITE, "workspace");
        return;
    }
    host::UID style = getStyleUID(styleName, workspace);
    // An unknown style name is no error: the workspace's default paragraph style is applied
    // instead.
    if (style == host::kInvalidUID)
        style = inKOVACompatUtils::getDefaultParaStyleUID(workspace);
    const host::TextModelCmds* textModelCmds = model->GetDataBase()->query<host::TextModelCmds>(model->GetUID());
    if (!textModelCmds) {
        goxAssert::method(GOX_SITE, "textModelCmds");
        return;
    }
    std::unique_ptr<host::Command> applyStyleCmd = textModelCmds->ApplyStyleCmd(
        model->GetUIDRef(), static_cast<int32_t>(start), static_cast<int32_t>(end - start), style, host::kParaStrandBoss, true);
    if (!applyStyleCmd) {
        goxAssert::method(GOX_SITE, "applyStyleCmd");
        return;
    }
    inKOVALogicUtils::processCommand(applyStyleCmd.get());
}

void inKOVAPageItemTextHelper::setTableCellData(const goxTable::Row::Cell&, const goxXMLElement&, const goxTable&,
                                                const goxPageItemTableHelper*)
{
}

std::vector<goxPageItemIDData> inKOVAPageItemTextHelper::getParts() const
{
    std::vector<goxPageItemIDData> parts;
    const host::UIDRef textFrame = getTextFrame();
    const host::MultiColumnTextFrame* frame = queryTextFrame(textFrame);
    host::Database* db = textFrame.GetDataBase();
    const host::FrameList* frameList = frame ? db->query<host::FrameList>(frame->GetFrameListUID()) : nullptr;
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return parts;
    }
    std::set<host::UID> listed;
    for (int32_t i = 0; i < frameList->GetFrameCount(); ++i) {
        const host::UIDRef spline = inKOVALogicUtils::getSplineItem(host::UIDRef(db, frameList->GetNthFrameUID(i)));
        // The list has an entry for each column, and the columns of one frame share a spline. The
        // set lets each spline through once, in thread order: columns in splines A, A and B give A
        // and B.
        if (spline == host::UIDRef::gNull || !listed.insert(spline.GetUID()).second)
            continue;
        parts.emplace_back(spline);
    }
    return parts;
}

void inKOVAPageItemTextHelper::setIgnoreTextWrap()
{
    const host::UIDRef thisTextFrame = getTextFrame();
    if (thisTextFrame == host::UIDRef::gNull) {
        goxAssert::method(GOX_SITE, "thisTextFrame");
        return;
    }
    if (const host::TextWrapUtils* wrapUtils = host::QueryUtils<host::TextWrapUtils>())
        wrapUtils->SetIgnoreTextWrap(host::UIDList(thisTextFrame), true);
}

namespace {

// The frame's text insets (widths: left, top, right, bottom); false when they cannot be read.
bool frameInsets(const host::UIDRef& frame, host::PMRect& insets)
{
    const host::Database* db = frame.GetDataBase();
    const host::GraphicFrameData* graphicFrameData = db ? db->query<host::GraphicFrameData>(frame.GetUID()) : nullptr;
    if (!graphicFrameData) {
        goxAssert::method(GOX_SITE, "graphicFrameData");
        return false;
    }
    const host::TextInsetUtils* insetUtils = host::QueryUtils<host::TextInsetUtils>();
    return insetUtils && insetUtils->GetFrameInsets(graphicFrameData, &insets);
}

} // namespace

double inKOVAPageItemTextHelper::getLeftRightInsets() const
{
    host::PMRect insets;
    // The insets are read from the outer frame and not from the text frame found by
    // getTextFrame(). Unreadable insets count as 0.
    return frameInsets(fFrame, insets) ? insets.left + insets.right : 0.0;
}

double inKOVAPageItemTextHelper::getTopBottomInsets() const
{
    if (!host::QueryUtils<host::TextUtils>()) {
        goxAssert::method(GOX_SITE, "textUtils");
        return 0.0;
    }
    if (getTextFrame() == host::UIDRef::gNull) {
        goxAssert::method(GOX_SITE, "textFrame");
        return 0.0;
    }
    host::PMRect insets;
    return frameInsets(fFrame, insets) ? insets.top + insets.bottom : 0.0;
}

bool inKOVAPageItemTextHelper::isRightToLeft() const
{
    const host::Database* db = fFrame.GetDataBase();
    const IinKOVAPageItemData* itemData = db ? db->query<IinKOVAPageItemData>(fFrame.GetUID()) : nullptr;
    if (!itemData) {
        goxAssert::method(GOX_SITE, "itemData");
        return false;
    }
    return itemData->getData().rightToLeft;
}

// Asks about the whole thread, not this frame alone: the text is overset when no frame of the list
// holds the story's final character. False also stands for a text that could not be examined.
bool inKOVAPageItemTextHelper::getOverflow() const
{
    const host::UIDRef textFrame = getTextFrame();
    const host::MultiColumnTextFrame* frame = queryTextFrame(textFrame);
    if (!frame)
        return false;
    const host::Database* db = textFrame.GetDataBase();
    const host::TextModel* textModel = db->query<host::TextModel>(frame->GetTextModelUID());
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return false;
    }
    if (!recompose(db, frame->GetFrameListUID()))
        return false;
    // recompose() has succeeded with the same UID, so the frame list is there and needs no check.
    return db->query<host::FrameList>(frame->GetFrameListUID())->QueryFrameContaining(textModel->TotalLength() - 1) ==
           host::kInvalidUID;
}

double inKOVAPageItemTextHelper::getFrameHeight(const host::UIDRef& textFrame)
{
    const host::Database* db = textFrame.GetDataBase();
    const host::Geometry* geom = db ? db->query<host::Geometry>(textFrame.GetUID()) : nullptr;
    if (!geom) {
        goxAssert::method(GOX_SITE, "geom");
        return 0.0;
    }
    const host::PMRect r = geom->GetBoundingBox();
    return r.bottom - r.top;
}

double inKOVAPageItemTextHelper::getPageHeight(const host::UIDRef& item)
{
    const host::Database* db = item.GetDataBase();
    const host::Hierarchy* hier = db ? db->query<host::Hierarchy>(item.GetUID()) : nullptr;
    const host::LayoutUtils* layoutUtils = host::QueryUtils<host::LayoutUtils>();
    if (!hier || !layoutUtils) {
        goxAssert::method(GOX_SITE, "hier");
        return 0.0;
    }
    const host::UID page = layoutUtils->GetOwnerPageUID(hier, 1);
    if (page == host::kInvalidUID)
        return 0.0;
    const host::Geometry* pageGeom = db->query<host::Geometry>(page);
    if (!pageGeom) {
        goxAssert::method(GOX_SITE, "pageGeom");
        return 0.0;
    }
    const host::PMRect r = pageGeom->GetBoundingBox();
    return r.bottom - r.top;
}

bool inKOVAPageItemTextHelper::setFrameHeight(double h, const host::UIDRef& frame)
{
    goxTraceFlow::method(GOX_SITE, "inKOVAUI", "setFrameHeight %d - Height now %f\n", static_cast<int>(frame.GetUID()),
                         h);
    const host::PMRect r = inKOVAPageItemHelper::getLocation(frame);
    if (std::fabs((r.bottom - r.top) - h) < kHeightTolerance)
        return true;
    inKOVAPageItemHelper helper(frame);
    const double bottom = r.top + h;
    helper.setBottom(bottom);
    // The location is read anew, so the result tells whether the frame took the height: top 100
    // and h 50 must give a bottom of 150.
    return std::fabs(inKOVAPageItemHelper::getLocation(frame).bottom - bottom) < kHeightTolerance;
}

// Adds up the rows of the table frames whose anchors lie in this frame's text, so a table running
// through several frames counts only with the parts anchored here. It reads the last composition
// and does not recompose; getOversetState() sees to that before each of its calls.
long inKOVAPageItemTextHelper::getTableRowCount(const host::UIDRef& textFrame)
{
    const host::MultiColumnTextFrame* frame = queryTextFrame(textFrame);
    if (!frame)
        return 0;
    const host::Database* db = textFrame.GetDataBase();
    const host::TextStoryThreadDictHier* dictHier =
        db->query<host::TextStoryThreadDictHier>(frame->GetTextModelUID());
    if (!dictHier)
        return 0;
    const long first = frame->TextStart();
    const long end = first + frame->TextSpan();
    long rows = 0;
    for (host::UID uid = frame->GetTextModelUID(); uid != host::kInvalidUID; uid = dictHier->NextUID(uid)) {
        const host::TableLayout* layout = db->query<host::TableLayout>(uid);
        if (!layout)
            continue;
        for (const host::TableLayoutPart& part : layout->GetParts()) {
            const host::Database* partDb = part.frameRef.GetDataBase();
            const host::OwnedItem* owned = partDb ? partDb->query<host::OwnedItem>(part.frameRef.GetUID()) : nullptr;
            const host::TableFrame* tableFrame = part.frame();
            if (owned && tableFrame && owned->GetTextIndex() >= first && owned->GetTextIndex() < end)
                rows += tableFrame->GetRowCount();
        }
    }
    return rows;
}

// Gives 2 when no overflow is found. Without probe, overflow gives 1. With probe, 1 is kept for
// overset text that would move on if the last frame were taller; 0 means that even then nothing
// more fits, or that an object was missing.
int inKOVAPageItemTextHelper::getOversetState(bool probe) const
{
    const host::UIDRef thisTextFrame = getTextFrame();
    if (!queryTextFrame(thisTextFrame)) {
        goxAssert::method(GOX_SITE, "thisTextFrame");
        return 0;
    }
    if (!getOverflow())
        return 2;
    if (!probe)
        return 1;
    host::Database* db = thisTextFrame.GetDataBase();
    // The thread's last frame.
    host::UIDRef last = thisTextFrame;
    // Follows the thread to its end. No chain of distinct frames can be longer than the number of
    // objects in the database, so more steps than that mean the links run in a circle.
    for (size_t steps = 0; !queryTextFrame(last)->IsLastFrame(); ++steps) {
        const host::UIDRef next(db, queryTextFrame(last)->GetNextFrame());
        if (!queryTextFrame(next) || steps > db->objectCount()) {
            goxAssert::method(GOX_SITE, "nextMCF");
            return 0;
        }
        last = next;
    }
    if (!db->query<host::Hierarchy>(last.GetUID())) {
        goxAssert::method(GOX_SITE, "itemHier");
        return 0;
    }
    const host::UID spreadUID = host::LayoutEngine::spreadOfItem(*db, last.GetUID());
    if (!db->query<host::Spread>(spreadUID)) {
        goxAssert::method(GOX_SITE, "spread");
        return 0;
    }
    const host::Geometry* spreadGeom = db->query<host::Geometry>(spreadUID);
    if (!spreadGeom) {
        goxAssert::method(GOX_SITE, "spreadGeom");
        return 0;
    }
    const host::PMRect spreadBounds = spreadGeom->GetBoundingBox(spreadGeom->GetInnerToPasteboardMatrix());
    const double spreadHeight = spreadBounds.bottom - spreadBounds.top;

    const host::UID story = queryTextFrame(last)->GetTextModelUID();
    const double h = getFrameHeight(last);
    // The span and the row count have to be taken before the frame grows, as the taller frame is
    // compared with them.
    const long span = queryTextFrame(last)->TextSpan();
    const long rows = getTableRowCount(last);
    // The frame grows by two spread heights: a spread of 800 and a frame of 200 make 1800.
    setFrameHeight(2 * spreadHeight + h, last);
    // Stays 0 unless the composition in the taller frame succeeds and shows a longer text span or
    // more table rows.
    int state = 0;
    if (!db->query<host::TextModel>(story))
        goxAssert::method(GOX_SITE, "textModel");
    else if (recompose(db, story))
        state = queryTextFrame(last)->TextSpan() > span || getTableRowCount(last) > rows ? 1 : 0;
    // No return may come between the enlargement and this line, or the frame would keep the probe
    // height. The story is composed again afterwards so that spans and rows match the restored
    // frame.
    setFrameHeight(h, last);
    if (db->query<host::TextModel>(story))
        recompose(db, story);
    return state;
}
