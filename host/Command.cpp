/*
 * Builds commands and holds their data components, at most one for an interface ID.
 */
#include "host/Command.h"

namespace host {

Command::Command(ClassID classID) : fClassID(classID) {}

Command::~Command() = default;

Component* Command::queryData(InterfaceID iid)
{
    for (auto& component : fData)
        if (component->interfaceID() == iid)
            return component.get();
    return nullptr;
}

void Command::addData(std::unique_ptr<Component> component)
{
    // The first component of an interface ID stays; a later one is destroyed.
    if (component && !queryData(component->interfaceID()))
        fData.push_back(std::move(component));
}

} // namespace host
