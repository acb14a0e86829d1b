/*
 * Keeps a shown flag and a toggle count per document in one process-wide store. The action
 * component changes it through toggle, while a query goes from the utility to the front document's
 * view object and on to its boolean data. Those objects hold the document pointer, not the flag,
 * so they follow later toggles.
 */
#include "host/ui/StructureView.h"

#include "host/Database.h"
#include "host/Session.h"
#include "host/ui/Menus.h"

namespace host::ui {

namespace structureView {

// The host's component of the show-structure action: toggles the context document's view.
class StructureViewActions : public CActionComponent {
public:
    void DoAction(ActiveContext* context, ActionID action, const PMPoint&, Widget*) override
    {
        Database* document = context ? context->GetContextDocument() : nullptr;
        if (action == kShowStructureActionID && document)
            StructureViews::current().toggle(document);
    }
};

} // namespace structureView

int16_t StructureShownData::GetBool() const
{
    return StructureViews::current().isShown(fDocument) ? 1 : 0;
}

const StructureShownData* StructureViewObject::QueryShownData() const
{
    return Session::current().isUtilityAvailable(StructureShownData::kIID) ? &fShown : nullptr;
}

StructureViews& StructureViews::current()
{
    static StructureViews views;
    return views;
}

bool StructureViews::isShown(const Database* document) const
{
    // A null document, or one not toggled yet, reads as hidden, and find adds no entry for it.
    auto found = document ? fStates.find(document->identity()) : fStates.end();
    return found != fStates.end() && found->second.shown;
}

void StructureViews::toggle(const Database* document)
{
    // The first toggle creates the entry hidden with count 0 and leaves it shown with count 1. The
    // pointer is used unchecked, so callers must pass a document.
    State& state = fStates[document->identity()];
    state.shown = !state.shown;
    ++state.toggles;
}

int32_t StructureViews::toggleCount(const Database* document) const
{
    auto found = document ? fStates.find(document->identity()) : fStates.end();
    return found == fStates.end() ? 0 : found->second.toggles;
}

const StructureViewObject* StructureViewUtils::QueryCurrentObject() const
{
    const Database* front = Session::current().frontDocument();
    if (!front)
        return nullptr;
    auto& objects = StructureViews::current().fObjects;
    // An identity seen before keeps its object, and map entries do not move when others are added.
    return &objects.try_emplace(front->identity(), front).first->second;
}

void registerStructureViewAction(ActionManager& actions)
{
    actions.AddComponent(kStructureViewActionComponent, std::make_unique<structureView::StructureViewActions>());
    actions.RegisterAction(kShowStructureActionID, kStructureViewActionComponent, u"Show Structure");
}

} // namespace host::ui
