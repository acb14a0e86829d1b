#pragma once
// The request record of an object search, built from its parameters. The record points into the
// adaptor's own texts and embedded object reference, so the adaptor lives until the call is made.
#include <string>

#include "goxDBAdaptorTemplate.h"
#include "goxSearchParameters.h"
#include "kovaWSH.h"

class SearchSoapDataAdaptor : public SoapDataAdaptor<goxSearchParameters, obj__SearchParameters> {
public:
    explicit SearchSoapDataAdaptor(const goxSearchParameters& value);
    // Context, workspace and search text always go out (empty ones too); "searchUnder" only for
    // a reference with both an object ID and a type.
    void buildData() override;

private:
    std::string contextID, workspaceID, searchString;
    obj__ObjectRef searchUnder;
};
