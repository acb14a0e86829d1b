// The UI plug-in's bodies of goxKOVATreeViewUtils. The structure panel is not built yet, so every
// operation finds no panel and does what the operations do without one: nothing, an empty
// selection, an emptied path.
#include "goxKOVATreeViewUtils.h"

void goxKOVATreeViewUtils::emptyTree() {}

void goxKOVATreeViewUtils::createView() {}

void goxKOVATreeViewUtils::gotoObject(const std::vector<goxObjectDetail>&) {}

void goxKOVATreeViewUtils::showObject(const std::vector<goxKOVAObjectRef>&) {}

void goxKOVATreeViewUtils::getFirstObjectSelectionPath(std::vector<goxKOVAObjectRef>& path)
{
    path.clear();
}

void goxKOVATreeViewUtils::search(const goxKOVAPageItemDataHolder&) {}

std::vector<goxNodeValue> goxKOVATreeViewUtils::getSelected()
{
    return {};
}

void goxKOVATreeViewUtils::getFirstSelection(goxKOVAPageItemDataHolder&, std::wstring&) {}

void goxKOVATreeViewUtils::getFirstSelection(goxKOVAPageItemDataHolder&) {}

void goxKOVATreeViewUtils::buildTemplateDropDown() {}
