// Interface definition of the KOVA server's SOAP services, read by soapcpp2 at build time
// (prefix kovaWS). Every service is SOAP 1.1, rpc style with literal content, and is called with
// the empty SOAPAction. Element names that hold an underscore are written with _USCORE
// ("userDetail_USCORE1" is the element "userDetail_1"). Operation parameters carry one leading
// underscore: it is not written, and a request read back takes its parameters by position
// whatever their names. A response member named _return is read from the first child element
// whatever its name.
//
// Member forms used throughout:
//   std::string x 1;              always written, empty text as an empty element
//   std::string *x 0;             optional, left out when null
//   T *x 0;                       optional record, left out when null
//   T *x 1;                       nillable record, written with xsi:nil="true" when null
//   std::vector<T*> x 0;          repeated, no wrapper element; a nil entry reads as null
//   @type x 1; / @type *x 0;      required / optional XML attribute
//
// The placeholder host:port of the service locations below is the one of
// kovaWSDefaultEndpoint.h; the server connection replaces it before every call.
// The namespace table that goes with this definition is written by hand (kovaWSNamespaces.cpp):
// soapcpp2's own table leaves out unused prefixes and orders them by first use.

#import "stlvector.h"

//gsoap attrib schema namespace: urn:AttributeGroupWS
//gsoap attrib service name: AttributeGroupWS
//gsoap attrib service style: rpc
//gsoap attrib service encoding: literal
//gsoap attrib service namespace: urn:AttributeGroupWS
//gsoap attrib service location: http://kova-server.invalid:8080/IntegrationAPI/AttributeGroupWS
//gsoap attrib service method-action: getAttributeGroup ""
//gsoap attrib service method-action: getAttributeDetails ""
//gsoap attrib service method-action: getTransformations ""
//gsoap attrib service method-action: getRefAttributes ""
//gsoap attrib service method-action: getAllTransformations ""
//gsoap attrib service method-action: getPathToAttribute ""
//gsoap attrib service method-action: getPathToAttributeGroup ""

//gsoap auth schema namespace: urn:AuthenticationWS
//gsoap auth service name: AuthenticationWS
//gsoap auth service style: rpc
//gsoap auth service encoding: literal
//gsoap auth service namespace: urn:AuthenticationWS
//gsoap auth service location: http://kova-server.invalid:8080/IntegrationAPI/AuthenticationWS
//gsoap auth service method-action: authenticate ""
//gsoap auth service method-action: getConfigSetting ""

//gsoap context schema namespace: urn:ContextWS
//gsoap context service name: ContextWS
//gsoap context service style: rpc
//gsoap context service encoding: literal
//gsoap context service namespace: urn:ContextWS
//gsoap context service location: http://kova-server.invalid:8080/IntegrationAPI/ContextWS
//gsoap context service method-action: getContextList ""

//gsoap conv schema namespace: urn:ConvWS
//gsoap conv service name: ConvWS
//gsoap conv service style: rpc
//gsoap conv service encoding: literal
//gsoap conv service namespace: urn:ConvWS
//gsoap conv service location: http://kova-server.invalid:8080/IntegrationAPI/ConvWS
//gsoap conv service method-action: getConvDetail ""

//gsoap objt schema namespace: urn:ObjectTypeWS
//gsoap objt service name: ObjectTypeWS
//gsoap objt service style: rpc
//gsoap objt service encoding: literal
//gsoap objt service namespace: urn:ObjectTypeWS
//gsoap objt service location: http://kova-server.invalid:8080/IntegrationAPI/ObjectTypeWS
//gsoap objt service method-action: getObjectUserTypeIcon ""
//gsoap objt service method-action: getUserTypeDetail ""

//gsoap objw schema namespace: urn:ObjectWriteWS
//gsoap objw service name: ObjectWriteWS
//gsoap objw service style: rpc
//gsoap objw service encoding: literal
//gsoap objw service namespace: urn:ObjectWriteWS
//gsoap objw service location: http://kova-server.invalid:8080/IntegrationAPI/ObjectWriteWS
//gsoap objw service method-action: write ""
//gsoap objw service method-action: preDocumentWrite ""
//gsoap objw service method-action: documentWrite ""

//gsoap refType schema namespace: urn:ReferenceTypeWS
//gsoap refType service name: ReferenceTypeWS
//gsoap refType service style: rpc
//gsoap refType service encoding: literal
//gsoap refType service namespace: urn:ReferenceTypeWS
//gsoap refType service location: http://kova-server.invalid:8080/IntegrationAPI/ReferenceTypeWS
//gsoap refType service method-action: getAssetReferenceTypeDetailList ""
//gsoap refType service method-action: getProductReferenceTypeDetailList ""
//gsoap refType service method-action: getClassificationReferenceTypeDetailList ""
//gsoap refType service method-action: getEntityReferenceTypeDetailList ""

//gsoap tableType schema namespace: urn:TableTypeWS
//gsoap tableType service name: TableTypeWS
//gsoap tableType service style: rpc
//gsoap tableType service encoding: literal
//gsoap tableType service namespace: urn:TableTypeWS
//gsoap tableType service location: http://kova-server.invalid:8080/IntegrationAPI/TableTypeWS
//gsoap tableType service method-action: getList ""

//gsoap version schema namespace: urn:VersionWS
//gsoap version service name: VersionWS
//gsoap version service style: rpc
//gsoap version service encoding: literal
//gsoap version service namespace: urn:VersionWS
//gsoap version service location: http://kova-server.invalid:8080/IntegrationAPI/VersionWS
//gsoap version service method-action: getMapping ""

//gsoap wfm schema namespace: urn:WfmWS
//gsoap wfm service name: WfmWS
//gsoap wfm service style: rpc
//gsoap wfm service encoding: literal
//gsoap wfm service namespace: urn:WfmWS
//gsoap wfm service location: http://kova-server.invalid:8080/IntegrationAPI/WfmWS
//gsoap wfm service method-action: getTaskList ""
//gsoap wfm service method-action: lockTask ""
//gsoap wfm service method-action: releaseTask ""

//gsoap workspace schema namespace: urn:WorkspaceWS
//gsoap workspace service name: WorkspaceWS
//gsoap workspace service style: rpc
//gsoap workspace service encoding: literal
//gsoap workspace service namespace: urn:WorkspaceWS
//gsoap workspace service location: http://kova-server.invalid:8080/IntegrationAPI/WorkspaceWS
//gsoap workspace service method-action: getWorkspaceList ""

// ---------------------------------------------------------------------------------------------
// Shared schema types

// A block of bytes, written as its Base64 text.
class xsd__base64Binary {
public:
    unsigned char *__ptr;
    int __size;
    char *id;
    char *type;
    char *options;
    struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Attribute group service (attrib)

class attrib__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class attrib__StringArray {
public:
    std::vector<std::string> value 0;
    struct soap *soap;
};

class attrib__AttributeDetail {
public:
    std::string id 1;
    std::string name 1;
    std::string status 1;
    struct soap *soap;
};

class attrib__AttributeGroupDetail {
public:
    std::vector<attrib__AttributeDetail*> attributeDetails 0;
    std::vector<attrib__AttributeGroupDetail*> attributeGroups 0;
    std::string id 1;
    std::string name 1;
    std::string status 1;
    struct soap *soap;
};

class attrib__AttributeList {
public:
    std::vector<attrib__AttributeDetail*> attributeDetails 0;
    struct soap *soap;
};

class attrib__Transformation {
public:
    std::string id 1;
    std::string name 1;
    struct soap *soap;
};

class attrib__TransformList {
public:
    std::string status 1;
    std::vector<attrib__Transformation*> Transforms 0;
    struct soap *soap;
};

class attrib__TransformationAppliesTo {
public:
    @bool *typeIsAttr 0;
    std::string typeID 1;
    struct soap *soap;
};

class attrib__TransformationInfo {
public:
    std::string transID 1;
    std::string transName 1;
    std::vector<attrib__TransformationAppliesTo*> appliesTo 0;
    struct soap *soap;
};

class attrib__AllTransformList {
public:
    std::string status 1;
    std::vector<attrib__TransformationInfo*> transforms 0;
    struct soap *soap;
};

struct attrib__getAttributeGroupResponse { attrib__AttributeGroupDetail *_return 0; };
struct attrib__getAttributeDetailsResponse { attrib__AttributeList *_return 0; };
struct attrib__getTransformationsResponse { attrib__TransformList *_return 0; };
struct attrib__getRefAttributesResponse { attrib__AttributeList *_return 0; };
struct attrib__getAllTransformationsResponse { attrib__AllTransformList *_return 0; };
struct attrib__getPathToAttributeResponse { attrib__AttributeGroupDetail *_return 0; };
struct attrib__getPathToAttributeGroupResponse { attrib__AttributeGroupDetail *_return 0; };

int attrib__getAttributeGroup(attrib__UserDetail *_userDetail_USCORE1 0, std::string _groupID_USCORE2,
    std::string _contextID_USCORE3, std::string _workspaceID_USCORE4, bool _recurse_USCORE5,
    struct attrib__getAttributeGroupResponse &result);
int attrib__getAttributeDetails(attrib__UserDetail *_userDetail_USCORE1 0, std::string _contextID_USCORE2,
    std::string _workspaceID_USCORE3, attrib__StringArray *_attribIDArray_USCORE4 0,
    struct attrib__getAttributeDetailsResponse &result);
int attrib__getTransformations(attrib__UserDetail *_userDetail_USCORE1 0, std::string _contextID_USCORE2,
    std::string _workspaceID_USCORE3, std::string _typeID_USCORE4, bool _typeIsAttrib,
    struct attrib__getTransformationsResponse &result);
int attrib__getRefAttributes(attrib__UserDetail *_userDetail_USCORE1 0, std::string _contextID_USCORE2,
    std::string _workspaceID_USCORE3, std::string _refTypeID_USCORE4,
    struct attrib__getRefAttributesResponse &result);
int attrib__getAllTransformations(attrib__UserDetail *_userDetail_USCORE1 0, std::string _contextID_USCORE2,
    std::string _workspaceID_USCORE3, struct attrib__getAllTransformationsResponse &result);
int attrib__getPathToAttribute(attrib__UserDetail *_userDetail_USCORE1 0, std::string _contextID_USCORE2,
    std::string _workspaceID_USCORE3, std::string _searchID_USCORE4,
    struct attrib__getPathToAttributeResponse &result);
int attrib__getPathToAttributeGroup(attrib__UserDetail *_userDetail_USCORE1 0,
    std::string _contextID_USCORE2, std::string _workspaceID_USCORE3, std::string _searchID_USCORE4,
    struct attrib__getPathToAttributeGroupResponse &result);

// ---------------------------------------------------------------------------------------------
// Authentication service (auth)

class auth__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class auth__ConfigValue {
public:
    std::string name 1;
    std::string value 1;
    struct soap *soap;
};

class auth__AuthReply {
public:
    std::string status 1;
    std::string version 1;
    std::string build 1;
    std::string defaultAssetPath 1;
    std::vector<auth__ConfigValue*> configValues 0;
    struct soap *soap;
};

class auth__GetConfigResponse {
public:
    std::string status 1;
    std::string value 1;
    struct soap *soap;
};

struct auth__authenticateResponse { auth__AuthReply *_return 0; };
struct auth__getConfigSettingResponse { auth__GetConfigResponse *_return 0; };

int auth__authenticate(auth__UserDetail *_in0 0, struct auth__authenticateResponse &result);
int auth__getConfigSetting(auth__UserDetail *_userDetail 0, std::string _configName,
    struct auth__getConfigSettingResponse &result);

// ---------------------------------------------------------------------------------------------
// Context service (context)

class context__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class context__ContextDetail {
public:
    std::string id 1;
    std::string name 1;
    std::string status 1;
    std::string locale 1;
    struct soap *soap;
};

class context__ContextDetailArray {
public:
    std::vector<context__ContextDetail*> value 0;
    struct soap *soap;
};

struct context__getContextListResponse { context__ContextDetailArray *_return 0; };

int context__getContextList(context__UserDetail *_in0 0, struct context__getContextListResponse &result);

// ---------------------------------------------------------------------------------------------
// Conversion service (conv)

class conv__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class conv__ConvDetail {
public:
    std::string name 1;
    std::string *convStart 0;
    std::string *convStop 0;
    @bool *wrapInTags 0;
    @int pubID 1;
    @LONG64 convNo 1;
    struct soap *soap;
};

class conv__ConvDetailArray {
public:
    std::vector<conv__ConvDetail*> value 0;
    struct soap *soap;
};

struct conv__getConvDetailResponse { conv__ConvDetailArray *_return 0; };

int conv__getConvDetail(conv__UserDetail *_userDetail 0, std::string _format,
    struct conv__getConvDetailResponse &result);

// ---------------------------------------------------------------------------------------------
// Object type service (objt)

class objt__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class objt__StringList {
public:
    std::vector<std::string> value 0;
    struct soap *soap;
};

class objt__ObjectUserTypeIcon {
public:
    @std::string *objectUserTypeID 0;
    @std::string *iconName 0;
    @std::string *icon 0;
    @std::string status 1;
    struct soap *soap;
};

class objt__ObjectUserTypeIconArray {
public:
    std::vector<objt__ObjectUserTypeIcon*> value 0;
    struct soap *soap;
};

class objt__UserTypeInfo {
public:
    std::string name 1;
    @std::string *userTypeID 0;
    struct soap *soap;
};

class objt__UserTypeDetail {
public:
    objt__UserTypeInfo *info 1;
    std::vector<objt__UserTypeInfo*> children 0;
    std::vector<std::string> validAttr 0;
    @std::string status 1;
    struct soap *soap;
};

struct objt__getObjectUserTypeIconResponse { objt__ObjectUserTypeIconArray *_return 0; };
struct objt__getUserTypeDetailResponse { objt__UserTypeDetail *_return 0; };

int objt__getObjectUserTypeIcon(objt__UserDetail *_userDetail_USCORE1 0,
    objt__StringList *_objectUserTypeList_USCORE2 0, bool _getStandardIcons_USCORE3,
    struct objt__getObjectUserTypeIconResponse &result);
int objt__getUserTypeDetail(objt__UserDetail *_userDetail_USCORE1 0, std::string _contextID,
    std::string _workspaceID, std::string _userTypeID, struct objt__getUserTypeDetailResponse &result);

// ---------------------------------------------------------------------------------------------
// Object write service (objw), with the page tree of document writes

class objw__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class objw__ObjectRef {
public:
    std::string objectID 1;
    @std::string objectTypeID 1;
    struct soap *soap;
};

class objw__AttributeWriteValue {
public:
    std::string attribID 1;
    std::string referenceID 1;
    std::vector<std::string> attribValue 0;
    @int *result 0;
    struct soap *soap;
};

class objw__AdditionalWrites {
public:
    std::vector<objw__AttributeWriteValue*> attributes 0;
    objw__ObjectRef *objectRef 1;
    struct soap *soap;
};

class objw__AutopageSection {
public:
    std::string sectionID 1;
    @int nthInSection 1;
    struct soap *soap;
};

class objw__PlacedItem {
public:
    objw__ObjectRef *item 1;
    std::vector<objw__AutopageSection*> autopageSections 0;
    struct soap *soap;
};

class objw__NoteSetting {
public:
    std::string *newText 0;
    @double l 1;
    @double t 1;
    @double r 1;
    @double b 1;
    @bool *status 0;
    @std::string noteID 1;
    struct soap *soap;
};

class objw__PageDetail {
public:
    std::vector<objw__AttributeWriteValue*> attributes 0;
    std::string *content 0;
    std::vector<objw__PlacedItem*> placedItems 0;
    std::string *versionObjectID 0;
    std::string *plannedPageObjectID 0;
    std::vector<objw__NoteSetting*> noteSettings 0;
    struct soap *soap;
};

class objw__ObjectWriteDetail {
public:
    std::vector<objw__AttributeWriteValue*> attributes 0;
    std::vector<objw__PageDetail*> pages 0;
    std::string contextID 1;
    std::string *objectID 0;
    std::string objectType 1;
    std::string name 1;
    std::string *parentObjectID 0;
    std::string *parentObjectType 0;
    std::string workspaceID 1;
    std::string *filePath 0;
    bool renameExisting 1;
    std::string *status 0;
    std::string currentRevision 1;
    std::vector<objw__AdditionalWrites*> AdditionalWrites 0;
    @std::string *beforePageInternalID 0;
    @bool *canWriteInheritedAttribute 0;
    struct soap *soap;
};

struct objw__writeResponse { objw__ObjectWriteDetail *_return 0; };
struct objw__preDocumentWriteResponse { objw__ObjectWriteDetail *_return 0; };
struct objw__documentWriteResponse { std::string _return 0; };

int objw__write(objw__UserDetail *_UserDetail_USCORE1 0, objw__ObjectWriteDetail *_ObjectDetail_USCORE2 0,
    struct objw__writeResponse &result);
int objw__preDocumentWrite(objw__UserDetail *_UserDetail_USCORE1 0,
    objw__ObjectWriteDetail *_ObjectDetail_USCORE2 0, std::string _newObjectUserType_USCORE3,
    struct objw__preDocumentWriteResponse &result);
int objw__documentWrite(objw__UserDetail *_UserDetail_USCORE1 0,
    objw__ObjectWriteDetail *_ObjectDetail_USCORE2 0, struct objw__documentWriteResponse &result);

// ---------------------------------------------------------------------------------------------
// Reference type service (refType); its user detail carries the credentials as attributes

class refType__UserDetail {
public:
    @std::string password 1;
    @std::string userName 1;
    struct soap *soap;
};

class refType__ReferenceTypeDetail {
public:
    std::string id 1;
    std::string name 1;
    struct soap *soap;
};

class refType__ReferenceTypeDetailList {
public:
    std::vector<refType__ReferenceTypeDetail*> referenceTypeDetails 0;
    struct soap *soap;
};

class refType__DisplayContext {
public:
    @std::string displayContextID 1;
    struct soap *soap;
};

struct refType__getAssetReferenceTypeDetailListResponse { refType__ReferenceTypeDetailList *_return 0; };
struct refType__getProductReferenceTypeDetailListResponse { refType__ReferenceTypeDetailList *_return 0; };
struct refType__getClassificationReferenceTypeDetailListResponse { refType__ReferenceTypeDetailList *_return 0; };
struct refType__getEntityReferenceTypeDetailListResponse { refType__ReferenceTypeDetailList *_return 0; };

int refType__getAssetReferenceTypeDetailList(refType__UserDetail *_userDetail 0,
    std::string _displayContext, struct refType__getAssetReferenceTypeDetailListResponse &result);
int refType__getProductReferenceTypeDetailList(refType__UserDetail *_userDetail 0,
    std::string _displayContext, struct refType__getProductReferenceTypeDetailListResponse &result);
int refType__getClassificationReferenceTypeDetailList(refType__UserDetail *_userDetail 0,
    std::string _displayContext, struct refType__getClassificationReferenceTypeDetailListResponse &result);
int refType__getEntityReferenceTypeDetailList(refType__UserDetail *_userDetail 0,
    std::string _displayContext, struct refType__getEntityReferenceTypeDetailListResponse &result);

// ---------------------------------------------------------------------------------------------
// Table type service (tableType)

class tableType__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class tableType__TableTypeDetail {
public:
    std::string id 1;
    std::string name 1;
    bool isGroup 1;
    struct soap *soap;
};

class tableType__TableTypeDetailArray {
public:
    std::vector<tableType__TableTypeDetail*> value 0;
    std::string status 1;
    struct soap *soap;
};

struct tableType__getListResponse { tableType__TableTypeDetailArray *_return 0; };

int tableType__getList(tableType__UserDetail *_userDetail 0, std::string _parentID, std::string _contextID,
    std::string _workspaceID, struct tableType__getListResponse &result);

// ---------------------------------------------------------------------------------------------
// Version service (version); its user detail carries the credentials as attributes

class version__UserDetail {
public:
    @std::string password 1;
    @std::string userName 1;
    struct soap *soap;
};

class version__VersionObjectArray {
public:
    std::vector<std::string> versionObjectID 1;
    struct soap *soap;
};

class version__LayerMapping {
public:
    std::string templateLayer 1;
    std::string documentLayer 1;
    std::string ownerVersionID 1;
    std::string ownerContextID 1;
    std::string ownerWorkspaceID 1;
    struct soap *soap;
};

class version__VersionDetail {
public:
    std::string versionID 1;
    std::string contextID 1;
    std::string workspaceID 1;
    std::vector<version__LayerMapping*> mappingList 0;
    struct soap *soap;
};

class version__VersionDetailArray {
public:
    std::vector<version__VersionDetail*> value 0;
    std::string status 1;
    struct soap *soap;
};

struct version__getMappingResponse { version__VersionDetailArray *_return 0; };

int version__getMapping(version__UserDetail *_userDetail 0,
    version__VersionObjectArray *_versionObjectArray 0, struct version__getMappingResponse &result);

// ---------------------------------------------------------------------------------------------
// Workflow service (wfm)

class wfm__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class wfm__Date {
public:
    @int d 1;
    @int m 1;
    @int y 1;
    @int h 1;
    @int tm 1;
    @int s 1;
    struct soap *soap;
};

class wfm__Variable {
public:
    std::string name 1;
    int type 1;
    std::string value 1;
    std::string description 1;
    int marking 1;
    struct soap *soap;
};

class wfm__VariableArray {
public:
    std::string *note 0;
    std::vector<wfm__Variable*> array 0;
    struct soap *soap;
};

class wfm__TaskInfo {
public:
    std::string taskID 1;
    std::string procDescription 1;
    std::string description 1;
    std::string kovaDescription 1;
    std::string startedBy 1;
    wfm__Date *startDate 1;
    wfm__Date *deadline 1;
    std::string *lockedBy 0;
    std::string *nodeURL 0;
    std::string *nodeName 0;
    std::string *publicationName 0;
    std::vector<wfm__Variable*> variables 0;
    @int priority 1;
    @bool kovaFlowSpecifics 1;
    @bool canRelease 1;
    @std::string *nodeUserObjectType 0;
    @int *plannedPageNumber 0;
    struct soap *soap;
};

class wfm__TaskInfoArray {
public:
    std::string status 1;
    std::vector<wfm__TaskInfo*> values 0;
    struct soap *soap;
};

class wfm__TaskInfoStatus {
public:
    std::string status 1;
    wfm__TaskInfo *taskInfo 0;
    struct soap *soap;
};

struct wfm__getTaskListResponse { wfm__TaskInfoArray *_return 0; };
struct wfm__lockTaskResponse { wfm__TaskInfoStatus *_return 0; };
struct wfm__releaseTaskResponse { wfm__TaskInfoStatus *_return 0; };

int wfm__getTaskList(wfm__UserDetail *_userDetail 0, std::string _versionID,
    struct wfm__getTaskListResponse &result);
int wfm__lockTask(wfm__UserDetail *_userDetail 0, std::string _taskID,
    struct wfm__lockTaskResponse &result);
int wfm__releaseTask(wfm__UserDetail *_userDetail 0, std::string _taskID, bool _isCancel,
    wfm__VariableArray *_variables 0, struct wfm__releaseTaskResponse &result);

// ---------------------------------------------------------------------------------------------
// Workspace service (workspace)

class workspace__UserDetail {
public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

class workspace__WorkspaceDetail {
public:
    std::string workspaceID 1;
    std::string name 1;
    std::string status 1;
    @bool terminated 1;
    struct soap *soap;
};

class workspace__WorkspaceDetailArray {
public:
    std::vector<workspace__WorkspaceDetail*> value 0;
    struct soap *soap;
};

struct workspace__getWorkspaceListResponse { workspace__WorkspaceDetailArray *_return 0; };

int workspace__getWorkspaceList(workspace__UserDetail *_in0 0,
    struct workspace__getWorkspaceListResponse &result);

// ---------------------------------------------------------------------------------------------
// The object retrieval service's messages stand in the same registry.
#import "kovaWSObj.h"
