/*
 * Draws marks over page items on screen and reports the rectangle they need. DrawAdornment gives a
 * locked item a grey outline; an unlocked one gets its attribute ID as a label if the application
 * setting, the document's level, the frame type and the item's own data all allow it. The bounds
 * methods measure that same ID in the same font size. Drawing and measuring both read the item's
 * stored data through holderOf and change nothing in the document.
 */
#include "inKOVALogicAdornment.h"

#include <cmath>
#include <string>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/Fonts.h"
#include "host/Geometry.h"
#include "host/ui/GraphicsPort.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"

namespace {

constexpr double kLockedGrey = 0.7;
constexpr double kLockedLineWidth = 0.7;
constexpr double kLabelRed = 0.79296875;
constexpr double kLabelGreen = 0.16796875;
constexpr double kLabelBlue = 0.5390625;
// Shared by drawing and measuring; changing it in one place alone would make the reported bounds
// disagree with the label's size.
constexpr double kLabelSize = 12;

// Null when the item has no database or does not carry the data. The pointer leads into the item's
// stored data, so the caller must not keep or free it.
const goxKOVAPageItemDataHolder* holderOf(const host::UIDRef& shape)
{
    const host::Database* db = shape.GetDataBase();
    const IinKOVAPageItemData* data = db ? db->query<IinKOVAPageItemData>(shape.GetUID()) : nullptr;
    return data ? &data->getData() : nullptr;
}

// Product templates (1) and page templates (above 3) show labels; documents do not.
bool showsLabels(goxKOVADocDataHolder::DataChoice level)
{
    // Levels 2 and 3 give false, and so does 0.
    return level == 1 || level > 3;
}

}  // namespace

bool inKOVALogicAdornment::adornmentApplies(const host::UIDRef& item, bool admitGroupsAndInlines)
{
    host::Database* db = item.GetDataBase();
    // An item whose UID no longer has a class is turned down quietly, before the query that would
    // otherwise raise the assertion below.
    if (!db || db->GetClass(item.GetUID()) == host::kInvalidClass)
        return false;
    const host::FrameType* frameType = db->query<host::FrameType>(item.GetUID());
    if (!frameType) {
        goxAssert::method(GOX_SITE, "frameType");
        return false;
    }
    const int32_t type = frameType->GetFrameType();
    if (type < 1 || type > 5)
        return false;
    // Types 1 to 3 pass in either case, 4 and 5 just when the caller admits them; other values
    // were turned down above.
    return type <= 3 || admitGroupsAndInlines;
}

void inKOVALogicAdornment::DrawAdornment(const host::UIDRef& shape, int32_t, host::GraphicsData* graphics, int32_t flags)
{
    if (flags & host::kDrawFlagPrinting)
        return;
    const host::UIDRef document = inKOVALogicUtils::getDocumentUIDRef(shape);
    host::Database* db = document.GetDataBase();
    // A document without a window has nobody to show marks to, so drawing ends before the port is
    // asked for.
    const host::PresentationList* windows = db ? db->query<host::PresentationList>(document.GetUID()) : nullptr;
    if (!windows || windows->size() == 0)
        return;
    if (!graphics) {
        goxAssert::method(GOX_SITE, "pGD");
        return;
    }
    host::ui::GraphicsPort* port = graphics->GetGraphicsPort();
    if (!port) {
        goxAssert::method(GOX_SITE, "gPort");
        return;
    }
    const goxKOVAPageItemDataHolder* holder = holderOf(shape);
    if (!holder)
        return;

    // Tested before the application setting and the level, so the outline appears with labels
    // switched off and in documents too. The return keeps a locked item from also getting a label.
    if (holder->isLocked()) {
        const host::PathPageItem* path = db->query<host::PathPageItem>(shape.GetUID());
        if (!path) {
            goxAssert::method(GOX_SITE, "itemPath");
            return;
        }
        // The saved state brings back the grey, line width and path that were set before, so they
        // do not leak into what is drawn next.
        port->gsave();
        path->Setup(port);
        port->setgray(kLockedGrey);
        port->setlinewidth(kLockedLineWidth);
        port->stroke();
        port->grestore();
        return;
    }

    if (!goxKOVAUtils::getKOVAAppDataHolder().showAdornments)
        return;
    // Passing false keeps groups and inline items without a label even where the level shows them.
    const inKOVALogicDocPersistData* docData = db->query<inKOVALogicDocPersistData>(document.GetUID());
    if (!docData || !showsLabels(docData->getData().dataLevel) || !adornmentApplies(shape, false))
        return;
    const std::wstring& attribute = holder->attribID.getID();
    // One missing half of the reference is enough to count as no object. The label thus marks a
    // frame that has an attribute but is not yet tied to a complete object.
    const bool noObject = holder->objectRef.getObjectID().empty() || holder->objectRef.getObjectTypeID().empty();
    if (attribute.empty() || !noObject)
        return;

    const host::FontMgr* fonts = host::FontMgr::query();
    if (!fonts) {
        goxAssert::method(GOX_SITE, "fontMgr");
        return;
    }
    const host::PMFont* font = fonts->QueryDefaultFont();
    const host::Geometry* geometry = db->query<host::Geometry>(shape.GetUID());
    if (!font || !geometry) {
        goxAssert::method(GOX_SITE, "theFont && itemGeometry");
        return;
    }
    port->gsave();
    port->setrgbcolor(kLabelRed, kLabelGreen, kLabelBlue);
    port->selectfont(*font, kLabelSize);
    // The font height serves as the unit for the offset: with a height of 12 the text starts 6 to
    // the right of the box's left edge and 18 below its top.
    const double m = font->GetHeight(kLabelSize);
    const host::PMRect box = geometry->GetBoundingBox();
    port->show(box.left + 0.5 * m, box.top + 1.5 * m, goxKOVAStringUtils::toUTF16(attribute));
    port->grestore();
}

host::PMRect inKOVALogicAdornment::GetPaintedAdornmentBounds(const host::UIDRef& shape, int32_t,
                                                             const host::PMRect& itemBounds,
                                                             const host::PMMatrix& innerToView)
{
    // The item's bounds arrive in view coordinates while the label is measured in the item's own,
    // so they are brought back first and the result is transformed forward again at the end. Each
    // early return hands back itemBounds unchanged.
    const host::PMRect inner = innerToView.inverse().transform(itemBounds);
    const goxKOVAPageItemDataHolder* holder = holderOf(shape);
    if (!holder)
        return itemBounds;
    const std::wstring& label = holder->attribID.getID();
    const host::FontMgr* fonts = host::FontMgr::query();
    if (!fonts) {
        goxAssert::method(GOX_SITE, "fontMgr");
        return itemBounds;
    }
    const host::PMFont* font = fonts->QueryDefaultFont();
    if (!font) {
        goxAssert::method(GOX_SITE, "font");
        return itemBounds;
    }
    double width = 0, height = 0;
    if (!label.empty()) {
        // The matrix scales the font to kLabelSize in both directions, without rotation or shift.
        const std::unique_ptr<host::FontInstance> instance =
            font->QueryFontInstance({kLabelSize, 0, 0, kLabelSize, 0, 0});
        if (!instance) {
            goxAssert::method(GOX_SITE, "fontInst");
            return itemBounds;
        }
        instance->MeasureWText(goxKOVAStringUtils::toUTF16(label), width, height);
        if (std::fabs(height) < 1e-8)
            height = kLabelSize;
    }
    // Starts at the item's top left corner. A label measured 40 wide and 12 high gives a rectangle
    // 52 wide and 12 high.
    const host::PMRect labelBounds(inner.left, inner.top, inner.left + width + height, inner.top + height);
    return innerToView.transform(labelBounds);
}

host::PMRect inKOVALogicAdornment::GetPrintedAdornmentBounds(const host::UIDRef& shape, int32_t drawOrder,
                                                             const host::PMRect& itemBounds,
                                                             const host::PMMatrix& innerToView)
{
    // The answer is the same as for the screen; leaving the marks out of print is done in
    // DrawAdornment by the printing flag.
    return GetPaintedAdornmentBounds(shape, drawOrder, itemBounds, innerToView);
}
