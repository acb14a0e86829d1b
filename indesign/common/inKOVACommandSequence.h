#pragma once
// A host command sequence that times itself: the timed scope is named by the translated text of
// the sequence's string key and ends when the sequence object is destroyed. The host sequence
// carries the key as given.
#include <string>

#include "inKOVABaseCommandSequence.h"

class inKOVACommandSequence : public inKOVABaseCommandSequence {
public:
    inKOVACommandSequence(const host::PMString& name, bool abortable);
    ~inKOVACommandSequence() override;

    // The name the timer runs under.
    const std::string& timerName() const { return fTimerName; }

private:
    std::string fTimerName;
};
