// The UI plug-in's own bodies of the host services the generic layer declares in goxKOVAUtils:
// the preferences (read and stored through the logic plug-in's application data, which is there
// while the logic plug-in is loaded), the settings of the active context's document, and a size
// conversion. The bodies both plug-ins share are in indesign/common.
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "inKOVAAppData.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVAUIUtils.h"

const goxKOVAAppDataHolder& goxKOVAUtils::getKOVAAppDataHolder(bool)
{
    return inKOVAAppData::read();
}

void goxKOVAUtils::setKOVAAppDataHolder(const goxKOVAAppDataHolder& holder)
{
    inKOVAAppData::store(holder);
}

// The UI has no page items of the model: the default settings.
const goxKOVADocDataHolder& goxKOVAUtils::getKOVADocDataHolder(goxPageItem*)
{
    static const goxKOVADocDataHolder mt;
    return mt;
}

bool goxKOVAUtils::getKOVADocDataHolder(goxKOVADocDataHolder& holder)
{
    host::Database* document = host::ActiveContext::current().GetContextDocument();
    if (!document || document->GetRootUID() == host::kInvalidUID)
        return false;
    const IinKOVALogicDocPersistData* logicDocData = document->query<IinKOVALogicDocPersistData>(document->GetRootUID());
    if (!logicDocData)
        return false;
    holder = logicDocData->getData();
    return true;
}

bool goxKOVAUtils::setKOVADocDataHolder(const goxKOVADocDataHolder& holder)
{
    host::Database* document = host::ActiveContext::current().GetContextDocument();
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return false;
    }
    return inKOVAUIUtils::setKOVADocData(document->GetRootRef(), holder);
}

uint32_t goxKOVAUtils::asUint32(unsigned long size)
{
    if (size > 0xFFFFFFFFul)
        goxLogMessage::error(GOX_SITE, "size_t too large for uint32 %lu\n", size);
    return static_cast<uint32_t>(size);
}
