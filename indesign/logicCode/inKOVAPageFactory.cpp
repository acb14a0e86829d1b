#include "inKOVAPageFactory.h"

#include "goxPageItemAssetNew.h"
#include "goxKOVAStringUtils.h"
#include "inKOVACommandSequence.h"
#include "inKOVAPageItemAssetNewHelper.h"
#include "inKOVAProgressBar.h"

inKOVAPageFactory& inKOVAPageFactory::instance()
{
    static inKOVAPageFactory factory;
    return factory;
}

std::unique_ptr<goxKOVAProgressBar> inKOVAPageFactory::createProgressBar(const std::wstring& title)
{
    return std::make_unique<inKOVAProgressBar>(title);
}

std::unique_ptr<goxPageItemAssetNew> inKOVAPageFactory::createAssetPageItem()
{
    return std::make_unique<goxPageItemAssetNew>(new inKOVAPageItemAssetNewHelper());
}

std::unique_ptr<goxKOVACommandSequence> inKOVAPageFactory::createCommandSequence(const std::wstring& key,
                                                                                bool abortable)
{
    return std::make_unique<inKOVACommandSequence>(host::PMString(goxKOVAStringUtils::toUTF8(key).c_str()), abortable);
}
