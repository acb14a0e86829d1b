/*
 * Delivers change notifications to the followers and copes with an update that deletes the subject
 * itself.
 */
#include "Subject.h"

#include <vector>

#include "Observer.h"

Subject::~Subject()
{
    if (fDestroyedFlag)
        *fDestroyedFlag = true;
    for (Observer* o : fObservers)
        o->fSubjects.erase(this);
    fObservers.clear();
}

void Subject::notify()
{
    // Walk a snapshot, so that registration changes inside update cannot break the loop.
    const std::vector<Observer*> snapshot(fObservers.begin(), fObservers.end());
    // The destructor sets this stack flag through fDestroyedFlag; after that the members are gone,
    // so the local outerFlag has to pass the news to an enclosing notify.
    bool destroyed = false;
    bool* outerFlag = fDestroyedFlag;
    fDestroyedFlag = &destroyed;
    for (Observer* o : snapshot) {
        if (fObservers.count(o) == 0)
            continue;
        o->update(this);
        if (destroyed)
            break;
    }
    if (!destroyed) {
        fDestroyedFlag = outerFlag;
    } else if (outerFlag) {
        *outerFlag = true;
    }
}
