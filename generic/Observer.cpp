/*
 * Keeps both ends of the link between observer and subject in step: registering, removing and
 * destroying here change the subject's set and the observer's own set together.
 */
#include "Observer.h"

#include "Subject.h"

Observer::~Observer()
{
    for (Subject* s : fSubjects)
        s->fObservers.erase(this);
    fSubjects.clear();
}

void Observer::addSubject(Subject* subject)
{
    if (!subject || fSubjects.count(subject))
        return;
    subject->fObservers.insert(this);
    fSubjects.insert(subject);
}

void Observer::removeSubject(Subject* subject)
{
    if (!subject || !fSubjects.count(subject))
        return;
    subject->fObservers.erase(this);
    fSubjects.erase(subject);
}
