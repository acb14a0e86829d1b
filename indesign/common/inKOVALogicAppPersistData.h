#pragma once
// IinKOVALogicAppPersistData: the application preferences on the session workspace, and the new
// preferences on the set-application-data command.
#include "goxKOVAAppDataHolder.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPersistentHolder.h"

class inKOVALogicAppPersistData
    : public inKOVAPersistentHolder<inKOVALogicAppPersistData, goxKOVAAppDataHolder, IID_IINKOVALOGICAPPPERSISTDATA> {
};
using IinKOVALogicAppPersistData = inKOVALogicAppPersistData;
