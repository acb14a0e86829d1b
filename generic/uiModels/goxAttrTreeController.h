#pragma once
// Fills the attribute tree model from the server and works on it. The root has six branches at
// fixed indexes: 0 the server's attribute groups, 1 the object's pseudo attributes, 2 the price
// types with their four parts, 3 table types, 4 reference types by kind (asset, product,
// classification, entity), 5 the table pseudo attributes. The top is built when a view first asks
// for the root; deeper levels arrive when a node is expanded.
//
// On a built tree it keeps the check boxes (check states propagate up to the root), makes the
// update options from them, turns a node into place data, offers the transformations of an
// attribute, and finds the node of an attribute, a table, a placed item or a type-ahead match,
// loading only what the search needs.
//
// It throws the tree away when the connection or the context and workspace change, and tells every
// registered view to empty itself before and to rebuild after. One per process; main thread only.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "goxAttribID.h"
#include "goxAttrTreeModel.h"
#include "goxAttributeDetail.h"
#include "goxAttributeGroupDetail.h"
#include "goxIntPath.h"
#include "goxKOVAObjectRef.h"
#include "goxPlaceData.h"
#include "goxTableTypeDetail.h"
#include "goxTransformation.h"
#include "goxTypeAheadSearchResult.h"
#include "goxUpdateOptions.h"

// A view of the attribute tree. It registers itself with the controller for as long as it lives.
class goxTreeView {
public:
    goxTreeView();
    virtual ~goxTreeView();
    goxTreeView(const goxTreeView&) = delete;
    goxTreeView& operator=(const goxTreeView&) = delete;

    virtual void emptyTree() = 0;
    virtual void buildTree() = 0;
};

// Server details in the order the tree shows them: by name, code unit by code unit, the shorter
// name first; table type groups before table types.
bool attribGroupDetailCmp(const goxAttributeGroupDetail& a, const goxAttributeGroupDetail& b);
bool attribDetailCmp(const goxAttributeDetail& a, const goxAttributeDetail& b);
bool tableTypeDetailCmp(const goxTableTypeDetail& a, const goxTableTypeDetail& b);

class goxAttrTreeController : public Observer {
public:
    static const int32_t OBJECTPSEUDO_ROOT = 1;
    static const int32_t REFERENCETYPES_ROOT = 4;
    static const int32_t TABLEPSEUDO_ROOT = 5;
    // The asset references' index under the references branch.
    static const int32_t ASSETREFERENCETYPES_ROOT = 0;

    static goxAttrTreeController& it();
    ~goxAttrTreeController() override;
    goxAttrTreeController(const goxAttrTreeController&) = delete;
    goxAttrTreeController& operator=(const goxAttrTreeController&) = delete;

    // Building and expanding.

    // The root path; builds the six branches when there is no tree, the logic plug-in is
    // connected and the server's root group reads OK.
    goxIntPath getRoot();
    // Makes the subtree at path show the detail; node is the node now at path (or a default
    // one for a new branch). Whether the model changed.
    bool setTreeModel(const goxIntPath& path, const goxAttrTreeNodeValue& node, const goxAttributeGroupDetail& detail);
    // The server's group detail with its own child groups and attributes sorted by name.
    goxAttributeGroupDetail getAttributeGroupDetail(const goxAttribID& id, bool recursive) const;
    bool addRefListInfo(const std::vector<goxAttributeDetail>& list, goxAttributeGroupDetail detail,
                        const goxIntPath& path, const goxAttrTreeNodeValue& node);
    void addObjectPseudoAttr(int32_t index);
    void addPricePseudoAttr(int32_t index);
    void addTableTypes(int32_t index);
    void addReferenceTypesInfo(int32_t index);
    void addTablePseudoAttr(int32_t index);
    static void buildPricePseudoGroup();
    static void buildAttributeMetadata();
    bool addAssetInfo(const goxIntPath& path, const goxAttrTreeNodeValue& node);
    bool addProductInfo(const goxIntPath& path, const goxAttrTreeNodeValue& node);
    bool addClassificationInfo(const goxIntPath& path, const goxAttrTreeNodeValue& node);
    bool addEntityInfo(const goxIntPath& path, const goxAttrTreeNodeValue& node);
    bool addReferenceAttributeInfo(const goxIntPath& path, const goxAttrTreeNodeValue& node);
    // Fills the children of the node at path; whether the model changed.
    bool nodeExpanded(const goxIntPath& path);
    bool nodeExpanded(const goxIntPath& path, const goxAttrTreeNodeValue& node);
    // Expands path unless its first child is there already; with recursive its descendants too.
    void expandSubTree(const goxIntPath& path, bool recursive);
    // Expands path and, while that changes the model, everything below it.
    bool recursiveNodeExpanded(const goxIntPath& path);
    // Grafts a chain of nested groups into the branch at path where the model differs from it.
    void mergeIntoModel(const goxIntPath& path, const goxAttributeGroupDetail& detail);
    // Whether the node and its children show the detail already.
    bool nodeValueMatches(const goxIntPath& path, const goxAttributeGroupDetail& detail) const;
    void removeNodeAndChildren(const goxIntPath& path);
    void removeAnyChildrenOfChildren(const goxIntPath& path);
    bool isExpandable(const goxIntPath& path, bool withMetadata) const;

    bool isAttribPath(const goxIntPath& path) const;
    bool isObjectPseudoPath(const goxIntPath& path) const;
    bool isPricePath(const goxIntPath& path) const;
    bool isTablePath(const goxIntPath& path) const;
    bool isAssetPath(const goxIntPath& path) const;
    std::wstring getIconFileName(const goxIntPath& path) const;

    // Rebuilds on a change of connection or of context and workspace.
    void update(Subject* subject) override;

    // Check boxes and update options.

    void setCheckedState(const goxIntPath& path, bool checked);
    void setCheckedStateForNodeAndChildren(const goxIntPath& path, bool checked);
    void selectAllBelowNode(const goxIntPath& path);
    void deselectAllBelowNode(const goxIntPath& path);
    void recalcParentState(const goxIntPath& path);
    void enableCheckBox(const goxIntPath& path, bool enabled);
    int32_t getNumSelected(const goxIntPath& path) const;
    int32_t getTotalNumAttrs(const goxIntPath& path) const;
    goxUpdateOptions& getUpdateOptions();
    void getAttrList(const goxIntPath& path, goxUpdateOptions& options);
    void addTableChildren(const goxAttribID& id, goxUpdateOptions& options) const;
    void addAttrAllReferences(const goxIntPath& path, goxUpdateOptions& options) const;
    void addAttrFromModel(const goxIntPath& path, goxUpdateOptions& options) const;

    // Place data.

    bool priceWithNEntry(const goxIntPath& path) const;
    bool isReferenceSourceAllowed(const goxIntPath& path) const;
    void assignPlaceData(goxPlaceData& placeData, const goxIntPath& path, const goxKOVAObjectRef& objectRef) const;

    // Transformations, each list sorted by name and fetched once.

    const std::vector<goxTransformation>& getGenericTransformations();
    const std::vector<goxTransformation>& getSpecificTransformations(const goxAttribID& id);
    std::vector<goxTransformation> getMatchingGenericTransformations(const std::wstring& text);
    std::vector<goxTransformation> getMatchingSpecificTransformations(const std::wstring& text, const goxAttribID& id);
    // From the first path's attribute; the further paths' lists are fetched into the cache.
    std::vector<goxTransformation> getMatchingSpecificTransformations(const std::wstring& text,
                                                                      const std::vector<goxIntPath>& paths);

    // Searches.

    bool searchTree(goxIntPath& path);
    bool expandableSearchTree();
    const goxIntPath& getPathToAttribute(const goxAttribID& id, bool asset);
    const goxIntPath& getPathToTable(const goxAttribID& id);
    const goxIntPath& getPathToPlaceData(const goxPlaceData& placeData);
    const goxIntPath& getPathToSelectedResult(const goxTypeAheadSearchResult& result, bool allowExpand);

    std::set<goxTreeView*> views;
    // What the template panel's rows last set; every later place data gets it.
    int32_t priceNumber = 0;
    goxTransformation::ID transformationID;
    std::wstring referenceSource;
    // The last search and its result.
    goxIntPath foundPath;
    goxAttribID searchedAttribID;
    bool searchAsset = false;
    goxUpdateOptions updateOptions;

private:
    goxAttrTreeController();
    // The reference kinds' lists, each under its group ID and the group's name key.
    bool addReferenceKind(const std::vector<goxAttributeDetail>& list, const goxAttribID& groupID,
                          const char* nameKey, const goxIntPath& path, const goxAttrTreeNodeValue& node);
    // Lists the reference types of every kind not listed yet, the last kind first.
    void expandReferenceKinds();
    // Merges the server's chain of groups down to an attribute or a group into branch 0.
    void mergePathForTemplate(const std::wstring& id, bool isGroup);
    // The first node, in path order, whose attribute ID is id; the empty path when none.
    goxIntPath findNode(const goxAttribID& id) const;
    goxIntPath findSelectedResult(const goxTypeAheadSearchResult& result) const;
    // Drops the children of the node at path when storing it anew would leave them unreachable.
    void dropReplacedChildren(const goxIntPath& path, const goxAttribID& id, const std::wstring& name,
                              goxAttrTreeNodeValue::NodeType kind, int childCount);
    // What one fully checked node adds; top for a child of the root.
    void addChecked(const goxIntPath& path, const goxAttrTreeNodeValue& node, bool top, goxUpdateOptions& options);
    void setStateBelow(const goxIntPath& path, int32_t state);

    goxIntPath fSelectedResultPath;
};
