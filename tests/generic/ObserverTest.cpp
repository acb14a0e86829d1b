/*
 * Pins down how Observer and Subject stay linked: double registration, call order, either side
 * dying first, and links changed or the subject destroyed from inside an update. The tests
 * register counting probes on a subject, call notify and read the counters, with an optional
 * callback for acting during the round.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Observer.h"
#include "Subject.h"

namespace ObserverTest {

namespace {

struct Probe : Observer {
    int calls = 0;
    std::function<void(Subject*)> onUpdate;
    void update(Subject* s) override
    {
        ++calls;
        if (onUpdate)
            onUpdate(s);
    }
};

TEST(Observer, RegisteringTwiceNotifiesOnce)
{
    Subject s;
    Probe p;
    p.addSubject(&s);
    p.addSubject(&s);
    s.notify();
    EXPECT_EQ(p.calls, 1);
    p.removeSubject(&s);
    s.notify();
    EXPECT_EQ(p.calls, 1);
    Subject other;
    p.removeSubject(&other);  // never registered: nothing changes
    EXPECT_EQ(other.observerCount(), 0u);
}

TEST(Observer, CalledInAddressOrder)
{
    Subject s;
    Probe probes[2];
    std::vector<Probe*> order;
    for (auto& p : probes)
        p.onUpdate = [&order, &p](Subject*) { order.push_back(&p); };
    // Registered in reverse, so a subject that called its observers in registration order would
    // fail the check below.
    probes[1].addSubject(&s);
    probes[0].addSubject(&s);
    s.notify();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_LT(order[0], order[1]);
}

TEST(Observer, ObserverDestroyedFirstLeavesSubjectsClean)
{
    Subject a, b;
    {
        Probe p;
        p.addSubject(&a);
        p.addSubject(&b);
    }
    EXPECT_EQ(a.observerCount(), 0u);
    EXPECT_EQ(b.observerCount(), 0u);
    a.notify();
    b.notify();
}

TEST(Observer, SubjectDestroyedFirstUnlinksObservers)
{
    Probe p;
    auto s = std::make_unique<Subject>();
    p.addSubject(s.get());
    // The address is saved before the reset because follows() is asked about a subject that no
    // longer exists.
    Subject* raw = s.get();
    s.reset();
    EXPECT_FALSE(p.follows(raw));
    // The observer's destructor must not touch the dead subject (checked by ASan builds too).
}

TEST(Observer, ReentrantRegistrationDuringUpdate)
{
    Subject s;
    Probe first, second, late;
    first.addSubject(&s);
    second.addSubject(&s);
    // Whichever runs first removes the other and itself, and adds a newcomer.
    auto handler = [&](Subject* subj) {
        first.removeSubject(subj);
        second.removeSubject(subj);
        late.addSubject(subj);
    };
    first.onUpdate = handler;
    second.onUpdate = handler;
    s.notify();
    // Either probe may be called first, as the order depends on their addresses, so only the sum
    // is fixed. The one removed mid-round must not be called any more, and the newcomer has to
    // wait for the next notify.
    EXPECT_EQ(first.calls + second.calls, 1);
    EXPECT_EQ(late.calls, 0);
    s.notify();
    EXPECT_EQ(late.calls, 1);
}

TEST(Observer, SubjectDestroyedInsideUpdate)
{
    auto s = std::make_unique<Subject>();
    Probe a, b;
    a.addSubject(s.get());
    b.addSubject(s.get());
    // Both probes get the same callback because either may run first. After it the subject is
    // gone, so the round has to end without calling the other.
    a.onUpdate = [&](Subject*) { s.reset(); };
    b.onUpdate = [&](Subject*) { s.reset(); };
    s->notify();
    EXPECT_EQ(a.calls + b.calls, 1);
}

} // namespace

} // namespace ObserverTest
