// Fitting a text frame's height to its text.
#include <cmath>

#include "IinKOVASplitSettings.h"
#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/TextAttributes.h"
#include "host/TextFrames.h"
#include "host/TextIterator.h"
#include "host/Wax.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"

namespace {

// Bottoms and line tops closer than this are the same.
constexpr double kFitTolerance = 1e-8;
// A fit that moves the height by no more than this changed nothing.
constexpr double kChangeTolerance = 0.001;

// The attribute can be absent at the index, or hold a type other than double. Both read as 0.0,
// which the callers take as no break set here.
double breakModeAt(const host::ComposeScanner& scanner, const host::TextModel& story, int32_t index, host::ClassID attr)
{
    const host::TextAttrValue* value = scanner.QueryAttributeAt(*story.GetDataBase(), story.GetUID(), index, attr);
    const double* mode = value ? std::get_if<double>(value) : nullptr;
    return mode ? *mode : 0.0;
}

} // namespace

// Every check must hold before the height may be touched, and adjust() relies on that: it calls
// this first and then reads the same database and item data.
bool inKOVAPageItemTextHelper::isSetHeightToContent() const
{
    host::Database* db = fFrame.GetDataBase();
    if (!db || fFrame.GetUID() == host::kInvalidUID || !inKOVAPageItemHelper(fFrame).isRectangularBox())
        return false;
    const IinKOVAPageItemData* itemData = db->query<IinKOVAPageItemData>(fFrame.GetUID());
    if (!itemData) {
        goxAssert::method(GOX_SITE, "itemData");
        return false;
    }
    if (!itemData->getFitHeightToContent())
        return false;
    const host::UIDRef textFrame = getTextFrame();
    const host::MultiColumnTextFrame* frame =
        textFrame.GetDataBase() ? db->query<host::MultiColumnTextFrame>(textFrame.GetUID()) : nullptr;
    if (!frame)
        return false;
    if (!db->query<host::FrameList>(frame->GetFrameListUID())) {
        goxAssert::method(GOX_SITE, "frameList");
        return false;
    }
    // Overflow is judged by the story's last index, which only the last frame of a thread can
    // bring into view. The height of an earlier frame would not answer that question.
    if (!frame->IsLastFrame())
        return false;
    const host::TextModel* model = db->query<host::TextModel>(frame->GetTextModelUID());
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return false;
    }
    // A length of 1 is the closing paragraph end alone, so a frame without text keeps its height.
    return model->TotalLength() > 1;
}

bool inKOVAPageItemTextHelper::adjust(double bottomLimit)
{
    if (!isSetHeightToContent())
        return false;
    const IinKOVAPageItemData* itemData = fFrame.GetDataBase()->query<IinKOVAPageItemData>(fFrame.GetUID());
    if (!itemData) {
        goxAssert::method(GOX_SITE, "itemData");
        return false;
    }
    // This stands before the text frame is looked up, so the settings are passed on even when the
    // height then stays as it is.
    if (const IinKOVASplitSettings* split = IinKOVASplitSettings::query(fFrame))
        split->setSplitSettings(itemData->getData().getCanSplit() != 0, itemData->getFitHeightToContent());
    const host::UIDRef textFrame = getTextFrame();
    if (textFrame == host::UIDRef::gNull)
        return false;
    return performFitToContentLogic(textFrame, bottomLimit);
}

// The state steers the fit. 2 means the text fits and the frame may shrink, 1 means it overflows
// and height helps, 0 means height cannot help. A frame that is still in state 1 at the limit
// keeps the height it has reached.
bool inKOVAPageItemTextHelper::performFitToContentLogic(const host::UIDRef& textFrame, double bottomLimit)
{
    const double h0 = getFrameHeight(textFrame);
    int state = getOversetState(true);
    if (state == 1) {
        // More height lets more text in: the frame first takes what the limit allows.
        inKOVAPageItemHelper item(fFrame);
        // Only a bottom above the limit is moved, so this step never shrinks a frame that already
        // reaches to or past it.
        if (inKOVAPageItemHelper::getLocation(fFrame).bottom < bottomLimit - kFitTolerance)
            item.setBottom(bottomLimit);
        state = getOversetState(true);
    }
    // The frame may have been grown just above without curing the overflow, so it gets its first
    // height back before the answer is false.
    if (state == 0) {
        setFrameHeight(h0, textFrame);
        return false;
    }
    if (state == 2)
        setHeightToUsed(textFrame, fFrame, getTopBottomInsets());
    return std::fabs(h0 - getFrameHeight(textFrame)) > kChangeTolerance;
}

// Expects a frame whose text fits at its present height. The measure counts text lines only, so
// the inset is added to it. The result is a first guess that is tried out and corrected when the
// text overflows.
void inKOVAPageItemTextHelper::setHeightToUsed(const host::UIDRef& textFrame, const host::UIDRef& item, double inset)
{
    const double h0 = getFrameHeight(textFrame);
    double used = 0.0;
    double extra = 0.0;
    int columns = 1;
    getHeightUsed(textFrame, used, columns, extra, h0, item);
    used += inset;
    // Nothing measured, or the height it already has: getHeightUsed has put h0 back, so the frame
    // can be left alone.
    if (used <= 0.0 || used == h0)
        return;
    setFrameHeight(used, textFrame);
    if (!getOverflow())
        return;

    // The measure fell short: grow by 1, 2, 4 ... points until the text fits, then halve back and
    // forth to within a point of the smallest height that holds it, never past the page height.
    const double pageH = getPageHeight(item);
    double delta = 1.0;
    double good = 0.0;
    // Example with one column, a guess of 50 and a need of 56.3: 51 and 53 overflow, 57 fits, 55
    // and 56 overflow. The step is then 0.5, which ends the loop, and 57 is kept.
    while (std::fabs(delta) >= 1.0 && used <= pageH) {
        // An average can fall short by one line. Ten lines of 12 points in three columns average
        // 40, but 40 holds three lines per column and leaves one over, while 52 holds four.
        // Clearing extra below makes this happen once.
        if (columns > 1 && extra > 0.0) {
            // A frame of several columns first takes one line more in its first column.
            const double grown = std::min(used + extra, pageH);
            // Twice the growth, so that the halving after a fit steps back by exactly that growth.
            // In the example 52 fits, the step becomes -12 and the search goes on from 40.
            delta = 2.0 * (grown - used);
            used = grown;
            setFrameHeight(used, textFrame);
            extra = 0.0;
        } else {
            used += delta;
            setFrameHeight(used, textFrame);
            goxTraceFlow::method(GOX_SITE, "inKOVAPageItemTextHelper", "setFrameHeight=%f. Current Adjustment=%f", used,
                                 delta);
        }
        // A fit turns the search downwards or keeps it going down, and an overflow turns it
        // upwards. Steps double only until the first height that fits, and from then on they are
        // halved.
        if (!getOverflow()) {
            good = used;
            delta = delta > 0.0 ? delta * -0.5 : delta / 2.0;
        } else if (delta <= 0.0) {
            delta *= -0.5;
        } else {
            delta = good == 0.0 ? delta * 2.0 : delta / 2.0;
        }
    }
    // The last height tried may be one that overflowed, so the last one that held the text is set
    // again.
    if (good > 0.0)
        setFrameHeight(good, textFrame);
}

// A text frame is either a column itself or has its columns below it in the hierarchy. Both ways
// end at the last line, which undoes the enlargement.
void inKOVAPageItemTextHelper::getHeightUsed(const host::UIDRef& textFrame, double& used, int& columns,
                                             double& firstLineHeight, double h0, const host::UIDRef& item) const
{
    used = 0.0;
    firstLineHeight = 0.0;
    // Composition is not to be limited by the frame while measuring.
    setFrameHeight(getPageHeight(item) + h0, textFrame);
    host::Database* db = textFrame.GetDataBase();
    if (db->query<host::TextParcel>(textFrame.GetUID())) {
        columns = 1;
        estimateParcelDepth(textFrame, used, nullptr, item, true);
    } else if (const host::Hierarchy* hierarchy = db->query<host::Hierarchy>(textFrame.GetUID())) {
        host::UIDList parcels(db);
        hierarchy->GetDescendents(&parcels, host::IID_IPARCEL);
        columns = static_cast<int>(parcels.size());
        // Text set in several columns starts each column at its top: the first-line rule is off.
        const host::MultiColumnTextFrame* frame = db->query<host::MultiColumnTextFrame>(textFrame.GetUID());
        const bool firstLineRule = !(frame && frame->IsMultiColumn());
        bool complete = true;
        for (size_t i = 0; i < parcels.size(); ++i) {
            if (!db->query<host::TextParcel>(parcels[i])) {
                goxAssert::method(GOX_SITE, "colParcel");
                complete = false;
                break;
            }
            estimateParcelDepth(host::UIDRef(db, parcels[i]), used, i == 0 ? &firstLineHeight : nullptr, item,
                                firstLineRule);
        }
        // In the enlarged frame the text may all stand in the first column. Depths of 120, 0 and 0
        // give 40 for each of three columns.
        if (complete && columns > 0)
            used /= columns;
    } else {
        goxAssert::method(GOX_SITE, "hierarchy");
    }
    setFrameHeight(h0, textFrame);
}

// Adds to depth and never resets it, so the caller can sum over columns. A column whose data
// cannot be found adds nothing.
void inKOVAPageItemTextHelper::estimateParcelDepth(const host::UIDRef& parcel, double& depth, double* firstLineHeight,
                                                   const host::UIDRef&, bool firstLineRule) const
{
    host::Database* db = parcel.GetDataBase();
    const host::TextParcel* column = db->query<host::TextParcel>(parcel.GetUID());
    const host::UID frameUID = column ? column->GetParcelListUID() : host::kInvalidUID;
    const host::Geometry* frameGeom = db->query<host::Geometry>(frameUID);
    if (!frameGeom) {
        goxAssert::method(GOX_SITE, "geom");
        return;
    }
    // The box is needed in pasteboard coordinates because the top of the first line, transformed
    // below, is compared with it.
    const host::PMRect frame = frameGeom->GetBoundingBox(frameGeom->GetInnerToPasteboardMatrix());
    const host::ParcelList* parcelList = db->query<host::ParcelList>(frameUID);
    if (!parcelList) {
        goxAssert::method(GOX_SITE, "parcelList");
        return;
    }
    const host::TextParcelList* textParcelList = db->query<host::TextParcelList>(frameUID);
    if (!textParcelList) {
        goxAssert::method(GOX_SITE, "textParcelList");
        return;
    }
    const int32_t index = parcelList->GetParcelIndex(parcel.GetUID());
    if (index < 0) {
        goxAssert::method(GOX_SITE, "fromParcelIndex >= 0");
        return;
    }
    if (index >= parcelList->GetParcelCount()) {
        goxAssert::method(GOX_SITE, "fromParcelIndex < parcelList->GetParcelCount()");
        return;
    }
    // Changing the height can leave the composition out of date. Start, span and lines are read
    // only after composing up to this column.
    if (textParcelList->IsDamaged()) {
        const host::TextParcelListComposer* composer = db->query<host::TextParcelListComposer>(frameUID);
        if (!composer) {
            goxAssert::method(GOX_SITE, "textParcelListComposer");
            return;
        }
        composer->RecomposeThruParcel(index);
    }
    const int32_t start = textParcelList->GetTextStart(index);
    const int32_t span = textParcelList->GetTextSpan(index);
    if (span >= 1) {
        const host::WaxStrand* waxStrand = db->query<host::WaxStrand>(textParcelList->GetWaxStrandUID());
        if (!waxStrand) {
            goxAssert::method(GOX_SITE, "waxStrand");
        } else {
            std::unique_ptr<host::WaxLineIterator> firstIterator = waxStrand->NewWaxLineIterator();
            std::unique_ptr<host::WaxLineIterator> lastIterator = waxStrand->NewWaxLineIterator();
            const host::WaxLineRef* firstLine = firstIterator->GetFirstWaxLine(start);
            // The last index inside the column: start 40 and span 25 give 64.
            const host::WaxLineRef* lastLine = lastIterator->GetFirstWaxLine(start + span - 1);
            if (!firstLine) {
                goxAssert::method(GOX_SITE, "firstLine");
            } else if (!lastLine) {
                goxAssert::method(GOX_SITE, "lastLine");
            } else {
                const double top =
                    firstLine->GetTransform()
                        .transform(host::PMPoint{0, firstLine->GetYPosition() - firstLine->GetTopOffset()})
                        .y;
                // A first line that starts below the frame's top keeps that gap in the depth by
                // using the last line's position as it is. Otherwise the depth runs from the top
                // of the first line: positions 100 and 160 with a line height of 12 give 160 - 88
                // = 72.
                if (firstLineRule && top > frame.top + kFitTolerance)
                    depth += lastLine->GetYPosition();
                else
                    depth += lastLine->GetYPosition() - (firstLine->GetYPosition() - firstLine->GetLineHeight());
                if (firstLineHeight)
                    *firstLineHeight = firstLine->GetLineHeight();
            }
        }
    }
    // This part also runs for a column without text, since a break can leave a column empty.
    const host::TextModel* model = db->query<host::TextModel>(textParcelList->GetTextModelUID());
    if (!model) {
        goxAssert::method(GOX_SITE, "textModel");
        return;
    }
    // Text after the column that must start in another column leaves this one full.
    if (getBreakLocation(start + span, model) > 1)
        depth += frame.bottom - frame.top;
}

int inKOVAPageItemTextHelper::getBreakLocation(long index, const host::TextModel* story)
{
    // With no text at the index there is nothing to move on. A column with start 30 and span 20 in
    // a story of length 50 asks for index 50 and gets 0.
    if (!story || index >= story->TotalLength())
        return 0;
    const host::ComposeScanner* scanner = story->GetDataBase()->query<host::ComposeScanner>(story->GetUID());
    if (!scanner) {
        goxAssert::method(GOX_SITE, "composeScanner");
        return 0;
    }
    double mode = breakModeAt(*scanner, *story, static_cast<int32_t>(index), host::kTextAttrBreakBeforeBoss);
    // The mode at the index itself wins. The character before is asked only when that is 0, and
    // index 0 has none.
    if (mode == 0.0 && index > 0)
        mode = breakModeAt(*scanner, *story, static_cast<int32_t>(index - 1), host::kTextAttrBreakAfterBoss);
    return static_cast<int>(mode);
}
