#pragma once
// A host command: a class ID, an item list, data components and the work itself. Commands are made
// by class ID through the registry (or built directly) and processed by the session's command
// processor, which undoes everything a failing command changed. A command fails by setting the
// session's global error code (with a text) inside Do().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/UIDList.h"

namespace host {

class Command {
public:
    explicit Command(ClassID classID);
    virtual ~Command();

    ClassID GetClassID() const { return fClassID; }
    // The name the command shows (in undo, and to interceptors).
    const std::u16string& GetName() const { return fName; }
    void SetName(const std::u16string& name) { fName = name; }
    // The plug-in that made the command (0 when none says so): interceptors tell commands of one
    // plug-in from others by it.
    PluginID GetCreatorID() const { return fCreatorID; }
    void SetCreatorID(PluginID creator) { fCreatorID = creator; }
    // 0: a regular command, undone with its sequence; other values are the host's kinds that
    // undo does not show. Kept for the caller; the stand-in host undoes every kind alike.
    int32_t GetUndoability() const { return fUndoability; }
    void SetUndoability(int32_t undoability) { fUndoability = undoability; }
    const UIDList& GetItemList() const { return fItems; }
    void SetItemList(const UIDList& items) { fItems = items; }
    UIDList& itemList() { return fItems; }

    // Data components of the command, found by interface ID like an object's.
    template <class T>
    T* query()
    {
        return static_cast<T*>(queryData(T::kIID));
    }
    Component* queryData(InterfaceID iid);
    void addData(std::unique_ptr<Component> component);

protected:
    friend class CommandProcessor;
    virtual void Do() = 0;
    // Called after Do when the command succeeded: tells observers what changed.
    virtual void DoNotify() {}

private:
    ClassID fClassID;
    PluginID fCreatorID = 0;
    int32_t fUndoability = 0;
    std::u16string fName;
    UIDList fItems;
    std::vector<std::unique_ptr<Component>> fData;
};

} // namespace host
