// The logic plug-in's own bodies of the host services the generic layer declares in goxKOVAUtils:
// the preferences, once the plug-in's data interfaces are registered (a program that links the
// logic layer directly registers them at this first use), and a page item's document settings.
// The bodies both plug-ins share are in indesign/common.
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "inKOVAAppData.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVAPageItemHelper.h"

const goxKOVAAppDataHolder& goxKOVAUtils::getKOVAAppDataHolder(bool)
{
    inKOVALogicBosses::ensureRegistered();
    return inKOVAAppData::read();
}

void goxKOVAUtils::setKOVAAppDataHolder(const goxKOVAAppDataHolder& holder)
{
    inKOVALogicBosses::ensureRegistered();
    inKOVAAppData::store(holder);
}

const goxKOVADocDataHolder& goxKOVAUtils::getKOVADocDataHolder(goxPageItem* pageItem)
{
    static const goxKOVADocDataHolder mt;
    const auto* helper = pageItem ? dynamic_cast<const inKOVAPageItemHelper*>(pageItem->getHelper()) : nullptr;
    if (!helper)
        return mt;
    const host::UIDRef frame = helper->getFrameUIDRef();
    if (frame == host::UIDRef::gNull)
        return mt;
    const host::Database* database = frame.GetDataBase();
    if (!database) {
        goxAssert::method(GOX_SITE, "database");
        return mt;
    }
    if (database->GetRootUID() == host::kInvalidUID)
        return mt;
    const IinKOVALogicDocPersistData* logicDocData = database->query<IinKOVALogicDocPersistData>(database->GetRootUID());
    if (!logicDocData) {
        goxAssert::method(GOX_SITE, "logicDocData");
        return mt;
    }
    return logicDocData->getData();
}
