#pragma once
// The UI plug-in's services as a test double: records what it was asked ("preset N",
// "showAlert KEY B1 B2 B3 UID", "select UID") and answers the three-button alert with the
// button a test pressed, else with the preset it was given (the dialog's default).
#include <string>
#include <vector>

#include "IinKOVAUIServices.h"
#include "host/UIDRef.h"

namespace kovatest {

struct UIServicesDouble : IinKOVAUIServices {
    std::vector<std::string> calls;
    int result = 0;
    int pressed = 0;  // 0: the dialog keeps the preset
    int showAlert(const std::string& key, const std::string& b1, const std::string& b2, const std::string& b3,
                  const host::UIDRef& item) override
    {
        calls.push_back("showAlert " + key + " " + b1 + " " + b2 + " " + b3 + " " + std::to_string(item.GetUID()));
        return pressed ? pressed : result;
    }
    void selectPageItem(const host::UIDRef& item) override { calls.push_back("select " + std::to_string(item.GetUID())); }
    std::string getSetting(SettingType) override { return {}; }
    void setAlertResult(int r) override
    {
        result = r;
        calls.push_back("preset " + std::to_string(r));
    }
    void diagnosticInfo(const goxDiagnosticInfo&, goxDiagnosticInfo::State) override {}
    void diagnosticMessage(const std::wstring&) override {}
};

}  // namespace kovatest
