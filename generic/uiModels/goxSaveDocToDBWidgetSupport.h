#pragma once
// The host-independent half of the save-to-server widgets: which data choices are offered and in
// which order, which one and which structure tree node are preselected for a document, which
// entries of the dialog apply to a choice, whether a chosen node lies in the publication the
// document's layers come from, and, in class statics, what the next save stores. The host half
// binds it to a drop-down list and the structure tree by implementing the abstract operations.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxIntPath.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxObjectDetail.h"
#include "goxPageItemIDData.h"
#include "goxPagePlanState.h"

class goxSaveDocToDBWidgetSupport {
public:
    using DataChoice = goxKOVADocDataHolder::DataChoice;
    using LayerVersionUsage = std::map<std::wstring, std::set<std::wstring>>;

    // ---- The host's operations, in slot order ----
    virtual const goxKOVADocDataHolder& getKOVADocDataHolder() const = 0;
    virtual std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> getPageItemDataHolders() const = 0;
    // Pages to the object IDs of the planned pages mounted on them (may be empty).
    virtual std::map<int, std::wstring> getPageToPlanMap() const = 0;
    virtual void clearDataChoice() = 0;
    // Appends the entry for the choice; its position.
    virtual int addDataChoice(DataChoice choice) = 0;
    virtual void selectDataChoice(int position) = 0;
    // Selects and reveals the object at the end of the path (details from the root down).
    virtual void showStructureObject(const std::vector<goxObjectDetail>& path) = 0;
    // Whether the choice may be offered: 1, 2, 3, 4, 6 and 7.
    virtual bool isValidChoiceOption(DataChoice choice) const;
    virtual bool isDocumentOpen() const = 0;
    // The choice of the selected entry.
    virtual DataChoice getDataChoice() const = 0;
    // The version object IDs used on each layer; `fetched` (when given) tells whether the lookup
    // succeeded: a failure is no usage.
    virtual LayerVersionUsage getLayerVersionUsage(bool* fetched) const = 0;
    virtual void getTemplateSizes(goxKOVADocDataHolder& holder) const = 0;
    virtual void refreshPagePlanState() = 0;
    virtual goxIntPath getTreeFirstSelection() const = 0;

    // ---- What the dialogs call ----
    // Rebuilds the list: product template, page data, document and page data, publication
    // template, page template, price template, less those the host refuses.
    void buildChoiceList();
    void addChoiceListItem(DataChoice choice);
    // The choice at a position of the list; 0 when there is none.
    DataChoice getDataChoice(int position) const;
    // Selects the first entry of the choice; the first entry, with an info line, when none has it.
    void select(DataChoice choice);
    // Which entries apply to the selected choice: the type area, closing and deleting, plan states.
    void getEntryStateFromDataChoice(bool& typeArea, bool& closeAndDelete, bool& planStates) const;
    void setDataChoiceSelection();
    void setStructureSelection();
    // Whether the node lies in the publication whose versions the document's layers use.
    bool samePublication(const goxIntPath& path);
    // The publication that owns the version; the empty reference when it cannot be found.
    goxKOVAObjectRef getPublicationForVersion(const std::wstring& versionID);

    static void setSaveData(DataChoice choice, const goxKOVAObjectRef& parent, bool closeAndDelete);
    static void resetSaveData();
    static std::vector<goxPagePlanState> getPagePlanState() { return sPagePlanStates; }

    static bool sDoSave;
    static DataChoice sDataChoice;
    static goxKOVAObjectRef sParentRef;
    static bool sCloseAndDelete;
    static goxKOVADocDataHolder sDocDataHolder;
    static std::vector<goxPagePlanState> sPagePlanStates;

protected:
    std::map<int, DataChoice> choiceList;

private:
    // The paths to the object in the document's workspace and context; empty unless usable (a
    // first path whose root detail is "OK").
    std::vector<std::vector<goxObjectDetail>> usablePaths(const goxKOVAObjectRef& object) const;
};
