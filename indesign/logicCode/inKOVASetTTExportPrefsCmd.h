#pragma once
// Sets the host's Tagged Text export preferences to the form the text readers parse (7-bit text
// with character escapes, abbreviated tag names), keeping the values it replaced; with `restore`
// set it writes the kept values back instead. A reader runs it before an export and, unless the
// log setting "leaveTaggedTextSet" asks otherwise, a second one with `restore` afterwards.
#include <cstdint>

#include "host/Command.h"

class inKOVASetTTExportPrefsCmd : public host::Command {
public:
    inKOVASetTTExportPrefsCmd();

    // The targets: the application workspace.
    void SetUpTarget();
    bool LowMemIsOK() const { return false; }

    // Set by the caller before processing a restoring command; filled by every command with what
    // the preferences held before it ran.
    int32_t savedEncoding = 0;
    int32_t savedTagNameForm = 0;
    bool restore = false;

    // Encoding and tag name form the export is set to.
    static constexpr int32_t kEncoding = 1;
    static constexpr int32_t kTagNameForm = 1;

protected:
    void Do() override;
    void DoNotify() override {}

private:
    bool doImpl(int32_t encoding, int32_t tagNameForm);
};
