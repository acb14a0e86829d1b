#include "goxDBInterface.h"

const goxWorkspaceID& goxDBInterface::getMainWorkspaceID()
{
    static const goxWorkspaceID mainWorkspace(L"Main");
    return mainWorkspace;
}
