/*
 * Stores a document's objects by UID and hands out their components for reading and changing.
 * Changes made in a command go through createObject, deleteObject and change, which record in the
 * journal what an undo needs; the restore and remove methods put that back without recording. The
 * load and setup methods bypass the journal. Alongside, two logs of changed UIDs, for layout and
 * for structure, let caches catch up, and a new serial tells them to start over. Transient objects
 * live in a map apart from the document's own.
 */
#include "host/Database.h"

#include <algorithm>
#include <atomic>

#include "host/Hierarchy.h"
#include "host/HostIDs.h"

namespace host {

namespace {

uint64_t nextDatabaseIdentity()
{
    // Atomic, so databases made on several threads still get different numbers; relaxed order is
    // enough, as only uniqueness counts.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// A log longer than this restarts: a cache then reads the document again once.
constexpr size_t kChangeLogLimit = 1u << 20;

void logChange(std::vector<UID>& log, uint64_t& serial, UID uid)
{
    // The UID that finds the log full is not written, which loses nothing: the new serial makes a
    // reader take in the whole document.
    if (log.size() >= kChangeLogLimit) {
        log.clear();
        ++serial;
    } else {
        log.push_back(uid);
    }
}

} // namespace

void Database::noteChange(UID uid, InterfaceID iid)
{
    // Changes to other interfaces enter neither log, so a cache that depends on one more interface
    // needs it added here.
    if (iid == IID_IGEOMETRY || iid == IID_IHIERARCHY)
        logChange(fLayoutChanges, fLayoutChangesSerial, uid);
    else if (iid == IID_IIDXMLELEMENT)
        logChange(fStructureChanges, fStructureChangesSerial, uid);
}

void Database::noteChange(UID uid)
{
    // An object that comes or goes may touch both layout and structure.
    logChange(fLayoutChanges, fLayoutChangesSerial, uid);
    logChange(fStructureChanges, fStructureChangesSerial, uid);
}

void Database::restartChangeLogs()
{
    fLayoutChanges.clear();
    ++fLayoutChangesSerial;
    fStructureChanges.clear();
    ++fStructureChangesSerial;
}

Database::Database(const ClassRegistry& registry, Journal& journal)
    : fRegistry(registry), fJournal(journal), fIdentity(nextDatabaseIdentity())
{
}

Database::Database(const ClassRegistry& registry, Journal& journal, ClassID rootClass) : Database(registry, journal)
{
    // When the root class cannot be made, the database stays without objects.
    auto root = makeObject(rootClass);
    if (root) {
        fRoot = 1;
        loadObject(fRoot, std::move(root));
    }
}

Database::~Database()
{
    // The journal was given references to this database with its records, and they must not
    // outlive it.
    fJournal.forget(*this);
}

StoredObject* Database::live(UID uid)
{
    return fObjects.get(uid);
}

const StoredObject* Database::live(UID uid) const
{
    return fObjects.get(uid);
}

const StoredObject* Database::any(UID uid) const
{
    if (const StoredObject* object = live(uid))
        return object;
    if (fTransient.empty())
        return nullptr;
    auto it = fTransient.find(uid);
    return it == fTransient.end() ? nullptr : it->second.get();
}

UID Database::createTransientObject(ClassID classID)
{
    // Above the document's own UIDs (a document whose UIDs run that high shares the range, and
    // its new objects pass over the transient ones).
    UID uid = std::max(fNextTransientUID, fNextUID);
    // The highest value ends the search and is not handed out, so uid + 1 below cannot wrap to 0.
    while (uid != 0xffffffffu && fTransient.count(uid))
        ++uid;
    auto object = uid == 0xffffffffu ? nullptr : makeObject(classID);
    if (!object)
        return kInvalidUID;
    fNextTransientUID = uid + 1;
    fTransient.emplace(uid, std::move(object));
    return uid;
}

bool Database::deleteTransientObject(UID uid)
{
    return fTransient.erase(uid) > 0;
}

Component* Database::transientComponent(UID uid, InterfaceID iid)
{
    auto it = fTransient.find(uid);
    ComponentSlot* slot = it == fTransient.end() ? nullptr : it->second->find(iid);
    if (!slot)
        return nullptr;
    slot->component->bindOwner(this, uid);
    return slot->component.get();
}

UID Database::parentSharing(const StoredObject& object, InterfaceID iid) const
{
    // An object without a hierarchy component has no parent to share from, even if its class
    // shares the interface.
    if (!fRegistry.sharesParentInterface(object.classID, iid))
        return kInvalidUID;
    const ComponentSlot* hierarchy = object.find(IID_IHIERARCHY);
    return hierarchy ? static_cast<const Hierarchy*>(hierarchy->component.get())->parent : kInvalidUID;
}

ClassID Database::GetClass(UID uid) const
{
    const StoredObject* object = any(uid);
    return object ? object->classID : kInvalidClass;
}

std::vector<UID> Database::liveUIDs() const
{
    return fObjects.uids();
}

std::unique_ptr<StoredObject> Database::makeObject(ClassID classID) const
{
    std::vector<std::unique_ptr<Component>> components;
    const ClassInfo* cls = fRegistry.findClass(classID);
    // Command classes are refused, as their instances come from makeCommand and are not stored.
    if (!cls || cls->makeCommand || !fRegistry.makeComponents(classID, components))
        return nullptr;
    auto object = std::make_unique<StoredObject>();
    object->classID = classID;
    // Slots pair by index, so makeComponents must give the components in the order of
    // cls->interfaces.
    for (size_t i = 0; i < components.size(); ++i)
        object->slots.push_back({cls->interfaces[i], std::move(components[i]), 0});
    return object;
}

UID Database::createObject(ClassID classID)
{
    // UIDs that transient objects hold are passed over.
    UID uid = fNextUID;
    while (uid != 0xffffffffu && !fTransient.empty() && fTransient.count(uid))
        ++uid;
    if (!fJournal.inCommand() || uid == 0xffffffffu || fRegistry.isUnavailable(classID))
        return kInvalidUID;
    auto object = makeObject(classID);
    if (!object)
        return kInvalidUID;
    // The counter only rises, also when the creation is undone, so a UID is not given to a second
    // object.
    fNextUID = uid + 1;
    // With the current epoch noted, change() saves no copies for this object within it: undoing
    // the creation removes it whole.
    object->createdEpoch = fJournal.epoch();
    fObjects.put(uid, std::move(object));
    ++fLiveCount;
    ++fChangeCount;
    noteChange(uid);
    fJournal.recordCreate(*this, uid);
    return uid;
}

bool Database::deleteObject(UID uid)
{
    if (!fJournal.inCommand() || uid == fRoot || !live(uid))
        return false;
    // Taken out rather than destroyed: the journal gets ownership, which lets an undo put the same
    // object back.
    std::unique_ptr<StoredObject> object = fObjects.take(uid);
    --fLiveCount;
    ++fChangeCount;
    noteChange(uid);
    fJournal.recordDelete(*this, uid, std::move(object));
    return true;
}

const Component* Database::find(UID uid, InterfaceID iid) const
{
    const StoredObject* object = any(uid);
    const ComponentSlot* slot = object ? object->find(iid) : nullptr;
    // Tested before the parent is tried, so a hidden component answers null instead of the
    // parent's.
    if (!fHidden.empty() && fHidden.count({uid, iid}))
        return nullptr;
    if (!slot) {
        const UID parent = object ? parentSharing(*object, iid) : kInvalidUID;
        // The search climbs until an object has its own component or does not share the interface.
        // The owner bound below is then the parent, not the UID first asked for.
        return parent == kInvalidUID ? nullptr : find(parent, iid);
    }
    slot->component->bindOwner(const_cast<Database*>(this), uid);
    return slot->component.get();
}

bool Database::mayChange(InterfaceID iid) const
{
    if (fJournal.inCommand())
        return true;
    // Outside a command only interfaces registered as not persistent may change; an unknown one
    // may not.
    const InterfaceInfo* info = fRegistry.findInterface(iid);
    return info && !info->persistent;
}

Component* Database::change(UID uid, InterfaceID iid)
{
    // Only live objects are looked up here; transient ones are reached through transientComponent.
    StoredObject* object = live(uid);
    ComponentSlot* slot = object ? object->find(iid) : nullptr;
    if (!slot && object && !(!fHidden.empty() && fHidden.count({uid, iid}))) {
        const UID parent = parentSharing(*object, iid);
        return parent == kInvalidUID ? nullptr : change(parent, iid);
    }
    if (!slot || !mayChange(iid) || (!fHidden.empty() && fHidden.count({uid, iid})))
        return nullptr;
    slot->component->bindOwner(this, uid);
    const uint64_t epoch = fJournal.epoch();
    // Copies the component before its first change in an epoch. With epoch 7, an object created in
    // 3 and a slot saved in 5, a copy goes to the journal together with 5, and savedEpoch becomes
    // 7. A second change in epoch 7 records nothing.
    if (fJournal.active() && object->createdEpoch != epoch && slot->savedEpoch != epoch) {
        fJournal.recordChange(*this, uid, iid, slot->component->clone(),
                              std::max(object->createdEpoch, slot->savedEpoch));
        slot->savedEpoch = epoch;
    }
    // Counted when the pointer is handed out, whether or not the caller then alters anything.
    ++fChangeCount;
    ++fChangesByInterface[iid];
    noteChange(uid, iid);
    return slot->component.get();
}

bool Database::copyComponent(UID uid, const Component& from)
{
    if (!change(uid, from.interfaceID()))
        return false;
    live(uid)->find(from.interfaceID())->component = from.clone();
    return true;
}

bool Database::sameContent(const Database& other) const
{
    if (fRoot != other.fRoot || fLiveCount != other.fLiveCount)
        return false;
    const std::vector<UID> uids = liveUIDs();
    // Equal UID lists guarantee that the other database has an object for each lookup below.
    if (uids != other.liveUIDs())
        return false;
    for (UID uid : uids)
        if (!live(uid)->sameContent(*other.live(uid)))
            return false;
    return true;
}

void Database::restoreComponent(UID uid, InterfaceID iid, std::unique_ptr<Component> before)
{
    StoredObject* object = live(uid);
    ComponentSlot* slot = object ? object->find(iid) : nullptr;
    if (slot && before) {
        slot->component = std::move(before);
        // The saved copy is now used up. Were the epoch kept, the next change in it would save
        // nothing and could not be undone.
        slot->savedEpoch = 0;
        ++fChangeCount;
        ++fChangesByInterface[iid];
        noteChange(uid, iid);
    }
}

void Database::removeObject(UID uid)
{
    // Undoes a creation: nothing is recorded, and the UID stays used.
    if (fObjects.take(uid)) {
        --fLiveCount;
        ++fChangeCount;
        noteChange(uid);
    }
}

void Database::restoreObject(UID uid, std::unique_ptr<StoredObject> object)
{
    // Only a UID below the counter, so one passed before, and not in use now can come back.
    if (uid != kInvalidUID && uid < fNextUID && !live(uid) && object) {
        // Epochs go back to 0 so that the next change saves a fresh copy.
        for (auto& slot : object->slots)
            slot.savedEpoch = 0;
        object->createdEpoch = 0;
        fObjects.put(uid, std::move(object));
        ++fLiveCount;
        ++fChangeCount;
        noteChange(uid);
    }
}

bool Database::loadObject(UID uid, std::unique_ptr<StoredObject> object)
{
    if (uid == kInvalidUID || !object || !fObjects.put(uid, std::move(object)))
        return false;
    // Loading UID 40 while the next is 10 makes the next 41, which keeps new objects clear of
    // loaded ones.
    if (uid >= fNextUID)
        fNextUID = uid + 1;
    ++fLiveCount;
    restartChangeLogs();
    return true;
}

UID Database::setupObject(ClassID classID)
{
    const UID uid = nextUID();
    // An unknown class gives a null object, which loadObject refuses.
    return loadObject(uid, makeObject(classID)) ? uid : kInvalidUID;
}

Component* Database::setupComponent(UID uid, InterfaceID iid)
{
    StoredObject* object = live(uid);
    ComponentSlot* slot = object ? object->find(iid) : nullptr;
    // The caller may write through the pointer without a journal record or a noted change, so
    // caches have to start over.
    if (slot)
        restartChangeLogs();
    return slot ? slot->component.get() : nullptr;
}

void Database::addComponents(ClassID classID, const std::vector<InterfaceID>& interfaces)
{
    restartChangeLogs();
    for (UID uid : liveUIDs()) {
        StoredObject* object = live(uid);
        if (object->classID != classID)
            continue;
        for (InterfaceID iid : interfaces) {
            const InterfaceInfo* info = fRegistry.findInterface(iid);
            // Interfaces already present are left alone, so a repeated call adds nothing.
            if (info && !object->find(iid))
                object->slots.push_back({iid, info->make(), 0});
        }
    }
}

void Database::hideComponent(UID uid, InterfaceID iid, bool hidden)
{
    if (hidden)
        fHidden.insert({uid, iid});
    else
        fHidden.erase({uid, iid});
    // The component itself stays in its slot; caches are told because find() now answers
    // differently.
    noteChange(uid, iid);
}

void Database::setNextUID(UID next)
{
    // A lower value is ignored, since it could give out UIDs already used.
    if (next > fNextUID)
        fNextUID = next;
}

} // namespace host
