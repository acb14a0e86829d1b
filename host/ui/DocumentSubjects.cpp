/*
 * Keeps one Subject per object, keyed by database and UID, and passes the session's broadcasts on
 * to it. QuerySubject makes a subject on first request, while the broadcasts only look one up, so
 * a change to an object nobody asked about creates nothing. The object is the session's broadcast
 * listener from its construction to its destruction.
 */
#include "host/ui/DocumentSubjects.h"

#include "host/ui/Selection.h"

namespace host::ui {

DocumentSubjects& DocumentSubjects::current()
{
    Session::current();  // made first, so that it goes last
    static DocumentSubjects subjects;
    return subjects;
}

DocumentSubjects::DocumentSubjects()
{
    Session::current().setBroadcastListener(this);
}

DocumentSubjects::~DocumentSubjects()
{
    Session::current().setBroadcastListener(nullptr);
}

Subject* DocumentSubjects::QuerySubject(const UIDRef& object)
{
    Database* db = object.GetDataBase();
    if (!db || !Session::current().isOpen(db))
        return nullptr;
    std::unique_ptr<Subject>& subject = fSubjects[{db, object.GetUID()}];
    if (!subject)
        subject = std::make_unique<Subject>();
    return subject.get();
}

Subject* DocumentSubjects::findSubject(const UIDRef& object) const
{
    auto found = fSubjects.find({object.GetDataBase(), object.GetUID()});
    return found == fSubjects.end() ? nullptr : found->second.get();
}

void DocumentSubjects::broadcastNow(const BroadcastRecord& record)
{
    if (Subject* subject = findSubject(record.target))
        subject->Change(record.change, record.protocol, const_cast<void*>(record.sender));
    SelectionManager::noteBroadcast(record);
}

void DocumentSubjects::broadcastDeferred(const UIDRef& target, InterfaceID protocol, const std::vector<ClassID>& changes)
{
    if (Subject* subject = findSubject(target)) {
        const LazyNotificationData data{changes};
        subject->LazyChange(protocol, &data);
    }
}

void DocumentSubjects::documentClosed(const Database* document)
{
    // The first half of the key is the database, so other documents keep their subjects. The
    // erased ones are destroyed here, and a pointer QuerySubject gave for them must not be used
    // afterwards.
    std::erase_if(fSubjects, [document](const auto& entry) { return entry.first.first == document; });
}

} // namespace host::ui
