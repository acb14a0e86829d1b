#include "goxDBInterface.h"

goxDBInterface* goxDBInterface::it()
{
    static goxDBInterface connection;
    return &connection;
}

const goxUserDetail& goxDBInterface::getUserDetail() const
{
    static const goxUserDetail mt;
    return fUserDetail ? *fUserDetail : mt;
}

void goxDBInterface::setUserDetailForTesting(const goxUserDetail& userDetail)
{
    fUserDetail = std::make_unique<goxUserDetail>(userDetail);
}

const goxWorkspaceID& goxDBInterface::getMainWorkspaceID()
{
    static const goxWorkspaceID mainWorkspace(L"Main");
    return mainWorkspace;
}
