#include "HttpEndpoints.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "SoapServices.h"

namespace {

const char* const UPLOAD_PATHS[] = {"/IntegrationAPI/fileupload", "/IntegrationAPI/documentupload"};

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Under /restapi the password itself is sent; elsewhere its Base64 text, as clients hold it.
bool authorised(const DataSet& data, const httplib::Request& req, const std::string& path) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Basic ";
    std::string decoded;
    if (header.compare(0, prefix.size(), prefix) != 0 || !base64Decode(header.substr(prefix.size()), decoded))
        return false;
    size_t colon = decoded.find(':');
    if (colon == std::string::npos)
        return false;
    const SampleUser* user = data.findUser(decoded.substr(0, colon));
    if (!user)
        return false;
    std::string expected = startsWith(path, "/restapi") ? user->password : base64Encode(user->password);
    return decoded.substr(colon + 1) == expected;
}

void refuseRequest(httplib::Response& res) {
    res.status = 401;
    res.set_header("WWW-Authenticate", "Basic realm=\"KOVA sample server\"");
    res.set_content("Authentication required\n", "text/plain");
}

// A form field: a part of a multipart body, or a field of a URL-encoded one.
bool field(const httplib::Request& req, const char* name, std::string& value) {
    if (req.has_file(name)) {
        value = req.get_file_value(name).content;
        return true;
    }
    if (req.has_param(name)) {
        value = req.get_param_value(name);
        return true;
    }
    return false;
}

std::string part(const httplib::Request& req, const char* name) {
    std::string value;
    field(req, name, value);
    return value;
}

// What an upload received, as the control request lists it: the body's type, then one block
// per form part (name, type, size and the bytes), or the size and bytes of a raw body.
std::string describeUpload(const httplib::Request& req) {
    std::string out = "content-type " + req.get_header_value("Content-Type") + "\n";
    if (!req.is_multipart_form_data())
        return out + "body " + std::to_string(req.body.size()) + "\n" + req.body + "\n";
    for (const auto& [name, file] : req.files)
        out += "part " + name + " " + (file.content_type.empty() ? "-" : file.content_type) + " " +
               std::to_string(file.content.size()) + "\n" + file.content + "\n";
    return out;
}

// An asset's content: a head naming the request's four fields, then 64 KiB of every byte value
// in turn, so that a download takes several chunks and carries zero bytes.
std::string assetContent(const httplib::Request& req) {
    std::string out = "asset " + part(req, "nodeID") + " " + part(req, "nodeType") + " " + part(req, "contextID") +
                      " " + part(req, "workspaceID") + "\n";
    for (int i = 0; i < 65536; ++i)
        out.push_back(static_cast<char>(i & 0xFF));
    return out;
}

// A 404 page saying what is missing.
void answerMissing(const std::string& missing, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1><p>" + missing +
                        "</p></body></html>",
                    "text/html");
}

// A file of the data folder, or a 404 page saying what is missing.
void answerFile(const DataSet& data, const std::string& file, const std::string& missing, httplib::Response& res) {
    std::ifstream in(data.objects->folder() + "/" + file, std::ios::binary);
    if (!in) {
        answerMissing(missing, res);
        return;
    }
    res.set_content(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                    "application/octet-stream");
}

// A catalogue asset of the object store: its bytes (a written document's, else its file's), or
// a 404 page when they are missing. False when the ID names no catalogue asset.
bool answerCatalogueAsset(const DataSet& data, const httplib::Request& req, httplib::Response& res) {
    bool known = false;
    std::string bytes;
    const bool present = data.objects->read([&](const pugi::xml_node root) {
        pugi::xml_node asset = ObjectStore::findAsset(root, part(req, "nodeID"));
        known = asset && (!asset.attribute("file").empty() || !asset.attribute("storedIn").empty());
        return known && ObjectStore::assetBytes(root, asset, data.objects->folder(), bytes);
    });
    if (!known)
        return false;
    if (!present) {
        answerMissing("The asset file is missing.", res);
        return true;
    }
    res.set_content(bytes, "application/octet-stream");
    return true;
}

// GET /restapi/documents/ID: the bytes of the catalogue's document asset of that ID (a written
// document's, else its file's); a 404 page for any other ID.
void answerDocumentAsset(const DataSet& data, const std::string& id, httplib::Response& res) {
    std::string bytes;
    const bool present = data.objects->read([&](const pugi::xml_node root) {
        pugi::xml_node asset = ObjectStore::findAsset(root, id);
        return asset && std::string(asset.attribute("type").value()) == "GOXDocument" &&
               ObjectStore::assetBytes(root, asset, data.objects->folder(), bytes);
    });
    if (!present) {
        answerMissing("No document " + id + ".", res);
        return;
    }
    res.set_content(bytes, "application/octet-stream");
}

// A background process's file: the one the catalogue names for the process ID (404 when that
// file is missing), else a short text naming the ID.
void answerDocumentDownload(const DataSet& data, const httplib::Request& req, httplib::Response& res) {
    std::string id = part(req, "bgProcessID");
    std::string file = data.objects->read([&](const pugi::xml_node root) {
        return std::string(root.find_child_by_attribute("processFile", "id", id.c_str()).attribute("file").value());
    });
    if (file.empty()) {
        res.set_content("document " + id + "\n", "application/octet-stream");
        return;
    }
    answerFile(data, file, "The file of process " + id + " is missing.", res);
}

// An upload: its request is described in the upload log, its bytes kept in memory. A document
// ("name", "data") answers its new server path and CR LF; a file ("path", "data") is stored under
// that path. A missing part is refused with HTTP 400.
void answerUpload(const DataSet& data, const httplib::Request& req, httplib::Response& res, const std::string& path) {
    data.uploads->log(describeUpload(req));
    bool isDocument = path == "/IntegrationAPI/documentupload";
    std::string key, bytes;
    const char* keyPart = isDocument ? "name" : "path";
    for (const char* name : {keyPart, "data"}) {
        if (!field(req, name, name == keyPart ? key : bytes)) {
            res.status = 400;
            res.set_content(std::string("Missing part '") + name + "'\n", "text/plain");
            return;
        }
    }
    if (isDocument) {
        res.set_content(data.uploads->addDocument(key, bytes) + "\r\n", "text/plain");
        return;
    }
    data.uploads->putFile(key, bytes);
    res.set_content("stored " + key + "\r\n", "text/plain");
}

}  // namespace

bool isHttpEndpoint(const DataSet& data, const std::string& method, const std::string& path) {
    bool known = false;
    if (method == "POST" || method.empty()) {
        for (const char* upload : UPLOAD_PATHS)
            known = known || path == upload;
        known = known || path == "/IntegrationAPI/assetdownload" || path == "/IntegrationAPI/documentdownload" ||
                path == "/restapi/backgroundprocesses/Exporter";
    }
    if (method == "GET" || method.empty())
        known = known || startsWith(path, "/restapi/") || data.buildStamps.count(path) != 0;
    return known;
}

bool answerHttpEndpoint(const DataSet& data, const httplib::Request& req, httplib::Response& res,
                        const std::string& path) {
    if (!isHttpEndpoint(data, req.method, path))
        return false;
    if (!authorised(data, req, path)) {
        refuseRequest(res);
        return true;
    }

    if (data.exports->answer(req, res, path))
        return true;
    if (req.method == "GET") {
        auto stamp = data.buildStamps.find(path);
        if (stamp != data.buildStamps.end()) {
            res.set_content(stamp->second, "text/plain");
        } else if (startsWith(path, "/restapi/status/")) {
            // Answers with the status the path names, for tests of how clients take it.
            res.status = std::atoi(path.c_str() + 16);
            res.set_content("status " + std::to_string(res.status) + "\n", "text/plain");
        } else if (startsWith(path, "/restapi/documents/")) {
            answerDocumentAsset(data, path.substr(19), res);
        } else if (path == "/restapi/whoami") {
            std::string decoded;
            base64Decode(req.get_header_value("Authorization").substr(6), decoded);
            res.set_content("user " + decoded.substr(0, decoded.find(':')) + "\n", "text/plain");
        } else {
            res.status = 404;
            res.set_content("No such resource: " + path + "\n", "text/plain");
        }
        return true;
    }
    if (path == "/IntegrationAPI/assetdownload" && answerCatalogueAsset(data, req, res))
        return true;
    if (path == "/IntegrationAPI/assetdownload")
        res.set_content(assetContent(req), "application/octet-stream");
    else if (path == "/IntegrationAPI/documentdownload")
        answerDocumentDownload(data, req, res);
    else
        answerUpload(data, req, res, path);
    return true;
}
