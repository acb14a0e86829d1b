/*
 * Sends object and document writes as SOAP calls and file bytes as HTTP form posts. Each SOAP
 * operation checks the login, lets the request adaptor build its data, stops if the upload failed,
 * and then goes through callWriteServer(), which adds the user and reports a failure. Inside that
 * call a lambda copies the reply into the operation's result, which was preset to the failure
 * value, so every early return is already correct. The uploads collect the server's reply text
 * through SendWriteFunction().
 */
#include "goxObjectWriteInterface.h"

#include "ObjWriteDetailSoapDataAdaptor.h"
#include "ObjectWriteWSBinding.h"
#include "SoapUserDetail.h"
#include "goxCurlWrapper.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxObjectWriteAdaptor.h"
#include "goxReportError.h"

namespace {

const char* const TRANSFER_ERROR_KEY = "0xa7a00kKOVAErrorInDocumentTransfer";
const char* const WRITE_TRACE_CATEGORY = "goxObjectWriteInterface";

// The timing information of a call: the object ID, ", ", the object type.
std::wstring describe(const goxObjectWriteDetail& detail) {
    // An object still to be created has an empty ID, so its text begins with the comma.
    return detail.objectRef.getObjectID() + L", " + detail.objectRef.getObjectTypeID();
}

// One ObjectWriteWS call on a configured proxy; a failure is reported once under `operation`.
// `call` makes the request and reads the reply while the proxy (which owns it) lives.
template <class Call>
bool callWriteServer(ObjectWriteWSBinding& proxy, const char* operation, Call call) {
    // This local holds the user data for the whole request, since call() receives only a pointer
    // obtained from it.
    SoapUserDetail<objw__UserDetail> user(goxDBInterface::it()->getUserDetail());
    if (call(user.get()) == SOAP_OK)
        return true;
    goxReportError::method(__FILE__, __LINE__, operation, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
    return false;
}

// A copy of the request that cannot pass for a validated one.
goxObjectWriteDetail unvalidated(const goxObjectWriteDetail& detail) {
    goxObjectWriteDetail copy(detail);
    // The incoming detail may carry a status such as "OK" from an earlier reply; left in place, it
    // would look like a successful validation on every early return of preDocumentWrite().
    copy.status.clear();
    return copy;
}

}  // namespace

goxObjectWriteDetail goxObjectWriteInterface::writeObject(const goxObjectWriteDetail& detail) {
    goxObjectWriteDetail result(L"");
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;
    ObjectWriteWSBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "writeObject", describe(detail));
    ObjWriteDetailSoapDataAdaptor request(detail);
    objw__ObjectWriteDetail* data = request.getData();
    // The upload's outcome is asked for only after getData(). Stopping here keeps a write request
    // without the document's path from reaching the server.
    if (request.uploadFailed())
        return result;
    // The returned flag can be ignored: result is replaced only after SOAP_OK, so a failed call
    // leaves the empty status in place.
    callWriteServer(proxy, "writeObject", [&](objw__UserDetail* userDetail) {
        objw__writeResponse response;
        int rc = proxy.objw__write(userDetail, data, response);
        if (rc == SOAP_OK)
            result = goxObjectWriteAdaptor::convert(response._return);
        return rc;
    });
    return result;
}

goxObjectWriteDetail goxObjectWriteInterface::preDocumentWrite(const goxObjectWriteDetail& detail,
                                                               const std::wstring& newObjectUserType) {
    goxObjectWriteDetail result = unvalidated(detail);
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;
    ObjectWriteWSBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "preDocumentWrite", describe(detail));
    const std::string userType = goxKOVAStringUtils::toUTF8(newObjectUserType);
    ObjWriteDetailSoapDataAdaptor request(detail);
    objw__ObjectWriteDetail* data = request.getData();
    if (request.uploadFailed())
        return result;
    callWriteServer(proxy, "preDocumentWrite", [&](objw__UserDetail* userDetail) {
        objw__preDocumentWriteResponse response;
        int rc = proxy.objw__preDocumentWrite(userDetail, data, userType, response);
        // A successful call without a reply object changes nothing, so the copy keeps its emptied
        // status. Otherwise only status, object reference and revision are overwritten; pages,
        // attributes and document bytes remain those of the request, ready for the following
        // documentWrite().
        if (rc == SOAP_OK && response._return) {
            const objw__ObjectWriteDetail& reply = *response._return;
            result.status = reply.status ? goxKOVAStringUtils::fromUTF8(*reply.status) : std::wstring();
            result.objectRef = goxKOVAObjectRef(
                reply.objectID ? goxKOVAStringUtils::fromUTF8(*reply.objectID) : std::wstring(),
                goxKOVAStringUtils::fromUTF8(reply.objectType));
            result.currentRevision = goxKOVAStringUtils::fromUTF8(reply.currentRevision);
        }
        return rc;
    });
    return result;
}

goxServiceResult goxObjectWriteInterface::documentWrite(const goxObjectWriteDetail& detail) {
    goxServiceResult result;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;
    // The upload of the document's bytes comes before the proxy is made and configured.
    ObjWriteDetailSoapDataAdaptor request(detail);
    objw__ObjectWriteDetail* data = request.getData();
    if (request.uploadFailed())
        return result;
    ObjectWriteWSBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "documentWrite", describe(detail));
    callWriteServer(proxy, "documentWrite", [&](objw__UserDetail* userDetail) {
        objw__documentWriteResponse response;
        int rc = proxy.objw__documentWrite(userDetail, data, response);
        if (rc == SOAP_OK) {
            result.status = goxKOVAStringUtils::fromUTF8(response._return);
        } else if (rc == SOAP_FAULT) {
            // The server refused the write: its reason is the status the caller reports.
            const char* const* reason = soap_faultstring(proxy.soap);
            if (reason && *reason)
                result.status = goxKOVAStringUtils::fromUTF8(*reason);
        }
        // A fault is still passed on as rc, so callWriteServer() reports it even though its reason
        // was stored as status. Other failures leave the status empty.
        return rc;
    });
    return result;
}

bool goxObjectWriteInterface::uploadDocumentToServer(const goxObjectWriteDetail& detail, std::string& filePath) {
    // Clearing first ensures that no path from an earlier upload survives a failure.
    filePath.clear();
    if (detail.documentData.empty())
        return false;
    ObjWriteDetailSoapDataAdaptor request(detail);
    // Called for its upload alone: the request data it answers is not used, and getFilePath() then
    // gives the path the server returned, or an empty text.
    request.getData();
    filePath = request.getFilePath();
    return !filePath.empty();
}

bool goxObjectWriteInterface::writeFileToPath(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    goxTraceFlow::method(GOX_SITE, WRITE_TRACE_CATEGORY, "enter write file to path for: %ls\n", path.c_str());
    if (!goxDBInterface::it()->getUserDetail().hasCredentials())
        return true;
    goxInterfaceUtils::CurlWrapper curl("/IntegrationAPI/fileupload", TRANSFER_ERROR_KEY, "writeFileToPath");
    curl.formAdd("path", path);
    curl.formAdd("data", bytes);
    // The form is posted; nothing reads the reply, which the receiver drops.
    curl.addDownloadFunction(SendWriteFunction, nullptr, true);
    // The result is inverted here: a successful perform() gives false.
    return !curl.perform();
}

// Answers the path under which the server stored the bytes. An empty text stands for a missing
// login, a failed transfer or a reply without a path, and callers treat all three as a failed
// upload.
std::string ObjWriteDetailSoapDataAdaptor::sendDocumentToServer(const std::string& name,
                                                                const std::vector<unsigned char>& bytes) {
    goxTraceFlow::method(GOX_SITE, WRITE_TRACE_CATEGORY, "enter document upload for: %s\n", name.c_str());
    if (!goxDBInterface::it()->getUserDetail().hasCredentials())
        return {};
    goxInterfaceUtils::CurlWrapper curl("/IntegrationAPI/documentupload", TRANSFER_ERROR_KEY, "sendDocumentToServer");
    curl.formAdd("name", name);
    curl.formAdd("data", bytes);
    std::string path;
    // The receiver is a local string, so the transfer must finish before this method returns;
    // perform() fills it through SendWriteFunction().
    curl.addDownloadFunction(SendWriteFunction, &path, true);
    if (!curl.perform())
        return {};
    // The transfer itself succeeded here, so this case needs its own alert. A reply of just "\r\n"
    // also ends up here, because its control characters were dropped.
    if (path.empty())
        goxShowAlert::method(GOX_SITE, TRANSFER_ERROR_KEY, L"empty return value", goxLog::error);
    return path;
}

// One reply may arrive in several pieces, so each call appends and never clears the receiver. With
// size 1 and count 6, the piece "/a/b\r\n" adds four characters and answers 6.
size_t SendWriteFunction(char* data, size_t size, size_t count, void* receiver) {
    if (receiver && count != 0 && data) {
        std::string& text = *static_cast<std::string*>(receiver);
        const size_t length = size * count;
        for (size_t i = 0; i < length; ++i) {
            // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the test
            // against 0x20; the unsigned value keeps it.
            unsigned char c = static_cast<unsigned char>(data[i]);
            if (c >= 0x20 && c != 0x7F)
                text.push_back(static_cast<char>(c));
        }
    }
    // Dropped bytes count as taken too, because libcurl treats a smaller number than it delivered
    // as a write error and aborts the transfer.
    return size * count;
}
