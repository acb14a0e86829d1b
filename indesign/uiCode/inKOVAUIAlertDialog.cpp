/*
 * Ties two modal dialogs to data that lives outside them: the alert's texts and result in the UI
 * services, and the link behind goxKOVAURL::uiURL(). registerWith() attaches a controller to each
 * panel class and an observer to the alert's. The controllers fill the widgets in
 * InitializeDialogFields(), and the observer turns a button press into a stored result. One table,
 * kButtons, drives filling, attaching, detaching and the result, so a button is described in one
 * place.
 */
#include "inKOVAUIAlertDialog.h"

#include <memory>
#include <string>

#include "IinKOVAUIServices.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAURL.h"
#include "goxLogMessage.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/ui/Layout.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAWidget.h"

namespace inKOVAUIAlertLocal {

// An alert text as the user reads it: its 8-bit characters as they are, a string key translated.
std::u16string shownText(const std::string& text)
{
    std::u16string chars;
    // The unsigned type matters: byte 0xE9 becomes U+00E9, while a signed char would be
    // sign-extended to 0xFFE9.
    for (unsigned char c : text)
        chars += static_cast<char16_t>(c);
    return host::Session::current().translate(chars);
}

struct Button {
    host::ui::WidgetID widget;
    IinKOVAUIServices::SettingType text;
    int result;
};
// buttonPressed() compares with the literal results 2 and 3, so a changed number here must be
// changed there too.
constexpr Button kButtons[] = {
    {host::ui::kOKButtonWidgetID, IinKOVAUIServices::kAlertButton1, 1},
    {kinKOVAAlertSecondButtonWidgetID, IinKOVAUIServices::kAlertButton2, 2},
    {kinKOVAAlertThirdButtonWidgetID, IinKOVAUIServices::kAlertButton3, 3},
};

} // namespace inKOVAUIAlertLocal

// ---- Alert dialog ----

void inKOVAUIAlertDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    using namespace inKOVAUIAlertLocal;
    IinKOVAUIServices* services = IinKOVAUIServices::query();
    // Without the services the widgets stay as the layout made them.
    if (!services) {
        goxAssert::method(GOX_SITE, "uiService");
        return;
    }
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKOVATextWidget message(kinKOVAAlertMessageWidgetID);
    message.activate(adaptor);
    message.setString(host::PMString(shownText(services->getSetting(IinKOVAUIServices::kAlertMessage))), false);
    for (const Button& button : kButtons) {
        inKOVATextWidget title(button.widget);
        title.activate(adaptor);
        const std::string text = services->getSetting(button.text);
        // This covers the OK button as well: its text replaces the layout's "OK", and an empty one
        // hides it.
        if (text.empty()) {
            title.hide();
            continue;
        }
        title.setString(host::PMString(shownText(text)), false);
        // Needed when the same panel is filled again, because an earlier pass may have hidden this
        // button.
        title.show();
    }
}

void inKOVAUIAlertDialogObserver::AutoAttach()
{
    for (const auto& button : inKOVAUIAlertLocal::kButtons)
        AttachToWidget(button.widget, host::ui::IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoAttach();
}

void inKOVAUIAlertDialogObserver::AutoDetach()
{
    // Must name the same widgets and protocol as AutoAttach(), or an attachment would outlive the
    // detach.
    for (const auto& button : inKOVAUIAlertLocal::kButtons)
        DetachFromWidget(button.widget, host::ui::IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoDetach();
}

void inKOVAUIAlertDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                         void* changedBy)
{
    // A change without a usable widget ID stops here and does not reach the base class either.
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (id == host::ui::kInvalidWidgetID)
        return;
    // The result is stored before the base class handles the press, so it is in place by the time
    // OK closes the dialog.
    for (const auto& button : inKOVAUIAlertLocal::kButtons)
        if (id == button.widget)
            buttonPressed(change, button.result, button.widget);
    // The OK button's press closes the dialog here, as in every dialog.
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

void inKOVAUIAlertDialogObserver::buttonPressed(host::ClassID change, int result, host::ui::WidgetID)
{
    // Other changes of a button's state arrive here too and must not count as an answer.
    if (change != host::ui::kTrueStateMessage)
        return;
    IinKOVAUIServices* services = IinKOVAUIServices::query();
    if (!services)
        goxAssert::method(GOX_SITE, "uiService");
    else
        services->setAlertResult(result);
    // Stands outside the services check, so these buttons close the dialog even when no result
    // could be stored. OK is left to the base class.
    if (result == 2 || result == 3)
        CloseDialog();
}

// ---- URL dialog ----

void inKOVAUIURLDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    inKOVATextWidget text(kinKOVAURLTextWidgetID);
    text.activate(DialogControllerIPanelControlDataAdaptor(this));
    text.setString(goxKOVAURL::uiURL().toString(), false);
}

void inKOVAUIURLDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    inKOVATextWidget text(kinKOVAURLTextWidgetID);
    text.activate(DialogControllerIPanelControlDataAdaptor(this));
    // uiURL() gives access to the shared object itself, so the assignment replaces the link for
    // its other readers as well.
    goxKOVAURL::uiURL() = goxKOVAURL(text.getString());
}

// ---- Registration ----

bool inKOVAUIAlertDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // Each step runs only if the one before succeeded, because an interface can only be added to a
    // class that is defined.
    bool ok = registrar.defineWidgetClass(kinKOVAAlertDialogBoss, kDialogPanelBoss, "inKOVAUIAlertDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAAlertDialogBoss, IID_IDIALOGCONTROLLER, inKOVAUIMakeInterface<inKOVAUIAlertDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVAAlertDialogBoss, IID_IOBSERVER, inKOVAUIMakeInterface<inKOVAUIAlertDialogObserver>());
    ok = ok && registrar.defineWidgetClass(kinKOVAURLDialogBoss, kDialogPanelBoss, "inKOVAUIURLDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAURLDialogBoss, IID_IDIALOGCONTROLLER, inKOVAUIMakeInterface<inKOVAUIURLDialogController>());
    if (!ok)
        return false;

    // Rectangles are left, top, right, bottom, relative to the dialog: OK spans 290 to 410 and so
    // ends 10 short of the 420 width. The second and third buttons get their titles in
    // InitializeDialogFields().
    WidgetEntry alert(kinKOVAAlertDialogBoss, kinKOVAAlertDialogRsrcID, {0, 0, 420, 140}, u"0xa7b00kinKOVAAlertDialogTitleKey");
    alert.with({
        {kStaticTextWidgetBoss, kinKOVAAlertMessageWidgetID, {10, 10, 410, 90}},
        {kButtonWidgetBoss, kinKOVAAlertThirdButtonWidgetID, {10, 105, 130, 130}},
        {kButtonWidgetBoss, kinKOVAAlertSecondButtonWidgetID, {160, 105, 280, 130}},
        {kButtonWidgetBoss, kOKButtonWidgetID, {290, 105, 410, 130}, u"OK"},
    });
    WidgetEntry url(kinKOVAURLDialogBoss, kinKOVAURLDialogRsrcID, {0, 0, 520, 90}, u"0xa7b00kinKOVAURLDialogTitleKey");
    url.with({
        {kEditBoxWidgetBoss, kinKOVAURLTextWidgetID, {10, 15, 510, 35}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {340, 55, 420, 80}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {430, 55, 510, 80}, u"OK"},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAAlertDialogRsrcID}, std::move(alert)});
    // The call stands before "&& ok" so that the URL layout is registered even when the alert's
    // was refused.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAURLDialogRsrcID}, std::move(url)}) && ok;
}
