#pragma once
// The publication tree: the server's publication groups, publications with their versions,
// sections and planned pages as node values by tree path, ordered depth first, the root under the
// empty path. Two trees live for the whole process: one for the choose-version dialog while it is
// open, one for everything else; `it` picks by the dialog state. The publication tree controller
// is the only code that fills them. Paths here are model paths, in which a publication's versions
// keep their places. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "goxIntPath.h"
#include "goxPublicationTreeNodeValue.h"

class goxPagePlanState;
class goxPlaceData;

class goxPublicationTreeModel {
public:
    // How far a view shows the tree.
    enum DepthLimit : int16_t {
        kNoDepthLimit = 0,           // everything; a publication shows its non-version children
        kPublicationDepthLimit = 1,  // publications are leaves
        kVersionDepthLimit = 2       // a publication shows only its versions, which are leaves
    };

    // The parameters and result slots of a modal choose dialog, set for the dialog state's
    // lifetime; the caller keeps the pointed-to objects alive as long. One at a time: the
    // destructor clears every slot.
    class DialogState {
    public:
        // Choosing mount versions into the place data, preselecting the paths.
        DialogState(goxPlaceData& placeData, const std::vector<goxIntPath>& selection);
        // Choosing a publication (into chosenPublication, may be null) or a version.
        DialogState(bool isVersionSelect, const goxIntPath& path, goxObjectDetail* chosenPublication);
        // Choosing a plan into the plan state.
        DialogState(const goxIntPath& path, goxPagePlanState& planState);
        ~DialogState();
        DialogState(const DialogState&) = delete;
        DialogState& operator=(const DialogState&) = delete;

        static goxPlaceData* sPlaceData;
        static const std::vector<goxIntPath>* sSelList;
        static goxObjectDetail* sChosenPublication;
        static goxPagePlanState* sPagePlanState;
        static bool sIsVersionSelect;

        std::vector<goxIntPath> selList;

    private:
        void select(const goxIntPath& path);
    };

    // The version tree while a version is being chosen, else the publication tree.
    static goxPublicationTreeModel& it();
    ~goxPublicationTreeModel();
    goxPublicationTreeModel(const goxPublicationTreeModel&) = delete;
    goxPublicationTreeModel& operator=(const goxPublicationTreeModel&) = delete;

    // The node under the path. A path not stored gets a default node value, which the caller then
    // assigns: that is how the controller stores its nodes.
    goxPublicationTreeNodeValue& getNodeData(const goxIntPath& path) const;
    // Whether the path is stored (false, traced, while the tree is empty).
    bool isValid(const goxIntPath& path) const;
    bool isPlan(const goxIntPath& path) const;
    bool isVersion(const goxIntPath& path) const;
    bool isPublication(const goxIntPath& path) const;
    // Whether a view under the limit shows an expander on the node; the path must be valid.
    bool hasOpenClose(const goxIntPath& path, DepthLimit limit) const;
    bool isRoot(const goxIntPath& path) const;
    // Removes the node and everything below it; the parent counts one child less.
    void deleteChild(const goxIntPath& path);
    // The root as an object node without an object, with that many children.
    void setRootNode(int32_t numChildren);

    const goxIntPath rootPath{};

private:
    friend class goxPublicationTreeModelTestAccess;  // the tests look at and empty the whole map
    goxPublicationTreeModel() = default;
    mutable std::map<goxIntPath, goxPublicationTreeNodeValue> nodes;
};
