#pragma once
// Fills the structure tree model from the server: the detail of a node the user expands becomes
// its children (attribute values, tables, asset references, child objects, in that order). It
// gives each node's text, the place data a drag of a node carries, an asset's local preview
// path, and the marking of objects placed in the front document. It throws the tree away when
// the connection or the current version changes. One per process; main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Observer.h"
#include "goxAttribID.h"
#include "goxIntPath.h"
#include "goxKOVAObjectRef.h"
#include "goxNodeValue.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxPlaceData.h"

class goxTreeController : public Observer {
public:
    // Made on first use and registered with DbConnectionChange and DbContextWorkspaceChange.
    static goxTreeController& it();
    ~goxTreeController() override;

    // Empties the panel's tree and the model, then rebuilds the view, on either change subject.
    void update(Subject* subject) override;

    // The root path; loads the first two levels when the tree is empty.
    goxIntPath getRoot();
    // Loads the children of an object node; true when the model changed.
    bool nodeExpanded(const goxIntPath& path);
    // Stores the children of the node from the detail; true when the model changed.
    bool setTreeModel(const goxIntPath& path, const goxNodeValue& node, const goxObjectDetail& detail);
    // Store one node unless an equal one is there; true when something was stored.
    bool setNode(const goxIntPath& path, const goxObjectDetail& detail, int32_t childCount);
    bool setNode(const goxIntPath& path, const goxKOVAObjectRef& object, const goxAttribID& attribID,
                 const std::wstring& valueText, goxNodeValue::Type type);
    // The node's detail from the server; an empty detail with an empty status text when the
    // fetch failed.
    goxObjectDetail getObjectDetail(const goxIntPath& path);
    std::wstring getDisplayString(const goxIntPath& path) const;
    void assignPlaceData(goxPlaceData& placeData, const goxIntPath& path) const;
    // The local low-resolution copy of an asset node's asset, or of an object's primary image.
    std::wstring getAssetPath(const goxIntPath& path);
    // Whether a publication or publication group lies on the way from the node up to the root.
    bool isPublicationChild(const goxIntPath& path) const;
    // Asks for the names of every attribute, table and asset of the detail in one batch.
    void cacheNames(const goxObjectDetail& detail);
    void setMountedItems(const std::vector<goxObjectDetailRequest>& requests);
    void toggleMarkingMountedItems();

    static goxPlaceData::TextType convertToTextType(goxNodeValue::Type type);

    // Called with "emptyTree" or "createView" before the panel's tree is asked to do it, so that
    // the panel's part can be followed where no panel is shown.
    static std::function<void(const char*)> viewCallHook;

private:
    goxTreeController() = default;
    static void emptyView();
    static void createView();
};
