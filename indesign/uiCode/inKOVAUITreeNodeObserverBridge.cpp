/*
 * Passes a tree row's attach, detach and change calls on to a tree composite found among the
 * widgets above the row. Each call does its own lookup through composite() and ends quietly after
 * the assertion if that fails. rowNode works the other way round: from an observer it finds the
 * node its row shows.
 */
#include "inKOVAUITreeNodeObserverBridge.h"

#include "IinKOVAUITreeComposite.h"
#include "goxLogMessage.h"
#include "host/ui/TreeView.h"
#include "inKOVAUIIntNodeID.h"

// The caller hands in its own __func__, so that the assertion names AutoAttach, AutoDetach or
// Update and not this helper.
IinKOVAUITreeComposite* inKOVAUITreeNodeObserverBridge::composite(const char* function) const
{
    const auto* parent = query<host::ui::WidgetParent>();
    if (!parent) {
        goxAssert::method(__FILE__, __LINE__, function, "widgetParent");
        return nullptr;
    }
    auto* found = parent->QueryParentFor<IinKOVAUITreeComposite>();
    if (!found)
        goxAssert::method(__FILE__, __LINE__, function, "treeComposite");
    return found;
}

void inKOVAUITreeNodeObserverBridge::AutoAttach()
{
    if (IinKOVAUITreeComposite* tree = composite(__func__))
        tree->attachNodeObserver(this);
}

void inKOVAUITreeNodeObserverBridge::AutoDetach()
{
    if (IinKOVAUITreeComposite* tree = composite(__func__))
        tree->detachNodeObserver(this);
}

void inKOVAUITreeNodeObserverBridge::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                            void* changedBy)
{
    // The bridge passes itself along, so the composite can learn which row changed by giving it to
    // rowNode.
    if (IinKOVAUITreeComposite* tree = composite(__func__))
        tree->nodeObserverUpdate(this, change, subject, protocol, changedBy);
}

const inKOVAUIIntNodeID* inKOVAUITreeNodeObserverBridge::rowNode(host::ui::Observer* rowObserver)
{
    // A null observer is reported in the same way as one without node data.
    const auto* nodeData = rowObserver ? rowObserver->query<host::ui::NodeIDData>() : nullptr;
    if (!nodeData) {
        goxAssert::method(GOX_SITE, "treeNodeData");
        return nullptr;
    }
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(nodeData->Get());
    if (!node)
        goxAssert::method(GOX_SITE, "treeNode");
    return node;
}
