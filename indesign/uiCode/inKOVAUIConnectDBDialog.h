#pragma once
// The connect dialog (2100): user name, password, server and an optional proxy. OK logs in through
// the server facade; a failed log-in keeps the dialog open, and cancelling after one logs in again
// with the details of the last log-in that worked. Only the user name and the server are stored
// (in the application preferences); the password is emptied at every opening and kept only in its
// encoded form, in memory, for that restoring log-in.
#include <cstdint>
#include <string>

#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}

// Widgets of the dialog.
inline constexpr host::ui::WidgetID kinKOVACDBDialogWidgetID = kinKOVAUIPrefix + 0x14;
inline constexpr host::ui::WidgetID kinKOVACDBUserWidgetID = kinKOVAUIPrefix + 0x16;
inline constexpr host::ui::WidgetID kinKOVACDBPasswordWidgetID = kinKOVAUIPrefix + 0x17;
inline constexpr host::ui::WidgetID kinKOVACDBServerWidgetID = kinKOVAUIPrefix + 0x18;
inline constexpr host::ui::WidgetID kinKOVACDBUseProxyWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVACDBProxyAreaWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVACDBProxyFirstWidgetID = kinKOVAUIPrefix + 0x2a;  // 0x2a to 0x32
inline constexpr host::ui::WidgetID kinKOVACDBProxyServerWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVACDBProxyPortWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVACDBProxyUserWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ui::WidgetID kinKOVACDBProxyPasswordWidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::WidgetID kinKOVACDBProxyLastWidgetID = kinKOVAUIPrefix + 0x32;
// The dialog's panel class.
inline constexpr host::ClassID kinKOVACDBDialogBoss = kinKOVAUIPrefix + 0xe2;

class inKOVAUIConnectDBDialogController : public host::ui::CDialogController {
public:
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    // Checks the fields and logs in; the widget in error, or the default widget ID when logged in.
    host::ui::WidgetID ValidateDialogFields(host::ui::ActiveContext* context) override;
    void UserCancelled() override;

    // Shows or hides the proxy widgets, with the dialog's height following them.
    void enableProxySettings(bool show);
    // A user name other than the last one logged in with empties both passwords.
    void validateUserPasswordField();
    // A proxy user other than the last one empties the proxy password.
    void validateProxyPasswordField();
    // Stores the user name and server in the application preferences.
    void persistData(const std::wstring& user, const std::wstring& server);

    // The dialog's class and layout; false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    // The details of the last log-in from this dialog that worked (passwords encoded).
    static std::wstring fOldServer;
    static std::wstring fOldUser;
    static std::string fOldPass;
    static std::wstring fOldProxyServer;
    static int32_t fOldProxyPort;
    static std::wstring fOldProxyUser;
    static std::string fOldProxyPass;
    bool fLoginFailed = false;
};

class inKOVAUIConnectDBDialogObserver : public host::ui::CDialogObserver {
public:
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
};
