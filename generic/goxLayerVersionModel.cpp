/*
 * Holds the rows and the model-wide values in statics of this source, behind an object that has no
 * data of its own. Readers go through row(), which answers an index past the end with a default
 * row, and writers go through change(), which ignores such an index. Writers of values that decide
 * whether a layer needs an update have change() call setUpdateFromData() on the row. The workspace
 * compared there is chosen by effectiveWorkspace(), so the model-wide override influences every
 * row.
 */
#include "goxLayerVersionModel.h"

namespace {

// A row's index is its position here; rows are only appended or cleared all together, so an index
// stays good until clear().
std::vector<goxLayerVersionModel::VectorData> sData;
goxObjectDetail sPagePublication;
goxObjectDetail sSetPublication;
std::vector<goxObjectDetail> sVersionList;
goxWorkspaceID sOverrideWorkspaceID;
// While true, the override workspace stands in for the versionWorkspaceID of every row; the rows'
// own values are kept and count again once it is turned off.
bool sOverrideVersionWorkspaceState = false;

// The row at index, or a new row's values when there is none.
const goxLayerVersionModel::VectorData& row(unsigned long index)
{
    // A reference is returned, so the fallback has to outlive the call; as a default row it reads
    // as locked and without versions.
    static const goxLayerVersionModel::VectorData fresh;
    return index < sData.size() ? sData[index] : fresh;
}

// Runs change on the row at index and then recomputes its update setting when asked; an index
// past the rows changes nothing.
template <typename Change>
void change(unsigned long index, bool recompute, Change&& apply)
{
    if (index >= sData.size())
        return;
    apply(sData[index]);
    // Comes after the change so that the setting is worked out from the new value; it replaces a
    // value given through setUpdateSetting().
    if (recompute)
        sData[index].setUpdateFromData();
}

const goxWorkspaceID& effectiveWorkspace(const goxLayerVersionModel::VectorData& data)
{
    return sOverrideVersionWorkspaceState ? sOverrideWorkspaceID : data.versionWorkspaceID;
}

}  // namespace

void goxLayerVersionModel::VectorData::setUpdateFromData()
{
    // A locked row, or one without an applied version, has nothing that could be applied, so the
    // differences are not looked at.
    if (locked || appliedVersion.object.empty()) {
        updateSetting = false;
        return;
    }
    // One difference is enough: with equal version and context, a used workspace W1 against an
    // effective workspace W2 marks the row.
    updateSetting = usedVersion.object != appliedVersion.object || usedContextID != versionContextID ||
                    usedWorkspaceID != effectiveWorkspace(*this);
}

goxLayerVersionModel& goxLayerVersionModel::it()
{
    static goxLayerVersionModel model;
    return model;
}

unsigned long goxLayerVersionModel::size() const { return static_cast<unsigned long>(sData.size()); }
bool goxLayerVersionModel::isValid(unsigned long index) const { return index < sData.size(); }

unsigned long goxLayerVersionModel::addRow()
{
    sData.emplace_back();
    // With 2 rows before the call, size() is now 3 and the new row's index is 2.
    return size() - 1;
}

void goxLayerVersionModel::clear()
{
    sData.clear();
    sPagePublication = goxObjectDetail();
    sSetPublication = goxObjectDetail();
    sVersionList.clear();
    sOverrideWorkspaceID = goxWorkspaceID();
    sOverrideVersionWorkspaceState = false;
}

std::wstring goxLayerVersionModel::getUsedPublicationName() const { return sPagePublication.name; }
void goxLayerVersionModel::setPagePublication(const goxObjectDetail& detail) { sPagePublication = detail; }
bool goxLayerVersionModel::isMarketPublication() const { return sPagePublication.isMarketPublication; }
goxObjectDetail goxLayerVersionModel::getAppliedPublication() const { return sSetPublication; }
std::wstring goxLayerVersionModel::getAppliedPublicationName() const { return sSetPublication.name; }
void goxLayerVersionModel::setAppliedPublication(const goxObjectDetail& detail) { sSetPublication = detail; }
std::vector<goxObjectDetail> goxLayerVersionModel::getVersionObjects() const { return sVersionList; }
void goxLayerVersionModel::setVersionList(const std::vector<goxObjectDetail>& list) { sVersionList = list; }

std::vector<std::wstring> goxLayerVersionModel::getVersionList() const
{
    std::vector<std::wstring> names;
    for (const goxObjectDetail& version : sVersionList)
        names.push_back(version.name);
    return names;
}

bool goxLayerVersionModel::isVersionWorkspaceOverridden() const { return sOverrideVersionWorkspaceState; }

void goxLayerVersionModel::setVersionWorkspaceOverrideState(bool state)
{
    sOverrideVersionWorkspaceState = state;
    // The state changes the effective workspace of all rows at once, so each setting is recomputed
    // and choices made through setUpdateSetting() are overwritten.
    for (VectorData& data : sData)
        data.setUpdateFromData();
}

goxWorkspaceID goxLayerVersionModel::getOverrideWorkspaceID() const { return sOverrideWorkspaceID; }
// Rows keep the settings computed with the earlier ID until their next recompute, so give the ID
// before turning the override on.
void goxLayerVersionModel::setOverrideWorkspaceID(const goxWorkspaceID& id) { sOverrideWorkspaceID = id; }

std::wstring goxLayerVersionModel::getLayerName(unsigned long index) const { return row(index).layerName; }
std::wstring goxLayerVersionModel::getUsedVersionName(unsigned long index) const
{
    return row(index).usedVersion.name;
}
std::wstring goxLayerVersionModel::getAppliedVersionName(unsigned long index) const
{
    return row(index).appliedVersion.name;
}
std::wstring goxLayerVersionModel::getUsedVersionID(unsigned long index) const
{
    return row(index).usedVersion.object.getObjectID();
}
std::wstring goxLayerVersionModel::getAppliedVersionID(unsigned long index) const
{
    return row(index).appliedVersion.object.getObjectID();
}
goxContextID goxLayerVersionModel::getUsedContextID(unsigned long index) const { return row(index).usedContextID; }
goxContextID goxLayerVersionModel::getVersionContextID(unsigned long index) const
{
    return row(index).versionContextID;
}
goxWorkspaceID goxLayerVersionModel::getUsedWorkspaceID(unsigned long index) const
{
    return row(index).usedWorkspaceID;
}
goxWorkspaceID goxLayerVersionModel::getAppliedWorkspaceID(unsigned long index) const
{
    return effectiveWorkspace(row(index));
}
bool goxLayerVersionModel::isLayerLocked(unsigned long index) const { return row(index).locked; }
bool goxLayerVersionModel::canUpdateLayer(unsigned long index) const
{
    // The same two conditions that setUpdateFromData() needs before it compares; true here does
    // not mean that anything differs.
    return !row(index).locked && !row(index).appliedVersion.object.empty();
}
bool goxLayerVersionModel::getUpdateSetting(unsigned long index) const { return row(index).updateSetting; }
bool goxLayerVersionModel::getHasContextOverride(unsigned long index) const
{
    return row(index).hasContextOverride;
}
bool goxLayerVersionModel::getClearContextOverride(unsigned long index) const
{
    return row(index).clearContextOverride;
}

void goxLayerVersionModel::setLayerName(unsigned long index, const std::wstring& name)
{
    change(index, false, [&](VectorData& data) { data.layerName = name; });
}
void goxLayerVersionModel::setUsedVersion(unsigned long index, const goxObjectDetail& version)
{
    change(index, true, [&](VectorData& data) { data.usedVersion = version; });
}
void goxLayerVersionModel::setAppliedVersion(unsigned long index, const goxObjectDetail& version)
{
    change(index, true, [&](VectorData& data) { data.appliedVersion = version; });
}
void goxLayerVersionModel::setUsedContextID(unsigned long index, const goxContextID& id)
{
    change(index, true, [&](VectorData& data) { data.usedContextID = id; });
}
void goxLayerVersionModel::setVersionContextID(unsigned long index, const goxContextID& id)
{
    change(index, true, [&](VectorData& data) { data.versionContextID = id; });
}
void goxLayerVersionModel::setUsedWorkspaceID(unsigned long index, const goxWorkspaceID& id)
{
    change(index, true, [&](VectorData& data) { data.usedWorkspaceID = id; });
}
void goxLayerVersionModel::setVersionWorkspaceID(unsigned long index, const goxWorkspaceID& id)
{
    change(index, true, [&](VectorData& data) { data.versionWorkspaceID = id; });
}
void goxLayerVersionModel::setCanUpdateLayer(unsigned long index, bool canUpdate)
{
    // Stored inverted. Unlocking can mark the row at once when an applied version is set and
    // differs; locking clears the mark.
    change(index, true, [&](VectorData& data) { data.locked = !canUpdate; });
}
void goxLayerVersionModel::setUpdateSetting(unsigned long index, bool update)
{
    // A recompute here would replace the given value at once. The next recomputing writer on this
    // row still overrides it.
    change(index, false, [&](VectorData& data) { data.updateSetting = update; });
}
void goxLayerVersionModel::setHasContextOverride(unsigned long index, bool state)
{
    change(index, false, [&](VectorData& data) { data.hasContextOverride = state; });
}
void goxLayerVersionModel::setClearContextOverride(unsigned long index, bool state)
{
    change(index, false, [&](VectorData& data) { data.clearContextOverride = state; });
}
