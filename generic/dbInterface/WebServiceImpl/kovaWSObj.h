// Messages of the object retrieval service, imported by kovaWS.h into the one interface definition.
//
// The shared types (std::string, xsd__base64Binary, the vectors of strings, ints, doubles and
// byte blocks) are declared by kovaWS.h before it imports this file. Every class below declares
// its child elements in wire order, then its XML attributes in wire order, then `soap`. Child
// elements and attributes are unqualified; type and operation names are qualified with obj.
// A single underscore in an identifier is a hyphen on the wire, so element names that carry an
// underscore spell it _USCORE. The placeholder host:port of the service location is the one of
// kovaWSDefaultEndpoint.h. The service name differs from the hand-written proxy class, so the
// proxy that the generator writes on its own never takes that class's name.

#import "stlvector.h"

//gsoap obj schema namespace: urn:ObjectRetrievalWS
//gsoap obj service name: ObjectRetrievalWS
//gsoap obj service style: rpc
//gsoap obj service encoding: literal
//gsoap obj service namespace: urn:ObjectRetrievalWS
//gsoap obj service location: http://kova-server.invalid:8080/IntegrationAPI/ObjectRetrievalWS

class obj__UserDetail;
// Forward declarations let the classes name each other through pointers before their definitions,
// as obj__TableMountedResponse does with obj__ComplexTable further down. They are also needed
// where types nest in themselves or in each other.
class obj__ObjectDetailRetrieverArray;
class obj__ObjectDetailRetriever;
class obj__ObjectSelector;
class obj__AttribSelector;
class obj__AttributeGroupSelector;
class obj__AssetSelector;
class obj__SearchParameters;
class obj__SearchResult;
class obj__TypeAheadParams;
class obj__TypeAheadMatch;
class obj__TypeAheadResponse;
class obj__GetNodeFiltersResponse;
class obj__ObjectPath;
class obj__ObjectPathArray;
class obj__MountRequest;
class obj__MountRule;
class obj__MountInfo;
class obj__MountResponse;
class obj__TableMounted;
class obj__TableMountedResponse;
class obj__ObjectDetailArray;
class obj__ObjectDetail;
class obj__AttributeValue;
class obj__TermValue;
class obj__AttributeGroupValues;
class obj__AutoPage;
class obj__ObjectRef;
class obj__Reference;
class obj__AssetDetail;
class obj__AssetDetailArray;
class obj__ComplexTable;
class obj__TableColumn;
class obj__TableRow;
class obj__TableCell;
class obj__TableDimension;
class obj__PagePlan;
class obj__PlanVariant;
class obj__PageCell;
class obj__CellMount;
class obj__PagePlanState;
class obj__PagePlanStateList;
class obj__GetPlanStateResponse;

// ---------------------------------------------------------------------------------------------
// Credentials, the first parameter of every operation.

class obj__UserDetail
{ public:
    std::string password 1;
    // Members are written in declaration order, so password goes out before userName. Sorting the
    // members of this or any other class changes the XML that is sent.
    std::string userName 1;
    // Not part of the message: the runtime sets it to the context that manages the instance.
    // Instances read from a reply belong to that context and are gone after soap_destroy, so copy
    // what must live longer.
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Object requests and selectors (sent only).

class obj__ObjectDetailRetrieverArray
{ public:
    std::vector<obj__ObjectDetailRetriever*> value 0;
    struct soap *soap;
};

// One object to fetch. getObjectList sends many of these in an array, while getPathsToObject and
// tableMount each take a single one, so a change here alters three operations.
class obj__ObjectDetailRetriever
{ public:
    std::string contextID 1;
    // A null pointer leaves the element out, whereas a pointer to an empty string sends an empty
    // element. The same holds for the other optional strings, so use null when nothing is meant.
    std::string *objectID 0;
    obj__ObjectSelector *selector 0;
    std::string workspaceID 1;
    std::string *versionObjectID 0;
    std::string *planID 0;
    std::string displayContextID 1;
    // The @ makes this an XML attribute on the element's start tag instead of a child element.
    // Dropping it would change where the value is written and looked for.
    @std::string format 1;
    @std::string *objectTypeID 0;
    struct soap *soap;
};

// Says which parts of an object are wanted. The type nests in itself through objectSelector, so a
// request can describe related objects to several levels, each level with its own attribute, asset
// and table choices.
class obj__ObjectSelector
{ public:
    std::vector<obj__AssetSelector*> assetRefTypes 0;
    std::vector<obj__AttribSelector*> attribSelectors 0;
    std::vector<obj__ObjectSelector*> objectSelector 0;
    std::vector<std::string> tableIDs 0;
    std::string *refTypeID 0;
    std::vector<obj__AttributeGroupSelector*> attributeGroups 0;
    std::string *nodeFilterID 0;
    @int assetForm 1;
    @bool getAllAttr 1;
    @bool getAllAsset 1;
    @int tableForm 1;
    @bool getDefaultTemplate 1;
    @bool getPriceTemplate 1;
    // Held by pointer, unlike the other numbers of this class, so that leaving it out (null)
    // differs from sending 0.
    @int *versionListRequest 0;
    struct soap *soap;
};

// Apart from priceNumber, each member has a namesake in obj__AttributeValue. With several
// selectors for one attribID, comparing those members tells which selector a returned value
// answers.
class obj__AttribSelector
{ public:
    std::string attribID 1;
    // Each entry becomes an element of its own: the entries 1, 2 and 5 give three priceNumber
    // elements in that order, and an empty vector gives none.
    std::vector<int> priceNumber 0;
    std::string *transformation 0;
    std::string *refTypeID 0;
    std::string *referenceID 0;
    std::string *refTargetObjectID 0;
    @int *termItem 0;
    @int *valueMode 0;
    @std::string *refTargetObjectTypeID 0;
    struct soap *soap;
};

// Narrows a group by the same attribute selectors that obj__ObjectSelector uses directly. An empty
// attribSelectors sends just the group's ID.
class obj__AttributeGroupSelector
{ public:
    std::string attributeGroupID 1;
    std::vector<obj__AttribSelector*> attribSelectors 0;
    struct soap *soap;
};

// Only referenceType must be given. The three refObject members may be left out here, whereas
// obj__AssetDetail, which carries members of the same names, requires them.
class obj__AssetSelector
{ public:
    std::string referenceType 1;
    std::string *refObjectID 0;
    @std::string *refObjectTypeID 0;
    @std::string *refObjectVersion 0;
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Search, type-ahead, node filters and paths.

class obj__SearchParameters
{ public:
    std::string *contextID 0;
    std::string *searchString 0;
    std::string *workspaceID 0;
    // A reference rather than a plain ID string, because the object's type ID has to travel with
    // its ID. Null sends no element.
    obj__ObjectRef *searchUnder 0;
    // At least one entry is required by the occurrence count, but a vector can still be empty, so
    // the caller has to fill it before sending.
    std::vector<int> searchTypes 1;
    @bool caseSensitive 1;
    // Together with resultCount this picks a portion of the hits. The reply has no member for the
    // total number of hits, so a caller has only the returned objects to count.
    @int firstResult 1;
    @int resultCount 1;
    @bool searchFreeText 1;
    struct soap *soap;
};

// The status is optional in this reply, so test the pointer before reading it; the type-ahead and
// node filter replies hold theirs by value. The hits are the same records that getObjectList
// returns.
class obj__SearchResult
{ public:
    std::string *status 0;
    std::vector<obj__ObjectDetail*> objects 0;
    struct soap *soap;
};

// Here context, workspace and search string are attributes, whereas obj__SearchParameters sends
// them as child elements. The starting object is also split, its ID being a child and its type ID
// an attribute, so set the two together.
class obj__TypeAheadParams
{ public:
    std::string *searchUnderObjectID 0;
    @std::string *searchUnderObjectTypeID 0;
    @std::string contextID 1;
    @std::string workspaceID 1;
    @std::string searchString 1;
    @int resultLimit 1;
    // The ten flags from here to commercial are required and held by value, so each states true or
    // false; there is no way to leave one unspecified. obj__SearchParameters uses a list of type
    // numbers instead.
    @bool product 1;
    @bool asset 1;
    @bool classification 1;
    @bool entity 1;
    @bool publishing 1;
    @bool attrGroup 1;
    @bool attribute 1;
    @bool reference 1;
    @bool tableType 1;
    @bool commercial 1;
    struct soap *soap;
};

// The path holds only IDs and type IDs. The name and userType belong to the match as a whole, so
// showing names along the path takes a further request.
class obj__TypeAheadMatch
{ public:
    std::vector<obj__ObjectRef*> path 1;
    std::string name 1;
    std::string userType 1;
    struct soap *soap;
};

class obj__TypeAheadResponse
{ public:
    std::string status 1;
    std::vector<obj__TypeAheadMatch*> matches 0;
    struct soap *soap;
};

// A reply without any filterIDs is valid, so an empty vector alone does not mean that the call
// failed; status has to be read as well.
class obj__GetNodeFiltersResponse
{ public:
    std::string status 1;
    std::vector<std::string> filterIDs 0;
    struct soap *soap;
};

class obj__ObjectPath
{ public:
    std::string *status 0;
    std::vector<obj__ObjectDetail*> objects 0;
    struct soap *soap;
};

// Wraps the list in one element so that it can be the single return value of an operation; the
// entries are its repeated value children. Each path has a status of its own, so check them one by
// one.
class obj__ObjectPathArray
{ public:
    std::vector<obj__ObjectPath*> value 0;
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Mount rules and table mounting.

class obj__MountRequest
{ public:
    std::string versionID 1;
    std::string objectID 1;
    std::string sectionID 1;
    @std::string objectTypeID 1;
    // The page number and the four counters after it are plain ints, so each has a value in the
    // request and none can be marked as unknown.
    @int pageNumber 1;
    @int nthOnPage 1;
    @int column 1;
    @int nthInColumn 1;
    @int nthInSection 1;
    @std::string *processInternalID 0;
    @std::string *previousRequestErrorMessages 0;
    struct soap *soap;
};

// The same type serves two levels of obj__MountResponse: objectRules inside each obj__MountInfo
// concern that entry, sectionRules stand beside the entries.
class obj__MountRule
{ public:
    std::string ruleName 1;
    std::string ruleAction 1;
    struct soap *soap;
};

class obj__MountInfo
{ public:
    std::string *objectID 0;
    // Null when the reply names no such asset. When present, it is a full obj__AssetDetail and may
    // carry file bytes in its content.
    obj__AssetDetail *mountObject 0;
    std::vector<std::string> scriptEventHandler 0;
    std::vector<obj__MountRule*> objectRules 0;
    @int mountOption 1;
    @int mountPosition 1;
    // Null means that no gap was given, which is not the same as a gap of 0.0. Test the pointer
    // before using the number.
    @double *mountGap 0;
    // Required, although overrideGap beside it is optional. A method number can thus arrive
    // without a gap, so check overrideGap for null before applying it.
    @int overrideGapCalcMethod 1;
    @double *overrideGap 0;
    @std::string objectTypeID 1;
    @int *columnHandlingModel 0;
    @double *balanceGap 0;
    @double *minFirstSplitSize 0;
    @double *minLastSplitSize 0;
    struct soap *soap;
};

class obj__MountResponse
{ public:
    std::string *status 0;
    std::vector<obj__MountInfo*> value 0;
    std::vector<obj__MountRule*> sectionRules 0;
    // The optional numbers from here to justifyOption stay null when their attribute is missing.
    // Reading one without a test would dereference null, and replacing null by 0 would lose the
    // difference from a 0 that was sent.
    @int *pubTemplateSpreadForLeftPage 0;
    @int *pubTemplateSpreadForRightPage 0;
    @int *continuationNotesSpread 0;
    @int *continuationNotesPosition 0;
    @int *minPages 0;
    @int *justifyOption 0;
    @std::string *docStoreSectionID 0;
    struct soap *soap;
};

// The measured result that tableMount sends for a table. Widths and heights are repeated elements
// in vector order: widths 120.5 and 80 give two colWidths elements, so the position in the vector
// is the only link to a column.
class obj__TableMounted
{ public:
    std::vector<double> colWidths 0;
    std::vector<double> rowHeights 0;
    std::string state 1;
    @double frameWidth 1;
    @double frameHeight 1;
    @double pageColumnHeight 1;
    @bool mountedOnLeftPage 1;
    @bool nextMountIsLeftPage 1;
    struct soap *soap;
};

// The reply may bring a table or leave it out, in which case the pointer is null; state and action
// are there either way.
class obj__TableMountedResponse
{ public:
    std::string state 1;
    obj__ComplexTable *table 0;
    @int action 1;
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Object detail replies.

class obj__ObjectDetailArray
{ public:
    std::vector<obj__ObjectDetail*> value 0;
    struct soap *soap;
};

// The central reply record, shared by getObjectList, search and getPathsToObject. It nests in
// itself through objectDetail and refObjects, so code that walks it must recurse into both. Most
// members are optional, even name and objectID, so test pointers first.
class obj__ObjectDetail
{ public:
    std::string status 1;
    std::vector<obj__AssetDetail*> assets 0;
    std::vector<obj__AttributeValue*> attributes 0;
    std::vector<obj__ObjectDetail*> objectDetail 0;
    std::vector<obj__AttributeGroupValues*> attributeGroupValues 0;
    std::string *contextID 0;
    std::string *documentPrefix 0;
    std::string *name 0;
    std::string *nameParaStyleName 0;
    std::string *objectID 0;
    std::string *baseObjectID 0;
    std::vector<obj__ComplexTable*> tables 0;
    std::string *workspaceID 0;
    obj__AssetDetail *defaultTemplate 1;    // nillable: null is written as xsi:nil
    std::string *userTypeID 0;
    obj__PagePlan *pagePlan 0;
    std::vector<obj__ObjectDetail*> refObjects 0;
    std::string *refTypeID 0;
    obj__AutoPage *autoPage 0;
    std::string *versionObjectID 0;
    std::string *nodeFilter 0;
    @std::string *objectType 0;
    @std::string *baseObjectType 0;
    // Three states: null for a missing attribute, otherwise true or false. Testing only the
    // pointer would take a sent false for true, so check the pointer and then the value.
    @bool *isMarketPublication 0;
    @bool *isModule 0;
    struct soap *soap;
};

// This record also has a hand-written reader, described in kovaWSHotReaders.h, that recognises
// children by name. When a member is added or renamed here, change that reader too, since it
// leaves elements with unknown children to the slower generated one.
class obj__AttributeValue
{ public:
    std::string attribID 1;
    // Values can arrive as plain strings here or as obj__TermValue records in termValues. Both
    // vectors may hold several entries or none, so do not assume a first element.
    std::vector<std::string> attribValue 0;
    std::vector<obj__TermValue*> termValues 0;
    std::vector<obj__AssetDetail*> assetReferences 0;
    std::string *transformation 0;
    std::string *refTypeID 0;
    std::string *paraStyleName 0;
    std::string *referenceID 0;
    std::string *refTargetObjectID 0;
    @int *termItem 0;
    @int *valueMode 0;
    @std::string *refTargetObjectTypeID 0;
    struct soap *soap;
};

class obj__TermValue
{ public:
    std::string value 1;
    obj__AssetDetail *asset 0;
    @int number 1;
    struct soap *soap;
};

// The ID member is called attributeID, though the selector for groups calls its own
// attributeGroupID. Both names are the element names on the wire, so making them alike would break
// the reading or the request.
class obj__AttributeGroupValues
{ public:
    std::string attributeID 1;
    std::vector<obj__AttributeValue*> attributes 0;
    struct soap *soap;
};

class obj__AutoPage
{ public:
    std::vector<obj__ObjectRef*> objects 0;
    struct soap *soap;
};

// An ID is paired with its type ID wherever one object points to another in a search start, a
// type-ahead path, an auto page or a cell mount. The ID is a child element and the type ID an
// attribute.
class obj__ObjectRef
{ public:
    std::string objectID 1;
    @std::string objectTypeID 1;
    struct soap *soap;
};

// Ties a stretch of a table cell's text, given by startPos and endPos, to the object or attribute
// it came from. Its target members are named without the ref prefix that obj__AttributeValue uses,
// so the two types cannot share member names in code.
class obj__Reference
{ public:
    std::string *objectID 0;
    std::string *attribID 0;
    std::vector<obj__AssetDetail*> assetReferences 0;
    std::string *transformation 0;
    std::string *targetObjectID 0;
    std::string *referenceID 0;
    @int *refType 0;
    @std::string objectTypeID 1;
    @int endPos 1;
    @int startPos 1;
    @int *priceN 0;
    @int *termItem 0;
    @int *valueMode 0;
    @std::string *targetObjectTypeID 0;
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Asset details.

class obj__AssetDetail
{ public:
    std::string name 1;
    std::string referenceType 1;
    std::string refObjectID 1;
    std::string *relativePath 0;
    // Each entry is one content element, decoded from base64 into bytes. The vector is empty when
    // the asset is described without its bytes.
    std::vector<xsd__base64Binary> content 0;
    @std::string refObjectTypeID 1;
    @std::string refObjectVersion 1;
    // Kept as a string, so the runtime neither parses nor checks it as a date; it passes through
    // exactly as text.
    @std::string editDate 1;
    @double width 1;
    @double height 1;
    @bool *needsDownload 0;
    @int *size 0;
    @std::string *sizeString 0;
    @std::string *transformation 0;
    struct soap *soap;
};

// Travels as a request parameter, in getObjectList and getMountSettings. Assets in replies sit
// directly in vectors or pointers of their owners instead.
class obj__AssetDetailArray
{ public:
    std::vector<obj__AssetDetail*> value 0;
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Tables.

class obj__ComplexTable
{ public:
    std::string tableType 1;
    obj__TableDimension *width 0;
    obj__TableDimension *height 0;
    std::vector<obj__TableColumn*> columns 0;
    std::vector<obj__TableRow*> rows 0;
    std::string *mountPlugin 0;
    std::string *mountPluginData 0;
    // This number and the flag after it are child elements, unlike the numbers and flags of rows,
    // cells and dimensions, which are attributes. Adding an @ would make the reader miss them.
    int strokeDrawingOrder 1;
    bool includeRulesInWidth 1;
    struct soap *soap;
};

class obj__TableColumn
{ public:
    obj__TableDimension *width 0;
    std::string *columnTypeID 0;
    struct soap *soap;
};

class obj__TableRow
{ public:
    obj__TableDimension *height 0;
    std::vector<obj__TableCell*> cells 0;
    std::string *rowTypeID 0;
    @bool keepWithNext 1;
    // An ordinary unqualified attribute that happens to be called type; it is not xsi:type, which
    // belongs to the schema instance namespace.
    @int *type 0;
    struct soap *soap;
};

class obj__TableCell
{ public:
    std::string content 1;
    std::string *textStyle 0;
    // The identifier is the element name on the wire, letter for letter. Spelling it differently
    // would leave the colour unread.
    std::string *backgroupColor 0;
    std::string *ruleAbove 0;
    std::string *ruleBelow 0;
    std::string *ruleLeft 0;
    std::string *ruleRight 0;
    std::vector<obj__Reference*> references 0;
    std::string *processingFlags 0;
    @int rowSpan 1 = 1;     // optional on input, held by value: absent means 1; always written
    // The first 1 is the occurrence count, the second the default value. Without that default a
    // missing colSpan would read as 0, and the cell would count for no columns in a sum of spans.
    @int colSpan 1 = 1;
    @int vjust 1;
    @int rotation 1;
    @int storyDirection 1;
    @int imageScale 1;
    struct soap *soap;
};

// The number means nothing without its unit, so compare or add two sizes only when their unit
// values are equal.
class obj__TableDimension
{ public:
    @double size 1;
    @int unit 1;
    @bool *noGrow 0;
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Page plans and plan states.

class obj__PagePlan
{ public:
    std::string status 1;
    std::vector<std::string> versionObjectIDList 0;
    std::vector<obj__PageCell*> cells 0;
    std::string *publicationTemplateObjectID 0;
    std::string *actualPageObjectID 0;
    std::string *pageTemplateObjectID 0;
    std::string *pickupPageID 0;
    std::string *pubPageID 0;
    std::string *pubPageVersionID 0;
    std::string *pubSectionObjectID 0;
    std::vector<obj__PlanVariant*> planVariants 0;
    @double width 1;
    @double height 1;
    @int documentPageCount 1;
    @int pubTemplateSpreadIndexForLeftPage 1;
    @int pubTemplateSpreadIndexForRightPage 1;
    @bool *useMarkets 0;
    struct soap *soap;
};

class obj__PlanVariant
{ public:
    std::string name 1;
    std::string versionObjectID 1;
    std::string contextID 1;
    std::vector<std::string> mountLayers 0;
    // Price variants are plan variants themselves, so the type nests and a search for a
    // versionObjectID has to descend into this vector as well.
    std::vector<obj__PlanVariant*> priceVariants 0;
    std::string info 1;
    @bool *isDefault 0;
    struct soap *soap;
};

class obj__PageCell
{ public:
    std::string *text 0;
    std::vector<obj__CellMount*> mounts 0;
    @double l 1;
    @double t 1;
    @double r 1;
    @double b 1;
    @std::string *offer 0;
    @int mode 1;
    @bool *noteStatus 0;
    @std::string *cellId 0;
    @bool *cellPickup 0;
    struct soap *soap;
};

// Unlike elsewhere, objectID is a whole reference here, not a string: the ID itself is
// objectID->objectID, and the outer pointer has to be tested for null first.
class obj__CellMount
{ public:
    obj__ObjectRef *objectID 1;             // nillable: null is written as xsi:nil
    std::string *placeObjectID 0;
    std::vector<std::string> filterVersionObjectIDList 0;
    obj__ObjectRef *priceTemplate 0;
    @std::string *placeVersion 0;
    @bool isTemplate 1;
    struct soap *soap;
};

// Used in both directions: sent inside obj__PagePlanStateList and returned inside
// obj__GetPlanStateResponse. The state is a pointer, so a page can be listed without one.
class obj__PagePlanState
{ public:
    int pageNumber 1;
    std::string *planID 0;
    std::string *planPath 0;
    @int *state 0;
    struct soap *soap;
};

class obj__PagePlanStateList
{ public:
    std::vector<obj__PagePlanState*> elements 1;
    struct soap *soap;
};

class obj__GetPlanStateResponse
{ public:
    std::string status 1;
    std::vector<obj__PagePlanState*> elements 1;
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Reply wrappers: the return element is read under any name, later children are skipped.

struct obj__getObjectListResponse { obj__ObjectDetailArray *_return; };
// In these wrappers the pointer stays null when the reply has no return element, so a call that
// succeeded still needs a null test before the result is used.
struct obj__getPathsToObjectResponse { obj__ObjectPathArray *_return; };
struct obj__searchResponse { obj__SearchResult *_return; };
struct obj__getMountSettingsResponse { obj__MountResponse *_return; };
struct obj__tableMountResponse { obj__TableMountedResponse *_return; };
// Shares its payload type with getPlanState but needs a struct of its own, because the struct's
// name gives the name of the response element.
struct obj__checkPlansForPublicationResponse { obj__GetPlanStateResponse *_return; };
struct obj__getPlanStateResponse { obj__GetPlanStateResponse *_return; };
struct obj__getNodeFiltersResponse { obj__GetNodeFiltersResponse *_return; };
struct obj__typeAheadSearchResponse { obj__TypeAheadResponse *_return; };

// ---------------------------------------------------------------------------------------------
// The nine operations. Parameter element names differ between operations and are sent as given.

//gsoap obj service method-action: getObjectList ""
int obj__getObjectList(
    obj__UserDetail *UserDetail_USCORE1,
    obj__ObjectDetailRetrieverArray *arrayOfObjectDetailRetriever_USCORE2,
    obj__AssetDetailArray *arrayOfAssetDetail_USCORE3,
    struct obj__getObjectListResponse &result);

//gsoap obj service method-action: getPathsToObject ""
int obj__getPathsToObject(
    obj__UserDetail *UserDetail_USCORE1,
    obj__ObjectDetailRetriever *ObjectDetailRetriever_USCORE2,
    struct obj__getPathsToObjectResponse &result);

//gsoap obj service method-action: search ""
int obj__search(
    obj__UserDetail *UserDetail_USCORE1,
    obj__SearchParameters *SearchParameters_USCORE2,
    struct obj__searchResponse &result);

//gsoap obj service method-action: getMountSettings ""
int obj__getMountSettings(
    obj__UserDetail *userDetail,
    obj__MountRequest *mountRequest,
    obj__AssetDetailArray *arrayOfAssetDetail,
    struct obj__getMountSettingsResponse &result);

//gsoap obj service method-action: tableMount ""
int obj__tableMount(
    obj__UserDetail *userDetail,
    obj__ObjectDetailRetriever *objectDetail,
    obj__TableMounted *tableMounted,
    struct obj__tableMountResponse &result);

//gsoap obj service method-action: checkPlansForPublication ""
int obj__checkPlansForPublication(
    obj__UserDetail *userDetail,
    std::string publicationID,
    obj__PagePlanStateList *planList,
    struct obj__checkPlansForPublicationResponse &result);

//gsoap obj service method-action: getPlanState ""
int obj__getPlanState(
    obj__UserDetail *userDetail,
    std::string documentID,
    std::string sectionID,
    obj__PagePlanStateList *planList,
    struct obj__getPlanStateResponse &result);

//gsoap obj service method-action: getNodeFilters ""
int obj__getNodeFilters(
    obj__UserDetail *userDetail,
    struct obj__getNodeFiltersResponse &result);

//gsoap obj service method-action: typeAheadSearch ""
int obj__typeAheadSearch(
    obj__UserDetail *userDetail_USCORE1,
    obj__TypeAheadParams *typeAheadParams_USCORE2,
    struct obj__typeAheadSearchResponse &result);
