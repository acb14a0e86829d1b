// The document script provider's exports: the folio of the target document, extended by further
// server documents.
#include "inKOVALogicDocScriptProvider.h"

#include <memory>

#include "goxCachedDoc.h"
#include "goxKOVAObjectRef.h"
#include "goxLogMessage.h"
#include "goxXMLElement.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicDocDPS.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVALogicUtils.h"
#include "placeHandling/goxSpaceUsageModel.h"

namespace {

using Utils = inKOVALogicScriptUtils;
using Factory = inKOVALogicScriptUtils_Factory;

} // namespace

host::ErrorCode inKOVALogicDocScriptProvider::xmlAction_createFolio(Request* request, host::IScript* target,
                                                                   ScriptID methodID, const host::UIDRef& document,
                                                                   const goxXMLElement& element)
{
    const host::DocumentData* theDoc = inKOVALogicUtils::queryDocument(document);
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return kScriptNothingDone;
    }
    inKOVADocumentHelper helper(document);
    goxSpaceUsageModel::PageInfo info;
    helper.getPageInfo(info, 0);
    const double width = info.fPage.fRight - info.fPage.fLeft;
    const double height = info.fPage.fBottom - info.fPage.fTop;

    const std::wstring additional = element.getAttrValue(L"additionalDocuments");
    if (!additional.empty()) {
        const goxContextID context = Factory::createContextID(element.getAttrValue(L"contextID"));
        const goxWorkspaceID workspace = Factory::createWorkspaceID(element.getAttrValue(L"workspaceID"));
        // Each ID ends with ";"; text after the last one is no ID.
        for (size_t position = 0, end; (end = additional.find(L';', position)) != std::wstring::npos;
             position = end + 1) {
            const std::wstring id = additional.substr(position, end - position);
            const goxKOVAObjectRef reference =
                goxKOVAObjectRef::Factory::createAssetObjectRef(id, goxKOVAObjectRef::Factory::DOCUMENT);
            if (reference.empty())
                continue;
            std::unique_ptr<goxCachedDoc> opened =
                goxCachedDoc::Factory::open(context, workspace, reference, goxCachedDoc::Factory::Template);
            const auto* openedHelper = opened ? dynamic_cast<const inKOVADocumentHelper*>(opened->getHelper()) : nullptr;
            if (!openedHelper) {
                goxLogMessage::error(GOX_SITE, "createFolio: the document %ls could not be opened\n", id.c_str());
                return host::kSuccess;
            }
            if (!helper.appendDocument(host::PageSize{width, height, 1.0, 1.0, 0}, openedHelper->getDocumentRef())) {
                goxLogMessage::error(GOX_SITE, "appendDocument failed\n");
                return host::kSuccess;
            }
        }
    }
    if (!helper.flattenDocument()) {
        goxLogMessage::error(GOX_SITE, "flattenDocument failed\n");
        return host::kSuccess;
    }
    const int32_t code = inKOVALogicDocDPS::exportFolio(
        theDoc, nullptr, static_cast<int32_t>(height), static_cast<int32_t>(width), element.getAttrValue(L"articleName"),
        element.getAttrValue(L"articleTitle"), element.getAttrValue(L"articleDescription"),
        element.getAttrValue(L"articleKicker"), element.getAttrValue(L"articleByline"));
    if (code != 0)
        return code;
    Utils::setReturnValue(request, target, methodID, Utils::stringValue(L"OK"));
    return host::kSuccess;
}
