#include "inKOVAPageFactory.h"

#include "goxPageItemAssetNew.h"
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
