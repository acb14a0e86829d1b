/*
 * Loads the objects file into a pristine document and serves lookups from a working copy of it.
 * Loading expands each object series in the pristine document, and a reset then copies the result
 * into the working copy, so a reset repeats neither the parsing nor the expansion. Lookups come in
 * two forms: static scans over a root the caller passes, and an index built from the working copy
 * on first use. The index holds node handles into that copy, so it must not outlive the copy's
 * contents.
 */
#include "ObjectStore.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "SoapServices.h"

bool ObjectStore::load(const std::string& folder, std::string& error) {
    std::string path = folder + "/objects.xml";
    pugi::xml_parse_result result = original.load_file(path.c_str());
    if (!result) {
        error = path + ": " + result.description() + " at offset " + std::to_string(result.offset);
        return false;
    }
    if (!original.child("objects")) {
        error = path + ": the root element is not \"objects\"";
        return false;
    }
    if (!expandSeries(original.child("objects"), error)) {
        error = path + ": " + error;
        return false;
    }
    dataFolder = folder;
    reset();
    return true;
}

// Each <objectSeries idPrefix namePrefix count digits type userType/> becomes count objects of
// that type and user type, numbered from 1 with at least digits digits after the prefixes, in
// its place: a long run of like objects stays one line of the file.
bool ObjectStore::expandSeries(pugi::xml_node root, std::string& error) {
    // The loop header has no step, because the body removes the current series and moves on
    // itself.
    for (pugi::xml_node series = root.child("objectSeries"); series;) {
        const std::string countText = series.attribute("count").value();
        // Only plain digits pass, and at most six of them, so std::stoi can neither throw nor
        // overflow; anything else becomes -1 and is rejected below.
        const bool readable = !countText.empty() && countText.size() <= 6 &&
                              countText.find_first_not_of("0123456789") == std::string::npos;
        const int count = readable ? std::stoi(countText) : -1;
        const int digits = series.attribute("digits").as_int(1);
        // A count of 0 is valid and just removes the series element. A missing digits attribute
        // counts as 1, while one that is not a number reads as 0 and fails here.
        if (count < 0 || count > 100000 || digits < 1 || digits > 9 || !series.attribute("idPrefix") ||
            !series.attribute("type")) {
            error = "an objectSeries needs idPrefix, type and a count from 0 to 100000 (digits 1 to 9)";
            return false;
        }
        for (int n = 1; n <= count; ++n) {
            std::string number = std::to_string(n);
            // Pads but never cuts: with digits 3, 7 becomes "007" and 1234 stays "1234".
            if (number.size() < static_cast<size_t>(digits))
                number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
            // Inserting before the series each time keeps the objects in number order at the place
            // of the series.
            pugi::xml_node object = root.insert_child_before("object", series);
            object.append_attribute("id") = (std::string(series.attribute("idPrefix").value()) + number).c_str();
            object.append_attribute("type") = series.attribute("type").value();
            object.append_attribute("name") = (std::string(series.attribute("namePrefix").value()) + number).c_str();
            if (pugi::xml_attribute userType = series.attribute("userType"))
                object.append_attribute("userType") = userType.value();
        }
        // The next series must be fetched before the removal, which destroys the node that leads
        // to it.
        pugi::xml_node next = series.next_sibling("objectSeries");
        root.remove_child(series);
        series = next;
    }
    return true;
}

// Drops the index together with the document its nodes point into; the next index() call builds a
// new one. Takes the mutex, so a caller must not already hold it.
void ObjectStore::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    cached.reset();
    current.reset(original);
}

// Builds the index on the first call after a reset and takes no lock itself. Objects added to the
// working copy later don't appear in an index already built.
const ObjectIndex& ObjectStore::index() const {
    if (!cached)
        cached = std::make_unique<ObjectIndex>(current.document_element());
    return *cached;
}

std::string ObjectStore::list() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::ostringstream out;
    current.save(out, "  ");
    return out.str();
}

// Scans in document order and returns the first match, or a null node. An empty type matches any
// type.
pugi::xml_node ObjectStore::findObject(const pugi::xml_node& root, const std::string& id, const std::string& type) {
    for (pugi::xml_node n : root.children("object"))
        if (id == n.attribute("id").value() && (type.empty() || type == n.attribute("type").value()))
            return n;
    return {};
}

// An ID may occur under several types, so each ID keeps a list of its objects in document order.
ObjectIndex::ObjectIndex(const pugi::xml_node& root) {
    for (pugi::xml_node n : root.children()) {
        const std::string name = n.name();
        if (name == "object")
            byID[n.attribute("id").value()].push_back(n);
        else if (name == "asset")
            assets.emplace(n.attribute("id").value(), n);  // the first of an ID stays
        else if (name == "mountSettings")
            settings.push_back(n);
    }
}

pugi::xml_node ObjectIndex::findAsset(const std::string& id) const {
    auto found = assets.find(id);
    return found == assets.end() ? pugi::xml_node() : found->second;
}

// Gives the same answer as findObject on the indexed root, but compares types only among the
// objects that share the ID.
pugi::xml_node ObjectIndex::find(const std::string& id, const std::string& type) const {
    auto found = byID.find(id);
    if (found == byID.end())
        return {};
    for (const pugi::xml_node& n : found->second)
        if (type.empty() || type == n.attribute("type").value())
            return n;
    return {};
}

pugi::xml_node ObjectStore::findAsset(const pugi::xml_node& root, const std::string& id) {
    for (pugi::xml_node n : root.children("asset"))
        if (id == n.attribute("id").value())
            return n;
    return {};
}

// Returns the object itself, not its document child, and a null node if that child or its file
// attribute is absent. A null object is fine and gives null.
pugi::xml_node ObjectStore::writtenDocument(const pugi::xml_node& object) {
    pugi::xml_node document = object.child("document");
    return document && document.attribute("file") ? object : pugi::xml_node();
}

// An exact type match wins. Failing that, a request for "GOXDocument" also accepts the first
// object with that ID, whatever its type, if its document names a file.
pugi::xml_node ObjectStore::findDocumentObject(const pugi::xml_node& root, const std::string& id,
                                               const std::string& type) {
    pugi::xml_node object = findObject(root, id, type);
    if (!object && type == "GOXDocument")
        object = writtenDocument(findObject(root, id, ""));
    return object;
}

bool ObjectStore::assetBytes(const pugi::xml_node& root, const pugi::xml_node& asset, const std::string& folder,
                             std::string& bytes) {
    // In pugixml, empty() on an attribute means it is absent, so even storedIn="" takes this
    // branch and the file attribute is then ignored.
    if (!asset.attribute("storedIn").empty()) {
        pugi::xml_node object = findObject(root, asset.attribute("storedIn").value(), "");
        return object && base64Decode(object.child("document").text().get(), bytes);
    }
    // Binary mode keeps the bytes as they are on platforms that translate line ends. If the file
    // can't be opened, bytes is left unchanged.
    std::ifstream in(folder + "/" + asset.attribute("file").value(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
