#include "inKOVATreeDDLayoutFlavHlpr.h"

#include <algorithm>
#include <memory>

#include "IinKOVALogicDocCmd.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPublicationTreeController.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "goxUIGOXAdaptor.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/PlugInManager.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/ui/Widget.h"
#include "inKOVAPlaceData.h"
#include "inKOVATreeDDDataExHandler.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"

namespace {

constexpr const wchar_t* kAttributeType = L"Attribute";
constexpr const wchar_t* kAssetType = L"Asset";
// The host's priority of a scheduled command placed after a drop.
constexpr int32_t kPlacePriority = 4;

// The drop point on the pasteboard of the target's layout view.
bool dropPoint(host::ui::DragDropTarget* target, const host::ui::DragDropController* controller, host::PMPoint& point)
{
    const host::ui::Widget* widget = target ? target->GetWidget() : nullptr;
    const auto* view = widget ? widget->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return false;
    }
    return host::ui::LayoutUIUtils::WindowToPasteboard(view, controller->GetDragMouseLocation(), point);
}

void useVersion(goxPlaceData& placeData, const goxVersionDetail& detail)
{
    placeData.versionObjectIDs.clear();
    placeData.clearVersionDetail();
    placeData.addVersionObjectID(detail.versionID);
    placeData.versionDetail = detail;
}

}  // namespace

std::wstring getActiveLayerName()
{
    const host::ActiveContext context = host::ActiveContext::current();
    const host::LayoutView* view = context.GetContextView();
    const host::LayoutControlData* lcd = view ? view->controlData() : nullptr;
    if (!lcd) {
        goxAssert::method(GOX_SITE, "lcd");
        return std::wstring();
    }
    const host::SpreadLayer* activeLayer = view->activeSpreadLayer();
    if (!activeLayer) {
        goxAssert::method(GOX_SITE, "activeLayer");
        return std::wstring();
    }
    const host::DocumentLayer* documentLayer = activeLayer->QueryDocLayer();
    if (!documentLayer) {
        goxAssert::method(GOX_SITE, "activeSpreadLayer");
        return std::wstring();
    }
    return goxKOVAStringUtils::fromUTF16(documentLayer->GetName());
}

host::ui::DragDropTargetResponse inKOVATreeDDLayoutFlavHlpr::CouldAcceptTypes(
    host::ui::DragDropTarget*, host::ui::DataObjectIterator* iterator, const host::ui::DragDropSource*,
    const host::ui::DragDropController*) const
{
    if (!iterator)
        return host::ui::kWontAcceptTargetResponse;
    const host::ui::DataExchangeResponse response =
        iterator->FlavorExistsWithPriorityInAllObjects(inKOVATreeDDDataExHandler::kFlavor);
    if (!response.CanDo())
        return host::ui::kWontAcceptTargetResponse;
    return host::ui::DragDropTargetResponse(response, host::ui::kDropWillCopy);
}

host::ErrorCode inKOVATreeDDLayoutFlavHlpr::ProcessDragDropCommand(host::ui::DragDropTarget* target,
                                                                   host::ui::DragDropController* controller, int32_t)
{
    if (!controller->InternalizeDrag(inKOVATreeDDDataExHandler::kFlavor, inKOVATreeDDDataExHandler::kFlavor))
        return host::kFailure;
    host::ui::DataExchangeHandler* handler = controller->QueryTargetHandler();
    if (!handler) {
        goxAssert::method(GOX_SITE, "handler");
        return host::kFailure;
    }
    auto* data = handler->query<inKOVATreeDDPlaceData>();
    if (!data) {
        goxAssert::method(GOX_SITE, "data");
        return host::kFailure;
    }
    goxPlaceData& placeData = data->getData();
    if (!openChooseMountDialogIfRequired(placeData))
        return host::kSuccess;

    host::PMPoint point;
    if (!dropPoint(target, controller, point))
        return host::kFailure;
    const goxLocation location(point.x, point.y);
    placeData.variants.clear();
    placeData.variantCursor = 0;
    placeData.setDestLocation(location);

    std::vector<goxPagePlan::Variant> chosen;
    if (!openChooseVariantDialogIfRequired(placeData, chosen))
        return host::kSuccess;

    // The structure view is closed while placing, and opened again whatever came of it.
    const bool hideStructure = inKOVAUIUtils::structureViewShown();
    if (hideStructure)
        inKOVAUIUtils::toggleStructureView();

    placeData.setDestLocation(location);
    placeData.layer.clear();
    if (chosen.empty()) {
        placeData.layer = getActiveLayerName();
    } else {
        for (const goxPagePlan::Variant& variant : chosen) {
            // A variant without mount layers places on no particular layer.
            std::wstring layer;
            if (variant.mountLayers.empty())
                goxLogMessage::warning(GOX_SITE, "plan variant '%ls' has no mount layers", variant.name.c_str());
            else
                layer = variant.mountLayers.front();
            placeData.addVariant(layer, variant.versionObjectID, variant.context);
        }
    }

    const host::ErrorCode result = place(placeData);
    if (hideStructure)
        inKOVAUIUtils::toggleStructureView();
    return result;
}

bool inKOVATreeDDLayoutFlavHlpr::openChooseMountDialogIfRequired(goxPlaceData& placeData)
{
    goxKOVADocDataHolder document;
    if (!goxKOVAUtils::getKOVADocDataHolder(document) || !placeData.hasData())
        return false;
    const int32_t textType = placeData.getTextType();
    const goxKOVAObjectRef object = placeData.getObjectRef();

    if (!object.empty()) {
        bool mapped = false;
        if (textType >= 1 && textType <= 3) {
            const goxLayerMap layers = goxUIGOXAdaptor::getLayerMap();
            const auto entry = layers.empty() ? layers.end() : layers.find(getActiveLayerName());
            if (entry != layers.end()) {
                const goxVersionDetail detail = goxUIDBInterface::getVersionDetail(entry->second.versionObjectID);
                if (!detail.versionID.empty()) {
                    useVersion(placeData, detail);
                    // The layer's version was chosen for it: no need to compare layer versions.
                    placeData.layerMismatchState = goxPlaceData::Match;
                    mapped = true;
                }
            }
        }
        if (!mapped) {
            if (document.dropVersions.empty()) {
                const goxVersionDetail& current = goxUIDBFacade::it()->getCurrentVersion();
                if (!current.versionID.empty() && object.getObjectTypeID() != kAttributeType)
                    useVersion(placeData, current);
            } else {
                placeData.versionObjectIDs.clear();
                placeData.clearVersionDetail();
                for (const std::wstring& version : document.dropVersions) {
                    const auto& added = placeData.versionObjectIDs;
                    if (std::find(added.begin(), added.end(), version) == added.end())
                        placeData.addVersionObjectID(version);
                }
                if (!placeData.versionObjectIDs.empty())
                    placeData.versionDetail = goxUIDBInterface::getVersionDetail(placeData.versionObjectIDs.front());
            }
        }
    }

    if (object.empty() || textType > 3)
        return true;
    const bool ask = goxKOVAUtils::getKOVAAppDataHolder().promptVersion || goxUIGOXAdaptor::isShiftKeyPressed();
    if (placeData.versionObjectIDs.empty() || ask) {
        std::vector<goxIntPath> paths;
        for (const std::wstring& version : placeData.versionObjectIDs) {
            goxIntPath path = goxPublicationTreeController::it().getPathToVersion(version);
            if (!path.empty())
                paths.push_back(std::move(path));
        }
        return goxUIGOXAdaptor::openChooseMountVersionDialog(placeData, paths);
    }
    document.dropVersions = placeData.versionObjectIDs;
    goxKOVAUtils::setKOVADocDataHolder(document);
    return true;
}

bool inKOVATreeDDLayoutFlavHlpr::openChooseVariantDialogIfRequired(const goxPlaceData& placeData,
                                                                   std::vector<goxPagePlan::Variant>& chosen)
{
    const int32_t textType = placeData.getTextType();
    bool wanted = textType == 2 ||
                  (placeData.mountType == 0 && placeData.getObjectRef().getObjectTypeID() == kAssetType);
    if (!wanted) {
        if (textType > 7)
            return true;
        wanted = textType == 1 || textType == 3 || textType == 7;
        if (!wanted)
            return true;
    }
    return goxUIGOXAdaptor::openChooseMountVariantDialog(placeData.destLocation, chosen);
}

host::ErrorCode inKOVATreeDDLayoutFlavHlpr::place(goxPlaceData& placeData)
{
    if (placeData.exportConfiguration) {
        std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(kinKOVAUIPlaceCmdBoss);
        if (!command) {
            goxAssert::method(GOX_SITE, "placeCmd");
            return host::kFailure;
        }
        IinKOVAPlaceData* commandData = command->query<IinKOVAPlaceData>();
        if (!commandData) {
            goxAssert::method(GOX_SITE, "inKOVAPlaceData");
            return host::kFailure;
        }
        // Assignment leaves the commit count behind; the scheduled place keeps the drop's.
        commandData->getData() = placeData;
        commandData->getData().maxMounts = placeData.maxMounts;
        host::CmdUtils::ScheduleCommand(std::move(command), kPlacePriority);
        return host::kSuccess;
    }
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand();
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return host::kFailure;
    }
    return logicDocCmd->place(placeData) ? host::kSuccess : host::kFailure;
}

bool inKOVATreeDDLayoutFlavHlpr::registerWith(host::PlugInRegistrar& registrar)
{
    inKOVATreeDDDataExHandler::registerFlavor();
    return registrar.addWidgetInterface(host::ui::kLayoutWidgetBoss, host::ui::IID_IDRAGDROPTARGETFLAVORHELPER,
                                        [] { return std::make_unique<inKOVATreeDDLayoutFlavHlpr>(); });
}
