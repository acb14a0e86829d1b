/*
 * Keeps uploaded files and request descriptions in memory behind one mutex. Documents get a
 * numbered path of the store's making, while other files go under the path given; both land in the
 * same map, so find and listFiles treat them alike.
 */
#include "UploadStore.h"

std::string UploadStore::addDocument(const std::string& name, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    // The name is the client's: only its last path segment is kept, so it cannot reach into
    // another upload's place.
    std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    // The counter makes each path distinct even for equal names: if the third document is called
    // a/b/c.pdf, it becomes /documents/3/c.pdf. A name that is empty or ends in a slash is stored
    // as "document".
    std::string path = "/documents/" + std::to_string(++documents) + "/" + (base.empty() ? "document" : base);
    files[path] = bytes;
    return path;
}

void UploadStore::putFile(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    files[path] = bytes;
}

bool UploadStore::find(const std::string& path, std::string& bytes) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = files.find(path);
    if (it == files.end())
        return false;
    bytes = it->second;
    return true;
}

void UploadStore::log(const std::string& description) {
    std::lock_guard<std::mutex> lock(mutex);
    descriptions.push_back(description);
}

std::string UploadStore::listLog() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::string out;
    // The size in front lets a reader cut out each description exactly, even one that contains
    // line breaks or "===" itself.
    for (const std::string& d : descriptions)
        out += "=== " + std::to_string(d.size()) + "\n" + d;
    return out;
}

std::string UploadStore::listFiles() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::string out;
    for (const auto& [path, bytes] : files)
        out += "=== " + std::to_string(bytes.size()) + " " + path + "\n" + bytes;
    return out;
}

void UploadStore::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    files.clear();
    descriptions.clear();
    // Numbering starts again at 1, so paths given out before a reset can come up again for new
    // documents.
    documents = 0;
}
