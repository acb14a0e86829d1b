#pragma once

#include "kovaWSH.h"

#include <string>

// Client proxy of the object retrieval web service ("/IntegrationAPI/ObjectRetrievalWS").
//
// Built on the stack for one call: the caller lets the connection layer configure `soap` and
// rewrite `endpoint`, calls one operation, copies what it needs out of the reply, and lets the
// proxy go. Everything the reply readers created lives in `soap` and dies with the proxy.
class ObjectRetrievalWSBinding
{
public:
    // The SOAP context this proxy holds for its lifetime: one the service kept from an earlier
    // call when there is one (see kovaWSContext); null when it could not be created.
    struct soap *soap;
    // Narrow endpoint URL; the service's default endpoint until the caller sets another.
    const char *endpoint;

    ObjectRetrievalWSBinding();
    virtual ~ObjectRetrievalWSBinding();

    ObjectRetrievalWSBinding(const ObjectRetrievalWSBinding &) = delete;
    ObjectRetrievalWSBinding &operator=(const ObjectRetrievalWSBinding &) = delete;

    // One method per operation. Each returns the SOAP error code (0 on success), or SOAP_EOM
    // without sending anything when the context is missing.
    virtual int obj__getObjectList(obj__UserDetail *UserDetail_USCORE1,
                                   obj__ObjectDetailRetrieverArray *arrayOfObjectDetailRetriever_USCORE2,
                                   obj__AssetDetailArray *arrayOfAssetDetail_USCORE3,
                                   obj__getObjectListResponse &result);
    virtual int obj__getPathsToObject(obj__UserDetail *UserDetail_USCORE1,
                                      obj__ObjectDetailRetriever *ObjectDetailRetriever_USCORE2,
                                      obj__getPathsToObjectResponse &result);
    virtual int obj__search(obj__UserDetail *UserDetail_USCORE1, obj__SearchParameters *SearchParameters_USCORE2,
                            obj__searchResponse &result);
    virtual int obj__getMountSettings(obj__UserDetail *userDetail, obj__MountRequest *mountRequest,
                                      obj__AssetDetailArray *arrayOfAssetDetail,
                                      obj__getMountSettingsResponse &result);
    virtual int obj__tableMount(obj__UserDetail *userDetail, obj__ObjectDetailRetriever *objectDetail,
                                obj__TableMounted *tableMounted, obj__tableMountResponse &result);
    virtual int obj__checkPlansForPublication(obj__UserDetail *userDetail, const std::string &publicationID,
                                              obj__PagePlanStateList *planList,
                                              obj__checkPlansForPublicationResponse &result);
    virtual int obj__getPlanState(obj__UserDetail *userDetail, const std::string &documentID,
                                  const std::string &sectionID, obj__PagePlanStateList *planList,
                                  obj__getPlanStateResponse &result);
    virtual int obj__getNodeFilters(obj__UserDetail *userDetail, obj__getNodeFiltersResponse &result);
    virtual int obj__typeAheadSearch(obj__UserDetail *userDetail_USCORE1, obj__TypeAheadParams *typeAheadParams_USCORE2,
                                     obj__typeAheadSearchResponse &result);
};
