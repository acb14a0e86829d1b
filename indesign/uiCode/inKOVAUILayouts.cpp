#include "inKOVAUILayouts.h"

#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "inKOVAUIID.h"

namespace {

using host::ui::WidgetEntry;

host::ui::LayoutResource standInLayout(uint32_t dialogID, uint32_t panelID, const char16_t* nameKey, bool alert)
{
    WidgetEntry root(host::ui::kDialogPanelBoss, panelID, {0, 0, 320, 110}, nameKey);
    std::vector<WidgetEntry> widgets = {
        {host::ui::kStaticTextWidgetBoss, kinKOVAStandInTextWidgetID, {10, 10, 310, 50}, nameKey},
        {host::ui::kButtonWidgetBoss, host::ui::kCancelButton_WidgetID, {150, 75, 230, 100}, u"Cancel"},
        {host::ui::kButtonWidgetBoss, host::ui::kOKButtonWidgetID, {240, 75, 310, 100}, u"OK"},
    };
    if (alert) {
        widgets.push_back({host::ui::kButtonWidgetBoss, kinKOVAAlertButton2WidgetID, {10, 75, 70, 100},
                           u"0xa7b00kinKOVAAlertButton2Key"});
        widgets.push_back({host::ui::kButtonWidgetBoss, kinKOVAAlertButton3WidgetID, {80, 75, 140, 100},
                           u"0xa7b00kinKOVAAlertButton3Key"});
    }
    root.with(std::move(widgets));
    return {{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, dialogID}, std::move(root)};
}

} // namespace

bool inKOVAUILayouts::registerWith(host::PlugInRegistrar& registrar)
{
    const host::ui::LayoutResource layouts[] = {
        standInLayout(kinKOVAConnectDialogRsrcID, kinKOVAConnectDialogWidgetID, u"0xa7b00kinKOVAConnectDialogStandInKey",
                      false),
        standInLayout(kinKOVAAlertDialogRsrcID, kinKOVAAlertDialogWidgetID, u"0xa7b00kinKOVAAlertDialogStandInKey", true),
    };
    bool ok = true;
    for (const host::ui::LayoutResource& layout : layouts) {
        // The host keeps the layouts of a plug-in loaded before in this session.
        const host::ui::LayoutResource* known = host::ui::Layouts::current().find(layout.resource);
        if (!known || known->resource.plugin != kinKOVAUIPrefix)
            ok = registrar.registerLayout(layout) && ok;
    }
    return ok;
}
