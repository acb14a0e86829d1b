#pragma once
// Galley cells of a planned page: the mount objects of one cell flow one after another into one
// galley text frame of the page. Each mount object is mounted either from a galley template (a
// template document with one text frame, filled with the object's data and appended to the
// page's galley frame) or by galley pickup from a laid-out document (the object's stretches of
// that document's galley text, and its keyletter frames and groups, copied to the page).
// Keyletter frames of the page template label the objects; they are handed out in keyletter
// order, one to each galley handler that wants one.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxCachedDoc.h"
#include "goxFlatPlanHandler.h"
#include "goxGalleyPlaceHandler.h"
#include "goxLayoutPlaceHandler.h"
#include "goxObjectDetail.h"
#include "goxPagePlaceData.h"
#include "goxPagePlan.h"
#include "goxPageTemplateFrameData.h"
#include "goxPlaceData.h"
#include "goxVersionDetailList.h"

class goxPageItemGroup;

// Mounts one galley cell, mount object by mount object.
class FlatPlanGalleyHandler {
public:
    // Orders keyletter frames (or groups holding one) by their keyletter's frame order.
    class KeyLetterOrderCompare {
    public:
        bool operator()(const goxPageTemplateFrameData* a, const goxPageTemplateFrameData* b) const;
        // The frame order of the first keyletter frame met depth-first; false when there is none.
        bool findKeyletterOrder(const goxPageTemplateFrameData& frame, int& order) const;
    };

    FlatPlanGalleyHandler(goxDocument& destination, const goxPageTemplateFrameData& pageTemplate,
                          const goxDocument* pageTemplateDoc, const goxObjectDetail& plannedPage,
                          unsigned long cellIndex, const goxPlaceData& placeData);
    FlatPlanGalleyHandler(const FlatPlanGalleyHandler&) = delete;
    FlatPlanGalleyHandler& operator=(const FlatPlanGalleyHandler&) = delete;

    // Mounts every mount object of the cell; false when any of them failed.
    bool mount();
    // Prepares the mount place data and the source document of one mount object.
    bool beforeMount(const goxPagePlan::MountObject& mount);
    // The page template's keyletter frames (a group holding one counts as one), in keyletter order.
    void locatePageTemplateKeyLetters(const goxPageTemplateFrameData& root,
                                      std::vector<const goxPageTemplateFrameData*>& out) const;
    bool addGroupIfContainsKeyletter(const goxPageTemplateFrameData& group,
                                     std::vector<const goxPageTemplateFrameData*>& out) const;

    // What the galley handlers read.
    const goxPageTemplateFrameData* fPageTemplate;  // not owned
    goxDocument* fDestination;                      // not owned
    const goxDocument* fPageTemplateDoc;            // not owned; null without page template
    goxObjectDetail fDetail;
    goxPlaceData fPlaceData;
    unsigned long fCellIndex;
    goxPagePlaceData fPagePlaceData;  // the destination page under the place location
    goxVersionDetailList fVersions;
    std::map<std::wstring, std::set<std::wstring>> fLayerMap;
    std::unique_ptr<goxCachedDoc> fSourceDoc;  // the current mount object's document
    goxKOVAObjectRef fSourceRef;
    size_t fNextKeyletter = 0;
    goxPlaceData fMountPlaceData;
    std::vector<const goxPageTemplateFrameData*> fKeyletterFrames;  // into *fPageTemplate

private:
    void raiseAfterMount();
};

// A galley handler: made for one mount object, asked to prepare (first object of the cell only),
// whether it wants a keyletter, and to mount.
class goxFlatPlanHandler::Galley {
public:
    virtual ~Galley() = default;
    virtual bool prepareToMount() = 0;
    virtual bool wantsKeyletter() const = 0;
    virtual bool performMount(const goxPageTemplateFrameData* keyletterFrame) = 0;
};

// An object from a galley template: the page template's galley frames copied once per cell with
// their text removed, the object's keyletter frame copied and filled, then the template's text
// frame filled and appended to the copied galley frame.
class goxFlatPlanHandler::GalleyTemplate : public goxGalleyPlaceHandler, public goxFlatPlanHandler::Galley {
public:
    GalleyTemplate(FlatPlanGalleyHandler& owner, goxPlaceData& placeData);

    bool prepareToMount() override;
    bool wantsKeyletter() const override { return goxGalleyPlaceHandler::wantsKeyletter(); }
    bool performMount(const goxPageTemplateFrameData* keyletterFrame) override;

    // The page template's top-level galley text frames (owned by the caller).
    void locateTemplateGalleyInfo(const goxPageTemplateFrameData& root, std::vector<goxPageItem*>& out) const;
    bool copyGalleyFrameToDestination(std::vector<goxPageItem*> frames);
    bool copyPageItemToDestination(const goxDocument* source, const goxPageTemplateFrameData* frame,
                                   const goxPlaceData& placeData);

private:
    FlatPlanGalleyHandler* fOwner;  // not owned
};

// An object by galley pickup from a laid-out document: its stretches of the layout's galley text
// and its keyletter frames and groups.
class goxFlatPlanHandler::GalleyPickupHandler : public goxLayoutPlaceHandler, public goxFlatPlanHandler::Galley {
public:
    // A stretch of a galley frame's story.
    struct GalleyRange {
        long start = 0;
        long end = 0;
    };

    GalleyPickupHandler(goxDocument& layout, FlatPlanGalleyHandler& owner, goxPlaceData& placeData);

    bool prepareToMount() override;
    bool wantsKeyletter() const override { return fWantsKeyletter; }
    bool performMount(const goxPageTemplateFrameData* keyletterFrame) override;

    std::set<goxPageItem*> buildItemsToCopy(goxSpaceUsageModel::Rectangle& bounds, int& firstPageIndex,
                                             double& xOffset, double& yOffset) override;
    bool copyFramesToDestination(std::vector<goxPageItem*>& copied, bool givenOffsets, double dx,
                                 double dy) override;

    bool isPageItemMountedFromObject(const std::set<goxPageItem*>& mounted, const goxPageItem* item) const;
    void scanGroup(const goxPageItemGroup* group);
    void scanGalleyFrame(const goxPageItem* frame);
    void storeKeyletterValue(const goxPageTemplateFrameData& frame);
    void assignKeyLetterValue(goxPageItem* item);

    const std::map<goxPageItemIDData, std::vector<GalleyRange>>& getGalleyRanges() const { return fGalleyRanges; }
    const std::set<goxPageItemIDData>& getItemsToCopy() const { return fItemsToCopy; }
    const std::wstring& getKeyletterValue() const { return fKeyletterValue; }

private:
    void handleAnItemToCopy(std::unique_ptr<goxPageItem>& item, int& spread, double& left, double& top,
                            std::set<goxPageItem*>& items);

    bool fWantsKeyletter = false;
    std::map<goxPageItemIDData, std::vector<GalleyRange>> fGalleyRanges;
    std::set<goxPageItemIDData> fItemsToCopy;
    std::wstring fKeyletterValue;
    int fPhase = 0;  // 0 the galley frames, 1 the groups and keyletter frames
};
