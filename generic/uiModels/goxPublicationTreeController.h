#pragma once
// Fills and reads the publication tree: builds the root from the server, fetches a node's
// children when a view expands it (keeping the stored nodes the server's answer leaves unchanged),
// converts between model paths and the paths a view shows under a depth limit, finds the model
// path of any server object by loading the nodes along the object's server path, and applies what
// the user picked in the choose dialogs. It throws the current tree away and rebuilds the
// publication view when the connection or the current version changes. One per process; main
// thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Observer.h"
#include "goxContextID.h"
#include "goxIntPath.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxPublicationTreeModel.h"

class goxPagePlanState;
class goxPlaceData;

class goxPublicationTreeController : public Observer {
public:
    // What a choose dialog asks for.
    enum RequestType : int32_t { kPublicationRequest = 0, kVersionRequest = 1, kPlanRequest = 2 };

    // Made on first use and registered with DbConnectionChange and DbContextWorkspaceChange.
    static goxPublicationTreeController& it();
    ~goxPublicationTreeController() override;

    // refreshTree on either change subject.
    void update(Subject* subject) override;
    // Empties the current tree and its view, then has the view rebuilt.
    void refreshTree();
    // The root path; builds the root while connected when it is not stored.
    const goxIntPath& getRoot();
    // Fetches the node's children when it may expand; true when they were stored.
    bool nodeExpanded(const goxIntPath& path, goxPublicationTreeModel::DepthLimit limit);
    // The number of children a view under the limit shows (a publication's versions or the rest).
    int32_t getNumChildren(const goxIntPath& path, goxPublicationTreeModel::DepthLimit limit);
    // The node's detail with its children from the server (the root's: the top publication
    // group). A failed request gives a detail with an empty status.
    goxObjectDetail getObjectDetail(const goxIntPath& path) const;
    // Stores the node and its children from the detail; true when something was stored.
    bool setTreeModel(const goxIntPath& path, const goxPublicationTreeNodeValue& node, const goxObjectDetail& detail);
    // Stores one node unless a known one is unchanged; count -1 stands for a child met again.
    bool setNode(const goxIntPath& path, const goxKOVAObjectRef& ref, const std::wstring& name,
                 const std::wstring& userTypeID, const goxObjectDetail& detail, int32_t count);
    // A model path into the path a view under the limit shows, and back (true when the model
    // path is stored).
    void makeViewPath(goxIntPath& path, goxPublicationTreeModel::DepthLimit limit) const;
    bool adaptPath(goxIntPath& path, goxPublicationTreeModel::DepthLimit limit) const;
    // Loads the nodes along the server path (its top left out) down to the target; the target's
    // model path, or the empty path when it is not met.
    goxIntPath getPathTo(const std::vector<goxObjectDetail>& serverPath, const goxKOVAObjectRef& target);
    goxIntPath getPathToObject(const goxKOVAObjectRef& object);
    goxIntPath getPathToVersion(const std::wstring& versionID);
    bool canApplyDialogSelection(const goxIntPath& path, RequestType request) const;
    // The choose-plan dialog's result into the plan state.
    bool applyDialogSelection(const std::vector<goxIntPath>& selection, goxPagePlanState& planState) const;
    // The other choose dialogs' results: a publication into chosenPublication, mount versions into
    // the place data and the front document, else the first path's version made current.
    bool applyDialogSelection(const std::vector<goxIntPath>& selection, goxContextID& contextID,
                              goxObjectDetail* chosenPublication, goxPlaceData* placeData) const;

    // Called with "emptyTree" or "createView" before the publication view is asked to do it, so
    // that the view's part can be followed where no panel is shown.
    static std::function<void(const char*)> viewCallHook;

private:
    goxPublicationTreeController() = default;
    // The number of the publication's stored children that are versions.
    int32_t versionChildren(const goxIntPath& path) const;
};
