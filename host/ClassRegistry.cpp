/*
 * Holds the tables that turn class and interface IDs, or their names, into descriptions and new
 * components. Interfaces have to be registered before the classes that carry them, because a class
 * is refused if it names an unknown one. The ID and name tables are changed together, so a lookup
 * by name goes through the ID to the same entry.
 */
#include "host/ClassRegistry.h"

#include <algorithm>

namespace host {

bool ClassRegistry::registerInterface(InterfaceInfo info)
{
    if (!info.make || info.name.empty() || fInterfaces.count(info.iid) || fInterfaceNames.count(info.name))
        return false;
    fInterfaceNames[info.name] = info.iid;
    // The ID is copied out before info is moved into the table.
    const InterfaceID iid = info.iid;
    fInterfaces.emplace(iid, std::move(info));
    return true;
}

bool ClassRegistry::registerClass(ClassID classID, const std::string& name, std::vector<InterfaceID> interfaces)
{
    if (classID == kInvalidClass || name.empty() || fClasses.count(classID) || fClassNames.count(name))
        return false;
    ClassInfo info{classID, name, {}, nullptr, {}};
    // The entry goes in before its interfaces because addInterfaces looks the class up; if they
    // are refused, both tables are put back.
    fClasses.emplace(classID, std::move(info));
    fClassNames[name] = classID;
    if (!addInterfaces(classID, interfaces)) {
        fClasses.erase(classID);
        fClassNames.erase(name);
        return false;
    }
    return true;
}

bool ClassRegistry::addInterfaces(ClassID classID, const std::vector<InterfaceID>& interfaces)
{
    auto cls = fClasses.find(classID);
    if (cls == fClasses.end())
        return false;
    // Works on a copy, so the call adds all or nothing: for a class carrying 5, adding {7, 5}
    // fails and 7 is not kept. An ID given twice in one call is refused too.
    std::vector<InterfaceID> merged = cls->second.interfaces;
    for (InterfaceID iid : interfaces) {
        if (!fInterfaces.count(iid) || std::find(merged.begin(), merged.end(), iid) != merged.end())
            return false;
        merged.push_back(iid);
    }
    cls->second.interfaces = std::move(merged);
    return true;
}

bool ClassRegistry::shareParentInterface(ClassID classID, InterfaceID iid)
{
    auto cls = fClasses.find(classID);
    if (cls == fClasses.end() || !fInterfaces.count(iid))
        return false;
    const std::vector<InterfaceID>& own = cls->second.interfaces;
    if (std::find(own.begin(), own.end(), iid) != own.end())
        return false;
    std::vector<InterfaceID>& shared = cls->second.fromParent;
    // Sharing the same interface again succeeds without a second entry.
    if (std::find(shared.begin(), shared.end(), iid) == shared.end())
        shared.push_back(iid);
    return true;
}

bool ClassRegistry::sharesParentInterface(ClassID classID, InterfaceID iid) const
{
    const ClassInfo* cls = findClass(classID);
    return cls && !cls->fromParent.empty() &&
           std::find(cls->fromParent.begin(), cls->fromParent.end(), iid) != cls->fromParent.end();
}

bool ClassRegistry::registerCommand(ClassID classID, const std::string& name,
                                    std::function<std::unique_ptr<Command>()> make,
                                    std::vector<InterfaceID> dataInterfaces)
{
    // The factory is tested first, so a command without one leaves no class behind.
    if (!make || !registerClass(classID, name, std::move(dataInterfaces)))
        return false;
    fClasses[classID].makeCommand = std::move(make);
    return true;
}

const InterfaceInfo* ClassRegistry::findInterface(InterfaceID iid) const
{
    auto it = fInterfaces.find(iid);
    return it == fInterfaces.end() ? nullptr : &it->second;
}

const InterfaceInfo* ClassRegistry::findInterface(const std::string& name) const
{
    auto it = fInterfaceNames.find(name);
    return it == fInterfaceNames.end() ? nullptr : findInterface(it->second);
}

const ClassInfo* ClassRegistry::findClass(ClassID classID) const
{
    auto it = fClasses.find(classID);
    // Map entries do not move, so the pointer stays valid while more classes are registered, and
    // it shows interfaces added later.
    return it == fClasses.end() ? nullptr : &it->second;
}

const ClassInfo* ClassRegistry::findClass(const std::string& name) const
{
    auto it = fClassNames.find(name);
    return it == fClassNames.end() ? nullptr : findClass(it->second);
}

void ClassRegistry::setUnavailable(ClassID classID, bool unavailable)
{
    // The ID need not be a class of this registry: AdornmentRegistry::create asks here about its
    // own classes.
    if (unavailable)
        fUnavailable.insert(classID);
    else
        fUnavailable.erase(classID);
}

bool ClassRegistry::makeComponents(ClassID classID, std::vector<std::unique_ptr<Component>>& out) const
{
    const ClassInfo* cls = findClass(classID);
    if (!cls)
        return false;
    out.clear();
    // Every listed interface was checked when it was added and none is ever removed, so the lookup
    // cannot fail. Interfaces answered by the parent are not made, and unavailability is not
    // looked at here.
    for (InterfaceID iid : cls->interfaces)
        out.push_back(fInterfaces.at(iid).make());
    return true;
}

} // namespace host
