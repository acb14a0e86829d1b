// Feeds arbitrary object list replies (the answer to getObjectList) to the SOAP context's reader
// and converts what it reads into object details, as a call of the object retrieval service does.
// Each reply is read twice, once with the hand-written readers of the hottest records and once
// with the generated readers alone: the two must agree on the error and on every record read
// (written back out as XML). The address and undefined-behaviour sanitizers watch the readers,
// the wire hooks and the conversion.
//
// The reading context is made once, by kovaWSContext::create as for a call, with its arena and
// its wire hooks (socket, reply end, traffic log); the reply reaches the runtime's own receive
// from a stream, beneath those hooks. Between inputs the records are freed and the arena reset,
// as at the end of a call, and the context is kept. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja && cmake --build build-fuzz --target objectReplyFuzzer
//   build-fuzz/tools/fuzz/objectReplyFuzzer -max_total_time=300 -timeout=10 /tmp/reply-corpus
//
// Input: byte 0 chooses the HTTP framing (its low two bits: Content-Length, chunked in chunks of
// byte 1 % 61 + 1 bytes, no length, or a status 500 with Content-Length); the rest is the content
// of the SOAP body, put into an envelope that declares the service's namespace as "ns1".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzLogHome.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailAdaptor.h"
#include "kovaWSArena.h"
#include "kovaWSContext.h"
#include "kovaWSH.h"
#include "kovaWSHotReaders.h"
#include "host/Session.h"

namespace {

struct Contexts {
    struct soap* reader = nullptr;
    struct soap* writer = nullptr;
};

Contexts& contexts()
{
    static Contexts made = [] {
        kovafuzz::initialiseLogInTemporaryHome();
        Contexts c;
        c.reader = kovaWSContext::create();
        c.writer = soap_new1(SOAP_XML_TREE | SOAP_C_UTFSTRING);
        if (!c.reader || !c.writer) {
            std::fprintf(stderr, "set-up failed: no SOAP context\n");
            std::abort();
        }
        // As a call's set-up leaves it: texts are UTF-8.
        soap_set_mode(c.reader, SOAP_C_UTFSTRING);
        return c;
    }();
    return made;
}

std::string envelope(const uint8_t* begin, const uint8_t* end)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:ns1=\"urn:ObjectRetrievalWS\"><SOAP-ENV:Body>" +
           std::string(begin, end) + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string framed(const std::string& body, uint8_t framing, uint8_t chunkByte)
{
    const std::string type = "Content-Type: text/xml; charset=utf-8\r\n";
    switch (framing & 3) {
    case 0:
        return "HTTP/1.1 200 OK\r\n" + type + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    case 1: {
        const size_t chunk = chunkByte % 61 + 1;
        std::string out = "HTTP/1.1 200 OK\r\n" + type + "Transfer-Encoding: chunked\r\n\r\n";
        char line[32];
        for (size_t at = 0; at < body.size(); at += chunk) {
            const size_t n = std::min(chunk, body.size() - at);
            std::snprintf(line, sizeof line, "%zx\r\n", n);
            out += line + body.substr(at, n) + "\r\n";
        }
        return out + "0\r\n\r\n";
    }
    case 2:
        return "HTTP/1.1 200 OK\r\n" + type + "\r\n" + body;
    default:
        return "HTTP/1.1 500 Internal Server Error\r\n" + type + "Content-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }
}

// Reads the reply with or without the hand-written readers; the error and, after a read that
// succeeded, the records written back out and the details converted.
std::string readReply(const std::string& reply, bool quick, std::vector<goxObjectDetail>& details)
{
    Contexts& c = contexts();
    kovaWSHotReaders::setEnabled(quick);
    std::istringstream stream(reply);
    c.reader->is = &stream;
    obj__getObjectListResponse response;
    response._return = nullptr;
    const int error = soap_recv_obj__getObjectList(c.reader, response);
    std::string result = "error " + std::to_string(error);
    if (error == SOAP_OK && response._return) {
        std::ostringstream out;
        c.writer->os = &out;
        soap_write_obj__ObjectDetailArray(c.writer, response._return);
        c.writer->os = nullptr;
        soap_destroy(c.writer);
        soap_end(c.writer);
        result += "\n" + out.str();
        goxObjectDetailAdaptor::vectorConvert(response._return->value, details);
    }
    // The end of a call, keeping the context: its records and memory go, the arena starts over.
    c.reader->is = nullptr;
    soap_destroy(c.reader);
    soap_end(c.reader);
    kovaWSArena::reset(c.reader);
    soap_closesock(c.reader);
    kovaWSHotReaders::setEnabled(true);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    contexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string reply = framed(envelope(data + 2, data + size), data[0], data[1]);
    std::vector<goxObjectDetail> quick, generated;
    const std::string quickRead = readReply(reply, true, quick);
    const std::string generatedRead = readReply(reply, false, generated);
    if (quickRead != generatedRead || quick.size() != generated.size()) {
        std::fprintf(stderr, "the hand-written readers read the reply otherwise than the generated ones\n"
                             "with them:\n%s\nwithout them:\n%s\n",
                     quickRead.c_str(), generatedRead.c_str());
        std::abort();
    }
    // What the conversion reported went to alerts, which the session records: they go with the input.
    host::Session::current().clearAlerts();
    return 0;
}
