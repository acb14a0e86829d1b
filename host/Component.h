#pragma once
// A component of a host object, found by its interface ID. Components are plain values: the
// database copies one before its first change inside a command (copy-on-write undo) and compares
// them to tell whether two documents are equal. Persistent components also write and read their
// state in the document file.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "host/HostTypes.h"
#include "host/UIDRef.h"

namespace host {

class Database;

class Component {
public:
    virtual ~Component() = default;
    virtual InterfaceID interfaceID() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    virtual bool equals(const Component& other) const = 0;
    // The state written to a document file (persistent components only).
    virtual void write(nlohmann::json& out) const;
    // Reads the state back; false with a message naming what is wrong.
    virtual bool read(const nlohmann::json& in, std::string& error);

    // The object that the component belongs to, as its database found it last (set by every
    // query and modify): lets a component answer questions about the document around it.
    Database* GetDataBase() const { return fOwnerDatabase; }
    UID GetUID() const { return fOwnerUID; }
    UIDRef GetUIDRef() const { return UIDRef(fOwnerDatabase, fOwnerUID); }
    // Stores only what changed: a read of an unchanged object leaves its cache line clean.
    void bindOwner(Database* database, UID uid) const
    {
        if (fOwnerDatabase != database)
            fOwnerDatabase = database;
        if (fOwnerUID != uid)
            fOwnerUID = uid;
    }

    // Called by a component while it reads its state from a file when what it read is not what it
    // would write (an older or foreign form): the document counts as changed once opened.
    void PreDirtyOnLoad() const { fChangedByRead = true; }
    bool takeChangedByRead() const
    {
        const bool changed = fChangedByRead;
        fChangedByRead = false;
        return changed;
    }

private:
    mutable Database* fOwnerDatabase = nullptr;
    mutable UID fOwnerUID = kInvalidUID;
    mutable bool fChangedByRead = false;
};

// The usual body of a component: copy, compare with the derived class's operator==.
template <class Derived, InterfaceID IID>
class ComponentOf : public Component {
public:
    static constexpr InterfaceID kIID = IID;
    InterfaceID interfaceID() const override { return IID; }
    std::unique_ptr<Component> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    bool equals(const Component& other) const override
    {
        auto* same = dynamic_cast<const Derived*>(&other);
        return same && static_cast<const Derived&>(*this) == *same;
    }
    // Lets the derived class default its comparison of members.
    friend bool operator==(const ComponentOf&, const ComponentOf&) { return true; }
};

} // namespace host
