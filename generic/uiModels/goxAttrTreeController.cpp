/*
 * Fills and serves one shared attribute tree, held in goxAttrTreeModel::it() and addressed by
 * index paths whose first index picks one of six branches. getRoot lays out the branches once
 * there is a connection, and nodeExpanded reads deeper levels when a node is opened, mostly
 * through setTreeModel, which puts groups before attributes. Check boxes are turned into update
 * options, chosen nodes into place data, and the searches load further nodes when the wanted one
 * is not there yet. A change of connection or workspace goes through update, which empties the
 * tree and the caches before the views build again.
 */
#include "goxAttrTreeController.h"

#include <algorithm>

#include "goxKOVAStringSupport.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "goxUserTypeDetail.h"

namespace {

using Node = goxAttrTreeNodeValue;

// The price group and the attributes an attribute has as a server object of its own: rebuilt
// after every reset of the tree.
goxAttributeGroupDetail sPricePseudoGroup;
// True means that the group was asked for since the last reset, even if the server gave nothing
// and it is empty.
bool sPriceGroupValid = false;
goxAttributeGroupDetail sAttributeMetadata;
bool sAttributeMetadataValid = false;

// Strictly less, so equal names are in order neither way, as the standard sorts require.
bool namesInOrder(const std::wstring& a, const std::wstring& b)
{
    return goxDB_ID::compareText(a, b) < 0;
}

// Compares character by character, so case matters. An empty text matches every name, which makes
// an empty search list everything.
bool startsWith(const std::wstring& name, const std::wstring& text)
{
    return name.size() >= text.size() && name.compare(0, text.size(), text) == 0;
}

goxAttribID plainID(const std::wstring& id)
{
    return goxAttribID(id, 0, goxTransformation::ID());
}

// Details put together here carry an OK status, so that they pass the same checks as those read
// from the server.
goxAttributeDetail attributeDetail(const goxAttribID& id, const std::wstring& name)
{
    return goxAttributeDetail(goxUIDBInterface::STR_OK, id, name);
}

goxAttributeGroupDetail groupDetail(const goxAttribID& id, const std::wstring& name)
{
    goxAttributeGroupDetail detail;
    detail.status = goxUIDBInterface::STR_OK;
    detail.fID = id;
    detail.fName = name;
    return detail;
}

std::wstring localised(const char* key)
{
    return goxKOVAStringSupport::getLocalisedString(key);
}

// The attributes of a group and of every group below it go into the attribute set.
void addAttr(const goxAttributeGroupDetail& detail, goxUpdateOptions& options)
{
    if (!goxUIDBInterface::isOK(detail))
        return;
    // Goes only as deep as the detail was loaded, so the caller has to request it recursively to
    // get the lower groups.
    for (const goxAttributeGroupDetail& group : detail.getChildGroups())
        addAttr(group, options);
    for (const goxAttributeDetail& attribute : detail.getAttributes())
        options.attributes.insert(attribute.getID());
}

// The node's transformations in the order of goxTransformation (ID, then name), each once, of
// those whose name begins with text.
std::vector<goxTransformation> matchingByID(const std::vector<goxTransformation>& list, const std::wstring& text)
{
    std::vector<goxTransformation> out;
    for (const goxTransformation& transformation : list)
        if (startsWith(transformation.getName(), text))
            out.push_back(transformation);
    // Sorting comes first because std::unique drops equal entries only where they are neighbours.
    std::sort(out.begin(), out.end(),
              [](const goxTransformation& a, const goxTransformation& b) { return a.compare(b) < 0; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const goxTransformation& a, const goxTransformation& b) { return a.compare(b) == 0; }),
              out.end());
    return out;
}

}  // namespace

bool attribGroupDetailCmp(const goxAttributeGroupDetail& a, const goxAttributeGroupDetail& b)
{
    return namesInOrder(a.getName(), b.getName());
}

bool attribDetailCmp(const goxAttributeDetail& a, const goxAttributeDetail& b)
{
    return namesInOrder(a.getName(), b.getName());
}

// Groups come before table types and each kind is sorted by name, which agrees with the order in
// which setTreeModel lays out children.
bool tableTypeDetailCmp(const goxTableTypeDetail& a, const goxTableTypeDetail& b)
{
    if (a.isGroup != b.isGroup)
        return a.isGroup;
    return namesInOrder(a.name, b.name);
}

// A view registers itself for as long as it lives, so that update can empty and rebuild it. The
// destructor must take it out again, or update would call a view that is gone.
goxTreeView::goxTreeView()
{
    goxAttrTreeController::it().views.insert(this);
}

goxTreeView::~goxTreeView()
{
    goxAttrTreeController::it().views.erase(this);
}

goxAttrTreeController& goxAttrTreeController::it()
{
    static goxAttrTreeController theController;
    return theController;
}

goxAttrTreeController::goxAttrTreeController()
{
    // Both subjects lead to update, the only place where the tree and its caches are reset.
    addSubject(&DbConnectionChange::it);
    addSubject(&DbContextWorkspaceChange::it);
    // Makes the first request for the generic transformations read them from the server.
    goxAttrTreeModel::it().genericTransformationsStale = true;
}

goxAttrTreeController::~goxAttrTreeController() = default;

// ---- Building and expanding ----------------------------------------------------------------

goxIntPath goxAttrTreeController::getRoot()
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(model.rootPath) && goxUIDBInterface::isConnected()) {
        const goxAttributeGroupDetail detail = getAttributeGroupDetail(goxAttribID(), false);
        if (goxUIDBInterface::isOK(detail)) {
            // The root has to exist before the branches are added, as the add methods return at
            // once without it. The count of six covers the six calls that follow.
            model.setRootNode(6);
            setTreeModel(model.rootPath.getChild(0), Node(), detail);
            addObjectPseudoAttr(OBJECTPSEUDO_ROOT);
            // The indexes 2 and 3 are the ones isPricePath and isTablePath test for, so they have
            // to change together.
            addPricePseudoAttr(2);
            addTableTypes(3);
            addReferenceTypesInfo(REFERENCETYPES_ROOT);
            addTablePseudoAttr(TABLEPSEUDO_ROOT);
        }
    }
    return model.rootPath;
}

// Children are addressed by position, so both lists get a fixed order by name. The sort is stable,
// which leaves equal names in the order of the server. Only this level is sorted here; deeper
// groups of a recursive read are not.
goxAttributeGroupDetail goxAttrTreeController::getAttributeGroupDetail(const goxAttribID& id, bool recursive) const
{
    goxAttributeGroupDetail detail = goxUIDBFacade::it()->getAttributeGroupDetail(id, recursive);
    std::stable_sort(detail.fChildGroups.begin(), detail.fChildGroups.end(), attribGroupDetailCmp);
    std::stable_sort(detail.fAttributes.begin(), detail.fAttributes.end(), attribDetailCmp);
    return detail;
}

// Called before a child position is written with new data. If the position gets a different ID,
// name or kind, or is stored with no children, the nodes below it are removed first. Say position
// 2 showed a group with four children and now gets another group: those four go, or they would
// turn up under the new one.
void goxAttrTreeController::dropReplacedChildren(const goxIntPath& path, const goxAttribID& id,
                                                 const std::wstring& name, Node::NodeType kind, int childCount)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return;
    const Node& node = model.getNodeData(path);
    if (node.childCount == 0)
        return;
    // A child count of -1 for a node that stays the same leaves what was opened below it in place;
    // a count of 0 does not.
    const bool kept = node.attribID.attribIDCompare(id) == 0 && node.getNodeName() == name && node.kind == kind;
    if (kept && childCount != 0)
        return;
    // Stored anew, or kept with no children: what hangs below would no longer be reachable.
    const int32_t children = node.childCount;
    for (int32_t i = 0; i < children; ++i)
        removeNodeAndChildren(path.getChild(i));
}

// Writes a detail at the path and its members below it, and returns whether anything changed.
// Groups take the first positions and attributes follow: two groups and three attributes give
// children 0 and 1, then 2 to 4, and a count of 5. Groups keep the order of the detail, so the
// caller sorts them; attributes are sorted by name here.
bool goxAttrTreeController::setTreeModel(const goxIntPath& path, const Node& node,
                                         const goxAttributeGroupDetail& detail)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    const int32_t groups = static_cast<int32_t>(detail.getChildGroups().size());
    const int32_t count = groups + static_cast<int32_t>(detail.getAttributes().size());
    // The node may be a reference to the very entry that setNode overwrites below, so its count
    // and name are read beforehand.
    const int32_t before = node.childCount;
    const std::wstring shownName = node.getNodeName();
    bool changed = count != before;

    // Positions beyond the new count are removed: going from seven children to five deletes 5 and
    // 6.
    for (int32_t i = count; i < before; ++i)
        if (model.isValid(path.getChild(i)))
            model.deleteChild(path.getChild(i));

    // A reference type sits at the third level and stays an attribute under the name already
    // shown, although it has children of its own.
    const bool referenceType = path.size() == 3 && path[0] == REFERENCETYPES_ROOT;
    const std::wstring& name = referenceType ? shownName : detail.getName();
    const Node::NodeType kind = referenceType ? Node::kAttributeNode : Node::kGroupNode;
    // The call stands to the left of the ||, so that it runs even when a change has been noted
    // already. The same holds for the calls below.
    changed = model.setNode(path, detail.getID(), name, kind, count) || changed;

    for (int32_t j = 0; j < groups; ++j) {
        const goxAttributeGroupDetail& group = detail.getChildGroups()[j];
        const goxIntPath child = path.getChild(j);
        dropReplacedChildren(child, group.getID(), group.getName(), Node::kGroupNode, -1);
        changed = model.setNode(child, group.getID(), group.getName(), Node::kGroupNode, -1) || changed;
        // Goes deeper only if the detail brought members along. A group read without them is left
        // to be filled when it is opened.
        if ((!group.getChildGroups().empty() || !group.getAttributes().empty()) && model.isValid(child))
            changed = setTreeModel(child, model.getNodeData(child), group) || changed;
    }

    std::vector<goxAttributeDetail> attributes = detail.getAttributes();
    std::stable_sort(attributes.begin(), attributes.end(), attribDetailCmp);
    for (size_t k = 0; k < attributes.size(); ++k) {
        const goxIntPath child = path.getChild(groups + static_cast<int32_t>(k));
        // Attributes are written with no children, so metadata opened below one is dropped
        // whenever its parent is written again.
        dropReplacedChildren(child, attributes[k].getID(), attributes[k].getName(), Node::kAttributeNode, 0);
        changed = model.setNode(child, attributes[k].getID(), attributes[k].getName(), Node::kAttributeNode, 0) ||
                  changed;
    }
    return changed;
}

void goxAttrTreeController::addObjectPseudoAttr(int32_t index)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(model.rootPath))
        return;
    static goxAttributeGroupDetail objectPseudoGroup;
    static bool firstTime = true;
    // Nothing in this group comes from the server, so it is put together once and used again after
    // each reset.
    if (firstTime) {
        firstTime = false;
        objectPseudoGroup = groupDetail(goxAttribID::Factory::createObjectGroup(),
                                        localised("0xa7a00kinKOVAObjectAttrGroupKey"));
        const std::pair<goxAttribID, const char*> attributes[] = {
            {goxAttribID::Factory::createObjectID(), "0xa7a00kinKOVAObjIDPseudoAttrKey"},
            {goxAttribID::Factory::createObjectName(), "0xa7a00kinKOVAObjNamePseudoAttrKey"},
            {goxAttribID::Factory::createKeyletter(), "0xa7a00kKOVAKeyletterPseudoAttrKey"},
            {goxAttribID::Factory::createAsset(goxAttribID::SourceRefID()), "0xa7a00kKOVAAssetContentAttrKey"},
            {goxAttribID::Factory::createAttrValue(), "0xa7a00kKOVAAttrValueAttrKey"},
            {goxAttribID::Factory::createVariantInfo(), "0xa7a00kKOVAVariantInfoPseudoAttrKey"},
            {goxAttribID::Factory::createExportData(), "0xa7a00kKOVAExportDataPseudoAttrKey"},
        };
        for (const auto& [id, key] : attributes)
            objectPseudoGroup.fAttributes.push_back(attributeDetail(id, localised(key)));
    }
    setTreeModel(model.rootPath.getChild(index), Node(), objectPseudoGroup);
}

void goxAttrTreeController::buildPricePseudoGroup()
{
    if (sPriceGroupValid)
        return;
    // Set before the read, so a failed read is not repeated each time; update clears the flag.
    sPriceGroupValid = true;
    sPricePseudoGroup = goxAttributeGroupDetail();
    const goxUserTypeDetail root =
        goxUIDBFacade::it()->getUserTypeDetail(goxUserTypeDetail::ID::createCommercialTermRoot());
    if (!goxUIDBInterface::isOK(root))
        return;
    sPricePseudoGroup.fID = goxAttribID::Factory::createPriceGroup();
    sPricePseudoGroup.fName = root.info.name;
    // Each price type becomes a group of four attributes, so two price types give two groups and
    // eight leaves. All these groups have the same ID as the branch and differ only in name. The
    // leaves are shown in the order of their localised names, not in the order listed here.
    for (const goxUserTypeDetail::Info& price : root.children) {
        goxAttributeGroupDetail group = groupDetail(goxAttribID::Factory::createPriceGroup(), price.name);
        group.fAttributes = {
            attributeDetail(goxAttribID::Factory::createPriceCurrency(price.id),
                            localised("0xa7a00kKOVAPriceCurrencyPseudoAttrKey")),
            attributeDetail(goxAttribID::Factory::createPriceValue(price.id),
                            localised("0xa7a00kKOVAPriceValuePseudoAttrKey")),
            attributeDetail(goxAttribID::Factory::createPriceMinQuantity(price.id),
                            localised("0xa7a00kKOVAPriceMinQuantityPseudoAttrKey")),
            attributeDetail(goxAttribID::Factory::createPriceMaxQuantity(price.id),
                            localised("0xa7a00kKOVAPriceMaxQuantityPseudoAttrKey")),
        };
        sPricePseudoGroup.fChildGroups.push_back(group);
    }
}

void goxAttrTreeController::addPricePseudoAttr(int32_t index)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(model.rootPath))
        return;
    buildPricePseudoGroup();
    setTreeModel(model.rootPath.getChild(index), Node(), sPricePseudoGroup);
}

// Only the heading is made here. The table types are read from the server when nodeExpanded opens
// it.
void goxAttrTreeController::addTableTypes(int32_t index)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(model.rootPath))
        return;
    setTreeModel(model.rootPath.getChild(index), Node(),
                 groupDetail(goxAttribID::Factory::createTableTypeGroup(),
                             localised("0xa7a00kinKOVATableTypePseudoAttrKey")));
}

void goxAttrTreeController::addReferenceTypesInfo(int32_t index)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    const goxIntPath path = model.rootPath.getChild(index);
    // Unlike the other branches, this one is left alone if it is already there, which keeps the
    // reference types opened below it.
    if (!model.isValid(model.rootPath) || !goxUIDBInterface::isConnected() || model.isValid(path))
        return;
    goxAttributeGroupDetail detail =
        groupDetail(goxAttribID::Factory::createReferenceTypesGroup(), localised("0xa7a00kKOVAReferenceTypesGroupKey"));
    // The order is fixed: getIconFileName picks the icon by this position, and isAssetPath expects
    // the asset references at ASSETREFERENCETYPES_ROOT. setTreeModel does not sort groups, so the
    // order holds.
    detail.fChildGroups = {
        groupDetail(goxAttribID::Factory::createAssetRefGroup(), localised("0xa7a00kKOVAAssetReferencesKey")),
        groupDetail(goxAttribID::Factory::createProductRefGroup(), localised("0xa7a00kKOVAProductReferencesKey")),
        groupDetail(goxAttribID::Factory::createClassificationRefGroup(),
                    localised("0xa7a00kKOVAClassificationReferencesKey")),
        groupDetail(goxAttribID::Factory::createEntityRefGroup(), localised("0xa7a00kKOVAEntityReferencesKey")),
    };
    setTreeModel(path, Node(), detail);
}

void goxAttrTreeController::addTablePseudoAttr(int32_t index)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(model.rootPath))
        return;
    static goxAttributeGroupDetail tablePseudoGroup;
    static bool firstTime = true;
    if (firstTime) {
        firstTime = false;
        tablePseudoGroup =
            groupDetail(goxAttribID::Factory::createTableGroup(), localised("0xa7a00kinKOVATableAttrGroupKey"));
        tablePseudoGroup.fAttributes.push_back(attributeDetail(goxAttribID::Factory::createTableText(),
                                                               localised("0xa7a00kKOVATableTextPseudoAttrKey")));
    }
    setTreeModel(model.rootPath.getChild(index), Node(), tablePseudoGroup);
}

// Collects the attributes that any server attribute can show below itself. The object name is put
// in before the server is asked, so the list has at least that entry even if the read fails.
void goxAttrTreeController::buildAttributeMetadata()
{
    if (sAttributeMetadataValid)
        return;
    sAttributeMetadataValid = true;
    sAttributeMetadata = goxAttributeGroupDetail();
    sAttributeMetadata.fAttributes.push_back(attributeDetail(goxAttribID::Factory::createObjectName(),
                                                             localised("0xa7a00kinKOVAObjNamePseudoAttrKey")));
    goxUIDBFacade* facade = goxUIDBFacade::it();
    const goxUserTypeDetail type = facade->getUserTypeDetail(goxUserTypeDetail::ID::createAttributeType());
    if (!goxUIDBInterface::isOK(type))
        return;
    // The set drops repeated IDs and puts the rest in ID order.
    const std::set<goxAttribID> ids(type.validAttr.begin(), type.validAttr.end());
    // Hands over all IDs at once before the loop asks for the names one by one.
    facade->cacheAttributeNames(ids);
    for (const goxAttribID& id : ids)
        sAttributeMetadata.fAttributes.push_back(attributeDetail(id, facade->getAttributeName(id)));
}

// The four kinds of reference differ only in the list they read, the group ID and the text of the
// heading; everything else happens in addRefListInfo.
bool goxAttrTreeController::addReferenceKind(const std::vector<goxAttributeDetail>& list, const goxAttribID& groupID,
                                             const char* nameKey, const goxIntPath& path, const Node& node)
{
    return addRefListInfo(list, groupDetail(groupID, localised(nameKey)), path, node);
}

bool goxAttrTreeController::addAssetInfo(const goxIntPath& path, const Node& node)
{
    return addReferenceKind(goxUIDBInterface::getAssetReferenceList(goxUIDBFacade::it()->getDisplayContextID()),
                            goxAttribID::Factory::createAssetRefGroup(), "0xa7a00kKOVAAssetRefPseudoAttrKey", path,
                            node);
}

bool goxAttrTreeController::addProductInfo(const goxIntPath& path, const Node& node)
{
    return addReferenceKind(goxUIDBInterface::getProductReferenceList(goxUIDBFacade::it()->getDisplayContextID()),
                            goxAttribID::Factory::createProductRefGroup(), "0xa7a00kKOVAProductRefPseudoAttrKey",
                            path, node);
}

bool goxAttrTreeController::addClassificationInfo(const goxIntPath& path, const Node& node)
{
    return addReferenceKind(
        goxUIDBInterface::getClassificationReferenceList(goxUIDBFacade::it()->getDisplayContextID()),
        goxAttribID::Factory::createClassificationRefGroup(), "0xa7a00kKOVAClassificationRefPseudoAttrKey", path,
        node);
}

bool goxAttrTreeController::addEntityInfo(const goxIntPath& path, const Node& node)
{
    return addReferenceKind(goxUIDBInterface::getEntityReferenceList(goxUIDBFacade::it()->getDisplayContextID()),
                            goxAttribID::Factory::createEntityRefGroup(), "0xa7a00kKOVAEntityRefPseudoAttrKey", path,
                            node);
}

bool goxAttrTreeController::addRefListInfo(const std::vector<goxAttributeDetail>& list,
                                           goxAttributeGroupDetail detail, const goxIntPath& path, const Node& node)
{
    detail.fAttributes.insert(detail.fAttributes.end(), list.begin(), list.end());
    std::stable_sort(detail.fAttributes.begin(), detail.fAttributes.end(), attribDetailCmp);
    // The new list can move types to other positions, so whatever was opened below the old ones is
    // removed before the list is written.
    removeAnyChildrenOfChildren(path);
    return setTreeModel(path, node, detail);
}

// Shows the attributes that can be reached through one reference type, then marks each with that
// type.
bool goxAttrTreeController::addReferenceAttributeInfo(const goxIntPath& path, const Node& node)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // Copied because setTreeModel rewrites the node, and the ID is needed again for the marking
    // below.
    const goxAttribID referenceType = node.attribID;
    goxAttributeGroupDetail detail = groupDetail(referenceType, node.getNodeName());
    for (const goxAttributeDetail& attribute : goxUIDBFacade::it()->getRefAttributes(referenceType)) {
        // The server names a reference attribute with a prefix up to the first dot.
        std::wstring name = attribute.getName();
        // Only the part up to the first dot goes: "Asset.Title.Short" is shown as "Title.Short",
        // and a name without a dot stays whole.
        const size_t dot = name.find(L'.');
        if (dot != std::wstring::npos)
            name.erase(0, dot + 1);
        detail.fAttributes.push_back(attributeDetail(attribute.getID(), name));
    }
    std::stable_sort(detail.fAttributes.begin(), detail.fAttributes.end(), attribDetailCmp);
    // The marking has to come after this call, which stores the IDs without the reference type.
    if (!setTreeModel(path, node, detail))
        return false;
    // A reference attribute's ID also names the reference type through which it is reached.
    for (int32_t i = model.getNodeData(path).childCount - 1; i >= 0; --i)
        if (model.isValid(path.getChild(i)))
            model.getNodeData(path.getChild(i))
                .attribID.setAttributeRef(goxAttribID::AttributeRefID(referenceType.getID()));
    return true;
}

// Groups and reference types can be opened at all times. An attribute in the server branch can be
// opened only when metadata is asked for and its parent is a group. If {0,4} is such an attribute,
// its metadata at {0,4,1} has an attribute as parent and goes no further, so the tree cannot grow
// without end.
bool goxAttrTreeController::isExpandable(const goxIntPath& path, bool withMetadata) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return false;
    const Node& node = model.getNodeData(path);
    if (node.kind == Node::kGroupNode)
        return true;
    if (node.kind != Node::kAttributeNode)
        return false;
    if (path.size() == 3 && path[0] == REFERENCETYPES_ROOT)
        return true;
    return withMetadata && isAttribPath(path) && path.size() >= 2 &&
           model.isValid(path.getParent()) && model.getNodeData(path.getParent()).kind == Node::kGroupNode;
}

// Reads the children of a node and returns whether the tree changed. False covers an unknown node,
// one that cannot be opened and one that already shows what was read.
bool goxAttrTreeController::nodeExpanded(const goxIntPath& path)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return false;
    return nodeExpanded(path, model.getNodeData(path));
}

bool goxAttrTreeController::nodeExpanded(const goxIntPath& path, const Node& node)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // The root is built by getRoot; a server group read for it would replace all six branches.
    if (path.empty())
        return false;
    // The object and price branches are complete from the moment they are built, so there is
    // nothing to read for them.
    if (!isExpandable(path, true) || isObjectPseudoPath(path) || isPricePath(path))
        return false;
    // The same goes for the table text branch and for the heading above the four kinds of
    // reference.
    if (path[0] == TABLEPSEUDO_ROOT || (path.size() == 1 && path[0] == REFERENCETYPES_ROOT))
        return false;

    if (isTablePath(path)) {
        // The heading of the branch is no table type itself; an empty ID asks for the top level.
        const std::wstring typeID = path.size() == 1 ? std::wstring() : node.attribID.getID();
        std::vector<goxTableTypeDetail> list = goxUIDBFacade::it()->getTableTypeDetail(typeID);
        std::stable_sort(list.begin(), list.end(), tableTypeDetailCmp);
        goxAttributeGroupDetail detail = groupDetail(node.attribID, node.getNodeName());
        for (const goxTableTypeDetail& entry : list) {
            if (entry.isGroup)
                detail.fChildGroups.push_back(groupDetail(entry.id, entry.name));
            else
                detail.fAttributes.push_back(attributeDetail(entry.id, entry.name));
        }
        return setTreeModel(path, node, detail);
    }

    // The four kinds of reference are told apart by their group ID. A group with any other ID is
    // taken as an attribute group of the server.
    if (node.kind != Node::kAttributeNode) {
        const goxAttribID& id = node.attribID;
        if (id == goxAttribID::Factory::createAssetRefGroup())
            return addAssetInfo(path, node);
        if (id == goxAttribID::Factory::createProductRefGroup())
            return addProductInfo(path, node);
        if (id == goxAttribID::Factory::createClassificationRefGroup())
            return addClassificationInfo(path, node);
        if (id == goxAttribID::Factory::createEntityRefGroup())
            return addEntityInfo(path, node);
        // A server attribute group, read anew in place of what it showed.
        const goxAttributeGroupDetail detail = getAttributeGroupDetail(id, false);
        // What was open or ticked below the group is lost here. mergeIntoModel is the way to add
        // nodes without that.
        const int32_t children = node.childCount;
        for (int32_t i = 0; i < children; ++i)
            removeNodeAndChildren(path.getChild(i));
        return setTreeModel(path, model.getNodeData(path), detail);
    }

    if (path.size() == 3 && path[0] == REFERENCETYPES_ROOT)
        return addReferenceAttributeInfo(path, node);

    // An attribute under a server group: the attributes it has as an object of its own.
    buildAttributeMetadata();
    // With the same number of children the metadata is already shown, and opening the attribute
    // again changes nothing.
    const int32_t count = static_cast<int32_t>(sAttributeMetadata.getAttributes().size());
    if (node.childCount == count)
        return false;
    // A copy, since node may refer to the entry that the next line overwrites.
    const Node own = node;
    model.setNode(path, own.attribID, own.getNodeName(), own.kind, count);
    for (int32_t k = 0; k < count; ++k) {
        const goxAttributeDetail& attribute = sAttributeMetadata.getAttributes()[k];
        model.setNode(path.getChild(k), attribute.getID(), attribute.getName(), Node::kAttributeNode, 0);
    }
    return true;
}

// Opens a node that shows no children yet. If its first child is there already, the node is left
// alone, and so is everything below it, even in a recursive call.
void goxAttrTreeController::expandSubTree(const goxIntPath& path, bool recursive)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path) || model.isValid(path.getChild(0)))
        return;
    nodeExpanded(path, model.getNodeData(path));
    if (!recursive)
        return;
    // A node that got no children has a count of zero or less and ends the descent.
    for (int32_t i = model.getNodeData(path).childCount - 1; i >= 0; --i)
        expandSubTree(path.getChild(i), true);
}

// Unlike expandSubTree, this reads a node even if it is already open, but goes on below it only if
// something changed.
bool goxAttrTreeController::recursiveNodeExpanded(const goxIntPath& path)
{
    if (!nodeExpanded(path))
        return false;
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // The node is looked up anew in each pass, because opening a child changes the model.
    for (int32_t i = 0; model.isValid(path) && i < model.getNodeData(path).childCount; ++i)
        recursiveNodeExpanded(path.getChild(i));
    return true;
}

void goxAttrTreeController::mergeIntoModel(const goxIntPath& path, const goxAttributeGroupDetail& detail)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // The last step of a chain has no members. It must not clear a group that is already filled,
    // so it ends the merge here.
    if (!model.isValid(path) || (detail.getChildGroups().empty() && detail.getAttributes().empty()))
        return;
    if (model.getNodeData(path).attribID.attribIDCompare(detail.getID()) != 0) {
        // The node shows another group: the detail takes its place.
        setTreeModel(path, model.getNodeData(path), detail);
        return;
    }
    // A chain from the server holds one step of each level. What the node lacks of it is added in
    // its place among the children (groups first, each kind by name); every other child stays as
    // it is, with what was opened below it and every tick.
    const auto childAt = [&model](const goxIntPath& at) -> const Node* {
        return model.isValid(at) ? &model.getNodeData(at) : nullptr;
    };
    // Looks for the child by ID and kind; -1 means that the node does not show it yet.
    const auto findChild = [&](const goxAttribID& id, Node::NodeType kind) -> int32_t {
        for (int32_t i = 0; i < model.getNodeData(path).childCount; ++i) {
            const Node* child = childAt(path.getChild(i));
            if (child && child->kind == kind && child->attribID.attribIDCompare(id) == 0)
                return i;
        }
        return -1;
    };
    // Where a new child of that kind and name goes: after every group (for an attribute) and after
    // the children of its kind whose names do not sort after it.
    const auto placeFor = [&](const std::wstring& name, Node::NodeType kind) -> int32_t {
        // With groups A and D and an attribute B, a new group C gets position 1, between the
        // groups, and a new attribute E gets position 3, at the end. A name equal to an existing
        // one goes after it.
        int32_t i = 0;
        for (; i < model.getNodeData(path).childCount; ++i) {
            const Node* child = childAt(path.getChild(i));
            if (!child)
                break;
            const bool before = (kind == Node::kAttributeNode && child->kind == Node::kGroupNode) ||
                                (child->kind == kind && !namesInOrder(name, child->name));
            if (!before)
                break;
        }
        return i;
    };

    for (const goxAttributeGroupDetail& group : detail.getChildGroups()) {
        int32_t index = findChild(group.getID(), Node::kGroupNode);
        if (index < 0) {
            index = placeFor(group.getName(), Node::kGroupNode);
            const goxIntPath child = path.getChild(index);
            // The place has to be opened first; writing straight to the position would overwrite
            // the child that stands there.
            model.insertChild(child);
            model.setNode(child, group.getID(), group.getName(), Node::kGroupNode, 0);
        }
        // Runs for groups found and groups added alike, since the missing step may lie at any
        // depth. A new group starts with no children and gets them here.
        mergeIntoModel(path.getChild(index), group);
    }
    for (const goxAttributeDetail& attribute : detail.getAttributes()) {
        if (findChild(attribute.getID(), Node::kAttributeNode) >= 0)
            continue;
        const goxIntPath child = path.getChild(placeFor(attribute.getName(), Node::kAttributeNode));
        model.insertChild(child);
        model.setNode(child, attribute.getID(), attribute.getName(), Node::kAttributeNode, 0);
    }
}

// Tells whether the node and its direct children show exactly this detail, in the same order:
// groups first, then attributes. Deeper levels are not looked at.
bool goxAttrTreeController::nodeValueMatches(const goxIntPath& path, const goxAttributeGroupDetail& detail) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    const auto shows = [&model](const goxIntPath& at, const goxAttribID& id, const std::wstring& name) {
        if (!model.isValid(at))
            return false;
        const Node& node = model.getNodeData(at);
        return node.attribID.attribIDCompare(id) == 0 && node.name == name;
    };
    const size_t groups = detail.getChildGroups().size();
    // The node itself is checked first because that includes its validity; the count may be read
    // only after that.
    if (!shows(path, detail.getID(), detail.getName()) ||
        static_cast<size_t>(model.getNodeData(path).childCount) != groups + detail.getAttributes().size())
        return false;
    for (size_t j = 0; j < groups; ++j)
        if (!shows(path.getChild(static_cast<int32_t>(j)), detail.getChildGroups()[j].getID(),
                   detail.getChildGroups()[j].getName()))
            return false;
    for (size_t k = 0; k < detail.getAttributes().size(); ++k)
        if (!shows(path.getChild(static_cast<int32_t>(groups + k)), detail.getAttributes()[k].getID(),
                   detail.getAttributes()[k].getName()))
            return false;
    return true;
}

// Removes from the bottom up. Children are found through the count stored in their parent, so they
// have to go while the parent is still there.
void goxAttrTreeController::removeNodeAndChildren(const goxIntPath& path)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return;
    const int32_t children = model.getNodeData(path).childCount;
    for (int32_t i = 0; i < children; ++i)
        removeNodeAndChildren(path.getChild(i));
    model.deleteChild(path);
}

// Keeps the children and removes only what hangs below them, one level down.
void goxAttrTreeController::removeAnyChildrenOfChildren(const goxIntPath& path)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return;
    const int32_t children = model.getNodeData(path).childCount;
    for (int32_t c = 0; c < children; ++c) {
        const goxIntPath child = path.getChild(c);
        if (!model.isValid(child))
            continue;
        const int32_t grandchildren = model.getNodeData(child).childCount;
        for (int32_t g = 0; g < grandchildren; ++g)
            if (model.isValid(child.getChild(g)))
                model.deleteChild(child.getChild(g));
    }
}

bool goxAttrTreeController::isAttribPath(const goxIntPath& path) const
{
    return !path.empty() && path[0] == 0;
}

bool goxAttrTreeController::isObjectPseudoPath(const goxIntPath& path) const
{
    return !path.empty() && path[0] == OBJECTPSEUDO_ROOT;
}

bool goxAttrTreeController::isPricePath(const goxIntPath& path) const
{
    // The position getRoot gives to the price branch.
    return !path.empty() && path[0] == 2;
}

bool goxAttrTreeController::isTablePath(const goxIntPath& path) const
{
    return !path.empty() && path[0] == 3;
}

// True for the asset reference heading and the reference types right below it, and for the asset
// content node in the object branch. The attributes of an asset reference type, one level deeper,
// do not count.
bool goxAttrTreeController::isAssetPath(const goxIntPath& path) const
{
    if ((path.size() == 2 || path.size() == 3) && path[0] == REFERENCETYPES_ROOT && path[1] == ASSETREFERENCETYPES_ROOT)
        return true;
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    return isObjectPseudoPath(path) && model.isValid(path) &&
           model.getNodeData(path).attribID == goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
}

std::wstring goxAttrTreeController::getIconFileName(const goxIntPath& path) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return std::wstring();
    // Groups are settled first, so every check after this one deals with attributes.
    if (model.getNodeData(path).kind == Node::kGroupNode)
        return isTablePath(path) ? L"TableTypesGroup.gif" : L"AttributeGroup.gif";
    if (isTablePath(path))
        return L"TableTypes.gif";
    // The second index is the kind of reference: a type at {REFERENCETYPES_ROOT, 1, 5} gets the
    // product icon. An index outside the four kinds gives an empty name.
    if (path.size() == 3 && path[0] == REFERENCETYPES_ROOT) {
        static const wchar_t* const kinds[] = {L"AssetReference.gif", L"ProductReference.gif",
                                               L"ClassificationReference.gif", L"EntityReference.gif"};
        return path[1] >= 0 && path[1] < 4 ? kinds[path[1]] : L"";
    }
    if (isAssetPath(path))
        return L"ReferenceType.gif";
    return L"Attribute.gif";
}

void goxAttrTreeController::update(Subject* subject)
{
    if (subject != &DbConnectionChange::it && subject != &DbContextWorkspaceChange::it)
        return;
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // A copy, because a view can be created or destroyed while the others are being called, which
    // changes the registered set.
    const std::set<goxTreeView*> shown = views;
    if (model.isValid(model.rootPath)) {
        // The views let go of their nodes before the nodes are deleted.
        for (goxTreeView* view : shown)
            view->emptyTree();
        model.deleteChild(model.rootPath);
    }
    // Whatever no count reached (nothing, normally) goes with the tree.
    model.clearNodes();
    model.genericTransformationsStale = true;
    model.specificTransformations.clear();
    model.genericTransformations.clear();
    // The remembered path points into the tree that was just deleted, so the last search must not
    // be answered from it.
    foundPath = goxIntPath();
    searchedAttribID = goxAttribID();
    sPriceGroupValid = false;
    sAttributeMetadataValid = false;
    // Comes last, because building asks for the root and so reads with the new connection; flags
    // or lists still unreset would bring back old data.
    for (goxTreeView* view : shown)
        view->buildTree();
}

// ---- Check boxes and update options ---------------------------------------------------------

void goxAttrTreeController::setCheckedState(const goxIntPath& path, bool checked)
{
    if (!goxAttrTreeModel::it().isValid(path))
        return;
    setCheckedStateForNodeAndChildren(path, checked);
    recalcParentState(path);
}

void goxAttrTreeController::setCheckedStateForNodeAndChildren(const goxIntPath& path, bool checked)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return;
    model.setCheckState(path, checked ? 1 : 0);
    model.setCheckStateBelow(path, checked ? 1 : 0);
}

// Leaves the node's own box and those above it as they are; only setCheckedState brings the
// parents up to date.
void goxAttrTreeController::setStateBelow(const goxIntPath& path, int32_t state)
{
    goxAttrTreeModel::it().setCheckStateBelow(path, state);
}

void goxAttrTreeController::selectAllBelowNode(const goxIntPath& path)
{
    setStateBelow(path, 1);
}

void goxAttrTreeController::deselectAllBelowNode(const goxIntPath& path)
{
    setStateBelow(path, 0);
}

// Works its way up to the root and gives each parent the state of its children: 0 if all are
// clear, 1 if all are ticked, 2 if they are mixed. With children 1, 1 and 0 the third differs from
// the first, and the parent becomes 2.
void goxAttrTreeController::recalcParentState(const goxIntPath& path)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    goxIntPath at = path;
    while (!at.empty() && !model.isRoot(at)) {
        const goxIntPath parentPath = at.getParent();
        if (!model.isValid(parentPath))
            return;
        const Node& parent = model.getNodeData(parentPath);
        int32_t state = 0;
        bool first = true;
        for (int32_t i = 0; i < parent.childCount; ++i) {
            const goxIntPath child = parentPath.getChild(i);
            // Positions without a node have no say in the result.
            if (!model.isValid(child))
                continue;
            const int32_t childState = model.getCheckState(child);
            if (first) {
                state = childState;
                first = false;
            }
            // One mixed child is enough to make the parent mixed, even if all its siblings are
            // mixed too.
            if (childState == 2 || childState != state) {
                state = 2;
                break;
            }
        }
        model.setCheckState(parentPath, state);
        at = parentPath;
    }
}

void goxAttrTreeController::enableCheckBox(const goxIntPath& path, bool enabled)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return;
    Node& node = model.getNodeData(path);
    node.enabled = enabled;
    // Reaches the nodes that are loaded now. Children read later are not covered by this call.
    for (int32_t i = 0; i < node.childCount; ++i)
        enableCheckBox(path.getChild(i), enabled);
}

// Counts ticked leaves. A node without children counts as one leaf, even if it is a group; a node
// with children adds nothing for itself. A group with three attributes, two of them ticked, gives
// 2.
int32_t goxAttrTreeController::getNumSelected(const goxIntPath& path) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return 0;
    const Node& node = model.getNodeData(path);
    if (node.childCount == 0)
        return model.getCheckState(path) == 1 ? 1 : 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < node.childCount; ++i)
        sum += getNumSelected(path.getChild(i));
    return sum;
}

// Counts leaves by the same rule as getNumSelected, so the two numbers can be compared.
int32_t goxAttrTreeController::getTotalNumAttrs(const goxIntPath& path) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return 0;
    const Node& node = model.getNodeData(path);
    if (node.childCount == 0)
        return 1;
    int32_t sum = 0;
    for (int32_t i = 0; i < node.childCount; ++i)
        sum += getTotalNumAttrs(path.getChild(i));
    return sum;
}

goxUpdateOptions& goxAttrTreeController::getUpdateOptions()
{
    // Started afresh on each call, so ticks removed since the last one leave nothing behind. The
    // reference returned is to a member, and the next call overwrites what it shows.
    updateOptions = goxUpdateOptions();
    getAttrList(getRoot(), updateOptions);
    return updateOptions;
}

void goxAttrTreeController::getAttrList(const goxIntPath& path, goxUpdateOptions& options)
{
    // The third argument marks the six branches themselves, and only when the walk starts at the
    // root.
    goxAttrTreeModel::it().visitCheckedBelow(path, [&](const goxIntPath& c, const goxAttrTreeNodeValue& node) {
        addChecked(c, node, path.empty() && c.size() == 1, options);
    });
}

// Turns one ticked node into update options. An attribute stands for itself, while a ticked group
// stands for its content, which each branch works out in its own way.
void goxAttrTreeController::addChecked(const goxIntPath& c, const goxAttrTreeNodeValue& child, bool top,
                                       goxUpdateOptions& options)
{
    // The whole table branch is passed on as one flag, so no table type has to be listed or read.
    if (top && isTablePath(c)) {
        options.allTable = true;
        return;
    }
    if (child.kind == Node::kAttributeNode) {
        if (!isTablePath(c)) {
            (isAssetPath(c) ? options.assets : options.attributes).insert(child.attribID);
        } else {
            // A table type is entered twice, by its ID and by its name.
            options.tables.insert(child.attribID);
            options.tables.insert(plainID(child.getNodeName()));
        }
        return;
    }
    // Table groups and server groups are read from the server again, because the tree holds only
    // the levels that were opened. The price branch is fully loaded, so its attributes can be
    // taken from the model.
    if (isTablePath(c))
        addTableChildren(child.attribID, options);
    else if (isPricePath(c))
        addAttrFromModel(c, options);
    else if (isObjectPseudoPath(c)) {
        // A ticked object group stands for the object's ID and name.
        options.attributes.insert(goxAttribID::Factory::createObjectID());
        options.attributes.insert(goxAttribID::Factory::createObjectName());
    } else if (c[0] == TABLEPSEUDO_ROOT) {
        // A ticked table branch stands for the table text together with the asset content.
        options.attributes.insert(goxAttribID::Factory::createTableText());
        options.attributes.insert(goxAttribID::Factory::createAsset(goxAttribID::SourceRefID()));
    } else if (c[0] == REFERENCETYPES_ROOT)
        addAttrAllReferences(c, options);
    else
        addAttr(goxUIDBFacade::it()->getAttributeGroupDetail(child.attribID, true), options);
}

void goxAttrTreeController::addTableChildren(const goxAttribID& id, goxUpdateOptions& options) const
{
    // The heading's own ID is not known as a type; an empty one asks for the top level, as in
    // nodeExpanded.
    const std::wstring typeID =
        id.getID() == goxAttribID::Factory::createTableTypeGroup().getID() ? std::wstring() : id.getID();
    for (const goxTableTypeDetail& entry : goxUIDBFacade::it()->getTableTypeDetail(typeID)) {
        if (entry.isGroup)
            addTableChildren(entry.id, options);
        else
            options.tables.insert(entry.id);
    }
}

void goxAttrTreeController::addAttrAllReferences(const goxIntPath&, goxUpdateOptions& options) const
{
    // Every fully checked reference group, whichever its kind, stands for all asset references.
    for (const goxAttributeDetail& type :
         goxUIDBInterface::getAssetReferenceList(goxUIDBFacade::it()->getDisplayContextID()))
        options.assets.insert(type.getID());
}

// Takes every attribute from this node down without looking at the ticks, as the node it starts
// from is ticked itself.
void goxAttrTreeController::addAttrFromModel(const goxIntPath& path, goxUpdateOptions& options) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return;
    const Node& node = model.getNodeData(path);
    if (node.kind == Node::kAttributeNode)
        options.attributes.insert(node.attribID);
    for (int32_t i = 0; i < node.childCount; ++i)
        addAttrFromModel(path.getChild(i), options);
}

// ---- Place data ------------------------------------------------------------------------------

bool goxAttrTreeController::priceWithNEntry(const goxIntPath& path) const
{
    // Applies to the single parts of a price, which lie at the third level. The currency is left
    // out, so only the value and the two quantities carry a price number.
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    return isPricePath(path) && path.size() == 3 && model.isValid(path) &&
           model.getNodeData(path).attribID.getTermProperty() != goxAttribID::TERM_CURRENCY;
}

bool goxAttrTreeController::isReferenceSourceAllowed(const goxIntPath& path) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // Assets and table types take no reference source, and neither do groups or the key letter.
    if (!model.isValid(path) || isAssetPath(path) || isTablePath(path))
        return false;
    const Node& node = model.getNodeData(path);
    return node.kind == Node::kAttributeNode && node.attribID != goxAttribID::Factory::createKeyletter();
}

// Adds one item to the place data for the chosen node: its branch and kind settle the type, and
// the current price number, transformation and reference source are written into a copy of its ID.
void goxAttrTreeController::assignPlaceData(goxPlaceData& placeData, const goxIntPath& path,
                                            const goxKOVAObjectRef& objectRef) const
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(path))
        return;
    const Node& node = model.getNodeData(path);
    // The branch is checked before the kind, so a group in the table branch is placed as a table
    // and the asset reference heading as an asset. Only a group outside those stays an attribute
    // group.
    goxPlaceData::TextType type = goxPlaceData::AttributeGroup;
    if (isTablePath(path))
        type = goxPlaceData::Table;
    else if (isAssetPath(path))
        type = goxPlaceData::Asset;
    else if (node.kind != Node::kGroupNode)
        type = goxPlaceData::TemplateAttribute;

    goxAttribID id = node.attribID;
    // Set to 0 where no number applies, so that a number still in the ID does not come through.
    id.setPriceNumber(priceWithNEntry(path) ? priceNumber : 0);
    id.setTransformationID(transformationID);
    // The template section reference goes into the ID as an attribute reference and is set for any
    // node. Every other source is set as a source reference, and only where the node allows one.
    if (referenceSource == goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF)
        id.setAttributeRef(goxAttribID::AttributeRefID(referenceSource));
    else if (isReferenceSourceAllowed(path))
        id.setSourceRef(goxAttribID::SourceRefID(referenceSource), std::wstring());

    goxKOVAObjectRef object = objectRef;
    const goxIntPath parentPath = path.getParent();
    const bool parentHeld = !path.empty() && model.isValid(parentPath);
    // A metadata attribute shown under an attribute is placed from the attribute itself.
    if (isAttribPath(path) && node.kind == Node::kAttributeNode && parentHeld &&
        model.getNodeData(parentPath).kind == Node::kAttributeNode)
        object = goxKOVAObjectRef::Factory::createAttributeObjectRef(model.getNodeData(parentPath).attribID);

    // At the fourth level stands an attribute reached through a reference type, so the type has to
    // go along. For {REFERENCETYPES_ROOT, 0, 2, 5} it is the node at {REFERENCETYPES_ROOT, 0, 2}.
    if (path.size() == 4 && path[0] == REFERENCETYPES_ROOT && parentHeld)
        placeData.appendItem(object, id, type, model.getNodeData(parentPath).attribID);
    else
        placeData.appendItem(object, id, type);
}

// ---- Transformations ---------------------------------------------------------------------------

const std::vector<goxTransformation>& goxAttrTreeController::getGenericTransformations()
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // Read once and kept until update marks the list as stale.
    if (!model.genericTransformationsStale)
        return model.genericTransformations;
    model.genericTransformations = goxUIDBFacade::it()->getTransformations(std::wstring(), true);
    std::stable_sort(model.genericTransformations.begin(), model.genericTransformations.end(),
                     goxTransformation::NameCompare());
    model.genericTransformationsStale = false;
    return model.genericTransformations;
}

const std::vector<goxTransformation>& goxAttrTreeController::getSpecificTransformations(const goxAttribID& id)
{
    // The four parts of one price share one entry.
    const goxAttribID key = goxAttribID::Factory::createStandardTermProperty(id);
    auto& cache = goxAttrTreeModel::it().specificTransformations;
    auto found = cache.find(key);
    // An empty list is stored too, so an attribute without transformations is asked for only once.
    if (found == cache.end()) {
        std::vector<goxTransformation> list =
            goxUIDBFacade::it()->getTransformations(key.getID(), key.getTermProperty() == 0);
        std::stable_sort(list.begin(), list.end(), goxTransformation::NameCompare());
        found = cache.emplace(key, std::move(list)).first;
    }
    return found->second;
}

// Keeps the name order of the full list, while the specific matches come in ID order with repeats
// removed.
std::vector<goxTransformation> goxAttrTreeController::getMatchingGenericTransformations(const std::wstring& text)
{
    std::vector<goxTransformation> out;
    for (const goxTransformation& transformation : getGenericTransformations())
        if (startsWith(transformation.getName(), text))
            out.push_back(transformation);
    return out;
}

std::vector<goxTransformation> goxAttrTreeController::getMatchingSpecificTransformations(const std::wstring& text,
                                                                                         const goxAttribID& id)
{
    return matchingByID(getSpecificTransformations(id), text);
}

std::vector<goxTransformation> goxAttrTreeController::getMatchingSpecificTransformations(
    const std::wstring& text, const std::vector<goxIntPath>& paths)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // The first path decides the result: if it is not in the tree the list is empty, whatever the
    // other paths are.
    if (paths.empty() || !model.isValid(paths.front()))
        return {};
    const std::vector<goxTransformation> out =
        getMatchingSpecificTransformations(text, model.getNodeData(paths.front()).attribID);
    // The lists of the other paths add nothing to the result; the calls put them in the cache, so
    // that a later request finds them there.
    for (size_t i = 1; i < paths.size(); ++i)
        if (model.isValid(paths[i]))
            getSpecificTransformations(model.getNodeData(paths[i]).attribID);
    return out;
}

// ---- Searches ----------------------------------------------------------------------------------

bool goxAttrTreeController::searchTree(goxIntPath& path)
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    const goxAttribID& target = searchedAttribID;
    const std::wstring& ref = target.getAttributeRef().getID();
    for (const auto& [at, node] : model.getNodes()) {
        // Asset nodes and all others are searched separately, as searchAsset asks for one or the
        // other.
        if (isAssetPath(at) != searchAsset)
            continue;
        if (node.attribID == target) {
            if (ref.empty()) {
                foundPath = at;
                return true;
            }
            // The same attribute can hang below several reference types; it is the right one only
            // if its parent is the type named in the ID.
            const goxIntPath parent = at.getParent();
            if (!at.empty() && model.isValid(parent) && model.getNodeData(parent).attribID.getID() == ref) {
                foundPath = at;
                return true;
            }
        } else if (!ref.empty() && node.attribID.getID() == ref) {
            // The reference type through which the attribute is reached.
            path = at;
        }
    }
    return false;
}

// The attributes of a reference type are loaded only when it is opened. If the first pass finds
// just the type, it is opened and the search is run a second time.
bool goxAttrTreeController::expandableSearchTree()
{
    goxIntPath referenceType;
    if (searchTree(referenceType))
        return true;
    if (referenceType.empty())
        return false;
    expandSubTree(referenceType, false);
    return searchTree(referenceType);
}

void goxAttrTreeController::expandReferenceKinds()
{
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    if (!model.isValid(model.rootPath))
        return;
    // Loads the list of types under each of the four headings; headings already opened are left as
    // they are.
    for (int32_t kind = 3; kind >= 0; --kind)
        expandSubTree(model.rootPath.getChild(REFERENCETYPES_ROOT).getChild(kind), false);
}

// Asks the server for the chain of groups that leads to the ID and adds it to the attribute
// branch. A failed read or a chain without an ID leaves the tree alone.
void goxAttrTreeController::mergePathForTemplate(const std::wstring& id, bool isGroup)
{
    const goxAttributeGroupDetail chain = goxUIDBFacade::it()->getPathForTemplate(id, isGroup);
    if (goxUIDBInterface::isOK(chain) && !chain.getID().getID().empty())
        mergeIntoModel(goxAttrTreeModel::it().rootPath.getChild(0), chain);
}

const goxIntPath& goxAttrTreeController::getPathToAttribute(const goxAttribID& id, bool asset)
{
    const goxAttribID key = goxAttribID::Factory::createViewKey(id);
    // The same question as last time gets the same answer, also when nothing was found and the
    // path is empty.
    if (key == searchedAttribID && asset == searchAsset)
        return foundPath;
    // searchTree takes the target from these members, so they have to be set before the search.
    searchedAttribID = key;
    searchAsset = asset;
    if (expandableSearchTree())
        return foundPath;
    // Assets and attributes with a reference type are found in the reference branch, so its types
    // are loaded. For any other attribute the server gives the path.
    if (asset || !key.getAttributeRef().getID().empty())
        expandReferenceKinds();
    else
        mergePathForTemplate(key.getID(), false);
    // Without this, the path of an earlier search would be returned for an attribute that was not
    // found.
    if (!expandableSearchTree())
        foundPath = goxIntPath();
    return foundPath;
}

goxIntPath goxAttrTreeController::findNode(const goxAttribID& id) const
{
    // The root is passed over, since its empty path would read as not found.
    for (const auto& [at, node] : goxAttrTreeModel::it().getNodes())
        if (!at.empty() && node.attribID == id)
            return at;
    return goxIntPath();
}

const goxIntPath& goxAttrTreeController::getPathToTable(const goxAttribID& id)
{
    if (id == searchedAttribID)
        return foundPath;
    searchedAttribID = id;
    foundPath = findNode(id);
    if (foundPath.empty()) {
        // Loads the table branch level by level, asking the server for each group, and so is done
        // only after the loaded nodes have been searched.
        recursiveNodeExpanded(goxAttrTreeModel::it().rootPath.getChild(3));
        foundPath = findNode(id);
    }
    return foundPath;
}

// The path returned refers to storage that the next search overwrites, so a caller who needs it
// longer has to copy it.
const goxIntPath& goxAttrTreeController::getPathToPlaceData(const goxPlaceData& placeData)
{
    static goxIntPath childPath;
    const goxKOVAObjectRef& object = placeData.getObjectRef();
    // The empty attribute serves only to get the type ID that all attribute references share.
    if (object.getObjectTypeID() != goxKOVAObjectRef::Factory::createAttributeObjectRef(goxAttribID()).getObjectTypeID())
        return getPathToAttribute(placeData.getAttribID(), false);
    // A metadata attribute of an attribute: find the attribute, then the metadata below it.
    getPathToAttribute(plainID(object.getObjectID()), false);
    if (foundPath.empty() || placeData.getAttribID().getID().empty())
        return foundPath;
    // Metadata nodes exist only once the attribute has been opened. The result does not matter, as
    // false can also mean that they are already there.
    nodeExpanded(foundPath);
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    const goxAttribID key = goxAttribID::Factory::createViewKey(placeData.getAttribID());
    for (int32_t i = 0; model.isValid(foundPath) && i < model.getNodeData(foundPath).childCount; ++i) {
        childPath = foundPath.getChild(i);
        if (model.isValid(childPath) && model.getNodeData(childPath).attribID == key)
            return childPath;
    }
    // If the metadata attribute is not among the children, the attribute itself is the closest
    // match.
    return foundPath;
}

goxIntPath goxAttrTreeController::findSelectedResult(const goxTypeAheadSearchResult& result) const
{
    // The last step of the result's path is the object that was found; the steps before it are not
    // used.
    const std::wstring text = result.path.empty() ? std::wstring() : result.path.back().getObjectID();
    const std::wstring& type = result.userType;
    const bool trace = goxLog::it()->isOn(goxLog::debug, "typeAheadSearch");
    for (const auto& [at, node] : goxAttrTreeModel::it().getNodes()) {
        if (trace)
            goxTraceFlow::method(GOX_SITE, "typeAheadSearch", "%s = %ls (%d) [%d]\n", at.toString().c_str(),
                                 node.attribID.toString().c_str(), node.childCount, static_cast<int>(node.kind));
        if (at.empty() || node.attribID.getID() != text)
            continue;
        // The same ID text can occur in more than one branch, so the type of the result decides
        // where a node has to lie to match. For a price, the node that holds the value is the one
        // chosen.
        bool match = false;
        if (type == L"varlo.normalattribute")
            match = isAttribPath(at) && node.kind == Node::kAttributeNode;
        else if (type == L"varlo.grouping attribute")
            match = isAttribPath(at) && node.kind == Node::kGroupNode;
        else if (type == L"table type")
            match = isTablePath(at);
        else if (type == goxUserTypeDetail::ID::createCommercialTermRoot().getID())
            match = isPricePath(at) &&
                    node.attribID == goxAttribID::Factory::createPriceValue(goxUserTypeDetail::ID(text));
        else if (type.rfind(L"referencetype", 0) == 0)
            match = at.size() == 3 && at[0] == REFERENCETYPES_ROOT;
        if (match)
            return at;
    }
    return goxIntPath();
}

const goxIntPath& goxAttrTreeController::getPathToSelectedResult(const goxTypeAheadSearchResult& result,
                                                                 bool allowExpand)
{
    // Searched anew on each call, with no memory of the last result, since nodes may have been
    // added or removed in between.
    fSelectedResultPath = findSelectedResult(result);
    if (!fSelectedResultPath.empty() || !allowExpand)
        return fSelectedResultPath;
    const std::wstring text = result.path.empty() ? std::wstring() : result.path.back().getObjectID();
    const std::wstring& type = result.userType;
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    // Each type loads just the part of the tree where its result can lie. Prices need no case
    // here, because their branch is complete once built.
    if (type == L"varlo.normalattribute")
        mergePathForTemplate(text, false);
    else if (type == L"varlo.grouping attribute")
        mergePathForTemplate(text, true);
    else if (type == L"table type") {
        if (model.isValid(model.rootPath))
            expandSubTree(model.rootPath.getChild(3), true);
    } else if (type.rfind(L"referencetype", 0) == 0)
        expandReferenceKinds();
    // The second search sees the nodes just loaded; if the result is still missing, the path is
    // empty.
    fSelectedResultPath = findSelectedResult(result);
    return fSelectedResultPath;
}
