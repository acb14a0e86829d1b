#pragma once
// Change notification: a subject calls every observer that follows it when it changes.
#include <cstddef>
#include <set>

class Observer;

class Subject {
public:
    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    // Unlinks every observer still following, so none is left pointing at a dead subject.
    virtual ~Subject();

    // Calls update(this) on each observer in ascending address order. Observers may register
    // or unregister from inside update: one removed during the walk is not called afterwards,
    // one added during the walk is called from the next notification on.
    void notify();

    size_t observerCount() const { return fObservers.size(); }

private:
    friend class Observer;
    std::set<Observer*> fObservers;
    bool* fDestroyedFlag = nullptr;
};
