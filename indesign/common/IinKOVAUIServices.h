#pragma once
// The UI plug-in's services to the logic plug-in, offered on the utilities boss under its
// interface ID while the UI plug-in is loaded: the page item dialogs and the diagnostics view.
#include <string>

#include "host/HostTypes.h"
#include "host/IPMUnknown.h"
#include "host/Session.h"
#include "host/UIDRef.h"

class IinKOVAUIServices : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kIID = 0xa7b0b;

    // Selects the item, shows the message with three buttons (keys; an empty key is no button)
    // and answers the button pressed, 1 to 3, or the preset result when the dialog is dismissed.
    virtual int showAlert(const std::string& key, const std::string& button1, const std::string& button2,
                          const std::string& button3, const host::UIDRef& pageItem) = 0;
    virtual void selectPageItem(const host::UIDRef& pageItem) = 0;
    virtual std::wstring getSetting(const std::string& key) = 0;
    virtual void setAlertResult(int result) = 0;
    virtual void diagnosticInfo(const std::wstring& name, int state) = 0;
    virtual void diagnosticMessage(const std::wstring& text) = 0;

    // The installed services; null while the UI plug-in is not loaded.
    static IinKOVAUIServices* query()
    {
        // Found by interface ID, which names the type: the other plug-in's classes are not this
        // module's types to the run-time type check (each module keeps its classes hidden).
        return static_cast<IinKOVAUIServices*>(host::Session::current().queryUtility(kIID));
    }
};
