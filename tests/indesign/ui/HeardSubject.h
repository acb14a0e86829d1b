#pragma once
// Counts the notifications of one subject while it lives (a test's look at a change subject).
#include "Observer.h"
#include "Subject.h"

namespace kovatest {

class HeardSubject : public Observer {
public:
    explicit HeardSubject(Subject* subject) { addSubject(subject); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

}  // namespace kovatest
