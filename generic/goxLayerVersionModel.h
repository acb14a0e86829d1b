#pragma once
// The layer version model: one row per document layer with the version, context and workspace
// its frames were filled from, what the server says about that version, and what is to be
// applied next. The rows and the model-wide values live in statics of the model's source, so
// every caller within one plug-in sees the same model.
#include <string>
#include <vector>

#include "goxContextID.h"
#include "goxObjectDetail.h"
#include "goxWorkspaceID.h"

class goxLayerVersionModel {
public:
    // One row of the model; a new row is locked.
    class VectorData {
    public:
        std::wstring layerName;
        goxObjectDetail usedVersion;
        goxContextID usedContextID;
        goxWorkspaceID usedWorkspaceID;
        goxObjectDetail appliedVersion;
        goxContextID versionContextID;
        goxWorkspaceID versionWorkspaceID;
        bool locked = true;
        bool updateSetting = false;
        bool hasContextOverride = false;
        bool clearContextOverride = false;

        // Marks the row for update when it is changeable and its applied version, context or
        // workspace differs from what its frames carry.
        void setUpdateFromData();
    };

    static goxLayerVersionModel& it();

    unsigned long size() const;
    bool isValid(unsigned long index) const;
    // Appends a row with the defaults; returns its index.
    unsigned long addRow();
    // Erases every row and resets every model-wide value.
    void clear();

    std::wstring getUsedPublicationName() const;
    void setPagePublication(const goxObjectDetail& detail);
    bool isMarketPublication() const;
    goxObjectDetail getAppliedPublication() const;
    std::wstring getAppliedPublicationName() const;
    void setAppliedPublication(const goxObjectDetail& detail);
    std::vector<goxObjectDetail> getVersionObjects() const;
    void setVersionList(const std::vector<goxObjectDetail>& list);
    std::vector<std::wstring> getVersionList() const;
    bool isVersionWorkspaceOverridden() const;
    // Sets the override state and recomputes every row's update setting.
    void setVersionWorkspaceOverrideState(bool state);
    goxWorkspaceID getOverrideWorkspaceID() const;
    // Replaces the override workspace; recomputes nothing.
    void setOverrideWorkspaceID(const goxWorkspaceID& id);

    // Row readers. An index at or past size() reads as a new row would.
    std::wstring getLayerName(unsigned long index) const;
    std::wstring getUsedVersionName(unsigned long index) const;
    std::wstring getAppliedVersionName(unsigned long index) const;
    std::wstring getUsedVersionID(unsigned long index) const;
    std::wstring getAppliedVersionID(unsigned long index) const;
    goxContextID getUsedContextID(unsigned long index) const;
    goxContextID getVersionContextID(unsigned long index) const;
    goxWorkspaceID getUsedWorkspaceID(unsigned long index) const;
    // The override workspace while the override is on, else the version's workspace.
    goxWorkspaceID getAppliedWorkspaceID(unsigned long index) const;
    bool isLayerLocked(unsigned long index) const;
    // Not locked and an applied version to apply.
    bool canUpdateLayer(unsigned long index) const;
    bool getUpdateSetting(unsigned long index) const;
    bool getHasContextOverride(unsigned long index) const;
    bool getClearContextOverride(unsigned long index) const;

    // Row writers. An index at or past size() changes nothing. The version, context, workspace
    // and lock writers recompute the row's update setting; the others do not.
    void setLayerName(unsigned long index, const std::wstring& name);
    void setUsedVersion(unsigned long index, const goxObjectDetail& version);
    void setAppliedVersion(unsigned long index, const goxObjectDetail& version);
    void setUsedContextID(unsigned long index, const goxContextID& id);
    void setVersionContextID(unsigned long index, const goxContextID& id);
    void setUsedWorkspaceID(unsigned long index, const goxWorkspaceID& id);
    void setVersionWorkspaceID(unsigned long index, const goxWorkspaceID& id);
    void setCanUpdateLayer(unsigned long index, bool canUpdate);
    void setUpdateSetting(unsigned long index, bool update);
    void setHasContextOverride(unsigned long index, bool state);
    void setClearContextOverride(unsigned long index, bool state);

private:
    goxLayerVersionModel() = default;
};
