#pragma once
// The UI place command (class 0xa7b53): places the place data it carries (IinKOVAPlaceData) into
// whatever document is in front when the host runs it. A drop whose place data asks for a later
// place schedules it, so the place runs after the drop has ended.
#include <string>

#include "host/Command.h"

class inKOVAUIPlaceCmd : public host::Command {
public:
    inKOVAUIPlaceCmd();
    bool LowMemIsOK() const { return false; }
    // The target: the database of the current session.
    void SetUpTarget();
    static std::u16string CreateName();

protected:
    void Do() override;
    void DoNotify() override {}
};
