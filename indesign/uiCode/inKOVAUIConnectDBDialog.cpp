/*
 * Runs a log-in form whose OK goes through only when the server facade accepts the details. The
 * observer passes edits of the two user names and clicks on the proxy box to the controller, which
 * empties passwords or resizes the dialog. Validation does the log-in itself and, once it works,
 * copies the details to the static fields; later edits are compared with these, and cancelling
 * falls back on them. InitializeDialogFields has to run at each opening, as it clears the failure
 * mark that cancelling looks at.
 */
#include "inKOVAUIConnectDBDialog.h"


#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAStringUtils.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAWidget.h"

// Static, so they are shared by all controllers and outlast a single one. Only a log-in that
// worked fills them, all seven together, and registerWith empties them, so the values always
// belong to one and the same log-in.
std::wstring inKOVAUIConnectDBDialogController::fOldServer;
std::wstring inKOVAUIConnectDBDialogController::fOldUser;
std::string inKOVAUIConnectDBDialogController::fOldPass;
std::wstring inKOVAUIConnectDBDialogController::fOldProxyServer;
int32_t inKOVAUIConnectDBDialogController::fOldProxyPort = 0;
std::wstring inKOVAUIConnectDBDialogController::fOldProxyUser;
std::string inKOVAUIConnectDBDialogController::fOldProxyPass;

namespace inKOVAUIConnectLocal {

// Kept below OK's height and, while the proxy part is shown, also below the proxy area.
constexpr double kGap = 5;

} // namespace inKOVAUIConnectLocal

// ---- Controller ----

void inKOVAUIConnectDBDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder();
    SetTextControlData(kinKOVACDBUserWidgetID, inKOVAStringUtils::toPMString(preferences.userName).text());
    SetTextControlData(kinKOVACDBServerWidgetID, inKOVAStringUtils::toPMString(preferences.server).text());
    SetTextControlData(kinKOVACDBPasswordWidgetID, u"");
    // A failure from an earlier opening must not make a plain Cancel in this one log in again.
    fLoginFailed = false;
    // The box's present state decides, so the widgets and the height agree with it before the
    // first click sends a change.
    enableProxySettings(GetTriStateControlData(kinKOVACDBUseProxyWidgetID));
}

void inKOVAUIConnectDBDialogController::enableProxySettings(bool show)
{
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKOVAWidget area(kinKOVACDBProxyAreaWidgetID, adaptor);
    inKOVAWidget frame(kinKOVACDBDialogWidgetID, adaptor);
    inKOVAWidget ok(host::ui::kOKButtonWidgetID, adaptor);
    // Shown, the bottom is the area's bottom, a gap, OK's height and a gap: 235 + 5 + 20 + 5 = 265
    // in the registered layout. Hidden, it starts from the area's top instead: 110 + 20 + 5 = 135.
    const double base = show ? area.getBottom() + inKOVAUIConnectLocal::kGap : area.getTop();
    frame.setBottom(base + ok.getHeight() + inKOVAUIConnectLocal::kGap);
    area.setVisible(show);
    // The loop counts through the IDs, so the proxy labels and fields must keep an unbroken run
    // from the first to the last, nine in all. The area's ID lies outside the run, which is why it
    // is switched separately.
    for (host::ui::WidgetID id = kinKOVACDBProxyFirstWidgetID; id <= kinKOVACDBProxyLastWidgetID; ++id) {
        inKOVAWidget widget(id, adaptor);
        widget.setVisible(show);
    }
}

void inKOVAUIConnectDBDialogController::validateUserPasswordField()
{
    const std::wstring user = inKOVAStringUtils::toStdWstring(host::PMString(GetTextControlData(kinKOVACDBUserWidgetID)), false);
    // This runs on each reported change, so a half-typed name already counts as another user:
    // after a log-in as "editor", the text "edito" empties both passwords, and completing it to
    // "editor" again does not bring them back.
    if (user == fOldUser)
        return;
    SetTextControlData(kinKOVACDBPasswordWidgetID, u"");
    SetTextControlData(kinKOVACDBProxyPasswordWidgetID, u"");
}

void inKOVAUIConnectDBDialogController::validateProxyPasswordField()
{
    const std::wstring user =
        inKOVAStringUtils::toStdWstring(host::PMString(GetTextControlData(kinKOVACDBProxyUserWidgetID)), false);
    // The log-in password stays, as it does not belong to the proxy user. A log-in without a proxy
    // remembers an empty name here, so after it any proxy name typed empties the proxy password.
    if (user != fOldProxyUser)
        SetTextControlData(kinKOVACDBProxyPasswordWidgetID, u"");
}

host::ui::WidgetID inKOVAUIConnectDBDialogController::ValidateDialogFields(host::ui::ActiveContext*)
{
    // The fields are checked in the order user, password, server, and the first empty one ends the
    // check with its own ID, so a single alert appears. The facade is asked only when all three
    // have text.
    const host::PMString user(GetTextControlData(kinKOVACDBUserWidgetID));
    const host::PMString password(GetTextControlData(kinKOVACDBPasswordWidgetID));
    const host::PMString server(GetTextControlData(kinKOVACDBServerWidgetID));
    // Only an empty field is refused: blanks are text and go as typed.
    if (user.text().empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVACDBInvalidUser", goxLog::error);
        return kinKOVACDBUserWidgetID;
    }
    if (password.text().empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVACDBInvalidPassword", goxLog::error);
        return kinKOVACDBPasswordWidgetID;
    }
    if (server.text().empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVACDBInvalidServer", goxLog::error);
        return kinKOVACDBServerWidgetID;
    }

    const std::wstring serverText = inKOVAStringUtils::toStdWstring(server, false);
    const std::wstring userText = inKOVAStringUtils::toStdWstring(user, false);
    // The encoded form goes to the facade and is also what is remembered, so UserCancelled can
    // pass it on without encoding it again.
    const std::string encoded = inKOVAStringUtils::encodePassword(password);
    // With the box unticked these stay empty and the port 0, and they are passed on and remembered
    // that way, whatever the hidden fields hold.
    std::wstring proxyServer, proxyUser;
    std::string proxyPassword;
    int32_t proxyPort = 0;
    // The hidden proxy fields count only while the box is ticked.
    if (GetTriStateControlData(kinKOVACDBUseProxyWidgetID)) {
        proxyServer = inKOVAStringUtils::toStdWstring(host::PMString(GetTextControlData(kinKOVACDBProxyServerWidgetID)), false);
        host::ui::Widget* port = findDialogWidget(kinKOVACDBProxyPortWidgetID);
        // A missing widget or value interface gives port 0.
        const auto* value = port ? port->query<host::ui::TextValue>() : nullptr;
        proxyPort = value ? inKOVAUITruncatedInt32(value->GetTextValue()) : 0;
        proxyUser = inKOVAStringUtils::toStdWstring(host::PMString(GetTextControlData(kinKOVACDBProxyUserWidgetID)), false);
        proxyPassword = inKOVAStringUtils::encodePassword(host::PMString(GetTextControlData(kinKOVACDBProxyPasswordWidgetID)));
    }

    if (!goxUIDBFacade::it()->authenticate(serverText, userText, encoded, proxyServer, proxyPort, proxyUser, proxyPassword)) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVACDBConnectionFailed", goxLog::error);
        // Noted before returning, because UserCancelled logs in again only after a failure. The
        // facade answers just yes or no, so the user field stands for whichever detail was wrong;
        // returning its ID instead of the default keeps the dialog open.
        fLoginFailed = true;
        return kinKOVACDBUserWidgetID;
    }
    // Reached only after success, so a failed try leaves the last working details in place for
    // UserCancelled.
    fOldServer = serverText;
    fOldUser = userText;
    fOldPass = encoded;
    fOldProxyServer = proxyServer;
    fOldProxyPort = proxyPort;
    fOldProxyUser = proxyUser;
    fOldProxyPass = proxyPassword;
    persistData(userText, serverText);
    return host::ui::kDefaultWidgetId;
}

void inKOVAUIConnectDBDialogController::persistData(const std::wstring& user, const std::wstring& server)
{
    // A whole copy is changed and written back, so the preferences other than these two keep their
    // values.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.userName = user;
    preferences.server = server;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
}

void inKOVAUIConnectDBDialogController::UserCancelled()
{
    // A failed attempt may have dropped the connection that worked: it is made again.
    if (!fLoginFailed || fOldServer.empty() || fOldUser.empty() || fOldPass.empty())
        return;
    // The proxy values are not tested above, since a log-in without a proxy rightly leaves them
    // empty.
    goxUIDBFacade::it()->authenticate(fOldServer, fOldUser, fOldPass, fOldProxyServer, fOldProxyPort, fOldProxyUser,
                                      fOldProxyPass);
}

// ---- Observer ----

void inKOVAUIConnectDBDialogObserver::AutoAttach()
{
    // Each widget is attached under the interface it reports its changes with: text for the names,
    // state for the box. AutoDetach has to name the same pairs, or an attachment would remain.
    AttachToWidget(kinKOVACDBUserWidgetID, host::ui::IID_ITEXTCONTROLDATA);
    AttachToWidget(kinKOVACDBProxyUserWidgetID, host::ui::IID_ITEXTCONTROLDATA);
    AttachToWidget(kinKOVACDBUseProxyWidgetID, host::ui::IID_ITRISTATECONTROLDATA);
    CDialogObserver::AutoAttach();
}

void inKOVAUIConnectDBDialogObserver::AutoDetach()
{
    DetachFromWidget(kinKOVACDBUserWidgetID, host::ui::IID_ITEXTCONTROLDATA);
    DetachFromWidget(kinKOVACDBProxyUserWidgetID, host::ui::IID_ITEXTCONTROLDATA);
    DetachFromWidget(kinKOVACDBUseProxyWidgetID, host::ui::IID_ITRISTATECONTROLDATA);
    CDialogObserver::AutoDetach();
}

void inKOVAUIConnectDBDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                             void* changedBy)
{
    const host::ui::WidgetID id = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (id == host::ui::kInvalidWidgetID)
        return;
    // Changes of other widgets, OK and Cancel among them, go to the host's observer; the three
    // fields are dealt with here and not passed on.
    if (id != kinKOVACDBUserWidgetID && id != kinKOVACDBProxyUserWidgetID && id != kinKOVACDBUseProxyWidgetID) {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        return;
    }
    host::ui::Dialog* dialog = GetDialog();
    // The cast also gives null for a controller of another class, so both cases end in the
    // assertion.
    auto* controller = dialog ? dynamic_cast<inKOVAUIConnectDBDialogController*>(dialog->controller()) : nullptr;
    if (!controller) {
        goxAssert::method(GOX_SITE, "dialogController");
        return;
    }
    // For the box, the message itself carries the new state: the true-state message shows the
    // proxy part, any other hides it.
    if (id == kinKOVACDBUserWidgetID)
        controller->validateUserPasswordField();
    else if (id == kinKOVACDBProxyUserWidgetID)
        controller->validateProxyPasswordField();
    else
        controller->enableProxySettings(change == host::ui::kTrueStateMessage);
}

// ---- Registration ----

bool inKOVAUIConnectDBDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // The remembered log-in starts empty with every load of the plug-in.
    fOldServer.clear();
    fOldUser.clear();
    fOldPass.clear();
    fOldProxyServer.clear();
    fOldProxyPort = 0;
    fOldProxyUser.clear();
    fOldProxyPass.clear();
    // Each step runs only while the ones before it succeeded, so a class that is already taken
    // gets neither interfaces nor a layout.
    bool ok = registrar.defineWidgetClass(kinKOVACDBDialogBoss, kDialogPanelBoss, "inKOVAUIConnectDBDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVACDBDialogBoss, IID_IDIALOGCONTROLLER, inKOVAUIMakeInterface<inKOVAUIConnectDBDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVACDBDialogBoss, IID_IOBSERVER, inKOVAUIMakeInterface<inKOVAUIConnectDBDialogObserver>());
    if (!ok)
        return false;

    // Fields on the left, OK and Cancel on the right; the proxy area below the box, its widgets on
    // it. Without the proxy the dialog ends at the area's top plus OK's height and a gap.
    const auto label = [](double top, const char16_t* key) {
        // No code has to find these labels again, so they share the invalid ID.
        return WidgetEntry(kStaticTextWidgetBoss, kInvalidWidgetID, {10, top, 110, top + 20}, key);
    };
    // Proxy labels need IDs within the run that enableProxySettings counts through, or they would
    // stay visible without the proxy.
    const auto proxyLabel = [](WidgetID id, double top, const char16_t* key) {
        return WidgetEntry(kStaticTextWidgetBoss, id, {20, top, 110, top + 20}, key);
    };
    // The height is that of the open proxy part; InitializeDialogFields shortens it when the box
    // is not ticked.
    WidgetEntry dialog(kinKOVACDBDialogBoss, kinKOVACDBDialogWidgetID, {0, 0, 420, 265}, u"0xa7b00kinKOVACDBDialogTitleKey");
    dialog.with({
        label(10, u"0xa7b00kinKOVACDBUserKey"),
        {kEditBoxWidgetBoss, kinKOVACDBUserWidgetID, {115, 10, 300, 30}},
        label(35, u"0xa7b00kinKOVACDBPasswordKey"),
        {kPasswordEditBoxWidgetBoss, kinKOVACDBPasswordWidgetID, {115, 35, 300, 55}},
        label(60, u"0xa7b00kinKOVACDBServerKey"),
        {kEditBoxWidgetBoss, kinKOVACDBServerWidgetID, {115, 60, 300, 80}},
        {kCheckBoxWidgetBoss, kinKOVACDBUseProxyWidgetID, {115, 85, 300, 105}, u"0xa7b00kinKOVACDBUseProxyKey"},
        {kGenericPanelWidgetBoss, kinKOVACDBProxyAreaWidgetID, {5, 110, 305, 235}},
        proxyLabel(kinKOVACDBProxyFirstWidgetID, 112, u"0xa7b00kinKOVACDBProxyKey"),
        proxyLabel(kinKOVAUIPrefix + 0x2b, 135, u"0xa7b00kinKOVACDBProxyServerKey"),
        {kEditBoxWidgetBoss, kinKOVACDBProxyServerWidgetID, {115, 135, 300, 155}},
        proxyLabel(kinKOVAUIPrefix + 0x2d, 160, u"0xa7b00kinKOVACDBProxyPortKey"),
        {kNumberEditBoxWidgetBoss, kinKOVACDBProxyPortWidgetID, {115, 160, 180, 180}},
        proxyLabel(kinKOVAUIPrefix + 0x2f, 185, u"0xa7b00kinKOVACDBUserKey"),
        {kEditBoxWidgetBoss, kinKOVACDBProxyUserWidgetID, {115, 185, 300, 205}},
        proxyLabel(kinKOVAUIPrefix + 0x31, 210, u"0xa7b00kinKOVACDBPasswordKey"),
        {kPasswordEditBoxWidgetBoss, kinKOVACDBProxyPasswordWidgetID, {115, 210, 300, 230}},
        {kButtonWidgetBoss, kOKButtonWidgetID, {320, 10, 410, 30}, u"OK"},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {320, 35, 410, 55}, u"Cancel"},
    });
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAConnectDialogRsrcID}, std::move(dialog)});
}
