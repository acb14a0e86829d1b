/*
 * Forwards the tree view's questions about node type and child counts to the composite queried
 * from this interface, with an assertion and 0 when there is none.
 */
#include "inKOVAUITreeHierarchyAdapterBridge.h"

#include "IinKOVAUITreeComposite.h"
#include "goxLogMessage.h"

int32_t inKOVAUITreeViewHierarchyAdapterBridge::getNodeType() const
{
    const auto* composite = query<IinKOVAUITreeComposite>();
    if (!composite) {
        goxAssert::method(GOX_SITE, "treeComposite");
        return 0;
    }
    return composite->getNodeType();
}

unsigned long inKOVAUITreeViewHierarchyAdapterBridge::getNumChildren(const goxIntPath& path) const
{
    const auto* composite = query<IinKOVAUITreeComposite>();
    if (!composite) {
        goxAssert::method(GOX_SITE, "treeComposite");
        // Zero children for every path, the root included, leaves the tree empty.
        return 0;
    }
    return composite->getNumChildren(path);
}
