// The UI plug-in's bodies of goxKOVATreeViewUtils: each finds the structure panel anew, binds a
// structure tree wrapper on its tree and works through it; without the panel nothing happens.
#include "goxKOVATreeViewUtils.h"

#include "MacFileSystemIterator.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxTreeModel.h"
#include "goxTypeAheadSearchParams.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/FileUtils.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIIntNodeID.h"

namespace goxKOVATreeViewUtilsLocal {

// The structure panel's panel control data; an empty adaptor without the panel.
inKOVAPanelControlDataAdaptor panel()
{
    // A missing panel and a panel without control data end in the same invalid adaptor, so isValid
    // is the one test needed before a widget is bound to it.
    host::ui::Widget* found = inKOVAStructurePanel::find();
    return inKOVAPanelControlDataAdaptor(found ? found->query<host::ui::PanelControlData>() : nullptr);
}

// Shows the panel, then reveals the path in its tree.
void reveal(const std::vector<goxKOVAObjectRef>& path)
{
    // The panel must be shown before panel() looks it up. Since it was asked for here, its absence
    // afterwards is asserted, where the other methods just leave.
    if (!host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID)) {
        goxAssert::method(GOX_SITE, "panelMgr");
        return;
    }
    const inKOVAPanelControlDataAdaptor adaptor = panel();
    if (!adaptor.isValid()) {
        goxAssert::method(GOX_SITE, "panelData");
        return;
    }
    inKOVAStructureTreeWidget(kinKOVAStructureTreeWidgetID, adaptor).showObject(path);
}

// The kind flag a frame's object category sets: 1 product, 2 asset, 3 classification, 4 entity,
// 5 to 8 publishing; none for any other.
void setKindFlag(goxTypeAheadSearchParams& params, int category)
{
    // Categories 5 to 8 share one flag, so 6 and 8 lead to the same kind of search. For a category
    // outside 1 to 8 the parameters stay as they came, and search leaves it to isValid to judge
    // them.
    switch (category) {
    case 1: params.product = true; break;
    case 2: params.asset = true; break;
    case 3: params.classification = true; break;
    case 4: params.entity = true; break;
    case 5:
    case 6:
    case 7:
    case 8: params.publishing = true; break;
    default: break;
    }
}

} // namespace goxKOVATreeViewUtilsLocal

void goxKOVATreeViewUtils::emptyTree()
{
    const inKOVAPanelControlDataAdaptor adaptor = goxKOVATreeViewUtilsLocal::panel();
    if (adaptor.isValid())
        inKOVAStructureTreeWidget(kinKOVAStructureTreeWidgetID, adaptor).emptyTree();
}

void goxKOVATreeViewUtils::createView()
{
    const inKOVAPanelControlDataAdaptor adaptor = goxKOVATreeViewUtilsLocal::panel();
    if (!adaptor.isValid())
        return;
    inKOVAStructureTreeWidget tree(kinKOVAStructureTreeWidgetID, adaptor);
    inKOVATextWidget caption(kinKOVAStructureCaptionWidgetID, adaptor);
    tree.changeRoot(true);
    // Read after the root change, so these are the nodes the rebuilt tree holds as selected. The
    // last of them is shown, while getFirstSelection takes the first.
    host::ui::NodeIDList selected;
    tree.getSelectedNodes(selected);
    if (!selected.empty())
        tree.showNode(selected.back());
    // The returned lists go unused; the two calls see to it that the lists are fetched before the
    // facade is asked for the caption's names.
    goxUIDBInterface::getContextDetail();
    goxUIDBInterface::getWorkspaceDetail();
    const goxUIDBFacade* facade = goxUIDBFacade::it();
    caption.setString(facade->getParentObjectName() + L" / " + facade->getVersionObjectName(), false);
}

void goxKOVATreeViewUtils::gotoObject(const std::vector<goxObjectDetail>& path)
{
    // Keeps the order of the details and drops all but their references, so that both entry points
    // share reveal. An empty path is not stopped here: the panel is still shown.
    std::vector<goxKOVAObjectRef> references;
    for (const goxObjectDetail& detail : path)
        references.push_back(detail.object);
    goxKOVATreeViewUtilsLocal::reveal(references);
}

void goxKOVATreeViewUtils::showObject(const std::vector<goxKOVAObjectRef>& path)
{
    goxKOVATreeViewUtilsLocal::reveal(path);
}

void goxKOVATreeViewUtils::getFirstObjectSelectionPath(std::vector<goxKOVAObjectRef>& path)
{
    // Cleared ahead of the panel test, so that a path left over from an earlier call cannot pass
    // for the selection; without a panel or a selection it stays empty.
    path.clear();
    const inKOVAPanelControlDataAdaptor adaptor = goxKOVATreeViewUtilsLocal::panel();
    if (!adaptor.isValid())
        return;
    const std::vector<goxIntPath> selected = inKOVAStructureTreeWidget(kinKOVAStructureTreeWidgetID, adaptor).getSelectedNodes();
    // The tree knows its nodes by index paths, and the model turns the first one into the
    // references that showObject accepts.
    if (!selected.empty())
        goxTreeModel::it().getPath(path, selected.front());
}

void goxKOVATreeViewUtils::search(const goxKOVAPageItemDataHolder& data)
{
    // Unlike reveal, this does not bring the panel up: it works in a panel that is there already,
    // and without one no search is sent.
    const inKOVAPanelControlDataAdaptor adaptor = goxKOVATreeViewUtilsLocal::panel();
    if (!adaptor.isValid())
        return;
    goxTypeAheadSearchParams params;
    params.searchString = data.objectRef.getObjectID();
    // One hit is enough, since the search text is a whole object ID and just one path can be
    // revealed.
    params.resultLimit = 1;
    goxKOVATreeViewUtilsLocal::setKindFlag(params, goxKOVAObjectRef::getCategory(data.objectRef));
    if (!params.isValid())
        return;
    const std::vector<goxTypeAheadSearchResult> results = goxUIDBFacade::it()->typeAheadSearch(params);
    // With the limit of 1 this separates a hit from none; without a hit the tree keeps its place
    // and selection.
    if (results.size() == 1)
        inKOVAStructureTreeWidget(kinKOVAStructureTreeWidgetID, adaptor).showObject(results.front().path);
}

std::vector<goxNodeValue> goxKOVATreeViewUtils::getSelected()
{
    const inKOVAPanelControlDataAdaptor adaptor = goxKOVATreeViewUtilsLocal::panel();
    if (!adaptor.isValid())
        return {};
    std::vector<goxNodeValue> values;
    // The values are copied in the order of the selection, on which getFirstSelection relies, and
    // later changes to the model do not show in them.
    for (const goxIntPath& path : inKOVAStructureTreeWidget(kinKOVAStructureTreeWidgetID, adaptor).getSelectedNodes())
        values.push_back(goxTreeModel::it().getNodeData(path));
    return values;
}

void goxKOVATreeViewUtils::getFirstSelection(goxKOVAPageItemDataHolder& data, std::wstring& userTypeID)
{
    // With nothing selected both outputs are left untouched, so a caller must give them values
    // beforehand that it can tell from a selection.
    const std::vector<goxNodeValue> selected = getSelected();
    if (selected.empty())
        return;
    // The context and workspace are those of the current version; the selected node supplies just
    // the object and its user type.
    const goxVersionDetail& version = goxUIDBFacade::it()->getCurrentVersion();
    data.setTemplateContextID(version.contextID);
    data.setWorkspaceID(version.workspaceID);
    data.objectRef = selected.front().objectRef;
    userTypeID = selected.front().userTypeID;
}

void goxKOVATreeViewUtils::getFirstSelection(goxKOVAPageItemDataHolder& data)
{
    std::wstring userTypeID;
    getFirstSelection(data, userTypeID);
}

void goxKOVATreeViewUtils::buildTemplateDropDown()
{
    const inKOVAPanelControlDataAdaptor adaptor = goxKOVATreeViewUtilsLocal::panel();
    if (!adaptor.isValid())
        return;
    inKOVADropDownListWidget templates(kinKOVAStructureTemplateWidgetID, adaptor);
    // Emptied before the template path is looked at, so an unset path leaves an empty list and not
    // the entries of the former folder.
    templates.clear();
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder();
    if (preferences.templatePath.empty())
        return;
    std::unique_ptr<host::CoreFileName> fileName = host::CoreFileName::Create();
    if (!fileName) {
        goxAssert::method(GOX_SITE, "cfn");
        return;
    }
    MacFileSystemIterator folder;
    folder.setStartingPath(preferences.templatePath, L"");
    std::wstring entry;
    for (bool more = folder.findFirstFile(entry); more; more = folder.findNextFile(entry)) {
        // Folders are skipped ahead of the extension test, as a folder's name may end in .indd
        // too.
        if (folder.isDirectory(entry))
            continue;
        fileName->Initialize(host::IDFile(goxKOVAStringUtils::toUTF8(entry)));
        // For example, flyer.indd is listed and flyer.pdf is not.
        if (fileName->GetExtension() == host::PMString("indd"))
            templates.addString(goxKOVAStringUtils::fromUTF16(fileName->GetFileName().text()));
    }
    // Selected after the loop, because the preferred template can be chosen only once it is among
    // the entries.
    templates.select(preferences.templateName, false);
}
