#include "inKOVAUICVDialogController.h"

#include <string>

#include "host/Session.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"

namespace {

inKOVAUICVDialogController::Chooser* sChooser = nullptr;
// The outcome of the last dialog: nothing can be applied in the stand-in dialogs.
bool sDialogResult = false;

void openStandIn(uint32_t dialogID, const char16_t* titleKey)
{
    inKOVAUIUtils::showDialog(dialogID, true, host::Session::current().translate(titleKey));
    sDialogResult = false;
}

}  // namespace

inKOVAUICVDialogController::Chooser* inKOVAUICVDialogController::install(Chooser* chooser)
{
    Chooser* before = sChooser;
    sChooser = chooser;
    return before;
}

void inKOVAUICVDialogController::openChooseVersion()
{
    if (sChooser)
        return sChooser->openChooseVersion();
    openStandIn(kinKOVAChooseVersionDialogRsrcID, u"0xa7b00kinKOVAUICVChangeDialogTitleKey");
}

void inKOVAUICVDialogController::openChoosePublication(goxObjectDetail* publication)
{
    if (sChooser)
        return sChooser->openChoosePublication(publication);
    openStandIn(kinKOVAChooseVersionDialogRsrcID, u"0xa7b00kinKOVAUICVChoosePubDialogTitleKey");
}

bool inKOVAUICVDialogController::openChoosePlan(const goxKOVAObjectRef& object, goxPagePlanState& state)
{
    if (sChooser)
        return sChooser->openChoosePlan(object, state);
    openStandIn(kinKOVAChooseVersionDialogRsrcID, u"0xa7b00kinKOVAUICVChoosePlanDialogTitleKey");
    return false;
}

bool inKOVAUICVDialogController::openChooseMountVersion(goxPlaceData& placeData, const std::vector<goxIntPath>& paths)
{
    if (sChooser)
        return sChooser->openChooseMountVersion(placeData, paths);
    openStandIn(kinKOVAChooseMountVersionDialogRsrcID, u"0xa7b00kinKOVAUICVDialogTitleKey");
    return sDialogResult;
}

bool inKOVAUICVDialogController::getUserCancelled()
{
    return sChooser ? sChooser->getUserCancelled() : sDialogResult;
}

bool inKOVAUICVDialogController::canApplyChoices()
{
    return sChooser != nullptr;
}
