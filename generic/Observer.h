#pragma once
// The other side of change notification: an observer keeps the subjects it follows and leaves
// them all when it is destroyed.
#include <set>

class Subject;

class Observer {
public:
    Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    virtual ~Observer();

    virtual void update(Subject* subject) = 0;

    void addSubject(Subject* subject);
    void removeSubject(Subject* subject);
    bool follows(const Subject* subject) const { return fSubjects.count(const_cast<Subject*>(subject)) != 0; }

private:
    friend class Subject;
    std::set<Subject*> fSubjects;
};
