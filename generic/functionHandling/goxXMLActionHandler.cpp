#include "goxXMLActionHandler.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "goxCachedDoc.h"
#include "goxConvertToKOVALinksHandler.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxJustifyPageHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPerformance.h"
#include "goxPlaceData.h"
#include "goxPlaceHandler.h"
#include "goxPlaceVersionCheck.h"
#include "goxReapplyPubTemplateHandler.h"
#include "goxReportError.h"
#include "goxRelinkAssetHandler.h"
#include "goxSaveDocToDBHandler.h"
#include "goxUpdateOptions.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"
#include "goxXMLLayerVersionController.h"

namespace {
constexpr const char* kActionTrace = "goxXMLActionHandler";

goxXMLActionHandler::PlacePagination gPlacePagination = nullptr;

// Reads a boolean attribute only when it is present, else keeps the default.
bool boolOr(const goxXMLElement& element, const std::wstring& key, bool fallback)
{
    return element.hasAttrKey(key) ? element.getBoolValue(key) : fallback;
}
} // namespace

std::wstring goxXMLActionHandler::perform(goxDocument& document, const std::wstring& xml)
{
    goxTraceFlow::method(GOX_SITE, kActionTrace, "document perform action\n %ls\n", xml.c_str());
    goxXMLElement element;
    element.parseHierarchy(xml);
    const std::wstring& name = element.getElementName();
    const goxPerformance::Item timing(goxPerformance::SCRIPT_ACTION, name, L"");

    if (name == L"updateOptions")
        return document.update(goxUpdateOptions(element)) ? L"OK" : L"Error";
    if (name == goxXMLLayerVersionController::getElementName())
        return goxXMLLayerVersionController::it().perform(document, xml);
    if (name == goxFrameUpdateDataManipulator::getElementName())
        return goxFrameUpdateDataManipulator::it().perform(document, xml);
    if (name == L"changePlacedItem")
        return changePlacedItem(document, element);
    if (name == goxJustifyPageHandler::getElementName())
        return goxJustifyPageHandler().perform(document, xml);
    if (name == L"relinkDocument")
        return relinkDocument(document, element);
    if (name == goxRelinkAssetHandler::getElementName())
        return goxRelinkAssetHandler::it().perform(document, false);
    if (name == L"saveDocumentToDB")
        return saveDocumentToDB(document, element);
    if (name == L"closeDocument") {
        document.close(element.getBoolValue(L"andDelete"));
        return L"OK";
    }
    if (name == goxReapplyPubTemplateHandler::getElementName())
        return goxReapplyPubTemplateHandler::it().perform(document);
    if (name == L"plansUpdate")
        return plansUpdate(document, element);
    if (name == L"customEvent") {
        goxKOVALogicEvent::it().customEvent(document, element.getAttrValue(L"eventName"));
        return L"OK";
    }
    if (name == L"displayErrorsOnDocument")
        return document.displayErrorsOnDocument() ? L"OK" : L"OK: no errors to display";
    if (name == goxConvertToKOVALinksHandler::getElementName())
        return goxConvertToKOVALinksHandler().perform(document, xml);
    return L"Action not mapped";
}

std::wstring goxXMLActionHandler::changePlacedItem(goxDocument& document, const goxXMLElement& element)
{
    if (element.getChildren().size() != 1)
        return L"error in xml";
    const goxKOVAObjectRef object = element.getChildren().front().getKOVAObjectRef(L"O", L"OT");
    const bool placed = document.changePlacedItem(object, element.getBoolValue(L"isGalley"),
                                                  element.getBoolValue(L"replace"), element.getAttrValue(L"version"),
                                                  element.getAttrValue(L"mountSource"),
                                                  element.getIntValue(L"mountType"));
    return placed ? L"OK" : L"Error";
}

std::wstring goxXMLActionHandler::relinkDocument(goxDocument& document, const goxXMLElement& element)
{
    std::map<std::wstring, std::wstring> versions;
    std::map<std::wstring, std::wstring> plans;
    std::map<std::wstring, std::wstring> sections;
    for (const goxXMLElement& child : element.getChildren()) {
        std::map<std::wstring, std::wstring>* target = nullptr;
        if (child.getElementName() == L"VersionChange")
            target = &versions;
        else if (child.getElementName() == L"PlanChange")
            target = &plans;
        else if (child.getElementName() == L"SectionChange")
            target = &sections;
        if (target)
            (*target)[child.getAttrValue(L"oldID")] = child.getAttrValue(L"newID");
    }
    // A relink that changed nothing or could not fetch the new versions' data is no success.
    const bool relinked = document.relinkDocument(versions, plans, sections, element.getBoolValue(L"deleteUnmappedVersion"),
                                                  boolOr(element, L"updateAllValues", true),
                                                  element.getBoolValue(L"tryTableContentUpdate"));
    return relinked ? L"OK" : L"Error";
}

std::wstring goxXMLActionHandler::saveDocumentToDB(goxDocument& document, const goxXMLElement& element)
{
    const std::wstring& sectionID = element.getAttrValue(L"sectionID");
    const goxKOVAObjectRef target = element.getBoolValue(L"templateDocument")
                                        ? goxKOVAObjectRef::Factory::createPublicationGroup(sectionID)
                                        : goxKOVAObjectRef::Factory::createPublicationSection(sectionID);
    const goxContextID context = element.getContextID(L"contextID");
    const auto check = static_cast<goxSaveDocToDBHandler::SaveDocToDBCheck>(
        element.hasAttrKey(L"checkMode") ? element.getIntValue(L"checkMode") : 0);
    const auto choice = static_cast<goxKOVADocDataHolder::DataChoice>(element.getIntValue(L"dataChoice"));
    goxSaveDocToDBHandler handler(document, choice, target, context, element.getBoolValue(L"adopt"), check,
                                  boolOr(element, L"validateStructurePoint", false));
    std::wstring message;
    const bool saved = handler.performSave(element.getAttrValue(L"beforePage"), {}, &message);
    if (message.empty())
        message = saved ? L"OK" : L"Unknown error";
    if (element.getBoolValue(L"closeAndDelete")) {
        // The file is deleted only when the server now holds it: a failed save, and a save that
        // sent page data only or nothing at all, close the document and keep its file.
        const bool serverHoldsFile = saved && goxSaveDocToDBHandler::sendsDocumentFile(choice);
        if (saved && !serverHoldsFile)
            message += L"; the document file was kept: data choice " +
                       goxKOVAStringUtils::toStdWstring(static_cast<int32_t>(choice), false) +
                       L" does not send the document file to the server";
        document.close(serverHoldsFile);
    }
    return message;
}

std::wstring goxXMLActionHandler::plansUpdate(goxDocument& document, const goxXMLElement& element)
{
    goxFlatPlanHandler handler(document);
    for (const goxXMLElement& child : element.getChildren()) {
        const std::wstring& planID = child.getAttrValue(L"planID");
        if (child.getElementName() != L"planUpdate" || planID.empty()) {
            goxLogMessage::error(GOX_SITE, "Invalid element %ls/%ls", child.getElementName().c_str(), planID.c_str());
            continue;
        }
        const goxContextID context = child.getContextID(L"contextID");
        const goxObjectDetailRequest request(goxDBInterface::getMainWorkspaceID(), context,
                                             goxKOVAObjectRef::Factory::createPlannedPageObjectRef(planID), context,
                                             L"", L"");
        goxObjectDetail reply = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
        if (!goxDBInterface::it()->isOK(reply)) {
            goxLogMessage::error(GOX_SITE, "Unable to find plan for ID: %ls", planID.c_str());
            continue;
        }
        const std::vector<goxPlanMountRef> mounted =
            document.getHelper() ? document.getHelper()->getItemsMountedFromPlan(planID) : std::vector<goxPlanMountRef>();
        std::vector<goxPagePlan::CellArea>& cells = reply.pagePlan.cells;
        for (const goxXMLElement& step : child.getChildren()) {
            const std::wstring& stepName = step.getElementName();
            if (stepName == L"nodePickup") {
                // Later cells of this update mount the picked-up document in place of the object.
                const goxKOVAObjectRef node = step.getKOVAObjectRef(L"nodeID", L"nodeType");
                for (goxPagePlan::CellArea& cell : cells)
                    for (goxPagePlan::MountObject& mount : cell.mounts)
                        if (mount.object == node) {
                            mount.placeObject = step.getKOVAObjectRef(L"pickupDocumentID", L"pickupType");
                            mount.placeVersion = step.getAttrValue(L"pickupRevision");
                            mount.isTemplate = false;
                            break;
                        }
            } else if (stepName == L"pageDelete") {
                const std::wstring& cellID = step.getAttrValue(L"cellID");
                for (const goxPlanMountRef& mount : mounted)
                    if (mount.cell.cellID == cellID) {
                        handler.unmountPageCell(mount);
                        break;
                    }
            } else if (stepName == L"planChangeCell") {
                const std::wstring& cellID = step.getAttrValue(L"cellID");
                for (size_t index = 0; index < cells.size(); ++index)
                    if (cells[index].cellID == cellID) {
                        handler.mountPageCell(reply, static_cast<int>(index));
                        break;
                    }
            }
        }
    }
    return L"OK";
}

// ---- placing ----

void goxXMLActionHandler::recordPlace(goxDocument& document, const goxPlaceData& placeData)
{
    goxLog* log = goxLog::it();
    // Every service drops its caches, so that this place's server requests are recorded.
    if (goxDBInterface* connection = goxDBInterface::it())
        connection->notify();
    log->logActionInstruction(kPlaceAction);
    log->logActionParameters(placeData.toXMLElement().toString(goxXMLElement::HIERARCHY));
    // The copy of the document the first replayed place opens. The recorded downloads keep their
    // numbers from the login on: a playback reads them in order from the first, and downloads
    // made before this place (a document made from a plan) must not be overwritten.
    if (log->isRecordDocumentPending()) {
        log->logCurrentDocument(document.getHelper(), log->getResponseCounter());
        log->setRecordDocumentPending(false);
    }
    // The version's detail is part of what playback asks for first.
    if (!placeData.versionObjectIDs.empty())
        goxVersionInterface::it()->getVersionDetail(placeData.versionObjectIDs.front());
}

bool goxXMLActionHandler::performPlace(goxDocument& document, goxPlaceData& placeData, std::wstring placeOption)
{
    goxLog* log = goxLog::it();
    if (log && log->isRecordingComms() && !log->isPlayBackRunning())
        recordPlace(document, placeData);

    // Without a server to ask, or in a version the server does not know, nothing of the request is
    // placed. A playback replays what was recorded, without a log-in of its own.
    if (!(log && log->isPlayBackRunning())) {
        const std::wstring missing = missingVersion(placeData.versionObjectIDs);
        if (!missing.empty()) {
            goxLogMessage::error(GOX_SITE, "Nothing placed: %ls", missing.c_str());
            placeData.currentItem = static_cast<unsigned>(placeData.items.size());
            return false;
        }
    }

    // An object is asked for in every version of the place, in one call. One that the server does
    // not know, or holds no data for in any of them, is left out whatever template places it; the
    // others of the request go on. A version that holds nothing of an object the others hold is
    // left out of its place and named once the place is done.
    goxObjectDetail reply;
    if (placeData.getTextType() == goxPlaceData::Object) {
        const std::wstring why = goxPlaceVersionCheck::ask(placeData, &reply).whyNothing;
        if (!why.empty()) {
            const size_t before = placeData.leftOut.size();
            placeData.leaveOut(placeData.getObjectRef(), why);
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoDataMountedKey", goxLog::error);
            goxLogMessage::error(GOX_SITE, "%ls", placeData.describeLeftOut(before).c_str());
            ++placeData.currentItem;
            return false;
        }
    } else {
        const goxObjectDetailRequest request(placeData.versionDetail, placeData.getObjectRef());
        reply = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
    }
    if (!goxDBInterface::it()->isOK(reply) || !reply.isModule) {
        placeData.nothingWithoutData = true;
        return goxPlaceHandler::place(document, placeData, placeOption);
    }

    // A module is paginated in every version of the request that holds it, each on its own
    // layers: the request's own version (or the first that holds it) is the run's, and the others
    // are the run's further versions. The run lays its pages out by the publication template of
    // its version, so a version that belongs to no publication gives the run to the first that
    // does; when none does, nothing is placed. A look-up the server fails stops the place with
    // the server's reason: the version may well belong to a publication. The run opens the
    // publication found here without asking again. A version that holds nothing of it, or gets
    // no frame of it, is named once it is done.
    const size_t leftOutBefore = placeData.leftOut.size();
    std::vector<std::wstring> runVersions;
    {
        goxPlaceVersionCheck::Narrowing narrowing(placeData);
        const std::wstring& own = placeData.versionDetail.versionID;
        const std::vector<std::wstring>& versions = placeData.versionObjectIDs;
        runVersions.push_back(own.empty() && !versions.empty() ? versions.front() : own);
        if (versions.size() > 1)
            for (const std::wstring& id : versions)
                if (id != runVersions.front())
                    runVersions.push_back(id);
    }
    goxKOVAObjectRef publication;
    if (!runVersions.front().empty()) {
        auto paginated = runVersions.begin();
        for (; paginated != runVersions.end(); ++paginated) {
            const goxVersionDetail detail = goxVersionInterface::it()->getVersionDetail(*paginated);
            std::wstring failure;
            publication = goxCachedDoc::Factory::publicationOfVersion(
                detail.contextID, goxKOVAObjectRef::Factory::createVersionObjectRef(*paginated), &failure);
            if (!failure.empty()) {
                placeData.leaveOut(reply.object, L"the publication of version " + *paginated +
                                                     L" could not be looked up: " + failure);
                goxPlaceVersionCheck::reportLeftOut(placeData, leftOutBefore);
                ++placeData.currentItem;
                return false;
            }
            if (!publication.empty())
                break;
        }
        if (paginated == runVersions.end()) {
            placeData.leaveOut(reply.object, goxPlaceVersionCheck::nameVersions(runVersions) +
                                                 (runVersions.size() == 1 ? L" belongs" : L" belong") +
                                                 L" to no publication, so there is no publication template to "
                                                 L"paginate it in");
            goxPlaceVersionCheck::reportLeftOut(placeData, leftOutBefore);
            ++placeData.currentItem;
            return false;
        }
        std::rotate(runVersions.begin(), paginated, paginated + 1);
    }
    goxXMLElement request;
    request.setElement(goxAutoPlaceHandler2::Params::getElementName());
    request.setAttrValue(L"V", runVersions.front());
    if (runVersions.size() > 1) {
        for (const std::wstring& id : runVersions) {
            goxXMLElement version;
            version.setElement(L"VersionList");
            version.setAttrValue(L"versionID", id);
            request.addChild(version);
        }
    }
    goxAutoPlaceHandler2::Params params(request.toString(goxXMLElement::HIERARCHY));
    params.fPublication = publication;
    goxDocumentHelper* helper = document.getHelper();
    goxAutoPlaceHandler2::Params::Mount mount;
    mount.fMode = goxAutoPlaceHandler2::Params::Mount::kPlace;
    mount.fMountNth = 0;
    mount.fUntilNth = -1;
    mount.fObject = reply.object;
    mount.fMountPageNumber = helper ? helper->getPageNumberAtLocation(placeData.destLocation) : 0;
    mount.fX = placeData.destLocation.x;
    mount.fY = placeData.destLocation.y;
    mount.fBalancingAlreadyOn = false;
    params.fMounts.push_back(mount);
    const int pageIndex = helper ? helper->getPageIndex(mount.fMountPageNumber) : 0;
    const PlacePagination run = gPlacePagination ? gPlacePagination : runPlacePagination;
    goxLocation end = placeData.destLocation;
    std::set<std::wstring> placedVersions;
    const bool placed = run(params, document, pageIndex, end, placedVersions);
    // The place goes on where the run ended, as a place through the place handler does: below
    // what it placed, moved by the place's gap.
    if (placed) {
        placeData.destLocation = end;
        goxPagePlaceData model;
        if (placeData.multiPlaceGap != 0 && document.getColumnData(model, end, false))
            placeData.increaseDestLocationByGap(model, placeData.multiPlaceGap);
    }
    // A version of a run that placed got no frame of it when none of the template's frames lies
    // on a layer the version maps.
    if (placed && runVersions.size() > 1) {
        std::vector<std::wstring> unmapped;
        for (const std::wstring& id : runVersions)
            if (!placedVersions.count(id))
                unmapped.push_back(id);
        goxPlaceVersionCheck::leaveOutUnmapped(placeData, reply.object, unmapped);
    }
    // The module is done with, placed or not: the next place takes the next item.
    ++placeData.currentItem;
    goxPlaceVersionCheck::reportLeftOut(placeData, leftOutBefore);
    return placed;
}

std::wstring goxXMLActionHandler::missingVersion(const std::vector<std::wstring>& versionIDs)
{
    if (!goxDBInterface::it()->getUserDetail().hasCredentials())
        return L"no server is logged in; log in first (a script calls app.kovaLogic.dbConnect(server, user, "
               L"password))";
    if (versionIDs.empty())
        return std::wstring();
    bool fetched = false;
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(versionIDs, &fetched);
    if (!fetched)
        return L"the versions could not be fetched from the server";
    for (const std::wstring& id : versionIDs) {
        bool known = false;
        for (const goxVersionDetail& version : versions)
            known = known || version.versionID == id;
        if (!known)
            return L"no version " + id + L" on the server";
    }
    return std::wstring();
}

bool goxXMLActionHandler::runPlacePagination(const goxAutoPlaceHandler2::Params& params, goxDocument& document,
                                             int pageIndex, goxLocation& end, std::set<std::wstring>& placedVersions)
{
    goxAutoPlaceHandler2 engine(params, true, &document, pageIndex);
    engine.perform();
    engine.getPlacedEnd(end);
    placedVersions = engine.getPlacedVersions();
    // An object whose mount failed is passed over, its progress advanced all the same: the run's
    // failures say that nothing was placed.
    if (!engine.getParams().fMountFailures.empty())
        return false;
    // The run advances a mount's progress for every object it placed.
    const std::vector<goxAutoPlaceHandler2::Params::Mount>& after = engine.getParams().fMounts;
    for (size_t i = 0; i < after.size() && i < params.fMounts.size(); ++i)
        if (after[i].fMountNth > params.fMounts[i].fMountNth)
            return true;
    return false;
}

goxXMLActionHandler::PlacePagination goxXMLActionHandler::installPlacePagination(PlacePagination run)
{
    const PlacePagination previous = gPlacePagination ? gPlacePagination : runPlacePagination;
    gPlacePagination = run;
    return previous;
}
