#pragma once
// The request handling of the sample server: SOAP services and HTTP endpoints from the data set,
// credential and proxy checks, fault injection, counting and capture of raw requests, and the
// control endpoints under /_control/ through which a test steers and inspects it.
#include <condition_variable>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <set>
#include <string>
#include <vector>

#include <httplib.h>

#include "DataSet.h"
#include "SoapServices.h"

// A fault to inject into the answers of one operation (or "*" for every one).
struct InjectedFault {
    // delay, drop, http500, fault, malformed, truncated, empty (HTTP 200, no body), canned;
    // malformed-complete: the whole reply with an element left open inside its return;
    // malformed-chunked: the same, sent in chunked transfer encoding;
    // short: the reply without its return's last element when it holds more than one (a
    // getObjectList of several objects one detail short);
    // stall-read: the request's head is read, its body never, and after `milliseconds` the
    // connection is dropped (keyed by the request path or "*", as the operation is in the body).
    std::string kind;
    int milliseconds = 0;
    int times = -1;  // how many requests it still applies to; -1 for every one
    SoapFault fault;
    std::string body;  // the reply body of "canned", answered with HTTP 200
};

class SampleServer {
public:
    // `folder` is where the data set was read from; /_control/reload reads it again.
    SampleServer(DataSet data, std::string folder) : folder(std::move(folder)), loaded(data), data(std::move(data)) {}

    // Routes every request of the listener to this server.
    void install(httplib::Server& listener);
    // Ends the delays of the requests that wait in a "delay" fault, and of any that come later, by
    // dropping their connections unanswered: a stopping server waits for no delay to sleep out.
    void stop();

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    void handleControl(const httplib::Request& req, httplib::Response& res);
    // Reads the data folder again and serves it from then on, as if the server had started anew
    // (what clients uploaded and the export processes stay).
    void reload(httplib::Response& res);
    void handleSoap(const httplib::Request& req, httplib::Response& res, const std::string& path,
                    const SoapService& service);
    void handleGet(const httplib::Request& req, httplib::Response& res, const std::string& path);
    bool answerHttp(const httplib::Request& req, httplib::Response& res, const std::string& path);

    // Counts the request under the operation's name and takes the fault to inject, if any.
    bool takeFault(const std::string& operation, InjectedFault& out);
    // Whether a fault or canned reply may be keyed by the name (one a request is counted under);
    // otherwise the answer refuses it, naming it.
    bool acceptsOperation(const std::string& op, httplib::Response& res) const;
    // Takes a stall-read fault for a request to the path, if any, with how long to hold it.
    bool takeStall(const std::string& path, int& milliseconds);
    // Applies an injected fault; true when the request is answered (or dropped) by it.
    bool applyFault(const InjectedFault& fault, const httplib::Request& req, httplib::Response& res,
                    std::string& reply);

    static std::string rawRequest(const httplib::Request& req);

    // The data set as loaded, and the one the operations answer from and change (under `mutex`);
    // /_control/reset restores the loaded state. Every request reads them under a shared lock of
    // `dataLock`; a reload replaces both under its exclusive lock.
    const std::string folder;
    DataSet loaded;
    DataSet data;
    std::shared_mutex dataLock;
    std::mutex mutex;
    std::map<std::string, int> operationCounts;
    std::set<std::string> connections;
    int requests = 0;
    int proxied = 0;
    int stalled = 0;
    std::vector<std::string> captured;
    std::map<std::string, InjectedFault> faults;
    bool stopping = false;           // under `mutex`
    std::condition_variable stopped;  // notified when `stopping` is set
};
