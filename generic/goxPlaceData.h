#pragma once
// A place request: what is to be placed (items: a server object with an optional attribute and
// the kind of thing to place), from which context, workspace and version, where, with which
// template and options; and the cursors and column-balancing state that the placement handlers
// advance while they work through it. Both plug-ins compile it with one layout; it travels
// between them in memory and as the element "placedata".
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxCell.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxLocation.h"
#include "goxMount.h"
#include "goxPageItemIDData.h"
#include "goxPagePlaceData.h"
#include "goxRepeatOptionsData.h"
#include "goxTransformation.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"
#include "goxWorkspaceID.h"
#include "goxXMLElement.h"

class goxDocumentHelper;

class goxPlaceData {
public:
    // What an item is; stored as "texttype". 4 and 6 have no name and are only read from XML.
    enum TextType : int32_t {
        Object = 0,
        AttributeText = 1,
        Asset = 2,
        Table = 3,
        TextMarker = 5,
        AttributeGroup = 7,
        TemplateAttribute = 8
    };
    // The tag that placing into a text range creates.
    enum TagType : int32_t { Repeat = 0, Condition = 1, None = 2 };
    // Outcome of comparing the target document's layer versions with the request's.
    enum LayerMissmatchState : int32_t { Unchecked = 0, Mismatch = 1, Match = 2 };

    class VectorData {
    public:
        goxKOVAObjectRef objectRef;
        goxAttribID attribID;     // empty for a whole object; also the asset and the table ID
        goxAttribID referenceID;  // reference attribute through which the value is reached
        TextType textType = Object;
    };

    class VariantData {
    public:
        VariantData() = default;
        VariantData(const std::wstring& layer, const std::wstring& versionID, const goxContextID& context)
            : layer(layer), versionID(versionID), context(context)
        {
        }
        std::wstring layer;
        std::wstring versionID;
        goxContextID context;
    };

    // Where an item was placed on a balance page.
    class PlacePositionData {
    public:
        double x = 0.0;
        double y = 0.0;
        double extent = 0.0;
        double limit = 0.0;
        std::set<goxPageItemIDData> pageItems;
        int32_t nthInColumn = 0;
        bool resetCount = false;
        bool resetCountNext = false;
        std::wstring sectionObjectID;
        goxKOVAObjectRef object;
        goxKOVAObjectRef mountObject;
        std::wstring mountSource;
    };

    // The column-balancing record of automatic pagination.
    class ColumnBalancingData {
    public:
        class PagePlaceData {
        public:
            goxPagePlaceData pageDetails;
            std::vector<PlacePositionData> positions;
        };

        // The balance settings: the part that assignment and comparison of place data carry and
        // that init() resets.
        void assignSettings(const ColumnBalancingData& other);
        bool settingsEqual(const ColumnBalancingData& other) const;
        void resetSettings();

        int32_t previousColumnModel = 0;
        int32_t currentColumnModel = 0;
        double balanceGap = 0.0;        // millimetres
        double balanceGapPoints = 0.0;  // points
        double balanceStartX = 0.0;
        double balanceStartY = 0.0;
        goxKOVAObjectRef balanceObject;
        std::wstring balanceMountSource;
        std::wstring balanceSectionObjectID;
        double balancePageBottom = 0.0;
        bool balancingActive = false;
        bool outOfSpace = false;
        int32_t currentBalancePage = 0;  // index into pages
        long firstBalancePage = 0;       // document page index of pages[0]
        int32_t lastBalancePage = 0;     // index into pages
        std::vector<PagePlaceData> pages;
        // The mount entry's start node: a run begins at this offset (points) from the page's
        // top-left when the flag is set. In memory only.
        bool specifiedPlacePosition = false;
        double startNodeX = 0.0;
        double startNodeY = 0.0;
    };

    using VersionIDSet = std::set<std::wstring, goxXMLElement::KeyLess>;

    goxPlaceData();
    // Copies every field, the cursors and all column-balancing state included.
    goxPlaceData(const goxPlaceData& other);
    // Defaults, then what a "placedata" element holds.
    explicit goxPlaceData(const goxXMLElement& element);
    explicit goxPlaceData(const std::wstring& text);
    // Copies every field but the plan mount object, the maximum of mounts, the mount offset, the
    // two column models and the balance pages, start X, page bottom and page indexes.
    goxPlaceData& operator=(const goxPlaceData& other);
    // Takes every field, as the copy does. Assignment from a temporary stays the copy's
    // assignment, which carries fewer fields.
    goxPlaceData(goxPlaceData&& other) = default;
    ~goxPlaceData() = default;

    // Compares the request's identity and options; see the source for what takes no part.
    bool operator==(const goxPlaceData& other) const;
    bool operator!=(const goxPlaceData& other) const { return !(*this == other); }

    // Resets the options and the cursors; strings, lists, references, cell, location, context,
    // workspace, version and items stay.
    void init();
    // A new request in this context: no items, no version IDs, cursor and maximum 0.
    void init(const goxContextID& context);
    // A new request from this version: no items, the version's ID as the only version ID.
    void init(const goxVersionDetail& version);
    void clearItemList();
    void clearVersionDetail();

    void appendItem(const goxKOVAObjectRef& object);
    void appendItem(const goxKOVAObjectRef& object, const goxAttribID& attribute, TextType type);
    void appendItem(const goxKOVAObjectRef& object, const goxAttribID& attribute, TextType type,
                    const goxAttribID& referenceID);

    // Whether the cursor names an item.
    bool hasData() const { return currentItem < items.size(); }
    // The current item's parts; without a current item each answers a shared empty value.
    const goxKOVAObjectRef& getObjectRef() const;
    const goxAttribID& getAttribID() const;
    const goxAttribID& getAssetID() const { return getAttribID(); }
    const goxAttribID& getTableID() const { return getAttribID(); }
    const goxAttribID& getReferenceID() const;
    TextType getTextType() const;

    // An attribute text item becomes a template attribute.
    void attribIsTemplate();
    void setReferenceSource(const std::wstring& source);
    void setTransformationID(const goxTransformation::ID& id);
    void setPriceNumber(int32_t priceNumber);

    void addVariant(const std::wstring& layer, const std::wstring& versionID, const goxContextID& context);
    const VariantData& getFirstVariant();
    // The next variant; past the last one the shared empty variant, the cursor staying at the end.
    const VariantData& getNextVariant();

    void setMountOptions(bool snapToColumn, bool placeInGalley, bool useFreeSpace, double multiPlaceGap);
    void useContinuationNotes(goxDocumentHelper* document, int spreadNo, goxMount::ContinuationNotesPosition position);
    void setDestLocation(const goxLocation& location) { destLocation = location; }
    // Moves the destination down by the gap, not beyond the page's bottom; answers the part of
    // the gap applied.
    double increaseDestLocationByGap(const goxPagePlaceData& page, double gap);
    // Moves the destination up by the gap, not above the page's top.
    void decreaseDestLocationByGap(const goxPagePlaceData& page, double gap);
    void setSectionInfo(const goxKOVAObjectRef& section, unsigned long nth);
    void addVersionObjectID(const std::wstring& id);
    void setLayoutID(const std::wstring& id);

    void setDeleteBefore(int value) { deleteBefore = value; }
    int getDeleteBefore() const { return deleteBefore; }
    void setDeleteAfter(int value) { deleteAfter = value; }
    int getDeleteAfter() const { return deleteAfter; }
    void setAttrDefaultText(const std::wstring& text) { defaultText = text; }
    const std::wstring& getAttrDefaultText() const { return defaultText; }
    void setRepeatSeparator(const std::wstring& text) { repeatSeparator = text; }
    const std::wstring& getRepeatSeparator() const { return repeatSeparator; }
    void setRequireAll(bool value) { requireAll = value; }
    bool getRequireAll() const { return requireAll; }

    // Column balancing. Page indexes of the balance record count from 0; a document page index
    // is turned into one by subtracting firstBalancePage.
    void initialiseColumnBalancing(long firstPage);
    // Moves to a balance page, appending empty records up to it; a negative page changes nothing.
    void setCurrentBalancePage(int page);
    // The current balance page's details; a shared empty page without a current balance page.
    const goxPagePlaceData& getCurrentPageDetails() const;
    void setCurrentPageDetails(const goxPagePlaceData& details);
    void addPlacePositionData(long page, const PlacePositionData& position);
    void addLastPlacedPositionData(const PlacePositionData& position);
    unsigned getLastPlacedPositionDataSize() const;
    const PlacePositionData& getLastPlacedPositionDataIndexVal(unsigned long index) const;
    void deleteLastPlacedPositionDataIndexVal(unsigned long index);
    void clearLastPlacedPositionData();
    void setBalanceFirstValues(const PlacePositionData& first, const goxColumnData& column);
    void traceBalancePositionData() const;

    // The "placedata" element.
    goxXMLElement toXMLElement() const;
    // What reading the "placedata" element passes over, naming it and why, such as "Nothing
    // placed for P110, P101: an objectplace holds one objectref, not 2"; empty when every item
    // element of the kind read holds one object.
    static std::wstring describeSkippedItems(const goxXMLElement& element);

    static const wchar_t* const PLACEDATA_ELEMENT;

    goxKOVAObjectRef planMountObject;
    bool snapToColumn = false;
    bool placeInGalley = false;
    bool useFreeSpace = false;
    bool overrideDefaultTemplate = false;
    double multiPlaceGap = 0.0;
    double preMountGapAdjust = 0.0;
    bool forceUpdate = false;
    bool dontUpdateValue = false;
    bool fixedLocation = false;
    LayerMissmatchState layerMismatchState = Unchecked;
    unsigned maxMounts = 0;
    // A place a user or script asked for (not a page of automatic pagination or of a plan): an
    // object the server holds no data for in the place's version places nothing and says so.
    // Not carried by assignment.
    bool nothingWithoutData = false;
    // What the request left out because the server had nothing for it, in the order met: whole
    // objects, each with why, and versions of an object placed in the others (the version's
    // layers get nothing of it), with why when it is not that the version holds no data for the
    // object. Not carried by assignment.
    struct LeftOut {
        std::wstring objectID;
        std::wstring why;
        std::wstring versionID;  // a version left out of the object's place; empty for the whole object
    };
    std::vector<LeftOut> leftOut;
    void leaveOut(const goxKOVAObjectRef& object, const std::wstring& why) { leftOut.push_back({object.getObjectID(), why, {}}); }
    void leaveOutVersion(const goxKOVAObjectRef& object, const std::wstring& versionID,
                         const std::wstring& why = std::wstring())
    {
        leftOut.push_back({object.getObjectID(), why, versionID});
    }
    // One sentence naming what was left out from the `from`th entry on: the objects, each with
    // why ("Nothing placed for P999: no object P999 on the server"), then the versions ("P108: no
    // data in version V-100"), parted by "; "; empty when nothing was.
    std::wstring describeLeftOut(size_t from = 0) const;
    // Each version left out from the `from`th entry on, as "P108: no data in version V-100", or
    // with its why as "P111: nothing placed in version V-110: it maps no layer of the template".
    std::vector<std::wstring> describeVersionsLeftOut(size_t from = 0) const;
    // Whether an object was left out whole from the `from`th entry on; versions left out of an
    // object placed in others are not.
    bool leftOutWhole(size_t from = 0) const;
    // What the server holds of an item's object in each version of the request, as asked before
    // the item was placed (goxPlaceVersionCheck): the versions asked, those that hold nothing for
    // it, and why when none holds it. Kept for the item last asked about, so that the roads one
    // place takes ask the server once. Not carried by assignment.
    struct VersionHolding {
        unsigned item = static_cast<unsigned>(-1);
        goxKOVAObjectRef object;
        std::vector<std::wstring> asked;
        std::vector<std::wstring> without;
        std::wstring whyNothing;
    };
    VersionHolding versionHolding;
    bool exportConfiguration = false;
    goxContextID context;
    goxVersionDetail versionDetail;
    std::vector<std::wstring> versionObjectIDs;
    std::wstring layer;
    goxWorkspaceID workspace;
    std::vector<VariantData> variants;
    int32_t variantCursor = 0;
    goxLocation destLocation;
    std::wstring mountSource;
    int32_t mountType = 0;
    goxDocumentHelper* continuationNotesDocument = nullptr;  // borrowed
    int32_t continuationNotesSpreadNo = 1;
    goxMount::ContinuationNotesPosition continuationNotesPosition = 0;
    goxKOVAObjectRef plan;
    goxCell cell;
    // The price template of the plan cell's mount; in memory only (neither written to the
    // "placedata" element nor compared).
    goxKOVAObjectRef priceTemplate;
    std::wstring defaultText;
    int deleteBefore = 0;
    int deleteAfter = 0;
    std::wstring repeatSeparator;
    bool requireAll = false;
    TagType tagType = None;
    goxRepeatOptionsData repeatOptions;
    goxKOVAPageItemDataHolder::AssetSizeOption assetSizeOption = goxKOVAPageItemDataHolder::SCALE_TO_FRAME;
    double assetSizeValue = 0.0;
    std::wstring sectionObjectID;
    unsigned long sectionNth = 0;
    goxKOVAObjectRef autopageMountObject;
    // Automatic pagination: the mount continues a run that is being balanced; in memory only.
    bool balancingAlreadyOn = false;
    bool mountOffsetValid = false;
    double mountOffsetX = 0.0;
    double mountOffsetY = 0.0;
    ColumnBalancingData columnBalancing;
    goxPagePlaceData templateColumnModel;
    goxPagePlaceData pageColumnModel;
    unsigned currentItem = 0;
    std::vector<VectorData> items;
    goxVersionDetailList versionDetails;

private:
    // The current balance page's record, or null (logged under the caller's name) without one.
    ColumnBalancingData::PagePlaceData* currentBalanceRecord(const char* caller);
    const ColumnBalancingData::PagePlaceData* currentBalanceRecord(const char* caller) const;
    VectorData* currentItemData();
    const VectorData* currentItemData() const;
};
