#pragma once
// The variants of one page plan as a two-level tick tree: the default variants at the top, each
// with the non-default variants of its context below it. It marks the variants already mounted
// in the front document, keeps a tick per node, decides for the current chooser which nodes may
// be ticked and which show ticked, and hands the ticked variants back in tree order. One
// process-wide model: every chooser rebuilds it just before it is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "goxIntPath.h"
#include "goxPagePlan.h"

class goxVariantHierarchyModel {
public:
    enum Mode : int32_t {
        kMountVariants = 0,
        kRemoveCopiedVariantContent = 1,
        kRemoveCommonSiblingVariantContent = 2,
        kCopyVariantContent = 3,
        kChooseMountedVariant = 4,
        kCopySiblingVariantContent = 5,
    };

    class goxVariantNodeElement {
    public:
        goxVariantNodeElement() = default;
        goxVariantNodeElement(const goxPagePlan::Variant& variant, bool mounted) : fVariant(variant), fMounted(mounted)
        {
        }

        // The name; for a default variant or one with a context the default text and the
        // context's name follow in brackets.
        std::wstring getDisplayString() const;
        // Past the last child: an assertion, and a shared empty node.
        goxVariantNodeElement& getNthChild(uint32_t pChildNum);
        uint32_t getNumChildren() const { return static_cast<uint32_t>(fChildren.size()); }
        // A default variant joins the top level; any other goes below the first top-level
        // node of its context, or nowhere when there is none.
        void addVariant(const goxPagePlan::Variant& variant, bool mounted);
        // Appends the ticked variants of the subtree, the node first, in pre-order.
        void getSelectedVariants(std::vector<goxPagePlan::Variant>& variants) const;

        goxPagePlan::Variant fVariant;
        bool fMounted = false;
        bool fSelected = false;
        std::vector<goxVariantNodeElement> fChildren;
    };

    static void setOptions(bool filterMountedVariants, Mode mode);
    static bool getFilterMountedVariants();
    static Mode getMode();

    // Rebuilds the tree; with a to-mount list, a variant that is not in it counts as mounted.
    static void setVariantData(const std::vector<goxPagePlan::Variant>& variants,
                               const std::vector<goxPagePlan::Variant>* toMount);
    // The root for the empty path; a path that does not exist asserts and gives a shared empty node.
    static goxVariantNodeElement& getNodeItem(const goxIntPath& path);
    // The first node in pre-order with that version object ID, or null.
    static goxVariantNodeElement* getNodeItem(const std::wstring& versionObjectID);
    static uint32_t getNumChildren(const goxIntPath& path);

    static bool isPathSelectable(const goxIntPath& path);
    // 0 not ticked, 1 ticked.
    static int32_t getSelectionState(const goxIntPath& path);
    // A tick also ticks every unmounted ancestor, a clearing clears the direct children
    // (neither in mode 5).
    static void selectPath(const goxIntPath& path, bool select);
    static std::vector<goxPagePlan::Variant> getSelectedVariants();
    static void clearSelectedVariants();

    static void setSelectedSourceVariant(const goxPagePlan::Variant& variant);
    static const goxPagePlan::Variant& getSelectedSourceVariant();
};

// The first node in pre-order below the path's node (not the node itself) with that version object ID.
goxVariantHierarchyModel::goxVariantNodeElement* findMatchingVariantVersion(const goxIntPath& path,
                                                                            const std::wstring& versionObjectID);
