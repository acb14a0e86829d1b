#pragma once
// The split-settings interface on spline items, as a recorder of its calls, for the tests of one
// program that look at them: registered once for the program, whichever test comes first.
#include <string>
#include <vector>

#include "IinKOVASplitSettings.h"
#include "host/Session.h"

namespace kovatest {

// The calls, in order: "reset" (or "reset after delete"), "split <canSplit><fitHeight>", "position".
inline std::vector<std::string>& splitSettingsCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class SplitSettingsRecorder : public host::ComponentOf<SplitSettingsRecorder, IinKOVASplitSettings::kIID>,
                              public IinKOVASplitSettings {
public:
    using host::ComponentOf<SplitSettingsRecorder, IinKOVASplitSettings::kIID>::kIID;
    friend bool operator==(const SplitSettingsRecorder&, const SplitSettingsRecorder&) { return true; }
    void resetSplitSettings() const override
    {
        splitSettingsCalls().push_back(GetDataBase()->IsValidUID(GetUID()) ? "reset" : "reset after delete");
    }
    void setSplitSettings(bool canSplit, bool fitHeight) const override
    {
        splitSettingsCalls().push_back(std::string("split ") + (canSplit ? "1" : "0") + (fitHeight ? "1" : "0"));
    }
    void setSplitPosition(double) const override { splitSettingsCalls().push_back("position"); }
};

// Registers the recorder on spline items, once per program; false when that failed.
inline bool registerSplitSettingsRecorder(host::Session& session)
{
    static const bool registered =
        session.registry().registerInterface<SplitSettingsRecorder>("SplitSettingsRecorder", false) &&
        session.addInterfaces(host::kSplineItemBoss, {IinKOVASplitSettings::kIID});
    return registered;
}

}  // namespace kovatest
