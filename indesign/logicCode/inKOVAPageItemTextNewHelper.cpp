/*
 * Collects the place for a new text frame in fSite and then makes the frame through makeFrame,
 * where create and createFrom both end. The setters have to run before create, which asks the site
 * for a parent and bounds at that moment. createFrom leaves the site aside and takes layer and
 * bounds from an existing item. fCreated ties the steps together: once it is set, neither way
 * makes a second frame, and until then the two getters return null.
 */
#include "inKOVAPageItemTextNewHelper.h"

#include "goxLogMessage.h"
#include "goxPageItemText.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/Hierarchy.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"

bool inKOVAPageItemTextNewHelper::setLocation(const goxLocation& topLeft, double right, double bottom)
{
    fSite.setBounds(topLeft, right, bottom, "inKOVAPageItemTextNewHelper::setLocation");
    return true;
}

bool inKOVAPageItemTextNewHelper::setLocation(const goxPageItemText* other)
{
    // Without another item nothing is changed, and the answer tells whether an earlier call has
    // already given a location.
    if (!other)
        return fSite.isLocated();
    // A text helper of another kind makes the cast null. The site then still takes from the item,
    // but with a null frame reference.
    const auto* textHelper = dynamic_cast<const inKOVAPageItemBaseTextHelper*>(other->getPageItemTextHelper());
    fSite.takeFrom(*other, textHelper ? textHelper->getFrameUIDRef() : host::UIDRef::gNull);
    return true;
}

bool inKOVAPageItemTextNewHelper::setLayer(const std::wstring& layer, bool createLayer)
{
    fSite.setLayer(layer, createLayer);
    return true;
}

bool inKOVAPageItemTextNewHelper::setDocument(goxDocument& document)
{
    return fSite.setDocument(document);
}

bool inKOVAPageItemTextNewHelper::makeFrame(const host::UIDRef& parent, const host::PMRect& bounds)
{
    fFrame = host::SDKLayoutHelper::CreateTextFrame(parent, bounds, 0, false, nullptr, 1);
    fCreated = fFrame != host::UIDRef::gNull;
    // A failed creation is reported through the return value alone. The session's error code is
    // reset so that it does not linger and affect later commands.
    if (!fCreated)
        host::Session::current().SetGlobalErrorCode(host::kSuccess);
    return fCreated;
}

bool inKOVAPageItemTextNewHelper::create()
{
    if (fCreated)
        return true;
    host::UIDRef parent;
    host::PMRect bounds;
    if (!fSite.parentForNewFrame(parent, bounds))
        return false;
    return makeFrame(parent, bounds);
}

bool inKOVAPageItemTextNewHelper::createFrom(const goxPageItemText* other)
{
    const auto* helper = other ? dynamic_cast<const inKOVAPageItemHelper*>(other->getHelper()) : nullptr;
    // One return serves two cases: true when a frame already exists, false when there is none and
    // the other item offers no usable helper.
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
