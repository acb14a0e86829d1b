#pragma once
// The uploads the sample server received, kept in memory only (never on disk): the bytes stored
// under each server path, and a description of every upload request (accepted or refused) for
// tests to read back through a control request. Every access holds the store's own mutex.
#include <map>
#include <mutex>
#include <string>
#include <vector>

class UploadStore {
public:
    // Stores a document upload and answers its new server path ("/documents/<n>/<name>").
    std::string addDocument(const std::string& name, const std::string& bytes);
    // Stores a file under the path a client named, replacing what was there.
    void putFile(const std::string& path, const std::string& bytes);
    // The bytes stored under a path; false when no upload gave that path.
    bool find(const std::string& path, std::string& bytes) const;

    // Records the description of one upload request.
    void log(const std::string& description);
    // Every description since the last reset, each as "=== <size>\n" and the description.
    std::string listLog() const;
    // The stored bytes as a listing: per path "=== <size> <path>\n" and the bytes.
    std::string listFiles() const;

    // Forgets every upload.
    void reset();

private:
    mutable std::mutex mutex;
    std::map<std::string, std::string> files;
    std::vector<std::string> descriptions;
    int documents = 0;
};
