#pragma once
// The UI plug-in's services to the logic plug-in (IinKOVAUIServices on the utilities boss):
// alerts about a page item in the alert dialog 2350, selecting a page item with the tool that
// suits it, and the diagnostic waits. One per process; main thread only.
#include <string>

#include "IinKOVAUIServices.h"

class inKOVAUIServices : public IinKOVAUIServices {
public:
    static inKOVAUIServices& instance();

    int showAlert(const std::string& message, const std::string& button1, const std::string& button2,
                  const std::string& button3, const host::UIDRef& pageItem) override;
    void selectPageItem(const host::UIDRef& pageItem) override;
    std::string getSetting(SettingType type) override;
    void setAlertResult(int result) override;
    void diagnosticInfo(const goxDiagnosticInfo& info, goxDiagnosticInfo::State state) override;
    void diagnosticMessage(const std::wstring& text) override;

private:
    inKOVAUIServices() = default;
    // Lets the host process events while the diagnostic panel shows and a break is set.
    void waitForUser();

    struct AlertTexts {
        std::string message;
        std::string button1;
        std::string button2;
        std::string button3;
    };
    int fAlertResult = 0;
    AlertTexts fAlert;
    // The result set before the alert on screen was opened: what it answers when closed without
    // one of its buttons, kept aside while an alert opened inside it runs.
    int fOpenPreset = 0;
    int fOpenAlerts = 0;
};
