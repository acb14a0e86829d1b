#pragma once
// The structure panel's tree as generic code reaches it: each operation finds the panel anew and
// empties, rebuilds, searches, reveals or reads its tree. The UI plug-in supplies the bodies; when
// the panel cannot be found an operation does nothing (getSelected answers nothing and
// getFirstObjectSelectionPath an emptied list).
#include <string>
#include <vector>

#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxNodeValue.h"
#include "goxObjectDetail.h"

class goxKOVATreeViewUtils {
public:
    static void emptyTree();
    static void createView();
    static void gotoObject(const std::vector<goxObjectDetail>& path);
    static void showObject(const std::vector<goxKOVAObjectRef>& path);
    static void getFirstObjectSelectionPath(std::vector<goxKOVAObjectRef>& path);
    static void search(const goxKOVAPageItemDataHolder& data);
    static std::vector<goxNodeValue> getSelected();
    static void getFirstSelection(goxKOVAPageItemDataHolder& data, std::wstring& userTypeID);
    static void getFirstSelection(goxKOVAPageItemDataHolder& data);
    static void buildTemplateDropDown();
};
