#pragma once
// The request records of getMountSettings and tableMount. The mount request record points at
// the adaptor's UTF-8 texts; the table mount record holds copies of every value.
#include <string>

#include "goxDBAdaptorTemplate.h"
#include "goxMount.h"
#include "goxTableMount.h"
#include "kovaWSH.h"

class MountRequestSoapDataAdaptor : public SoapDataAdaptor<goxMount::Request, obj__MountRequest> {
public:
    explicit MountRequestSoapDataAdaptor(const goxMount::Request& value);
    // The process ID and the previous errors are always sent, empty ones too.
    void buildData() override;

private:
    std::string processInternalID, previousRequestErrorMessages;
};

class TableMountRequestSoapDataAdaptor : public SoapDataAdaptor<goxTableMount::Request, obj__TableMounted> {
public:
    explicit TableMountRequestSoapDataAdaptor(const goxTableMount::Request& value) : SoapDataAdaptor(&value) {}
    void buildData() override;
};
