/*
 * Keeps the variants of a page plan as a tree addressed by index paths, and judges and changes
 * ticks by the current mode. The tree, mode, filter flag and source variant are file-level state
 * shared by all callers. setVariantData fills the tree, isPathSelectable and getSelectionState
 * judge a node, selectPath changes its tick and getSelectedVariants gathers the result. The mode
 * is read afresh on each of these judgements, so changing it reinterprets the same tree.
 * Rebuilding destroys the nodes, and with them their ticks and any pointer or reference to them.
 */
#include "goxVariantHierarchyModel.h"

#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxUIDBInterface.h"

namespace {

using VariantNode = goxVariantHierarchyModel::goxVariantNodeElement;

// Stands for no variant itself: the empty path leads here, and its children are the default
// variants.
VariantNode sTreeRoot;
goxPagePlan::Variant sSourceVariantSelected;
// Follows the source variant's isDefault, so that the two sibling modes can limit the choice to
// nodes of the same kind.
bool sRootItemSelected = true;
goxVariantHierarchyModel::Mode sMode = goxVariantHierarchyModel::kMountVariants;
bool sFilterMountedVariants = false;

// What a path that does not exist yields: emptied on every hand-out, so nothing a caller wrote
// into it is seen later.
VariantNode& missingNode()
{
    static VariantNode node;
    node = VariantNode();
    return node;
}

// The node at the path, or null when the path leaves the tree (asserted on the way).
VariantNode* nodeAt(const goxIntPath& path)
{
    // Each index goes one level down: {1, 0} is the first variant below the second default
    // variant.
    VariantNode* node = &sTreeRoot;
    for (int32_t index : path) {
        if (index < 0 || static_cast<uint32_t>(index) >= node->getNumChildren()) {
            // Called only for its assertion. A negative index arrives as a huge unsigned number
            // and fails the same range check.
            node->getNthChild(static_cast<uint32_t>(index));
            return nullptr;
        }
        node = &node->fChildren[static_cast<size_t>(index)];
    }
    return node;
}

VariantNode* findBelow(VariantNode& node, const std::wstring& versionObjectID)
{
    for (VariantNode& child : node.fChildren) {
        // A child's subtree is searched before its next sibling, which gives pre-order; with a
        // duplicate ID the first match wins.
        if (child.fVariant.versionObjectID == versionObjectID)
            return &child;
        if (VariantNode* found = findBelow(child, versionObjectID))
            return found;
    }
    return nullptr;
}

}  // namespace

std::wstring goxVariantHierarchyModel::goxVariantNodeElement::getDisplayString() const
{
    std::wstring text = fVariant.name;
    const bool hasContext = !fVariant.context.empty();
    // A plain non-default variant without a context keeps its bare name. Otherwise a variant "A"
    // in context "EN" gives "A (EN)", and as a default variant "A (", the default text, " - EN)".
    if (!fVariant.isDefault && !hasContext)
        return text;
    text += L" (";
    if (fVariant.isDefault)
        text += goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADefaultVariantKey");
    if (fVariant.isDefault && hasContext)
        text += L" - ";
    if (hasContext)
        text += goxUIDBInterface::getContextName(fVariant.context);
    return text + L")";
}

goxVariantHierarchyModel::goxVariantNodeElement& goxVariantHierarchyModel::goxVariantNodeElement::getNthChild(
    uint32_t pChildNum)
{
    if (pChildNum >= fChildren.size()) {
        goxAssert::method(GOX_SITE, false, "pChildNum %d >= fChildren.size() %d", static_cast<int>(pChildNum),
                          static_cast<int>(fChildren.size()));
        return missingNode();
    }
    return fChildren[pChildNum];
}

void goxVariantHierarchyModel::goxVariantNodeElement::addVariant(const goxPagePlan::Variant& variant, bool mounted)
{
    if (variant.isDefault) {
        fChildren.emplace_back(variant, mounted);
        return;
    }
    // Only default variants already added can be found here, so a default variant must come before
    // the others of its context in the input. With two defaults of one context, the first takes
    // them all.
    for (VariantNode& top : fChildren) {
        if (top.fVariant.context == variant.context) {
            top.fChildren.emplace_back(variant, mounted);
            return;
        }
    }
}

void goxVariantHierarchyModel::goxVariantNodeElement::getSelectedVariants(
    std::vector<goxPagePlan::Variant>& variants) const
{
    // Only real ticks count: a mounted variant that merely shows as ticked in mount mode is not
    // handed back.
    if (fSelected)
        variants.push_back(fVariant);
    for (const VariantNode& child : fChildren)
        child.getSelectedVariants(variants);
}

void goxVariantHierarchyModel::setOptions(bool filterMountedVariants, Mode mode)
{
    sFilterMountedVariants = filterMountedVariants;
    sMode = mode;
}

bool goxVariantHierarchyModel::getFilterMountedVariants()
{
    return sFilterMountedVariants;
}

goxVariantHierarchyModel::Mode goxVariantHierarchyModel::getMode()
{
    return sMode;
}

void goxVariantHierarchyModel::setVariantData(const std::vector<goxPagePlan::Variant>& variants,
                                              const std::vector<goxPagePlan::Variant>* toMount)
{
    sTreeRoot.fChildren.clear();
    for (const goxPagePlan::Variant& variant : variants) {
        bool mounted = false;
        if (toMount) {
            // Mounted is the complement of the list: for variants A and B with only B to mount, A
            // counts as mounted. An empty list therefore marks every variant as mounted, while a
            // null one marks none.
            mounted = true;
            for (const goxPagePlan::Variant& candidate : *toMount)
                if (candidate == variant)
                    mounted = false;
        }
        sTreeRoot.addVariant(variant, mounted);
    }
}

goxVariantHierarchyModel::goxVariantNodeElement& goxVariantHierarchyModel::getNodeItem(const goxIntPath& path)
{
    VariantNode* node = nodeAt(path);
    return node ? *node : missingNode();
}

goxVariantHierarchyModel::goxVariantNodeElement* goxVariantHierarchyModel::getNodeItem(const std::wstring& versionObjectID)
{
    return findMatchingVariantVersion(goxIntPath(), versionObjectID);
}

goxVariantHierarchyModel::goxVariantNodeElement* findMatchingVariantVersion(const goxIntPath& path,
                                                                            const std::wstring& versionObjectID)
{
    VariantNode* node = nodeAt(path);
    return node ? findBelow(*node, versionObjectID) : nullptr;
}

uint32_t goxVariantHierarchyModel::getNumChildren(const goxIntPath& path)
{
    return getNodeItem(path).getNumChildren();
}

bool goxVariantHierarchyModel::isPathSelectable(const goxIntPath& path)
{
    const VariantNode& node = getNodeItem(path);
    switch (sMode) {
    case kMountVariants:
        return !node.fMounted;
    case kRemoveCopiedVariantContent:
        // A path of two or more indexes means a node below a default variant, so default variants
        // cannot be chosen here.
        return path.size() >= 2 && node.fMounted;
    case kRemoveCommonSiblingVariantContent:
    case kCopySiblingVariantContent:
        // Leaves out the source itself and any node of the other kind: a default source offers
        // only other default variants, a non-default source only other non-default ones.
        return node.fVariant.versionObjectID != sSourceVariantSelected.versionObjectID &&
               node.fVariant.isDefault == sRootItemSelected;
    case kCopyVariantContent:
        return path.size() >= 2;
    case kChooseMountedVariant:
        return node.fMounted;
    }
    return false;
}

int32_t goxVariantHierarchyModel::getSelectionState(const goxIntPath& path)
{
    const VariantNode& node = getNodeItem(path);
    switch (sMode) {
    case kMountVariants:
        // A mounted variant shows as ticked although fSelected may be false; isPathSelectable
        // locks it in this mode.
        return node.fMounted || node.fSelected ? 1 : 0;
    case kRemoveCopiedVariantContent:
    case kRemoveCommonSiblingVariantContent:
        return node.fMounted && node.fSelected ? 1 : 0;
    case kCopyVariantContent:
    case kChooseMountedVariant:
    case kCopySiblingVariantContent:
        return node.fSelected ? 1 : 0;
    }
    return 0;
}

void goxVariantHierarchyModel::selectPath(const goxIntPath& path, bool select)
{
    VariantNode* node = nodeAt(path);
    if (!node)
        return;
    node->fSelected = select;
    if (sMode == kCopySiblingVariantContent)
        return;
    if (select) {
        // Mounting a non-default variant needs its default variant: only there does a tick carry
        // upwards. The other choosers hand back exactly the nodes the user ticked, never a default
        // variant they show unticked and locked.
        if (sMode != kMountVariants)
            return;
        // Every ancestor below the root, nearest first.
        for (size_t depth = path.size(); depth-- > 1;) {
            VariantNode* ancestor = nodeAt(goxIntPath(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth)));
            // A mounted default variant already meets the need; ticking it would hand it back to
            // be mounted again.
            if (!ancestor->fMounted)
                ancestor->fSelected = true;
        }
    } else {
        // Without its default variant a child may not stay ticked. The tree has two levels, so the
        // direct children are all there is below.
        for (VariantNode& child : node->fChildren)
            child.fSelected = false;
    }
}

std::vector<goxPagePlan::Variant> goxVariantHierarchyModel::getSelectedVariants()
{
    std::vector<goxPagePlan::Variant> variants;
    sTreeRoot.getSelectedVariants(variants);
    return variants;
}

void goxVariantHierarchyModel::clearSelectedVariants()
{
    // Drops the whole tree, not just the ticks; setVariantData must run before nodes can be
    // reached again. Mode, filter flag and source variant stay.
    sTreeRoot.fChildren.clear();
}

void goxVariantHierarchyModel::setSelectedSourceVariant(const goxPagePlan::Variant& variant)
{
    // Both values are set together because isPathSelectable compares a node's ID with one and its
    // kind with the other.
    sSourceVariantSelected = variant;
    sRootItemSelected = variant.isDefault;
}

const goxPagePlan::Variant& goxVariantHierarchyModel::getSelectedSourceVariant()
{
    return sSourceVariantSelected;
}
