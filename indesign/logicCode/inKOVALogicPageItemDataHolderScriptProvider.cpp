/*
 * Lets a script read or replace a page item's binding data as one string. AccessProperty checks
 * the target first, then a put parses the text into a holder and has a command store it, while a
 * get turns the stored data back into text. Both directions go through itemData, so an item
 * without such data fails either way.
 */
#include "inKOVALogicPageItemDataHolderScriptProvider.h"

#include <memory>

#include "goxKOVAPageItemDataHolder.h"
#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/PlugInManager.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVALogicID.h"
#include "inKOVALogicScriptDictionary.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAStringUtils.h"

namespace {

using Utils = inKOVALogicScriptUtils;

// The frame data of the target's first object; null, with the assertion, when it has none.
const IinKOVAPageItemData* itemData(const host::IScript* target)
{
    // A reference without a database cannot be queried, so it counts as an item without data and
    // ends in the same assertion.
    const host::UIDRef item = target->GetUIDRef();
    const IinKOVAPageItemData* data =
        item.GetDataBase() ? item.GetDataBase()->query<IinKOVAPageItemData>(item.GetUID()) : nullptr;
    if (!data)
        goxAssert::method(GOX_SITE, "itemData");
    return data;
}

}  // namespace

host::ErrorCode inKOVALogicPageItemDataHolderScriptProvider::AccessProperty(ScriptID propertyID, Request* request,
                                                                           host::IScript* target)
{
    if (propertyID != kPageData)
        return CScriptProvider::AccessProperty(propertyID, request, target);
    // Returned as it stands when the target check fails, so it starts as a failure.
    ErrorCode error = kScriptFailure;
    if (!Utils::oneTarget(request, target, error))
        return error;
    if (request->IsPropertyPut()) {
        // The item must already carry frame data: a put replaces it and does not add it to an item
        // that has none.
        if (!Utils::hasData(request, kPageData) || !itemData(target))
            return kScriptFailure;
        host::ScriptData value;
        host::PMString text;
        if (!Utils::extractData(request, kPageData, value) || value.GetPMString(text) != host::kSuccess)
            return kScriptFailure;
        // A text that does not parse is stored as the holder reads it.
        const goxKOVAPageItemDataHolder holder(inKOVAStringUtils::toStdWstring(text, false));
        std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
        if (!setDataCmd) {
            goxAssert::method(GOX_SITE, "setDataCmd");
            return kScriptFailure;
        }
        // This is the command's own copy of the interface, not the item's. The item's data is only
        // handed out as const here, so a change has to travel through the command, which needs
        // both the data and the item list before it is processed.
        IinKOVAPageItemData* setData = setDataCmd->query<IinKOVAPageItemData>();
        if (!setData) {
            goxAssert::method(GOX_SITE, "setData");
            return kScriptFailure;
        }
        setData->setData(holder);
        setDataCmd->SetItemList(host::UIDList(target->GetUIDRef()));
        return inKOVALogicUtils::processCommand(setDataCmd.get()) ? host::kSuccess : kScriptFailure;
    }
    if (request->IsPropertyGet()) {
        const IinKOVAPageItemData* data = itemData(target);
        if (!data)
            return kScriptFailure;
        Utils::setReturnValue(request, target, propertyID, Utils::stringValue(data->getData().toString()));
    }
    // Reached after a successful get, and also by a request that is neither put nor get, which
    // succeeds with no value set.
    return host::kSuccess;
}

std::vector<host::ScriptClassInfo> inKOVALogicPageItemDataHolderScriptProvider::dictionary()
{
    using namespace inKOVALogicScriptDictionary;
    return {{host::kScriptPageItem, {property(kPageData, "kovaPageData", host::ScriptValueKind::String, false)}, ""}};
}

bool inKOVALogicPageItemDataHolderScriptProvider::registerWith(host::PlugInRegistrar& registrar)
{
    // The registrar takes ownership of the provider and gets the dictionary with it, so a property
    // handled in AccessProperty has to be listed there too.
    return registrar.addScriptProvider(kinKOVALogicPageItemDataHolderScriptProviderImpl,
                                       "kinKOVALogicPageItemDataHolderScriptProviderImpl",
                                       std::make_unique<inKOVALogicPageItemDataHolderScriptProvider>(), dictionary());
}
