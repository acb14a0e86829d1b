#pragma once
// Which components each class carries, and how to make them. The host registers its own classes;
// the plug-ins add their persistent components and command classes when they are loaded.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/Component.h"

namespace host {

class Command;

struct InterfaceInfo {
    InterfaceID iid = 0;
    std::string name;          // the key of the component in document files
    bool persistent = false;   // saved with the document, changed only by commands
    std::function<std::unique_ptr<Component>()> make;
};

struct ClassInfo {
    ClassID classID = kInvalidClass;
    std::string name;          // the class's name in document files
    std::vector<InterfaceID> interfaces;
    std::function<std::unique_ptr<Command>()> makeCommand;  // set for command classes only
    // Interfaces that objects of the class answer with their parent's component (the object has
    // none of its own: nothing is stored or saved for it, and a change changes the parent's).
    std::vector<InterfaceID> fromParent;
};

class ClassRegistry {
public:
    // Each registration is refused (false) when its ID or its name is already taken.
    bool registerInterface(InterfaceInfo info);
    template <class T>
    bool registerInterface(const std::string& name, bool persistent)
    {
        return registerInterface({T::kIID, name, persistent, [] { return std::make_unique<T>(); }});
    }
    bool registerClass(ClassID classID, const std::string& name, std::vector<InterfaceID> interfaces);
    // Adds components to a class registered before; objects made from then on carry them.
    bool addInterfaces(ClassID classID, const std::vector<InterfaceID>& interfaces);
    // Objects of the class answer the interface with their parent's component; false when the
    // class is unknown, or carries the interface itself.
    bool shareParentInterface(ClassID classID, InterfaceID iid);
    bool sharesParentInterface(ClassID classID, InterfaceID iid) const;
    // A command class: the factory makes the command, the interfaces are its data components.
    bool registerCommand(ClassID classID, const std::string& name, std::function<std::unique_ptr<Command>()> make,
                         std::vector<InterfaceID> dataInterfaces = {});

    const InterfaceInfo* findInterface(InterfaceID iid) const;
    const InterfaceInfo* findInterface(const std::string& name) const;
    const ClassInfo* findClass(ClassID classID) const;
    const ClassInfo* findClass(const std::string& name) const;

    // Fault injection for tests: an unavailable class makes no new objects or commands (loading
    // a file still makes its objects).
    void setUnavailable(ClassID classID, bool unavailable = true);
    bool isUnavailable(ClassID classID) const { return !fUnavailable.empty() && fUnavailable.count(classID); }
    void clearUnavailable() { fUnavailable.clear(); }

    // New components for every interface of the class, in the class's order.
    bool makeComponents(ClassID classID, std::vector<std::unique_ptr<Component>>& out) const;

private:
    std::map<InterfaceID, InterfaceInfo> fInterfaces;
    std::map<std::string, InterfaceID> fInterfaceNames;
    std::map<ClassID, ClassInfo> fClasses;
    std::map<std::string, ClassID> fClassNames;
    std::set<ClassID> fUnavailable;
};

} // namespace host
