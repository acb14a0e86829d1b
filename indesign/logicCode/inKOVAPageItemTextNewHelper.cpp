#include "inKOVAPageItemTextNewHelper.h"

#include "goxDocument.h"
#include "goxLogMessage.h"
#include "goxPageItemText.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/Hierarchy.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"

namespace {

// The size a collapsed or inverted side gets.
constexpr double kMinimumTextSide = 18.0;

} // namespace

bool inKOVAPageItemTextNewHelper::setLocation(const goxLocation& topLeft, double right, double bottom)
{
    fLeft = topLeft.x;
    fTop = topLeft.y;
    fRight = right;
    fBottom = bottom;
    if (fRight <= fLeft || fBottom <= fTop) {
        goxReportError::method(GOX_SITE, "inKOVAPageItemTextNewHelper::setLocation size is 0");
        if (fRight <= fLeft)
            fRight = fLeft + kMinimumTextSide;
        if (fBottom <= fTop)
            fBottom = fTop + kMinimumTextSide;
    }
    fLocationSet = true;
    return true;
}

bool inKOVAPageItemTextNewHelper::setLocation(const goxPageItemText* other)
{
    if (!other)
        return fLocationSet;
    other->getLocation(fLeft, fTop, fRight, fBottom, true, false);
    fLayerName = other->getLayerName();
    if (const auto* textHelper = dynamic_cast<const inKOVAPageItemBaseTextHelper*>(other->getPageItemTextHelper()))
        fDocument = inKOVALogicUtils::getDocumentUIDRef(textHelper->getFrameUIDRef());
    fLocationSet = true;
    return true;
}

bool inKOVAPageItemTextNewHelper::setLayer(const std::wstring& layer, bool createLayer)
{
    fLayerName = layer;
    fCreateLayer = createLayer;
    return true;
}

bool inKOVAPageItemTextNewHelper::setDocument(goxDocument& document)
{
    const auto* docHelper = dynamic_cast<const inKOVADocumentHelper*>(document.getHelper());
    if (!docHelper) {
        goxAssert::method(GOX_SITE, "docHelper");
        return false;
    }
    fDocument = docHelper->getDocumentRef();
    return true;
}

bool inKOVAPageItemTextNewHelper::makeFrame(const host::UIDRef& parent, const host::PMRect& bounds)
{
    fFrame = host::SDKLayoutHelper::CreateTextFrame(parent, bounds, 0, false, nullptr, 1);
    fCreated = fFrame != host::UIDRef::gNull;
    if (!fCreated)
        host::Session::current().SetGlobalErrorCode(host::kSuccess);
    return fCreated;
}

bool inKOVAPageItemTextNewHelper::create()
{
    if (!fLocationSet || fCreated)
        return fCreated;
    if (fDocument == host::UIDRef::gNull || fLayerName.empty())
        return fCreated;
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
    host::UIDRef parent;
    host::PMRect bounds{fLeft, fTop, fRight, fBottom};
    if (!inKOVALogicUtils::getPageItemCreateData(parent, bounds, docLayer, fDocument))
        return false;
    return makeFrame(parent, bounds);
}

bool inKOVAPageItemTextNewHelper::createFrom(const goxPageItemText* other)
{
    const auto* helper = other ? dynamic_cast<const inKOVAPageItemHelper*>(other->getHelper()) : nullptr;
    if (fCreated || !helper)
        return fCreated;
    const host::UIDRef item = helper->getFrameUIDRef();
    host::Database* db = item.GetDataBase();
    const host::Hierarchy* hier = db ? db->query<host::Hierarchy>(item.GetUID()) : nullptr;
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return false;
    }
    const host::LayerUtils* layerUtils = host::QueryUtils<host::LayerUtils>();
    const host::UID layerUID = layerUtils ? layerUtils->GetLayerUID(hier) : host::kInvalidUID;
    const host::SpreadLayer* spreadLayer = db->query<host::SpreadLayer>(layerUID);
    if (!spreadLayer) {
        goxAssert::method(GOX_SITE, "spreadLayer");
        return false;
    }
    if (spreadLayer->IsLocked())
        return false;
    // Frame creation takes the spread layer's coordinates: the pasteboard bounds are converted.
    host::PMRect bounds = inKOVAPageItemHelper::getLocation(item);
    inKOVACompatUtils::PasteboardToInner(spreadLayer->GetUIDRef(), bounds);
    return makeFrame(spreadLayer->GetUIDRef(), bounds);
}

std::unique_ptr<goxPageItemHelper> inKOVAPageItemTextNewHelper::getPageItemHelper()
{
    if (!fCreated)
        return nullptr;
    return std::make_unique<inKOVAPageItemHelper>(fFrame);
}

std::unique_ptr<goxPageItemTextHelper> inKOVAPageItemTextNewHelper::getPageItemTextHelper()
{
    if (!fCreated)
        return nullptr;
    return std::make_unique<inKOVAPageItemTextHelper>(fFrame);
}
