// New documents made from planned pages: a one-page copy of the plan's publication template saved
// under a name built from the planned page, its furniture marked, and the planned page mounted
// into it. While server exchanges are recorded the creation is recorded too, for playback.
#include <memory>

#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItem.h"
#include "goxPlaceHandler.h"
#include "goxReportError.h"

// Turns a planned page into a saved, mounted document and hands its helper to the caller.
// createDocFromPlan runs a fixed chain: record the action, settle the name, open the publication
// template, map versions and layers, make the copy, then mount the page into it; a link that fails
// ends the chain with null. The local document starts without a helper, and
// createDocFromPubTemplate fills it in by reference. Two signals steer the chain: an empty name
// from getDocName stops it, and so does true from createDocFromPubTemplate.
std::unique_ptr<goxDocumentHelper> goxFlatPlanHandler::createDocFromPlan(const goxObjectDetail& plannedPage,
                                                                         const goxContextID& context,
                                                                         const goxWorkspaceID& workspace,
                                                                         const std::wstring& suffix)
{
    // Recorded before any check, so that a recording holds the action even when it then fails.
    recordCreateDocFromPlan(plannedPage, context, workspace);

    const goxPagePlan& plan = plannedPage.pagePlan;
    if (plan.publicationTemplate.empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoPublicationTemplateStringKey", goxLog::error);
        return nullptr;
    }
    // Settled before the template is opened, because getDocName may alert or question the user. An
    // empty result means the user has already been told or has declined, so the return adds no
    // message.
    const std::wstring name = getDocName(plannedPage, suffix);
    if (name.empty())
        return nullptr;

    std::unique_ptr<goxCachedDoc> pubTemplate =
        goxCachedDoc::Factory::open(context, workspace, plan.publicationTemplate, goxCachedDoc::Factory::Template);
    if (!pubTemplate) {
        goxReportError::method(GOX_SITE, "goxFlatPlanHandler::createDocFromPlan Failed to open publication template");
        return nullptr;
    }
    const goxVersionDetailList versions = goxPlaceHandler::getVersionMapping(plan.versionObjectIDs, *pubTemplate);
    const std::set<std::wstring> templateLayers =
        pubTemplate->getHelper() ? pubTemplate->getHelper()->getLayers(false) : std::set<std::wstring>();
    const auto layers = versions.getTemplateToDocLayerMapping(templateLayers);

    goxDocument document;
    // True means that the copy was made but rejected and closed. False is no proof of success: it
    // also comes back when no copy could be opened, which is why the helper is tested again below
    // before anything is mounted.
    if (createDocFromPubTemplate(document, pubTemplate, name, layers, versions, plannedPage))
        return nullptr;
    if (goxPlaceHandler::fPlaceAdaptor)
        goxPlaceHandler::fPlaceAdaptor->docCreatedFromPubTemplate(document);
    if (!document.getHelper()) {
        goxReportError::method(GOX_SITE,
                               "goxFlatPlanHandler::createDocFromPlan Failed to open copy of publication template");
        return nullptr;
    }
    {
        // The inner block ends the handler's life before the helper is cloned.
        goxFlatPlanHandler handler(document);
        handler.mountPlannedPage(plannedPage, pubTemplate, versions, false);
    }
    // The document is local to this call, so the caller gets a clone that it owns, not the
    // document's own helper.
    return document.getHelper()->clone();
}

bool goxFlatPlanHandler::createDocFromPubTemplate(goxDocument& document, std::unique_ptr<goxCachedDoc>& pubTemplate,
                                                  const std::wstring& name,
                                                  const std::map<std::wstring, std::set<std::wstring>>& layers,
                                                  const goxVersionDetailList& versions,
                                                  const goxObjectDetail& plannedPage)
{
    // A document that already has a helper is left as it is, neither overwritten nor saved under
    // the new name.
    if (document.getHelper())
        return false;
    if (!pubTemplate) {
        goxAssert::method(GOX_SITE, "pPublicationTemplate.get()");
        return false;
    }
    if (std::unique_ptr<goxDocument> copy = pubTemplate->openCopy())
        document = *copy;

    const goxPagePlan& plan = plannedPage.pagePlan;
    const int page = MountPagePrep::readPageNumber(plannedPage.name);
    goxDocumentHelper* helper = document.getHelper();
    if (!helper) {
        goxAssert::method(GOX_SITE, "docHelper");
        return false;
    }
    helper->saveDocumentAs(name, true);
    // An odd page is a right-hand page; even and unnumbered pages take the left-hand spread.
    if (page % 2 == 1)
        helper->makeSinglePage(plan.pubTemplateSpreadIndexForRightPage, false, layers, true);
    else
        helper->makeSinglePage(plan.pubTemplateSpreadIndexForLeftPage, true, layers, true);
    // Page 7 gives 7 % 2 == 1, so the right-hand spread is cut out and numbering starts at 7; page
    // 12 takes the left-hand spread and starts at 12.
    helper->setSectionStart(page);

    if (!goxPlaceHandler::checkPublicationTemplate(document, versions)) {
        document.close(true);
        return true;
    }

    // Index 0 covers the whole document, since makeSinglePage has run by now. Nothing from the
    // plan is mounted yet, so what is found here came from the template; marking it later would
    // turn mounted content into furniture as well.
    const std::set<goxPageItem*> onPage = MountPagePrep::getItemsOnPage(helper, 0);
    std::vector<goxPageItem*> items(onPage.begin(), onPage.end());
    MountPagePrep::markItemsAsFurniture(items);
    MountPagePrep::handleCopiedFurniture(document, items, plannedPage.object, plan.pubSection, versions);

    if (!goxKOVAUtils::runningAsServer())
        helper->openWindow();
    return false;
}

std::wstring goxFlatPlanHandler::getDocName(const goxObjectDetail& plannedPage, const std::wstring& suffix)
{
    std::wstring name = goxKOVAAssetUtils::sanitizeDocName(plannedPage.documentPrefix);
    if (!name.empty())
        name += L" - ";
    name += goxKOVAAssetUtils::sanitizeDocName(plannedPage.name);
    if (name.empty() || name == L"-")
        name = L"Untitled";
    name += suffix;

    // With a prefix the name loses its dashes, blanks and semicolons. This comes before the
    // existence check: the file asked about is the file that will be written.
    if (!plannedPage.documentPrefix.empty()) {
        // The suffix is already attached and is rewritten too. Prefix "Mag", page "12" and suffix
        // "-b" give "Mag - 12-b", which becomes "Mag_12_b"; without a prefix the same page and
        // suffix stay "12-b".
        std::wstring rewritten;
        for (wchar_t c : name) {
            if (c == L' ' || c == L';')
                continue;
            rewritten += c == L'-' ? L'_' : c;
        }
        name = rewritten;
    }

    bool isOpen = false;
    // A server run skips the check, as there is nobody to answer. Otherwise an open document of
    // that name always stops the creation, while a closed one stops it only when the user refuses
    // to overwrite.
    if (!goxKOVAUtils::runningAsServer() && goxKOVAAssetUtils::documentExists(name, &isOpen)) {
        if (isOpen) {
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVADocumentIsOpenKey", goxLog::error);
            name.clear();
        } else if (!goxShowQuestion::method(GOX_SITE, "0xa7a00kKOVAOverwriteExistingDocumentKey")) {
            name.clear();
        }
    }
    return name;
}

void goxFlatPlanHandler::recordCreateDocFromPlan(const goxObjectDetail& plannedPage, const goxContextID& context,
                                                 const goxWorkspaceID& workspace)
{
    // Nothing is recorded during playback, otherwise the replayed action would be written to the
    // log again.
    goxLog* log = goxLog::it();
    if (!log || !log->isRecordingComms() || log->isPlayBackRunning())
        return;
    // Every service drops its caches, so that the recording holds every exchange that playback
    // will make.
    if (goxDBInterface* connection = goxDBInterface::it())
        connection->notify();
    log->logActionInstruction(kCreateDocFromPlanAction);
    log->logActionParameters(context.getID() + L"\n" + workspace.getID() + L"\n" +
                             plannedPage.object.getObjectID() + L"\n" + plannedPage.object.getObjectTypeID() + L"\n");
    // The answer is dropped on purpose: the request is made so that the exchange for the planned
    // page lands in the recording, after the caches were emptied and the action and its parameters
    // logged.
    const goxObjectDetailRequest request(workspace, context, plannedPage.object, context, L"", L"");
    goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
}
