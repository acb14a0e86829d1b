/*
 * Collects a document, a layer name and pasteboard bounds, then turns them into the parent and the
 * spread-relative bounds of a new frame. Bounds come from setBounds() or takeFrom(), the document
 * from setDocument() or takeFrom(); parentForNewFrame() returns false until location, document and
 * layer name are all there.
 */
#include "inKOVANewFrameSite.h"

#include "goxDocument.h"
#include "goxLogMessage.h"
#include "goxPageItemText.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "host/LayoutModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"

namespace {

// The size a collapsed or inverted side gets, in points.
constexpr double kMinimumSide = 18.0;

} // namespace

void inKOVANewFrameSite::setBounds(const goxLocation& topLeft, double right, double bottom, const char* caller)
{
    fLeft = topLeft.x;
    fTop = topLeft.y;
    fRight = right;
    fBottom = bottom;
    if (fRight <= fLeft || fBottom <= fTop) {
        goxReportError::method(GOX_SITE, "%s size is 0", caller);
        // Each side is widened on its own: left 100 and right 90 give right 118, while a valid
        // height stays as it is.
        if (fRight <= fLeft)
            fRight = fLeft + kMinimumSide;
        if (fBottom <= fTop)
            fBottom = fTop + kMinimumSide;
    }
    fLocated = true;
}

void inKOVANewFrameSite::takeFrom(const goxPageItemText& text, const host::UIDRef& frame)
{
    text.getLocation(fLeft, fTop, fRight, fBottom, true, false);
    fLayerName = text.getLayerName();
    if (frame != host::UIDRef::gNull)
        fDocument = inKOVALogicUtils::getDocumentUIDRef(frame);
    fLocated = true;
}

void inKOVANewFrameSite::setLayer(const std::wstring& layer, bool createLayer)
{
    fLayerName = layer;
    fCreateLayer = createLayer;
}

bool inKOVANewFrameSite::setDocument(goxDocument& document)
{
    const auto* docHelper = dynamic_cast<const inKOVADocumentHelper*>(document.getHelper());
    if (!docHelper) {
        goxAssert::method(GOX_SITE, "docHelper");
        return false;
    }
    fDocument = docHelper->getDocumentRef();
    return true;
}

bool inKOVANewFrameSite::parentForNewFrame(host::UIDRef& parent, host::PMRect& bounds) const
{
    if (!fLocated || fDocument == host::UIDRef::gNull || fLayerName.empty())
        return false;
    // Runs before the lock and spread checks, so a layer made here remains in the document even
    // when the method then returns false.
    const host::UID layer = inKOVALogicUtils::getLayerUID(fDocument, fLayerName, fCreateLayer);
    if (layer == host::kInvalidUID)
        return false;
    const host::DocumentLayer* docLayer = fDocument.GetDataBase()->query<host::DocumentLayer>(layer);
    if (!docLayer) {
        goxAssert::method(GOX_SITE, "docLayer");
        return false;
    }
    if (docLayer->IsLocked())
        return false;
    // From here on the caller's bounds are overwritten: if no spread holds the corner, they keep
    // these pasteboard values.
    bounds = host::PMRect{fLeft, fTop, fRight, fBottom};
    return inKOVALogicUtils::getPageItemCreateData(parent, bounds, docLayer, fDocument);
}
