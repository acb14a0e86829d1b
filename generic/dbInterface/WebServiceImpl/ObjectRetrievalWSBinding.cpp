/*
 * Carries object retrieval, search, mount, plan and type-ahead requests to one service, each
 * method wrapping a single generated gSOAP call. They share the proxy's context and endpoint,
 * which the constructor sets and the caller may adjust before the call. Request records are passed
 * by pointer and not copied here, so whatever they point into, such as an adaptor's texts, must
 * live until the method returns.
 */
#include "ObjectRetrievalWSBinding.h"

#include "kovaWSContext.h"

namespace {
// Used for both the context and the default endpoint; the two lookups must name the same service.
const char kObjectRetrievalWSService[] = "/IntegrationAPI/ObjectRetrievalWS";
}

ObjectRetrievalWSBinding::ObjectRetrievalWSBinding() : soap(kovaWSContext::create(kObjectRetrievalWSService))
{
    // Initialised once and shared by all proxies of this class, so the pointer taken from it stays
    // valid however short a proxy's life is.
    static const std::string defaultEndpoint = kovaWSContext::defaultEndpoint(kObjectRetrievalWSService);
    endpoint = defaultEndpoint.c_str();
}

ObjectRetrievalWSBinding::~ObjectRetrievalWSBinding()
{
    // Replies may point into memory owned by this context, so anything still needed must have been
    // copied before the proxy is destroyed.
    kovaWSContext::release(soap);
}

int ObjectRetrievalWSBinding::obj__getObjectList(obj__UserDetail *UserDetail_USCORE1,
                                                 obj__ObjectDetailRetrieverArray *arrayOfObjectDetailRetriever_USCORE2,
                                                 obj__AssetDetailArray *arrayOfAssetDetail_USCORE3,
                                                 obj__getObjectListResponse &result)
{
    // gSOAP also uses this code when it runs out of memory during a call, so the code alone does
    // not tell a caller whether the context was missing.
    if (!soap)
        return SOAP_EOM;
    // The endpoint is read at the moment of the call, so text set by the caller must still be
    // alive then. The null after it is the SOAP action, for which no override is given.
    return soap_call_obj__getObjectList(soap, endpoint, nullptr, UserDetail_USCORE1, arrayOfObjectDetailRetriever_USCORE2,
                                        arrayOfAssetDetail_USCORE3, result);
}

int ObjectRetrievalWSBinding::obj__getPathsToObject(obj__UserDetail *UserDetail_USCORE1,
                                                    obj__ObjectDetailRetriever *ObjectDetailRetriever_USCORE2,
                                                    obj__getPathsToObjectResponse &result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_obj__getPathsToObject(soap, endpoint, nullptr, UserDetail_USCORE1, ObjectDetailRetriever_USCORE2,
                                           result);
}

int ObjectRetrievalWSBinding::obj__search(obj__UserDetail *UserDetail_USCORE1,
                                          obj__SearchParameters *SearchParameters_USCORE2, obj__searchResponse &result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_obj__search(soap, endpoint, nullptr, UserDetail_USCORE1, SearchParameters_USCORE2, result);
}

int ObjectRetrievalWSBinding::obj__getMountSettings(obj__UserDetail *userDetail, obj__MountRequest *mountRequest,
                                                    obj__AssetDetailArray *arrayOfAssetDetail,
                                                    obj__getMountSettingsResponse &result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_obj__getMountSettings(soap, endpoint, nullptr, userDetail, mountRequest, arrayOfAssetDetail,
                                           result);
}

int ObjectRetrievalWSBinding::obj__tableMount(obj__UserDetail *userDetail, obj__ObjectDetailRetriever *objectDetail,
                                              obj__TableMounted *tableMounted, obj__tableMountResponse &result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_obj__tableMount(soap, endpoint, nullptr, userDetail, objectDetail, tableMounted, result);
}

// Works on a whole publication, while the plan state call below narrows its request to a document
// and a section; both take the same kind of plan list.
int ObjectRetrievalWSBinding::obj__checkPlansForPublication(obj__UserDetail *userDetail,
                                                            const std::string &publicationID,
                                                            obj__PagePlanStateList *planList,
                                                            obj__checkPlansForPublicationResponse &result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_obj__checkPlansForPublication(soap, endpoint, nullptr, userDetail, publicationID, planList,
                                                   result);
}

int ObjectRetrievalWSBinding::obj__getPlanState(obj__UserDetail *userDetail, const std::string &documentID,
                                                const std::string &sectionID, obj__PagePlanStateList *planList,
                                                obj__getPlanStateResponse &result)
{
    if (!soap)
        return SOAP_EOM;
    // Document and section IDs are both plain strings, so the compiler would not notice them being
    // exchanged.
    return soap_call_obj__getPlanState(soap, endpoint, nullptr, userDetail, documentID, sectionID, planList, result);
}

// The user is the only input, so nothing in the request narrows the filters to a context or
// workspace.
int ObjectRetrievalWSBinding::obj__getNodeFilters(obj__UserDetail *userDetail, obj__getNodeFiltersResponse &result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_obj__getNodeFilters(soap, endpoint, nullptr, userDetail, result);
}

int ObjectRetrievalWSBinding::obj__typeAheadSearch(obj__UserDetail *userDetail_USCORE1,
                                                   obj__TypeAheadParams *typeAheadParams_USCORE2,
                                                   obj__typeAheadSearchResponse &result)
{
    if (!soap)
        return SOAP_EOM;
    return soap_call_obj__typeAheadSearch(soap, endpoint, nullptr, userDetail_USCORE1, typeAheadParams_USCORE2,
                                          result);
}
