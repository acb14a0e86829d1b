#include "inKOVAUIUtils.h"

#include "goxLogMessage.h"
#include "host/ui/Dialog.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIID.h"

void inKOVAUIUtils::showDialog(uint32_t dialogID, bool modal)
{
    openDialog(dialogID, modal, nullptr, nullptr);
}

void inKOVAUIUtils::showDialog(uint32_t dialogID, bool modal, const std::u16string& title)
{
    openDialog(dialogID, modal, &title, nullptr);
}

void inKOVAUIUtils::showDialog(uint32_t dialogID, bool modal, const std::u16string& title, bool flag)
{
    openDialog(dialogID, modal, &title, &flag);
}

void inKOVAUIUtils::openDialog(uint32_t dialogID, bool modal, const std::u16string* title, const bool* flag)
{
    host::ui::DialogMgr* dialogMgr = host::ui::DialogMgr::query();
    if (!dialogMgr) {
        goxAssert::method(GOX_SITE, "dialogMgr");
        return;
    }
    const host::ui::ResourceKey resource = host::ui::Layouts::resourceFor(kinKOVAUIPrefix, dialogID);
    host::ui::Dialog* dialog = dialogMgr->CreateNewDialog(
        resource, modal ? host::ui::Dialog::Modality::Modal : host::ui::Dialog::Modality::Modeless, 1, 1, 1);
    if (!dialog) {
        goxAssert::method(GOX_SITE, "dialog");
        return;
    }
    if (flag) {
        host::ui::Widget* panel = dialog->GetDialogPanel();
        host::ui::BoolData* boolData = panel ? panel->query<host::ui::BoolData>() : nullptr;
        if (!boolData) {
            goxAssert::method(GOX_SITE, "boolData");
            return;
        }
        boolData->Set(*flag);
    }
    if (title) {
        host::ui::Window* window = dialog->GetWindow();
        if (!window) {
            goxAssert::method(GOX_SITE, "window");
            return;
        }
        window->SetTitle(*title);
    }
    dialog->Open();
}
