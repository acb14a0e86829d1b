#pragma once
// A host command sequence that times itself: a performance item of the "function state" category,
// named by the translated text of the sequence's string key, runs for the object's lifetime. The
// host sequence carries the key as given.
#include <memory>

#include "goxPerformance.h"
#include "inKOVABaseCommandSequence.h"

class inKOVACommandSequence : public inKOVABaseCommandSequence {
public:
    inKOVACommandSequence(const host::PMString& name, bool abortable);
    // Ends the timed scope, then the sequence (the base class ends or aborts it).
    ~inKOVACommandSequence() override;

private:
    std::unique_ptr<goxPerformance::Item> fTimer;
};
