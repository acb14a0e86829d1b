/*
 * Builds the search request in two steps: the constructor converts the texts to UTF-8, then
 * buildData points the record at those members, so the adaptor must stay alive while the record is
 * used.
 */
#include "SearchSoapDataAdaptor.h"

#include "goxKOVAStringUtils.h"

SearchSoapDataAdaptor::SearchSoapDataAdaptor(const goxSearchParameters& value)
    : SoapDataAdaptor(&value),
      contextID(goxKOVAStringUtils::toUTF8(value.context.getID())),
      workspaceID(goxKOVAStringUtils::toUTF8(value.workspace.getID())),
      searchString(goxKOVAStringUtils::toUTF8(value.searchString))
{
}

void SearchSoapDataAdaptor::buildData()
{
    data = new obj__SearchParameters();
    data->contextID = &contextID;
    data->searchString = &searchString;
    data->workspaceID = &workspaceID;
    data->caseSensitive = value->caseSensitive;
    data->firstResult = value->firstResult;
    data->resultCount = value->resultCount;
    data->searchFreeText = value->searchFreeText;
    data->searchTypes.reserve(value->searchTypes.size());
    // The enumerator's number itself is sent, so renumbering SearchType would change the request.
    for (goxSearchParameters::SearchType type : value->searchTypes)
        data->searchTypes.push_back(static_cast<int>(type));
    // The embedded reference is filled and linked only here, so an empty one is never pointed to.
    if (!value->searchUnder.empty()) {
        searchUnder.objectID = goxKOVAStringUtils::toUTF8(value->searchUnder.getObjectID());
        searchUnder.objectTypeID = goxKOVAStringUtils::toUTF8(value->searchUnder.getObjectTypeID());
        data->searchUnder = &searchUnder;
    }
}
