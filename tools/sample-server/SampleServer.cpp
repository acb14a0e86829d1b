#include "SampleServer.h"

#include "HttpEndpoints.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const SOAP11_ENV = "http://schemas.xmlsoap.org/soap/envelope/";

std::string localName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// The namespace URI of an element, resolved through the xmlns declarations of its ancestors.
std::string namespaceOf(const pugi::xml_node& node) {
    std::string name = node.name();
    size_t colon = name.find(':');
    std::string attr = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    for (pugi::xml_node n = node; n; n = n.parent()) {
        pugi::xml_attribute a = n.attribute(attr.c_str());
        if (a)
            return a.value();
    }
    return {};
}

std::string envelope(const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<soapenv:Envelope xmlns:soapenv=\"" + SOAP11_ENV +
           "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>" +
           body + "</soapenv:Body></soapenv:Envelope>";
}

std::string faultEnvelope(const SoapFault& fault) {
    std::string body = "<soapenv:Fault><faultcode>" + xmlEscape(fault.code) + "</faultcode><faultstring>" +
                       xmlEscape(fault.string) + "</faultstring>";
    if (!fault.detail.empty())
        body += "<detail>" + fault.detail + "</detail>";
    return envelope(body + "</soapenv:Fault>");
}

void answerFault(httplib::Response& res, const SoapFault& fault) {
    res.status = 500;
    res.set_content(faultEnvelope(fault), "text/xml; charset=utf-8");
}

// The head announces the whole body, half of it is sent, and the connection ends: a server
// that dies in the middle of its reply.
void sendHalf(httplib::Response& res, std::string body, const std::string& contentType) {
    res.body.clear();
    res.headers.erase("Content-Type");
    const size_t size = body.size();
    res.set_content_provider(size, contentType.c_str(),
                             [body = std::move(body)](size_t offset, size_t, httplib::DataSink& sink) {
                                 const size_t half = body.size() / 2;
                                 if (offset < half)
                                     sink.write(body.data() + offset, half - offset);
                                 return false;
                             });
}

// Spoils a finished reply of a plain HTTP path: "malformed" garbles its bytes (a mark that is
// no text, then the body backwards), "truncated" sends half of it.
void spoilHttpReply(const InjectedFault& fault, httplib::Response& res) {
    if (fault.kind == "malformed")
        res.body = "\xff\xfe" + std::string(res.body.rbegin(), res.body.rend());
    else if (fault.kind == "truncated")
        sendHalf(res, res.body, res.get_header_value("Content-Type"));
}

// The socket of the request's connection; -1 when it cannot be found.
int connectionSocket(const httplib::Request& req) {
    if (req.ssl)
        return SSL_get_fd(req.ssl);
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0 || peer.ss_family != AF_INET)
            continue;
        auto* l = reinterpret_cast<sockaddr_in*>(&local);
        auto* p = reinterpret_cast<sockaddr_in*>(&peer);
        if (ntohs(l->sin_port) == req.local_port && ntohs(p->sin_port) == req.remote_port)
            return fd;
    }
    return -1;
}

// Closes the connection of the request under the server's feet, so that the client sees it end
// without an answer.
void dropConnection(const httplib::Request& req) {
    const int fd = connectionSocket(req);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

// Holds a connection whose request head has been read without reading its body or answering,
// for the given time or until the client gives up (or the server stops), then drops it: a server
// that has accepted a request and stopped reading.
void stallThenDrop(const httplib::Request& req, int milliseconds) {
    const int fd = connectionSocket(req);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (fd >= 0 && std::chrono::steady_clock::now() < end) {
        // The body stays unread, so readiness to read says nothing; a hang-up of either side does.
        pollfd watch{fd, POLLRDHUP, 0};
        if (::poll(&watch, 1, 50) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)))
            break;
    }
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

// Leaves an element open inside the return of a reply's content: the reply stays complete on
// the wire (its length announced, its body and envelope closed) but is no finished XML.
std::string leaveElementOpen(std::string content) {
    const size_t lastEnd = content.rfind("</");
    if (lastEnd != std::string::npos)
        return content.insert(lastEnd, "<unclosed>");
    const size_t selfClosing = content.find("/>");
    if (selfClosing != std::string::npos)
        return content.erase(selfClosing, 1);
    return content + "<return>";
}

// The reply without its return's last element (the last detail of a getObjectList reply) when
// the return holds more than one; the reply as it was otherwise, or when it cannot be read.
std::string dropLastElement(const std::string& content) {
    pugi::xml_document reply;
    if (!reply.load_buffer(content.data(), content.size()))
        return content;
    pugi::xml_node result = reply.document_element();
    pugi::xml_node last;
    size_t elements = 0;
    for (pugi::xml_node child : result.children())
        if (child.type() == pugi::node_element) {
            last = child;
            ++elements;
        }
    if (elements < 2)
        return content;
    result.remove_child(last);
    std::ostringstream out;
    reply.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// Splits "Basic <base64>" into its user and secret.
bool basicCredentials(const std::string& header, std::string& user, std::string& secret) {
    const std::string prefix = "Basic ";
    if (header.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::string decoded;
    if (!base64Decode(header.substr(prefix.size()), decoded))
        return false;
    size_t colon = decoded.find(':');
    if (colon == std::string::npos)
        return false;
    user = decoded.substr(0, colon);
    secret = decoded.substr(colon + 1);
    return true;
}

}  // namespace

void SampleServer::install(httplib::Server& listener) {
    // A reply's head and body go out in two writes: without TCP_NODELAY the body waits for the
    // client's delayed acknowledgement of the head. Clients keep their connection for many
    // calls, so a connection serves up to 100 requests (the library's default is 5).
    listener.set_tcp_nodelay(true);
    listener.set_keep_alive_max_count(100);
    // Each kept connection holds a worker until it idles out. The logic plug-in keeps one per
    // service, more than the library's default pool of eight: a further connection would wait
    // for the keep-alive timeout before it is served.
    listener.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // A request to stall is taken as soon as its head is read, before its body.
    listener.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        int milliseconds = 0;
        if (!takeStall(req.path, milliseconds))
            return httplib::Server::HandlerResponse::Unhandled;
        stallThenDrop(req, milliseconds);
        return httplib::Server::HandlerResponse::Handled;
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    listener.Get(".*", handler);
    listener.Post(".*", handler);
}

std::string SampleServer::rawRequest(const httplib::Request& req) {
    std::string raw = req.method + " " + req.target + " " + req.version + "\r\n";
    for (const auto& [name, value] : req.headers) {
        // The library adds the peer's addresses as pseudo headers.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        raw += name + ": " + value + "\r\n";
    }
    return raw + "\r\n" + req.body;
}

void SampleServer::handle(const httplib::Request& req, httplib::Response& res) {
    bool absolute = req.target.rfind("http://", 0) == 0 || req.target.rfind("https://", 0) == 0;
    if (!absolute && req.path == "/_control/reload") {
        reload(res);
        return;
    }
    std::shared_lock<std::shared_mutex> reading(dataLock);
    if (!absolute && req.path.rfind("/_control/", 0) == 0) {
        handleControl(req, res);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++requests;
        connections.insert(req.remote_addr + ":" + std::to_string(req.remote_port) + (req.ssl ? "/tls" : ""));
        captured.push_back(rawRequest(req));
    }

    std::string path = req.path;
    if (absolute) {
        // A request through the server as an HTTP proxy: the proxy's own credentials first.
        std::string user, secret;
        if (!basicCredentials(req.get_header_value("Proxy-Authorization"), user, secret) ||
            data.proxyUser.empty() || user != data.proxyUser || secret != data.proxyPassword) {
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Basic realm=\"KOVA sample proxy\"");
            res.set_content("Proxy authentication required\n", "text/plain");
            return;
        }
        size_t hostStart = path.find("://") + 3;
        size_t slash = path.find('/', hostStart);
        path = slash == std::string::npos ? "/" : path.substr(slash);
        std::lock_guard<std::mutex> lock(mutex);
        ++proxied;
    }

    if (req.method == "POST") {
        auto it = soapServices().find(path);
        if (it != soapServices().end()) {
            handleSoap(req, res, path, it->second);
            return;
        }
        if (answerHttp(req, res, path))
            return;
    } else if (req.method == "GET") {
        handleGet(req, res, path);
        return;
    }
    res.status = 404;
    res.set_content("No such endpoint: " + path + "\n", "text/plain");
}

bool SampleServer::takeFault(const std::string& operation, InjectedFault& out) {
    std::lock_guard<std::mutex> lock(mutex);
    ++operationCounts[operation];
    for (const std::string& key : {operation, std::string("*")}) {
        auto it = faults.find(key);
        if (it == faults.end())
            continue;
        out = it->second;
        if (it->second.times > 0 && --it->second.times == 0)
            faults.erase(it);
        return true;
    }
    return false;
}

bool SampleServer::takeStall(const std::string& path, int& milliseconds) {
    if (path.rfind("/_control/", 0) == 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& key : {path, std::string("*")}) {
        auto it = faults.find(key);
        if (it == faults.end() || it->second.kind != "stall-read")
            continue;
        milliseconds = it->second.milliseconds;
        ++stalled;
        if (it->second.times > 0 && --it->second.times == 0)
            faults.erase(it);
        return true;
    }
    return false;
}

void SampleServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
}

bool SampleServer::applyFault(const InjectedFault& fault, const httplib::Request& req, httplib::Response& res,
                              std::string& reply) {
    if (fault.kind == "delay") {
        std::unique_lock<std::mutex> lock(mutex);
        if (!stopped.wait_for(lock, std::chrono::milliseconds(fault.milliseconds), [this] { return stopping; }))
            return false;
        lock.unlock();
        dropConnection(req);
        return true;
    }
    if (fault.kind == "drop") {
        dropConnection(req);
        return true;
    }
    if (fault.kind == "http500") {
        res.status = 500;
        res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
        return true;
    }
    if (fault.kind == "fault") {
        answerFault(res, fault.fault);
        return true;
    }
    if (fault.kind == "empty") {
        res.status = 200;
        res.set_content("", "text/plain");
        return true;
    }
    if (fault.kind == "canned") {
        res.status = 200;
        res.set_content(fault.body, "text/xml; charset=utf-8");
        return true;
    }
    if (fault.kind == "malformed") {
        reply = envelope("<ns1:reply xmlns:ns1=\"urn:broken\"><status>OK</status><value a=\"1></ns1:reply>");
        return false;
    }
    // "truncated" is applied to the finished reply by the caller.
    return false;
}

void SampleServer::handleSoap(const httplib::Request& req, httplib::Response& res, const std::string& path,
                              const SoapService& service) {
    // Every operation of these services is called with the empty SOAPAction, "".
    if (req.get_header_value("SOAPAction") != "\"\"") {
        std::lock_guard<std::mutex> lock(mutex);
        ++operationCounts["(bad SOAPAction)"];
        answerFault(res, {"soapenv:Client", "Expected the SOAPAction \"\", got '" +
                                                req.get_header_value("SOAPAction") + "'", ""});
        return;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(req.body.data(), req.body.size())) {
        std::lock_guard<std::mutex> lock(mutex);
        ++operationCounts["(malformed)"];
        answerFault(res, {"soapenv:Client", "The request is not well-formed XML", ""});
        return;
    }
    pugi::xml_node env = doc.document_element();
    pugi::xml_node body;
    if (localName(env.name()) == "Envelope" && namespaceOf(env) == SOAP11_ENV)
        for (pugi::xml_node n : env.children())
            if (n.type() == pugi::node_element && localName(n.name()) == "Body" && namespaceOf(n) == SOAP11_ENV)
                body = n;
    pugi::xml_node request;
    for (pugi::xml_node n : body.children())
        if (n.type() == pugi::node_element) {
            request = n;
            break;
        }
    if (!request) {
        std::lock_guard<std::mutex> lock(mutex);
        ++operationCounts["(no operation)"];
        answerFault(res, {"soapenv:Client", "No SOAP 1.1 envelope with an operation in its body", ""});
        return;
    }
    std::string operation = localName(request.name());
    auto op = service.operations.find(operation);
    if (op == service.operations.end() || namespaceOf(request) != service.ns) {
        std::lock_guard<std::mutex> lock(mutex);
        ++operationCounts["(unknown) " + operation];
        answerFault(res, {"soapenv:Client",
                          "No operation {" + namespaceOf(request) + "}" + operation + " at " + path, ""});
        return;
    }

    InjectedFault injected;
    std::string reply;
    bool hasFault = takeFault(operation, injected);
    if (hasFault && applyFault(injected, req, res, reply))
        return;

    if (reply.empty()) {
        SoapFault fault;
        pugi::xml_node ud = request.child(op->second.userDetailParam.c_str());
        std::string userName, password;
        if (op->second.userDetailAsAttributes) {
            userName = ud.attribute("userName").value();
            password = ud.attribute("password").value();
        } else {
            userName = ud.child("userName").text().get();
            password = ud.child("password").text().get();
        }
        // The operations read and change the data set under the server's mutex.
        std::lock_guard<std::mutex> lock(mutex);
        const SampleUser* user = data.findUser(userName);
        if (!ud) {
            fault = {"soapenv:Client", "Missing user detail element '" + op->second.userDetailParam + "'", ""};
        } else if (!user || base64Encode(user->password) != password) {
            fault = {"soapenv:Client", "Invalid user name or password",
                     "<kova:authenticationFault xmlns:kova=\"urn:KovaSampleServer\">user " + xmlEscape(userName) +
                         "</kova:authenticationFault>"};
        } else {
            std::string content = op->second.reply(request, data, *user, fault);
            if (hasFault && (injected.kind == "malformed-complete" || injected.kind == "malformed-chunked"))
                content = leaveElementOpen(std::move(content));
            if (hasFault && injected.kind == "short")
                content = dropLastElement(content);
            if (fault.code.empty())
                reply = envelope("<ns1:" + operation + "Response xmlns:ns1=\"" + service.ns + "\">" + content +
                                 "</ns1:" + operation + "Response>");
        }
        if (!fault.code.empty()) {
            answerFault(res, fault);
            return;
        }
    }
    if (hasFault && injected.kind == "truncated") {
        sendHalf(res, std::move(reply), "text/xml; charset=utf-8");
        return;
    }
    if (hasFault && injected.kind == "malformed-chunked") {
        // The whole reply in chunks of 256 bytes, then the last chunk.
        res.set_chunked_content_provider("text/xml; charset=utf-8", [reply](size_t offset, httplib::DataSink& sink) {
            if (offset < reply.size())
                sink.write(reply.data() + offset, std::min<size_t>(256, reply.size() - offset));
            else
                sink.done();
            return true;
        });
        return;
    }
    res.set_content(reply, "text/xml; charset=utf-8");
}

// A plain HTTP endpoint (REST, downloads): an injected fault first, then the endpoint's own
// answer, spoiled afterwards when the fault asks for it. False when no endpoint answered.
bool SampleServer::answerHttp(const httplib::Request& req, httplib::Response& res, const std::string& path) {
    InjectedFault injected;
    std::string reply;
    const bool hasFault = takeFault(path, injected);
    if (hasFault && applyFault(injected, req, res, reply))
        return true;
    if (!answerHttpEndpoint(data, req, res, path))
        return false;
    if (hasFault)
        spoilHttpReply(injected, res);
    return true;
}

void SampleServer::handleGet(const httplib::Request& req, httplib::Response& res, const std::string& path) {
    if (answerHttp(req, res, path))
        return;
    res.status = 404;
    res.set_content("No such resource: " + path + "\n", "text/plain");
}

void SampleServer::reload(httplib::Response& res) {
    DataSet fresh;
    std::string error;
    if (!fresh.load(folder, error)) {
        res.status = 500;
        res.set_content("Cannot read the data set of " + folder + ": " + error + "\n", "text/plain");
        return;
    }
    std::unique_lock<std::shared_mutex> writing(dataLock);
    std::lock_guard<std::mutex> lock(mutex);
    fresh.uploads = data.uploads;
    fresh.exports = data.exports;
    if (data.assetPathGiven) {
        fresh.defaultAssetPath = data.defaultAssetPath;
        fresh.assetPathGiven = true;
    }
    loaded = fresh;
    data = std::move(fresh);
    res.set_content("OK " + folder + "\n", "text/plain");
}

// A fault or canned reply keyed by a name no request is ever counted under would never fire: the
// names are an operation of a SOAP service, a service's path (a stalled request is keyed by its
// path), an HTTP endpoint's path and "*".
bool SampleServer::acceptsOperation(const std::string& op, httplib::Response& res) const {
    if (op == "*" || isHttpEndpoint(data, "", op))
        return true;
    for (const auto& [path, service] : soapServices())
        if (op == path || service.operations.count(op))
            return true;
    res.status = 400;
    res.set_content("Unknown operation " + op + ": no operation, service or endpoint of that name\n", "text/plain");
    return false;
}

void SampleServer::handleControl(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex);
    std::string out;
    if (req.path == "/_control/counts") {
        out = "requests " + std::to_string(requests) + "\nconnections " + std::to_string(connections.size()) +
              "\nproxied " + std::to_string(proxied) + "\nstalled " + std::to_string(stalled) + "\n";
        for (const auto& [name, count] : operationCounts)
            out += "op " + name + " " + std::to_string(count) + "\n";
    } else if (req.path == "/_control/requests") {
        for (const std::string& raw : captured)
            out += "=== " + std::to_string(raw.size()) + "\n" + raw;
    } else if (req.path == "/_control/fault") {
        InjectedFault f;
        f.kind = req.get_param_value("kind");
        f.milliseconds = req.has_param("ms") ? std::atoi(req.get_param_value("ms").c_str()) : 0;
        f.times = req.has_param("times") ? std::atoi(req.get_param_value("times").c_str()) : -1;
        f.fault.code = req.has_param("code") ? req.get_param_value("code") : "soapenv:Server";
        f.fault.string = req.has_param("string") ? req.get_param_value("string") : "Injected fault";
        f.fault.detail = req.get_param_value("detail");
        static const std::set<std::string> kinds = {"delay",     "drop",  "http500",           "fault",     "malformed",
                                                    "truncated", "empty", "malformed-complete", "malformed-chunked", "stall-read",
                                                    "short"};
        // A stalled request is held this long (by default) before its connection is dropped.
        if (f.kind == "stall-read" && !req.has_param("ms"))
            f.milliseconds = 1000;
        std::string op = req.get_param_value("op");
        if (!kinds.count(f.kind) || op.empty() || f.times == 0) {
            res.status = 400;
            res.set_content("Unknown fault\n", "text/plain");
            return;
        }
        if (!acceptsOperation(op, res))
            return;
        faults[op] = f;
        out = "OK\n";
    } else if (req.path == "/_control/uploads") {
        out = data.uploads->listLog();
    } else if (req.path == "/_control/uploaded-files") {
        out = data.uploads->listFiles();
    } else if (req.path == "/_control/uploaded-file") {
        // One uploaded file's bytes, by its server path.
        if (!data.uploads->find(req.get_param_value("path"), out)) {
            res.status = 404;
            out = "No upload to that path\n";
        } else {
            res.set_content(out, "application/octet-stream");
            return;
        }
    } else if (req.path == "/_control/canned") {
        // The next `times` requests of the operation are answered with the POSTed body.
        InjectedFault f;
        f.kind = "canned";
        f.body = req.body;
        f.times = req.has_param("times") ? std::atoi(req.get_param_value("times").c_str()) : 1;
        std::string op = req.get_param_value("op");
        if (op.empty() || f.times <= 0) {
            res.status = 400;
            res.set_content("Unknown canned reply\n", "text/plain");
            return;
        }
        if (!acceptsOperation(op, res))
            return;
        faults[op] = f;
        out = "OK\n";
    } else if (req.path == "/_control/objects") {
        out = data.objects->list();
    } else if (req.path == "/_control/revision") {
        out = setObjectRevision(data, req.get_param_value("object"), req.get_param_value("revision"));
        if (out.empty()) {
            res.status = 400;
            out = "Unknown object or revision\n";
        }
    } else if (req.path == "/_control/export") {
        out = data.exports->configure(req);
    } else if (req.path == "/_control/set") {
        std::string answer;
        if (!setObjectValue(data, req.get_param_value("object"), req.get_param_value("attrib"),
                            req.get_param_value("value"), req.get_param_value("context"),
                            req.get_param_value("workspace"), answer)) {
            res.status = 400;
            res.set_content(answer + "\n", "text/plain");
            return;
        }
        out = answer;
    } else if (req.path == "/_control/clear-faults") {
        faults.clear();
        out = "OK\n";
    } else if (req.path == "/_control/reset") {
        faults.clear();
        operationCounts.clear();
        connections.clear();
        captured.clear();
        requests = proxied = stalled = 0;
        data.tasks = loaded.tasks;
        data.uploads->reset();
        data.objects->reset();
        data.exports->reset();
        out = "OK\n";
    } else {
        res.status = 404;
        out = "Unknown control request\n";
    }
    res.set_content(out, "text/plain");
}
