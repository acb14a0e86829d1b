#pragma once
// The sample server's object store: the catalogue objects of objects.xml as a running copy that
// the object services read and write. Every access goes through read() or write(), which hold
// the store's mutex for the length of the call; reset() brings back the file's state.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

// The objects under a root by ID, and the mount settings and assets among them: built in time
// linear in the store, where each look-up of the root's children walks all of them. It answers
// as the walks do (the first in document order with the ID and, for objects, unless the type is
// empty, the type) as long as the tree it was built from is not changed.
class ObjectIndex {
public:
    explicit ObjectIndex(const pugi::xml_node& root);
    pugi::xml_node find(const std::string& id, const std::string& type) const;
    pugi::xml_node findAsset(const std::string& id) const;
    // The root's "mountSettings" children in document order.
    const std::vector<pugi::xml_node>& mountSettings() const { return settings; }

private:
    std::unordered_map<std::string, std::vector<pugi::xml_node>> byID;
    std::unordered_map<std::string, pugi::xml_node> assets;
    std::vector<pugi::xml_node> settings;
};

class ObjectStore {
public:
    // Reads objects.xml of the data folder, its object series expanded; false with a message when
    // it is missing or malformed.
    bool load(const std::string& folder, std::string& error);

    // The folder the store was loaded from (asset files are relative to it).
    const std::string& folder() const { return dataFolder; }

    // Restores the state of the file: every write since the load is forgotten.
    void reset();

    // The running copy as XML text (the control request that lists the store).
    std::string list() const;

    // Calls f with the root element ("objects") of the running copy, under the store's mutex.
    template <class F>
    auto read(F&& f) const {
        std::lock_guard<std::mutex> lock(mutex);
        return f(static_cast<const pugi::xml_node>(current.document_element()));
    }
    template <class F>
    auto write(F&& f) {
        std::lock_guard<std::mutex> lock(mutex);
        cached.reset();
        return f(current.document_element());
    }
    // The index of the running copy, kept from one request to the next until a write or a reset;
    // only for use inside read(), whose lock it relies on.
    const ObjectIndex& index() const;

    // Look-ups inside a root given to read() or write(); null nodes when there is none.
    // An empty type matches any type.
    static pugi::xml_node findObject(const pugi::xml_node& root, const std::string& id, const std::string& type);
    static pugi::xml_node findAsset(const pugi::xml_node& root, const std::string& id);
    // A document object asked for as a "GOXDocument": the object of that type, else an object
    // of that ID holding a document written to the server.
    static pugi::xml_node findDocumentObject(const pugi::xml_node& root, const std::string& id,
                                             const std::string& type);
    static pugi::xml_node writtenDocument(const pugi::xml_node& object);
    // The bytes of an asset: those of a document written to the server ("storedIn" names its
    // object), else its file in the folder. False when there are none.
    static bool assetBytes(const pugi::xml_node& root, const pugi::xml_node& asset, const std::string& folder,
                           std::string& bytes);

private:
    static bool expandSeries(pugi::xml_node root, std::string& error);

    mutable std::mutex mutex;
    std::string dataFolder;
    pugi::xml_document original;
    pugi::xml_document current;
    mutable std::unique_ptr<ObjectIndex> cached;
};

