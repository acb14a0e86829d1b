#pragma once
// One document's objects, by UID. UIDs count up from 1 and are never reused within a database,
// not even after an undone creation. Each object has a class and the components its class carries;
// `query<T>(uid)` answers null when the object lacks T, and deleted or unknown UIDs have the class
// kInvalidClass. Changes made while a command or sequence is open are journaled (copy-on-write),
// and persistent components change only while a command is being processed.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/ClassRegistry.h"
#include "host/Journal.h"
#include "host/ObjectTable.h"
#include "host/StoredObject.h"
#include "host/UIDRef.h"

namespace host {

class Database {
public:
    // A new database whose root object (UID 1) is of the given class.
    Database(const ClassRegistry& registry, Journal& journal, ClassID rootClass);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    UID GetRootUID() const { return fRoot; }
    UIDRef GetRootRef() { return UIDRef(this, fRoot); }
    ClassID GetClass(UID uid) const;
    bool IsValidUID(UID uid) const { return GetClass(uid) != kInvalidClass; }
    // The next UID that a new object will get.
    UID nextUID() const { return fNextUID; }
    size_t objectCount() const { return fLiveCount; }
    // The UIDs of the live objects, ascending.
    std::vector<UID> liveUIDs() const;

    // A new object of a registered class; kInvalidUID when the class is unknown, no command runs
    // or the UIDs are used up.
    UID createObject(ClassID classID);
    // Deletes an object (not the root); false when it does not exist or no command runs.
    bool deleteObject(UID uid);

    // Objects that exist only while the document is open, made by the host from its own state
    // (the table frames of the composition): found like any object, but never journaled, saved,
    // compared or listed, and made or deleted outside commands. Their UIDs count from
    // kFirstTransientUID up (above the document's own when those run higher), and the document's
    // new objects never take one.
    static constexpr UID kFirstTransientUID = 0xf0000000u;
    UID createTransientObject(ClassID classID);
    bool deleteTransientObject(UID uid);
    // A component of a transient object, for the host that fills it in; null for other objects.
    Component* transientComponent(UID uid, InterfaceID iid);
    template <class T>
    T* modifyTransient(UID uid)
    {
        return static_cast<T*>(transientComponent(uid, T::kIID));
    }
    size_t transientCount() const { return fTransient.size(); }

    template <class T>
    const T* query(UID uid) const
    {
        return static_cast<const T*>(find(uid, T::kIID));
    }
    // The component for changing: saved in the journal before its first change in the current
    // epoch. Null when absent, or when a persistent component is asked for outside a command.
    // Ask again for every change in a later command: a pointer kept across commands, marks or
    // rollbacks would change the component behind the journal's back (and may be stale).
    template <class T>
    T* modify(UID uid)
    {
        return static_cast<T*>(change(uid, T::kIID));
    }
    const Component* find(UID uid, InterfaceID iid) const;
    Component* change(UID uid, InterfaceID iid);
    // Makes the object's component a copy of another (of the same interface, from any database of
    // the session): journaled like modify; false when the object lacks it or may not change it.
    bool copyComponent(UID uid, const Component& from);

    // Same objects with the same classes and equal components; the next UID is not compared.
    bool sameContent(const Database& other) const;

    // Document properties kept by the session (not journaled).
    const std::string& filePath() const { return fFilePath; }
    void setFilePath(const std::string& path) { fFilePath = path; }
    // The file the document was read from: its own file, or the one it was opened from as a copy
    // or as a template (which it does not save to). Its relative links are read from that file's
    // folder.
    const std::string& sourcePath() const { return fFilePath.empty() ? fSourcePath : fFilePath; }
    void setSourcePath(const std::string& path) { fSourcePath = path; }
    const std::u16string& name() const { return fName; }
    void setName(const std::u16string& name) { fName = name; }
    // Counts every change; a saved document remembers the count it was saved at.
    uint64_t changeCount() const { return fChangeCount; }
    // The changes of one interface's components (undo included): a cache built from everything
    // but that interface stays valid while changeCount() less this count stays the same.
    uint64_t changeCount(InterfaceID iid) const
    {
        auto it = fChangesByInterface.find(iid);
        return it == fChangesByInterface.end() ? 0 : it->second;
    }
    bool isModified() const { return fChangeCount != fSavedChangeCount; }
    void markSaved() { fSavedChangeCount = fChangeCount; }
    // Counts a change made outside the journal (a component that read an older form of itself).
    void markChanged() { ++fChangeCount; }
    // True when a component read from the file asked to be saved again (Component::PreDirtyOnLoad).
    bool changedByLoading() const { return fChangedByLoading; }
    // The saved state: true exactly when the document has a file of its own.
    bool isSaved() const { return !fFilePath.empty(); }
    // Read from a file marked as a template: it opens as a new, untitled document.
    bool isTemplate() const { return fTemplate; }

    const ClassRegistry& registry() const { return fRegistry; }
    // An identity that no other database of the process ever had or will have: a later document
    // may be given the address of a closed one, never its identity. Starts at 1.
    uint64_t identity() const { return fIdentity; }

    // The objects whose geometry or place in the tree changed, or that were made, deleted or
    // brought back (undo included), in the order of the changes since the log last restarted; a
    // cache of the layout follows it instead of reading the whole document again. The log restarts
    // (and its serial changes) when it grows long or objects are set up outside the journal
    // (building or loading a document): a cache that sees another serial starts afresh.
    const std::vector<UID>& layoutChanges() const { return fLayoutChanges; }
    uint64_t layoutChangesSerial() const { return fLayoutChangesSerial; }
    // The elements whose structure data (XMLElement) changed, and the objects made, deleted or
    // brought back, kept and restarted as the layout's log is: a cache of the structure follows it.
    const std::vector<UID>& structureChanges() const { return fStructureChanges; }
    uint64_t structureChangesSerial() const { return fStructureChangesSerial; }
    // A cache that the host keeps for this document, dropped with it: one for the layout (see
    // Spread::GetItemsOnPage), one for the structure (see XMLUtils::FindChildElements).
    struct Cache {
        virtual ~Cache() = default;
    };
    // The cache in its slot, made on first use (a cache of another kind is replaced).
    template <class T>
    T& layoutCache() const
    {
        return cacheIn<T>(fLayoutCache);
    }
    template <class T>
    T& structureCache() const
    {
        return cacheIn<T>(fStructureCache);
    }

    // Fault injection for tests: a hidden component answers null to query and modify, as if the
    // object lacked it. The component itself is kept and saved.
    void hideComponent(UID uid, InterfaceID iid, bool hidden = true);
    void clearHiddenComponents()
    {
        fHidden.clear();
        restartChangeLogs();
    }

private:
    friend class Journal;
    friend class DocumentFile;
    friend class Session;
    friend class LayoutEngine;  // builds the layout of new documents
    friend class StructureOps;  // gives new and loaded documents their root element

    StoredObject* live(UID uid);
    const StoredObject* live(UID uid) const;
    std::unique_ptr<StoredObject> makeObject(ClassID classID) const;
    bool mayChange(InterfaceID iid) const;

    // Journal and file loading only.
    void restoreComponent(UID uid, InterfaceID iid, std::unique_ptr<Component> before);
    void removeObject(UID uid);
    void restoreObject(UID uid, std::unique_ptr<StoredObject> object);
    Database(const ClassRegistry& registry, Journal& journal);  // empty, for loading
    bool loadObject(UID uid, std::unique_ptr<StoredObject> object);
    // Building a new document or reading a file: no journal, no command needed.
    UID setupObject(ClassID classID);
    Component* setupComponent(UID uid, InterfaceID iid);
    void setNextUID(UID next);
    // Gives every live object of the class a new component of each interface (plug-ins adding
    // components to classes whose objects exist already).
    void addComponents(ClassID classID, const std::vector<InterfaceID>& interfaces);

    const ClassRegistry& fRegistry;
    Journal& fJournal;
    const uint64_t fIdentity;
    ObjectTable fObjects;
    UID fNextUID = 1;
    size_t fLiveCount = 0;
    UID fRoot = kInvalidUID;
    std::string fFilePath;
    std::string fSourcePath;
    std::u16string fName;
    uint64_t fChangeCount = 0;
    uint64_t fSavedChangeCount = 0;
    std::unordered_map<InterfaceID, uint64_t> fChangesByInterface;
    bool fChangedByLoading = false;
    bool fTemplate = false;
    std::set<std::pair<UID, InterfaceID>> fHidden;
    std::vector<UID> fLayoutChanges;
    uint64_t fLayoutChangesSerial = 0;
    std::vector<UID> fStructureChanges;
    uint64_t fStructureChangesSerial = 0;
    mutable std::unique_ptr<Cache> fLayoutCache;
    mutable std::unique_ptr<Cache> fStructureCache;

    template <class T>
    static T& cacheIn(std::unique_ptr<Cache>& slot)
    {
        auto* cache = dynamic_cast<T*>(slot.get());
        if (!cache) {
            auto made = std::make_unique<T>();
            cache = made.get();
            slot = std::move(made);
        }
        return *cache;
    }
    // Logs a changed component (in the log of its kind, if any) or a made, deleted or restored
    // object (in every log).
    void noteChange(UID uid, InterfaceID iid);
    void noteChange(UID uid);
    // Restarts every log.
    void restartChangeLogs();
    std::unordered_map<UID, std::unique_ptr<StoredObject>> fTransient;
    UID fNextTransientUID = kFirstTransientUID;
    // A live or transient object.
    const StoredObject* any(UID uid) const;
    // The parent whose component of the interface the object answers with (ClassRegistry::
    // shareParentInterface); kInvalidUID when it has its own or none.
    UID parentSharing(const StoredObject& object, InterfaceID iid) const;
};

} // namespace host
