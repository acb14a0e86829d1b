#pragma once
// A graphic frame into which the assets of a server object are placed: all assets of an asset
// object, the assets of one asset attribute of another object, or only the Nth of them. The
// host work (importing, fitting, removing, reading back) goes through the owned asset helper;
// every other host question through the page item helper of the base.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxPageItem.h"
#include "goxPageItemAssetHelper.h"

class goxFrameUpdateDataManipulator;

class goxPageItemAsset : public goxPageItem {
public:
    // Takes both helpers over (null allowed).
    goxPageItemAsset(goxPageItemHelper* helper, goxPageItemAssetHelper* assetHelper);
    // Deletes the asset helper, then the base deletes the page item helper.
    ~goxPageItemAsset() override;

    void setPageItemIDData(const goxPageItemIDData& id) override;
    void getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool flag) override;
    bool update(const goxUpdateOptions& options) override;
    // Mounts the assets of the request's next asset item; 1 on success, else 0.
    int place(goxPlaceData& placeData) override;
    void getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details, bool hasSource) override;
    bool layerAction(const goxLayerMap& map, bool sections, bool flag2, DataUpdateRule rule, bool flag4) override;
    // Binds the frame to another object and mounts its assets after the base layer action.
    bool changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& map, bool flag,
                         DataUpdateRule rule) override;
    int applyToTemplate(const goxPlaceData& placeData, bool sections, ApplyCache& cache, unsigned long* count,
                        goxTemplateItem* parent) override;
    void addDBQueryTo(goxQueryHolder& query) override;
    using goxPageItem::addDBQueryTo;
    goxFrameUpdateData getUpdateData(goxQueryHolder& query, bool skip) override;
    using goxPageItem::getUpdateData;
    void doneChildren(goxQueryHolder& query) override;
    void getSelDataHolder(long start, long end, goxKOVAPageItemDataHolder& data) override;
    void addPlacedObjects(std::set<goxKOVAObjectRef>& objects) override;
    // Adds the frame's layer with the version of its data, when that names a valid version.
    void getMountedLayerVersionData(goxLayerMap& map) override;
    void getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const override;
    goxTable::Row::Cell getCell() const override;
    void updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& ref, const goxTable& table,
                         const goxPageItemTableHelper* tableHelper, const goxUpdateOptions& options) override;
    bool canModify() const override;
    std::string getPageItemType() const override { return "ASSET"; }
    void setLockState(bool lock) override;
    bool isLocked() const override;
    // Comes with the document dump: writes nothing yet.
    void dumpItem(goxDumpDocumentHandler& handler) const override;
    void convertToTemplate(const goxObjectDetail& object, const std::wstring& colour, int& converted,
                           int& notConverted, int& unused) override;
    // Comes with the template sections of plans: does nothing yet.
    void applyToTemplateSection(goxTemplateItem* item, const goxPlaceData& placeData, ApplyCache& cache) override;
    virtual std::vector<goxReference> getTableCellOrigins() const;

    // Fetches the frame's assets and mounts them: -1 on failure (also when the server could not
    // be asked), else the number mounted (0 when nothing was to mount or only the data was
    // stored).
    int importAssetData(bool clearFirst, bool versionChanged, bool applySizeOption, DataUpdateRule rule);
    // The assets to mount from a server answer: all of them, those of the attribute, or the
    // one at the attribute's Nth position of the whole answer when it is of the attribute.
    static std::vector<goxAssetDetail> buildMountAssetList(const std::vector<goxAssetDetail>& assets,
                                                           const goxAttribID& attribute, bool all);
    // Adds the frame's asset piece to the update data.
    void addUpdateData(goxQueryHolder& query, goxFrameUpdateDataManipulator& manipulator,
                       goxKOVAPageItemDataHolder data);
    // Comes with asset relinking: does nothing yet.
    void resetAssetPath(bool withLinkDetails);

    goxPageItemAssetHelper* getAssetHelper() const { return fAssetHelper.get(); }

protected:
    // Replaces (and deletes) the asset helper held before.
    void setAssetHelper(std::unique_ptr<goxPageItemAssetHelper> helper) { fAssetHelper = std::move(helper); }

private:
    // Deletes the host frame and forgets both helpers.
    void deleteFrame();

    std::unique_ptr<goxPageItemAssetHelper> fAssetHelper;
};
