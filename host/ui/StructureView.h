#pragma once
// The structure view of each document: shown or hidden. The structure view utility (0x16422)
// answers its current object, the front document's view; that object's boolean data (0x1331D)
// answers 1 while the view is shown. The host action 0x1333D shows or hides the view of the
// context's document; every toggle is counted.
#include <cstdint>
#include <map>

#include "host/HostTypes.h"

namespace host {
class Database;
}

namespace host::ui {

class ActionManager;

constexpr InterfaceID IID_ISTRUCTUREVIEWUTILS = 0x16422;
constexpr InterfaceID IID_ISTRUCTURESHOWNDATA = 0x1331D;
constexpr uint32_t kShowStructureActionID = 0x1333D;
constexpr ClassID kStructureViewActionComponent = 0x13300;

// The shown flag of one document's structure view (0x1331D).
class StructureShownData {
public:
    static constexpr InterfaceID kIID = IID_ISTRUCTURESHOWNDATA;
    explicit StructureShownData(const Database* document) : fDocument(document) {}
    // 1 while shown, 0 while hidden.
    int16_t GetBool() const;

private:
    const Database* fDocument;
};

// A document's structure view, as the utility's current object.
class StructureViewObject {
public:
    explicit StructureViewObject(const Database* document) : fShown(document) {}
    // Null while a test made it unavailable (Session::setUtilityAvailable with its ID).
    const StructureShownData* QueryShownData() const;

private:
    StructureShownData fShown;
};

// The structure view utility (0x16422), through QueryUtils<StructureViewUtils>().
class StructureViewUtils {
public:
    static constexpr InterfaceID kIID = IID_ISTRUCTUREVIEWUTILS;
    // The front document's structure view; null without a front document.
    const StructureViewObject* QueryCurrentObject() const;
};

// The views' state, by document identity.
class StructureViews {
public:
    static StructureViews& current();
    bool isShown(const Database* document) const;
    void toggle(const Database* document);
    int32_t toggleCount(const Database* document) const;
    void reset() { fStates.clear(); }

private:
    struct State {
        bool shown = false;
        int32_t toggles = 0;
    };
    std::map<uint64_t, State> fStates;
    std::map<uint64_t, StructureViewObject> fObjects;
    friend class StructureViewUtils;
};

// Registers the host's show-structure action with the action manager.
void registerStructureViewAction(ActionManager& actions);

} // namespace host::ui
