#pragma once
// The UI's driver of the layer version model: it loads the front document's record of which
// server version each layer was filled from, offers the versions of that layers' publication,
// takes the choices of the layer version dialog and asks the logic plug-in to apply them. It
// keeps no state of its own: everything lives in the layer version model.
#include <string>
#include <vector>

#include "goxLayerVersionInit.h"
#include "goxPageItem.h"
#include "goxWorkspaceID.h"

class goxLayerVersionController : public goxLayerVersionInit {
public:
    static goxLayerVersionController& it();

    // Loads the model; with onlyWhenChanged opens the dialog only when some layer's version,
    // workspace or context differs from what the document recorded.
    void openDialog(bool onlyWhenChanged);
    // Fills the model from the front document and, when all layers share one publication, loads
    // that publication's versions.
    void init();
    void setApply(int row, bool apply);
    // Sets the flag and switches the row's update on, for either value.
    void setClearContextOverride(int row, bool clear);
    void setOverrideWorkspaceState(bool on);
    // The same ID as before changes nothing, the state included.
    void setOverrideWorkspaceID(const goxWorkspaceID& id, bool switchOn);
    // A name among the offered versions applies that version (with its context and workspace
    // from the server); an empty name clears the row's applied version.
    void setAppliedVersion(unsigned row, const std::wstring& versionName);
    // Offers the publication's versions and re-applies every row's used version by name.
    void setRequiredPublication(const goxObjectDetail& publication);
    // The publication's children that are versions and answered OK become the offered versions.
    void setModelVersionList(const goxObjectDetail& publication);
    // Applies the rows marked for update to the front document; true when nothing was to apply.
    bool performUpdates(bool flag1, goxPageItem::DataUpdateRule rule, bool flag2);

    bool canUpdateLayer(const std::wstring& layerName) override;
    goxLayerMap getLayerMap() override;
    std::vector<std::vector<goxObjectDetail>> getPathsToPubObject(const goxContextID& context,
                                                                  const goxKOVAObjectRef& object) override;
    goxVersionDetail getVersionDetail(const std::wstring& versionID) override;

protected:
    goxLayerVersionController() = default;

private:
    // The publication with its children, asking for the version list.
    static goxObjectDetail fetchPublicationVersions(const goxKOVAObjectRef& publication);
};
