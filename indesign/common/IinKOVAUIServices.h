#pragma once
// The UI plug-in's services to the logic plug-in, offered on the utilities boss under its
// interface ID while the UI plug-in is loaded: alerts with up to three buttons about a page item,
// selecting the page item a message is about, and the diagnostics view's waits.
#include <string>

#include "goxDiagnosticInfo.h"
#include "host/HostTypes.h"
#include "host/IPMUnknown.h"
#include "host/Session.h"
#include "host/UIDRef.h"

class IinKOVAUIServices : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kIID = 0xa7b0b;

    // What the alert dialog reads while it initialises.
    enum SettingType { kAlertMessage = 0, kAlertButton1 = 1, kAlertButton2 = 2, kAlertButton3 = 3 };

    // Selects the item, shows the message with three buttons (string keys; an empty key is no
    // button) and answers the button pressed, 1 to 3, or the result set before when the dialog is
    // closed otherwise.
    virtual int showAlert(const std::string& message, const std::string& button1, const std::string& button2,
                          const std::string& button3, const host::UIDRef& pageItem) = 0;
    virtual void selectPageItem(const host::UIDRef& pageItem) = 0;
    // The current alert's message or button key; empty for any other type and outside an alert.
    virtual std::string getSetting(SettingType type) = 0;
    virtual void setAlertResult(int result) = 0;
    virtual void diagnosticInfo(const goxDiagnosticInfo& info, goxDiagnosticInfo::State state) = 0;
    virtual void diagnosticMessage(const std::wstring& text) = 0;

    // The installed services; null while the UI plug-in is not loaded.
    static IinKOVAUIServices* query()
    {
        // Found by interface ID, which names the type: the other plug-in's classes are not this
        // module's types to the run-time type check (each module keeps its classes hidden).
        return static_cast<IinKOVAUIServices*>(host::Session::current().queryUtility(kIID));
    }
};
