/*
 * Walks the attribute tree from the root down and prints it in three passes: the root's branches,
 * the children of the first server group, then each price type with its parts. The controller
 * supplies the root path and is told of the one expansion; names, counts and validity are read
 * from the shared model through index paths. A wrong branch count or a missing first group ends
 * the run with false.
 */
#include "AttrTreeDemo.h"

#include <iostream>
#include <string>

#include "goxAttrTreeController.h"
#include "goxAttrTreeModel.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "tools/ToolText.h"

namespace {

using kovaTool::utf8;

// One line per child of the path: the name, the attribute ID and how many children it has.
void printChildren(const goxIntPath& path, const std::string& indent)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // The path is checked before its node is read, so an invalid path prints nothing. The count is
    // read afresh on each pass.
    for (int32_t i = 0; model.isValid(path) && i < model.getNodeData(path).childCount; ++i) {
        const goxIntPath child = path.getChild(i);
        if (!model.isValid(child))
            continue;
        const goxAttrTreeNodeValue& node = model.getNodeData(child);
        std::cout << indent << "[" << child.toString() << "] " << utf8(node.getNodeName()) << "  ("
                  << utf8(node.attribID.getID());
        if (node.attribID.getTermProperty() != 0)
            std::cout << ", part " << node.attribID.getTermProperty();
        std::cout << (node.kind == goxAttrTreeNodeValue::kGroupNode ? ", group of " + std::to_string(node.childCount)
                                                                    : std::string())
                  << ")\n";
    }
}

}  // namespace

bool attrTreeDemo()
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    const goxIntPath root = controller.getRoot();
    // Nothing is printed unless the root has exactly six children; the fixed index 2 used for the
    // prices further down relies on this.
    if (!model.isValid(root) || model.getNodeData(root).childCount != 6)
        return false;
    const goxContextID& context = goxUIDBFacade::it()->getDisplayContextID();
    std::cout << "\nAttribute tree in display context " << utf8(context.getID()) << " (\""
              << utf8(goxUIDBInterface::getContextName(context)) << "\"), its six branches:\n";
    printChildren(root, "  ");
    const goxIntPath first = root.getChild(0).getChild(0);
    if (!model.isValid(first))
        return false;
    // The expansion must be reported before the listing, because printChildren only reads the
    // model and never opens a node itself.
    controller.nodeExpanded(first);
    std::cout << "The first server group, \"" << utf8(model.getNodeData(first).getNodeName())
              << "\", opened (child groups first, then attributes by name):\n";
    printChildren(first, "  ");
    const goxIntPath prices = root.getChild(2);
    std::cout << "The prices, \"" << utf8(model.getNodeData(prices).getNodeName())
              << "\": each price type with its four parts:\n";
    for (int32_t i = 0; i < model.getNodeData(prices).childCount; ++i) {
        const goxIntPath type = prices.getChild(i);
        if (!model.isValid(type))
            continue;
        std::cout << "  " << utf8(model.getNodeData(type).getNodeName()) << ":\n";
        printChildren(type, "    ");
    }
    return true;
}
