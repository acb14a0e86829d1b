/*
 * Holds what is to be placed in a document: a list of items, each an object with an optional
 * attribute, the options and destination for placing them, and the positions recorded for column
 * balancing. Items are appended, and the item at currentItem is then read or adjusted; with no
 * such item the getters return shared empty values and the setters do nothing. Most balancing
 * methods work on the page record chosen by currentBalancePage. Part of the state can be written
 * as a "placedata" element and read back; copying, assigning and comparing each cover a different
 * share of the fields.
 */
#include "goxPlaceData.h"

#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxReportError.h"

const wchar_t* const goxPlaceData::PLACEDATA_ELEMENT = L"placedata";

namespace {

// These names are the stored form: toXMLElement() writes them and the element constructor reads
// them. XML names are case-sensitive, so the mixed spelling must stay as it is, or values already
// written read as missing.
const wchar_t* const SNAPTOCOL_KEY = L"snaptocol";
const wchar_t* const PLACEINGALLEY_KEY = L"placeingalley";
const wchar_t* const USEFREESPACE_KEY = L"usefreespace";
const wchar_t* const MULTIPLACEGAP_KEY = L"multiplacegap";
const wchar_t* const PREMOUNTGAPADJUST_KEY = L"preMountGapAdjust";
const wchar_t* const DELETEBEFORE_KEY = L"deletebefore";
const wchar_t* const DEFAULTTEXT_KEY = L"defaulttext";
const wchar_t* const DELETEAFTER_KEY = L"deleteafter";
const wchar_t* const REPEATSEPARATOR_KEY = L"repeatseparator";
const wchar_t* const OVERRIDEDEFAULTTEMPLATE_KEY = L"overridedefaulttemplate";
const wchar_t* const ASSETSIZEOPTION_KEY = L"assetsizeoption";
const wchar_t* const ASSETSIZEVALUE_KEY = L"assetsizevalue";
const wchar_t* const FORCEUPDATE_KEY = L"forceupdate";
const wchar_t* const VERSIONID_KEY = L"versionid";
const wchar_t* const X_KEY = L"x";
const wchar_t* const Y_KEY = L"y";
const wchar_t* const MOUNTSOURCE_KEY = L"mountSource";
const wchar_t* const MOUNTTYPE_KEY = L"mountType";
const wchar_t* const SECTIONOBJECTID_KEY = L"sectionObjectID";
const wchar_t* const SECTIONNTH_KEY = L"sectionNth";
const wchar_t* const CONTNOTESSPREADNO_KEY = L"continuationNotesSpreadNo";
const wchar_t* const CONTNOTESPOSITION_KEY = L"continuationNotesPosition";
const wchar_t* const LAYER_KEY = L"layer";
const wchar_t* const AUTOPAGEMOUNTOBJECT_KEY = L"autopageMountObject";
const wchar_t* const AUTOPAGEMOUNTOBJECTTYPE_KEY = L"autopageMountObjectType";
const wchar_t* const ATTRIBPLACE_ELEMENT = L"attribplace";
const wchar_t* const OBJECTPLACE_ELEMENT = L"objectplace";
const wchar_t* const TEXTTYPE_KEY = L"texttype";

const char* const BALANCE_CATEGORY = "columnBalancing";

goxXMLElement objectRefElement(const goxKOVAObjectRef& object)
{
    goxXMLElement element;
    element.setElement(goxKOVAObjectRef::ELEMENT_NAME);
    element.setAttrValue(goxKOVAObjectRef::OBJECT_ID_KEY, goxKOVAObjectRef::OBJECT_TYPE_KEY, object);
    return element;
}

// The object of an item element's one child: read only from an "objectref" child.
goxKOVAObjectRef childObject(const goxXMLElement& item)
{
    // front() needs a child to exist, so both callers first check that there is exactly one.
    return goxKOVAObjectRef(item.getChildren().front());
}

}  // namespace

// ---- column-balancing settings ----

void goxPlaceData::ColumnBalancingData::assignSettings(const ColumnBalancingData& other)
{
    // Copies the settings only. The page records, the current and first page, the start X and the
    // mount source stay those of the target. settingsEqual() covers the same nine fields, so a
    // field added here belongs there as well.
    previousColumnModel = other.previousColumnModel;
    currentColumnModel = other.currentColumnModel;
    balanceGap = other.balanceGap;
    balanceGapPoints = other.balanceGapPoints;
    balanceStartY = other.balanceStartY;
    balanceObject = other.balanceObject;
    balanceSectionObjectID = other.balanceSectionObjectID;
    balancingActive = other.balancingActive;
    outOfSpace = other.outOfSpace;
}

bool goxPlaceData::ColumnBalancingData::settingsEqual(const ColumnBalancingData& other) const
{
    return previousColumnModel == other.previousColumnModel && currentColumnModel == other.currentColumnModel &&
           balanceGap == other.balanceGap && balanceGapPoints == other.balanceGapPoints &&
           balanceStartY == other.balanceStartY && balanceObject == other.balanceObject &&
           balanceSectionObjectID == other.balanceSectionObjectID && balancingActive == other.balancingActive &&
           outOfSpace == other.outOfSpace;
}

void goxPlaceData::ColumnBalancingData::resetSettings()
{
    // Going through assignSettings() keeps the pages and positions, which assigning a whole
    // default object would wipe.
    ColumnBalancingData defaults;
    assignSettings(defaults);
}

// ---- construction, assignment, comparison ----

goxPlaceData::goxPlaceData()
{
    init();
}

// The copy constructor takes every member, unlike the assignment below: goxPlaceData b(a) has the
// balance pages and positions of a, while b = a keeps those b had.
goxPlaceData::goxPlaceData(const goxPlaceData& other) = default;

// A member added to the class is left out here until it is given a line of its own, and the target
// then keeps its old value.
goxPlaceData& goxPlaceData::operator=(const goxPlaceData& other)
{
    if (this == &other)
        return *this;
    // Not carried: planMountObject, maxMounts, the mount offset, the two column models and the
    // balance record's pages, start X, mount source, page bottom and page indexes.
    snapToColumn = other.snapToColumn;
    placeInGalley = other.placeInGalley;
    useFreeSpace = other.useFreeSpace;
    overrideDefaultTemplate = other.overrideDefaultTemplate;
    multiPlaceGap = other.multiPlaceGap;
    preMountGapAdjust = other.preMountGapAdjust;
    forceUpdate = other.forceUpdate;
    dontUpdateValue = other.dontUpdateValue;
    fixedLocation = other.fixedLocation;
    layerMismatchState = other.layerMismatchState;
    exportConfiguration = other.exportConfiguration;
    context = other.context;
    versionDetail = other.versionDetail;
    versionObjectIDs = other.versionObjectIDs;
    layer = other.layer;
    workspace = other.workspace;
    variants = other.variants;
    variantCursor = other.variantCursor;
    destLocation = other.destLocation;
    mountSource = other.mountSource;
    mountType = other.mountType;
    continuationNotesDocument = other.continuationNotesDocument;
    continuationNotesSpreadNo = other.continuationNotesSpreadNo;
    continuationNotesPosition = other.continuationNotesPosition;
    plan = other.plan;
    cell = other.cell;
    priceTemplate = other.priceTemplate;
    defaultText = other.defaultText;
    deleteBefore = other.deleteBefore;
    deleteAfter = other.deleteAfter;
    repeatSeparator = other.repeatSeparator;
    requireAll = other.requireAll;
    tagType = other.tagType;
    repeatOptions = other.repeatOptions;
    assetSizeOption = other.assetSizeOption;
    assetSizeValue = other.assetSizeValue;
    sectionObjectID = other.sectionObjectID;
    sectionNth = other.sectionNth;
    autopageMountObject = other.autopageMountObject;
    balancingAlreadyOn = other.balancingAlreadyOn;
    columnBalancing.assignSettings(other.columnBalancing);
    currentItem = other.currentItem;
    items = other.items;
    versionDetails = other.versionDetails;
    return *this;
}

// Builds one text from the entries at index from onward, so a caller that noted the size of
// leftOut beforehand gets only what came after. Entries without a version ID concern a whole
// object and come first; those for single versions follow, separated by semicolons. The result is
// empty if there is nothing to tell.
std::wstring goxPlaceData::describeLeftOut(size_t from) const
{
    std::vector<const LeftOut*> objects;
    for (size_t i = from; i < leftOut.size(); ++i)
        if (leftOut[i].versionID.empty())
            objects.push_back(&leftOut[i]);
    std::wstring text;
    // One object reads "Nothing placed for A: why"; two read "Nothing placed for A (why), B
    // (why)", so that each reason stays next to its object.
    if (objects.size() == 1) {
        text = L"Nothing placed for " + objects.front()->objectID + L": " + objects.front()->why;
    } else if (!objects.empty()) {
        text = L"Nothing placed for";
        for (size_t i = 0; i < objects.size(); ++i)
            text += (i == 0 ? L" " : L", ") + objects[i]->objectID + L" (" + objects[i]->why + L")";
    }
    for (const std::wstring& version : describeVersionsLeftOut(from))
        text += (text.empty() ? L"" : L"; ") + version;
    return text;
}

// Gives one text for each entry that names a version. Without a reason it reads "A: no data in
// version V", otherwise "A: nothing placed in version V: why".
std::vector<std::wstring> goxPlaceData::describeVersionsLeftOut(size_t from) const
{
    std::vector<std::wstring> versions;
    for (size_t i = from; i < leftOut.size(); ++i)
        if (!leftOut[i].versionID.empty())
            versions.push_back(leftOut[i].why.empty()
                                   ? leftOut[i].objectID + L": no data in version " + leftOut[i].versionID
                                   : leftOut[i].objectID + L": nothing placed in version " + leftOut[i].versionID +
                                         L": " + leftOut[i].why);
    return versions;
}

// Tells whether some object was left out altogether: one entry without a version ID from the given
// index on is enough, while entries for single versions do not count.
bool goxPlaceData::leftOutWhole(size_t from) const
{
    for (size_t i = from; i < leftOut.size(); ++i)
        if (leftOut[i].versionID.empty())
            return true;
    return false;
}

bool goxPlaceData::operator==(const goxPlaceData& other) const
{
    // Not compared: mountType, forceUpdate, dontUpdateValue, maxMounts, layer, the version
    // details, the variants and their cursor, the continuation notes, planMountObject, the mount
    // offset, the column models and the balance record beyond its settings; nor the items'
    // reference IDs.
    if (!(snapToColumn == other.snapToColumn && placeInGalley == other.placeInGalley &&
          overrideDefaultTemplate == other.overrideDefaultTemplate && useFreeSpace == other.useFreeSpace &&
          exportConfiguration == other.exportConfiguration && multiPlaceGap == other.multiPlaceGap &&
          preMountGapAdjust == other.preMountGapAdjust && context == other.context &&
          versionObjectIDs == other.versionObjectIDs && destLocation == other.destLocation &&
          mountSource == other.mountSource && plan == other.plan && cell == other.cell &&
          defaultText == other.defaultText && deleteBefore == other.deleteBefore &&
          deleteAfter == other.deleteAfter && repeatSeparator == other.repeatSeparator &&
          assetSizeOption == other.assetSizeOption && assetSizeValue == other.assetSizeValue &&
          currentItem == other.currentItem && sectionObjectID == other.sectionObjectID &&
          sectionNth == other.sectionNth && autopageMountObject == other.autopageMountObject &&
          fixedLocation == other.fixedLocation && workspace == other.workspace &&
          layerMismatchState == other.layerMismatchState && requireAll == other.requireAll &&
          tagType == other.tagType && repeatOptions == other.repeatOptions))
        return false;
    if (items.size() != other.items.size())
        return false;
    for (size_t i = 0; i < items.size(); ++i) {
        const VectorData& a = items[i];
        const VectorData& b = other.items[i];
        // Items are compared pairwise in order, so the same items in another order make the data
        // unequal.
        if (a.objectRef != b.objectRef || a.attribID.attribIDCompare(b.attribID) != 0 || a.textType != b.textType)
            return false;
    }
    return columnBalancing.settingsEqual(other.columnBalancing);
}

// ---- resetting ----

void goxPlaceData::init()
{
    // Resets flags, numbers, enumerations, the notes document and the balancing settings. The
    // items, version IDs, variants, strings, object references and destination are left alone, so
    // on an object already in use this is no full reset; the other init() methods empty the list.
    snapToColumn = false;
    placeInGalley = false;
    useFreeSpace = false;
    overrideDefaultTemplate = false;
    forceUpdate = false;
    dontUpdateValue = false;
    fixedLocation = false;
    exportConfiguration = false;
    requireAll = false;
    multiPlaceGap = 0.0;
    preMountGapAdjust = 0.0;
    assetSizeValue = 0.0;
    deleteBefore = 0;
    deleteAfter = 0;
    mountType = 0;
    sectionNth = 0;
    continuationNotesPosition = 0;
    maxMounts = 0;
    currentItem = 0;
    variantCursor = 0;
    layerMismatchState = Unchecked;
    assetSizeOption = goxKOVAPageItemDataHolder::SCALE_TO_FRAME;
    continuationNotesSpreadNo = 1;
    tagType = None;
    continuationNotesDocument = nullptr;
    columnBalancing.resetSettings();
}

// Starts afresh in another context: the items and version IDs go, while the options, the
// destination and versionDetail stay. The index must return to 0 together with the list, or it
// could point past the end of the next one.
void goxPlaceData::init(const goxContextID& newContext)
{
    items.clear();
    versionObjectIDs.clear();
    currentItem = 0;
    maxMounts = 0;
    layerMismatchState = Unchecked;
    context = newContext;
}

// Like the overload for a context, but it keeps the context and maxMounts and makes the given
// version the only one in versionObjectIDs. A version without an ID leaves that list empty, and
// toXMLElement() then writes no version.
void goxPlaceData::init(const goxVersionDetail& version)
{
    items.clear();
    versionObjectIDs.clear();
    currentItem = 0;
    layerMismatchState = Unchecked;
    versionDetail = version;
    if (!version.versionID.empty())
        versionObjectIDs.push_back(version.versionID);
}

void goxPlaceData::clearItemList()
{
    items.clear();
    currentItem = 0;
}

void goxPlaceData::clearVersionDetail()
{
    versionDetail = goxVersionDetail();
}

// ---- items ----

void goxPlaceData::appendItem(const goxKOVAObjectRef& object)
{
    appendItem(object, goxAttribID(), Object, goxAttribID());
}

void goxPlaceData::appendItem(const goxKOVAObjectRef& object, const goxAttribID& attribute, TextType type)
{
    appendItem(object, attribute, type, goxAttribID());
}

void goxPlaceData::appendItem(const goxKOVAObjectRef& object, const goxAttribID& attribute, TextType type,
                              const goxAttribID& referenceID)
{
    // Appending does not move currentItem: after the list was cleared, the first item added
    // becomes the current one and stays so while more follow.
    VectorData item;
    item.objectRef = object;
    item.attribID = attribute;
    item.referenceID = referenceID;
    item.textType = type;
    items.push_back(item);
}

// Null stands for no current item. The item setters and getters below share this check, so none of
// them indexes the list itself.
goxPlaceData::VectorData* goxPlaceData::currentItemData()
{
    return hasData() ? &items[currentItem] : nullptr;
}

const goxPlaceData::VectorData* goxPlaceData::currentItemData() const
{
    return hasData() ? &items[currentItem] : nullptr;
}

// With no current item this refers to a shared empty object, otherwise into the list: copy the
// value before the list is cleared or changed.
const goxKOVAObjectRef& goxPlaceData::getObjectRef() const
{
    static const goxKOVAObjectRef kEmpty;
    const VectorData* item = currentItemData();
    return item ? item->objectRef : kEmpty;
}

const goxAttribID& goxPlaceData::getAttribID() const
{
    static const goxAttribID kEmpty;
    const VectorData* item = currentItemData();
    return item ? item->attribID : kEmpty;
}

const goxAttribID& goxPlaceData::getReferenceID() const
{
    static const goxAttribID kEmpty;
    const VectorData* item = currentItemData();
    return item ? item->referenceID : kEmpty;
}

goxPlaceData::TextType goxPlaceData::getTextType() const
{
    const VectorData* item = currentItemData();
    return item ? item->textType : Object;
}

void goxPlaceData::attribIsTemplate()
{
    VectorData* item = currentItemData();
    if (item && item->textType == AttributeText)
        item->textType = TemplateAttribute;
}

void goxPlaceData::setReferenceSource(const std::wstring& source)
{
    VectorData* item = currentItemData();
    if (!item)
        return;
    // The pseudo reference for the template section is kept as an attribute reference; every other
    // value becomes a source reference with an empty second argument.
    if (source == goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF)
        item->attribID.setAttributeRef(goxAttribID::AttributeRefID(source));
    else
        item->attribID.setSourceRef(goxAttribID::SourceRefID(source), std::wstring());
}

void goxPlaceData::setTransformationID(const goxTransformation::ID& id)
{
    if (VectorData* item = currentItemData())
        item->attribID.setTransformationID(id);
}

void goxPlaceData::setPriceNumber(int32_t priceNumber)
{
    if (VectorData* item = currentItemData())
        item->attribID.setPriceNumber(priceNumber);
}

// ---- variants ----

void goxPlaceData::addVariant(const std::wstring& variantLayer, const std::wstring& versionID,
                              const goxContextID& variantContext)
{
    variants.emplace_back(variantLayer, versionID, variantContext);
}

const goxPlaceData::VariantData& goxPlaceData::getFirstVariant()
{
    static const VariantData kEmpty;
    if (variants.empty())
        return kEmpty;
    // Restarts the walk. getNextVariant() moves on before it reads, so a walk has to start here;
    // starting with getNextVariant() at cursor 0 would skip the first variant.
    variantCursor = 0;
    return variants.front();
}

const goxPlaceData::VariantData& goxPlaceData::getNextVariant()
{
    static const VariantData kEmpty;
    // The cursor stops one past the last variant, so a walk beyond the list never reads outside it.
    const int32_t end = static_cast<int32_t>(variants.size());
    // With three variants the cursor goes 0, 1, 2 and then 3, where the empty variant is returned;
    // further calls leave it at 3.
    if (variantCursor < end)
        ++variantCursor;
    if (variantCursor < 0 || variantCursor >= end)
        return kEmpty;
    return variants[static_cast<size_t>(variantCursor)];
}

// ---- options and destination ----

void goxPlaceData::setMountOptions(bool snap, bool galley, bool freeSpace, double gap)
{
    snapToColumn = snap;
    placeInGalley = galley;
    useFreeSpace = freeSpace;
    multiPlaceGap = gap;
}

void goxPlaceData::useContinuationNotes(goxDocumentHelper* document, int spreadNo,
                                        goxMount::ContinuationNotesPosition position)
{
    // The document is not part of the element form: data read back has the spread number and the
    // position but a null document.
    continuationNotesDocument = document;
    continuationNotesSpreadNo = spreadNo;
    continuationNotesPosition = position;
}

// Moves the destination down the page and returns the distance actually moved, which is less than
// the gap if the page bottom was in the way.
double goxPlaceData::increaseDestLocationByGap(const goxPagePlaceData& page, double gap)
{
    destLocation.y += gap;
    if (destLocation.y > page.fBottom) {
        const double tentative = destLocation.y;
        // Stops 0.001 short so that the position still lies above the bottom. With a bottom of
        // 100, y at 95 and a gap of 10, y becomes 99.999 and the result is 10 - (105 - 99.999) =
        // 4.999.
        destLocation.y = page.fBottom - 0.001;
        return gap - (tentative - destLocation.y);
    }
    return gap;
}

// Moves up and stops at the page top: with a top of 20, y at 25 and a gap of 10, y ends at 20. The
// shortened distance is not reported. To undo an increase, pass the distance it returned, not the
// gap it was given.
void goxPlaceData::decreaseDestLocationByGap(const goxPagePlaceData& page, double gap)
{
    destLocation.y -= gap;
    if (destLocation.y < page.fTop)
        destLocation.y = page.fTop;
}

void goxPlaceData::setSectionInfo(const goxKOVAObjectRef& section, unsigned long nth)
{
    sectionObjectID = section.getObjectID();
    sectionNth = nth;
}

// A call resets the layer mismatch state even with an empty ID. Order matters: the last ID added
// is the one toXMLElement() writes.
void goxPlaceData::addVersionObjectID(const std::wstring& id)
{
    layerMismatchState = Unchecked;
    if (!id.empty())
        versionObjectIDs.push_back(id);
}

void goxPlaceData::setLayoutID(const std::wstring& id)
{
    mountSource = id;
    mountType = 3;
}

// ---- column balancing ----

goxPlaceData::ColumnBalancingData::PagePlaceData* goxPlaceData::currentBalanceRecord(const char* caller)
{
    // Casting away const is allowed because this overload runs on a non-const object; the range
    // check and its message stay in one place. The pointer leads into the pages vector and is
    // invalid once that grows.
    const auto* record = static_cast<const goxPlaceData*>(this)->currentBalanceRecord(caller);
    return const_cast<ColumnBalancingData::PagePlaceData*>(record);
}

// Checked on each access, because the current page and the size of the list can change separately;
// caller only names the method in the message.
const goxPlaceData::ColumnBalancingData::PagePlaceData* goxPlaceData::currentBalanceRecord(const char* caller) const
{
    const int32_t page = columnBalancing.currentBalancePage;
    if (page < 0 || static_cast<size_t>(page) >= columnBalancing.pages.size()) {
        goxLogMessage::error(GOX_SITE, "%s Illegal current balance page(%d)", caller, page);
        return nullptr;
    }
    return &columnBalancing.pages[static_cast<size_t>(page)];
}

// Begins a new round of balancing with firstPage as the page of record 0. An earlier round leaves
// its first record, which keeps its page details but loses its positions, and the records after it
// are dropped.
void goxPlaceData::initialiseColumnBalancing(long firstPage)
{
    std::vector<ColumnBalancingData::PagePlaceData>& pages = columnBalancing.pages;
    if (pages.empty()) {
        pages.emplace_back();
    } else {
        pages.resize(1);
        setCurrentBalancePage(0);
        pages.front().positions.clear();
    }
    columnBalancing.firstBalancePage = firstPage;
}

// Takes the index of a record, not a document page number. Records are created as needed: choosing
// 3 with one record present adds three empty ones. A negative index is refused and the current
// record stays selected.
void goxPlaceData::setCurrentBalancePage(int page)
{
    if (page < 0) {
        goxLogMessage::error(GOX_SITE, "setCurrentBalancePage(%d) failed", page);
        return;
    }
    columnBalancing.currentBalancePage = page;
    if (columnBalancing.pages.size() <= static_cast<size_t>(page))
        columnBalancing.pages.resize(static_cast<size_t>(page) + 1);
}

const goxPagePlaceData& goxPlaceData::getCurrentPageDetails() const
{
    static const goxPagePlaceData kEmpty;
    const auto* record = currentBalanceRecord("getCurrentPageDetails()");
    return record ? record->pageDetails : kEmpty;
}

void goxPlaceData::setCurrentPageDetails(const goxPagePlaceData& details)
{
    if (auto* record = currentBalanceRecord("setCurrentPageDetails()"))
        record->pageDetails = details;
}

// Files a position by its document page rather than under the current record, which stays
// selected. With a first page of 5, page 7 goes to record 2, and missing records are created.
void goxPlaceData::addPlacePositionData(long page, const PlacePositionData& position)
{
    // Must come before the subtraction: a page before the first would give a negative difference,
    // which as size_t is huge.
    if (page < columnBalancing.firstBalancePage)
        return;
    const size_t index = static_cast<size_t>(page - columnBalancing.firstBalancePage);
    if (columnBalancing.pages.size() <= index)
        columnBalancing.pages.resize(index + 1);
    columnBalancing.pages[index].positions.push_back(position);
}

void goxPlaceData::addLastPlacedPositionData(const PlacePositionData& position)
{
    if (auto* record = currentBalanceRecord("addLastPlacedPositionData()"))
        record->positions.push_back(position);
}

// An invalid current page counts as 0 positions, so a loop up to this size simply does not run.
unsigned goxPlaceData::getLastPlacedPositionDataSize() const
{
    const int32_t page = columnBalancing.currentBalancePage;
    if (page < 0 || static_cast<size_t>(page) >= columnBalancing.pages.size()) {
        goxLogMessage::error(GOX_SITE, "getLastPlacedPositionDataSize() WARNING Illegal page number(%d)", page);
        return 0;
    }
    return static_cast<unsigned>(columnBalancing.pages[static_cast<size_t>(page)].positions.size());
}

// The empty value is returned both for an invalid page and for an index past the end. Otherwise
// the reference leads into the record and may become invalid once positions are added to or
// removed from it.
const goxPlaceData::PlacePositionData& goxPlaceData::getLastPlacedPositionDataIndexVal(unsigned long index) const
{
    static const PlacePositionData kEmpty;
    const auto* record = currentBalanceRecord("getLastPlacedPositionDataIndexVal()");
    if (!record)
        return kEmpty;
    if (index >= record->positions.size()) {
        goxReportError::method(GOX_SITE, "goxPlaceData::getLastPlacedPositionDataIndexVal() Illegal index(%u)",
                               static_cast<unsigned>(index));
        return kEmpty;
    }
    return record->positions[index];
}

void goxPlaceData::deleteLastPlacedPositionDataIndexVal(unsigned long index)
{
    auto* record = currentBalanceRecord("deleteLastPlacedPositionDataIndexVal()");
    if (!record)
        return;
    if (index >= record->positions.size()) {
        goxReportError::method(GOX_SITE, "goxPlaceData::deleteLastPlacedPositionDataIndexVal() Illegal index(%d)",
                               static_cast<int>(index));
        return;
    }
    // Later positions move down by one: after deleting index 1 of four, the former index 2 is
    // found at 1. A loop that deletes therefore has to run backwards or repeat the index.
    record->positions.erase(record->positions.begin() + static_cast<std::ptrdiff_t>(index));
}

// Empties the positions of the current record only; its page details and the other records stay.
void goxPlaceData::clearLastPlacedPositionData()
{
    const int32_t page = columnBalancing.currentBalancePage;
    if (page < 0 || static_cast<size_t>(page) >= columnBalancing.pages.size()) {
        goxLogMessage::error(GOX_SITE, "clearLastPlacedPositionData Illegal current balance page(%d)", page);
        return;
    }
    columnBalancing.pages[static_cast<size_t>(page)].positions.clear();
}

// Takes the object, mount source and section from the first position, but the start point from the
// top left of the column, not from where that object was placed.
void goxPlaceData::setBalanceFirstValues(const PlacePositionData& first, const goxColumnData& column)
{
    columnBalancing.balanceObject = first.mountObject;
    columnBalancing.balanceMountSource = first.mountSource;
    columnBalancing.balanceSectionObjectID = first.sectionObjectID;
    columnBalancing.balanceStartX = column.fLeft;
    columnBalancing.balanceStartY = column.fTop;
}

void goxPlaceData::traceBalancePositionData() const
{
    for (size_t p = 0; p < columnBalancing.pages.size(); ++p) {
        const auto& positions = columnBalancing.pages[p].positions;
        for (size_t i = 0; i < positions.size(); ++i) {
            const PlacePositionData& position = positions[i];
            goxTraceFlow::method(GOX_SITE, BALANCE_CATEGORY,
                                 "(%d/%d) place position data pt %f/%f -> %f item count %d object %ls",
                                 static_cast<int>(p), static_cast<int>(i), position.x, position.y, position.extent,
                                 static_cast<int>(position.pageItems.size()), position.object.getObjectID().c_str());
        }
    }
}

// ---- the "placedata" element ----

goxXMLElement goxPlaceData::toXMLElement() const
{
    // Writes only part of the data: the context, plan, cell, workspace, version details, variants
    // and balancing are not included, so an object read back from the element need not equal the
    // one written.
    goxXMLElement element;
    element.setElement(PLACEDATA_ELEMENT);
    element.setAttrValue(SNAPTOCOL_KEY, snapToColumn);
    element.setAttrValue(PLACEINGALLEY_KEY, placeInGalley);
    element.setAttrValue(USEFREESPACE_KEY, useFreeSpace);
    element.setAttrValue(MULTIPLACEGAP_KEY, multiPlaceGap);
    element.setAttrValue(PREMOUNTGAPADJUST_KEY, preMountGapAdjust);
    element.setAttrValue(DELETEBEFORE_KEY, deleteBefore);
    element.setAttrValue(DEFAULTTEXT_KEY, defaultText);
    element.setAttrValue(DELETEAFTER_KEY, deleteAfter);
    element.setAttrValue(REPEATSEPARATOR_KEY, repeatSeparator);
    element.setAttrValue(OVERRIDEDEFAULTTEMPLATE_KEY, overrideDefaultTemplate);
    // Enumerations travel as their numbers, so giving an enumerator another number changes the
    // meaning of elements already written.
    element.setAttrValue(ASSETSIZEOPTION_KEY, static_cast<int>(assetSizeOption));
    element.setAttrValue(ASSETSIZEVALUE_KEY, assetSizeValue);
    element.setAttrValue(FORCEUPDATE_KEY, forceUpdate);
    // Only the last version ID travels.
    if (!versionObjectIDs.empty())
        element.setAttrValue(VERSIONID_KEY, versionObjectIDs.back());
    element.setAttrValue(X_KEY, destLocation.x);
    element.setAttrValue(Y_KEY, destLocation.y);
    element.setAttrValue(MOUNTSOURCE_KEY, mountSource);
    element.setAttrValue(MOUNTTYPE_KEY, static_cast<int>(mountType));
    element.setAttrValue(SECTIONOBJECTID_KEY, sectionObjectID);
    element.setAttrValue(SECTIONNTH_KEY, sectionNth);
    element.setAttrValue(CONTNOTESSPREADNO_KEY, static_cast<int>(continuationNotesSpreadNo));
    element.setAttrValue(CONTNOTESPOSITION_KEY, static_cast<int>(continuationNotesPosition));
    element.setAttrValue(LAYER_KEY, layer);

    for (const VectorData& item : items) {
        goxXMLElement itemElement;
        // The element name tells the two kinds apart when read, so an object item needs no text
        // type.
        if (item.textType != Object) {
            itemElement.setElement(ATTRIBPLACE_ELEMENT);
            itemElement.setAttrValue(TEXTTYPE_KEY, static_cast<int>(item.textType));
            // The node filter, attribute reference and target object are not part of this form.
            itemElement.setAttrValue(goxAttribID::ATTR_KEY, item.attribID.getID());
            itemElement.setAttrValue(goxAttribID::PRICENUMBER_KEY, static_cast<int>(item.attribID.getPriceNumber()));
            itemElement.setAttrValue(goxAttribID::TRANSFORMATION_KEY, item.attribID.getTransformationID().getID());
            itemElement.setAttrValue(goxAttribID::SOURCEREF_KEY, item.attribID.getSourceRef().getID());
            itemElement.setAttrValue(goxAttribID::TERMPROPERTY_KEY, static_cast<int>(item.attribID.getTermProperty()));
            itemElement.setAttrValue(goxAttribID::VALUEMODE_KEY, static_cast<int>(item.attribID.getValueMode()));
        } else {
            itemElement.setElement(OBJECTPLACE_ELEMENT);
        }
        // Each item gets exactly one objectref child, as the reader skips an item with another
        // number of children.
        itemElement.addChild(objectRefElement(item.objectRef));
        element.addChild(itemElement);
    }
    return element;
}

goxPlaceData::goxPlaceData(const goxXMLElement& element)
{
    init();
    if (element.getElementName() != PLACEDATA_ELEMENT)
        return;

    // A missing key reads as 0, false or empty, the asset size option included.
    element.getAttrValue(SNAPTOCOL_KEY, snapToColumn);
    element.getAttrValue(PLACEINGALLEY_KEY, placeInGalley);
    element.getAttrValue(USEFREESPACE_KEY, useFreeSpace);
    element.getAttrValue(MULTIPLACEGAP_KEY, multiPlaceGap);
    element.getAttrValue(PREMOUNTGAPADJUST_KEY, preMountGapAdjust);
    element.getAttrValue(DELETEBEFORE_KEY, deleteBefore);
    element.getAttrValue(DEFAULTTEXT_KEY, defaultText);
    element.getAttrValue(DELETEAFTER_KEY, deleteAfter);
    element.getAttrValue(REPEATSEPARATOR_KEY, repeatSeparator);
    element.getAttrValue(OVERRIDEDEFAULTTEMPLATE_KEY, overrideDefaultTemplate);
    assetSizeOption = static_cast<goxKOVAPageItemDataHolder::AssetSizeOption>(element.getIntValue(ASSETSIZEOPTION_KEY));
    element.getAttrValue(ASSETSIZEVALUE_KEY, assetSizeValue);
    element.getAttrValue(FORCEUPDATE_KEY, forceUpdate);

    const std::wstring& version = element.getAttrValue(VERSIONID_KEY);
    if (!version.empty())
        versionObjectIDs.push_back(version);
    element.getAttrValue(X_KEY, destLocation.x);
    element.getAttrValue(Y_KEY, destLocation.y);
    if (element.hasAttrKey(MOUNTSOURCE_KEY))
        element.getAttrValue(MOUNTSOURCE_KEY, mountSource);
    if (element.hasAttrKey(MOUNTTYPE_KEY))
        mountType = element.getIntValue(MOUNTTYPE_KEY);

    continuationNotesDocument = nullptr;
    element.getAttrValue(SECTIONOBJECTID_KEY, sectionObjectID);
    element.getAttrValue(SECTIONNTH_KEY, sectionNth);
    continuationNotesSpreadNo = element.getIntValue(CONTNOTESSPREADNO_KEY);
    continuationNotesPosition = element.getIntValue(CONTNOTESPOSITION_KEY);
    element.getAttrValue(LAYER_KEY, layer);
    autopageMountObject = element.getKOVAObjectRef(AUTOPAGEMOUNTOBJECT_KEY, AUTOPAGEMOUNTOBJECTTYPE_KEY);
    currentItem = 0;

    // One element yields items of one kind: whichever of the two kinds comes first.
    enum class Mode { NoItems, Attribute, Object } mode = Mode::NoItems;
    // For the children attribplace, objectplace, attribplace the first sets the mode, the
    // objectplace then matches neither branch, and two attribute items result. Children with other
    // names are passed over.
    for (const goxXMLElement& child : element.getChildren()) {
        const std::wstring& name = child.getElementName();
        if (name == ATTRIBPLACE_ELEMENT && mode != Mode::Object) {
            // Set before the count is checked, so even a malformed first item decides the kind;
            // describeSkippedItems() relies on the same rule.
            mode = Mode::Attribute;
            if (child.getChildren().size() != 1) {
                goxLogMessage::warning(GOX_SITE, "attribplace has wrong child element count %d\n",
                                       static_cast<int>(child.getChildren().size()));
                continue;
            }
            const auto type = static_cast<TextType>(child.getIntValue(TEXTTYPE_KEY));
            appendItem(childObject(child), goxAttribID(child), type);
        } else if (name == OBJECTPLACE_ELEMENT && mode != Mode::Attribute) {
            mode = Mode::Object;
            if (child.getChildren().size() != 1) {
                goxLogMessage::warning(GOX_SITE, "objectplace has wrong child element count %d\n",
                                       static_cast<int>(child.getChildren().size()));
                continue;
            }
            appendItem(childObject(child));
        }
    }
}

// Explains which items the element constructor drops because they do not hold exactly one child.
// It must follow that constructor's rules for kind and count, or it would report items that were
// read or miss dropped ones. Items of the other kind get no mention.
std::wstring goxPlaceData::describeSkippedItems(const goxXMLElement& element)
{
    if (element.getElementName() != PLACEDATA_ELEMENT)
        return std::wstring();
    // The items are read as the constructor reads them: of whichever kind comes first.
    const wchar_t* kind = nullptr;
    std::wstring text;
    for (const goxXMLElement& child : element.getChildren()) {
        const std::wstring& name = child.getElementName();
        if (name != ATTRIBPLACE_ELEMENT && name != OBJECTPLACE_ELEMENT)
            continue;
        if (!kind)
            kind = name == ATTRIBPLACE_ELEMENT ? ATTRIBPLACE_ELEMENT : OBJECTPLACE_ELEMENT;
        if (name != kind || child.getChildren().size() == 1)
            continue;
        std::wstring part;
        if (child.getChildren().empty()) {
            part = std::wstring(L"an ") + kind + L" without an objectref";
        } else {
            // Two references A and B in one objectplace give "A, B: an objectplace holds one
            // objectref, not 2".
            std::wstring objects;
            for (const goxXMLElement& reference : child.getChildren())
                objects += (objects.empty() ? L"" : L", ") + goxKOVAObjectRef(reference).getObjectID();
            part = objects + L": an " + kind + L" holds one objectref, not " +
                   std::to_wstring(child.getChildren().size());
        }
        text += (text.empty() ? L"Nothing placed for " : L"; ") + part;
    }
    return text;
}

// Starts from the defaults, parses the text and takes over the result by assignment. Text whose
// top element is not "placedata" therefore gives default data with no items.
goxPlaceData::goxPlaceData(const std::wstring& text) : goxPlaceData()
{
    goxXMLElement element;
    element.parseHierarchy(text);
    *this = goxPlaceData(element);
}
