#pragma once
// A host group of frames. Most requests about a group are answered for the group's own frame
// data where that makes sense and then passed down to the members, which the host's child
// iterator yields as page items of their own kinds. A group whose frame data carries a data
// source (a source reference in its attribute) is a template section: its parts are repeated
// for the objects the source yields; the last part answers for the whole section in queries
// and update data, and the members' space usage is counted for the section's source.
#include <memory>
#include <set>
#include <string>

#include "goxPageItem.h"
#include "goxPageItemGroupHelper.h"

class goxPageItemFilter;

class goxPageItemGroup : public goxPageItem {
public:
    // Takes both helpers over (null allowed).
    goxPageItemGroup(goxPageItemHelper* itemHelper, goxPageItemGroupHelper* groupHelper);
    // Deletes the group helper, then the base deletes the page item helper.
    ~goxPageItemGroup() override;

    void setPageItemIDData(const goxPageItemIDData& id) override;
    // A section's queries are entered once, by its last part, for the section's parent object.
    void getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool forTemplateSection) override;
    void getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details, bool flag) override;
    // A section reached at top level is rebuilt for the layer; otherwise the members act.
    bool layerAction(const goxLayerMap& map, bool topLevel, bool flag2, DataUpdateRule rule, bool flag3) override;
    bool changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& map, bool flag,
                         DataUpdateRule rule) override;
    int applyToTemplate(const goxPlaceData& placeData, bool flag, ApplyCache& cache, unsigned long* count,
                        goxTemplateItem* item) override;
    std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem* firstChild) override;
    // One template-section entry over the objects of all the section's parts, on its last part.
    goxFrameUpdateData getUpdateData(goxQueryHolder& query, bool inSection) override;
    void getUpdateData(UpdateDataMap& map, goxQueryHolder& query, bool inSection) override;
    // The parent object and the members' objects; never the group's own object.
    void addPlacedObjects(std::set<goxKOVAObjectRef>& objects) override;
    void getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const override;
    // Marks the members as section members when the group is or becomes part of a section.
    int setForTemplateSection(bool section) override;
    std::string getPageItemType() const override { return "GROUP"; }
    void setLockState(bool locked) override;
    bool isLocked() const override;
    // Comes with the document dump: writes nothing yet.
    void dumpItem(goxDumpDocumentHandler& handler) const override;
    // Applies the place data to the template items of the members.
    void applyToTemplateSection(goxTemplateItem* item, const goxPlaceData& placeData, ApplyCache& cache) override;
    bool updateChildren(const goxUpdateOptions& options) override;

    goxPageItemGroupHelper* getGroupHelper() const { return fGroupHelper.get(); }

    // The walks over the members: direct members of every kind, the same with nested groups
    // entered, and the members a comparison with the server visits.
    static const goxPageItemFilter& memberFilter();
    static const goxPageItemFilter& deepFilter();
    static const goxPageItemFilter& comparisonFilter();

private:
    bool hasDataSource() const;
    // Calls the visitor on each member the filter lets through; each member is deleted after.
    template <class Visit>
    void forEachMember(const goxPageItemFilter& filter, Visit&& visit) const;

    std::unique_ptr<goxPageItemGroupHelper> fGroupHelper;
};
