/*
 * Answers a tooltip request from the string stored on the widget itself; the mouse position plays
 * no part.
 */
#include "inKOVAUIPanelTreeViewNodeTip.h"

#include "goxLogMessage.h"
#include "host/ui/WidgetData.h"

std::u16string inKOVAUIPanelTreeViewNodeTip::GetTipText(const host::PMPoint&)
{
    const auto* tipData = query<host::ui::WidgetStringData>();
    if (!tipData) {
        goxAssert::method(GOX_SITE, "tipData");
        return {};
    }
    return tipData->Get();
}
