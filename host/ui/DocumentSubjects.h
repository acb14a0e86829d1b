#pragma once
// Subjects of document objects (and of the session workspace). An observer attaches to an object's
// subject for a protocol: regularly, to hear every change the host or a command broadcasts on the
// object at once (Update, with the command as sender), or lazily, to hear the model changes only,
// after the outermost command that made them has ended (LazyUpdate), never inside it and not at all
// when it failed. Subjects are made on first use and go with their document.
#include <map>
#include <memory>
#include <utility>

#include "host/Session.h"
#include "host/UIDRef.h"
#include "host/ui/Widget.h"

namespace host::ui {

class DocumentSubjects : public BroadcastListener {
public:
    static DocumentSubjects& current();
    ~DocumentSubjects() override;

    // The subject of an object of an open document or of the application database; null for a
    // reference into no open database.
    Subject* QuerySubject(const UIDRef& object);
    // The subject when it has been made; null otherwise.
    Subject* findSubject(const UIDRef& object) const;

    void broadcastNow(const BroadcastRecord& record) override;
    void broadcastDeferred(const UIDRef& target, InterfaceID protocol, const std::vector<ClassID>& changes) override;
    void documentClosed(const Database* document) override;

private:
    DocumentSubjects();
    std::map<std::pair<const Database*, UID>, std::unique_ptr<Subject>> fSubjects;
};

} // namespace host::ui
