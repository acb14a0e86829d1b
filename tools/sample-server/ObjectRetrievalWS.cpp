#include "SoapServices.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "ObjectRetrievalWS.h"
#include "ObjectStore.h"

namespace {

std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + xmlEscape(value) + "\"";
}

std::string childText(const pugi::xml_node& node, const char* name) {
    return node.child(name).text().get();
}

// The content of a stored wire-form element (a table, a page plan), written as it stands.
std::string innerXml(const pugi::xml_node& node) {
    std::ostringstream out;
    for (pugi::xml_node n : node.children())
        n.print(out, "", pugi::format_raw);
    return out.str();
}

std::string attributesXml(const pugi::xml_node& node) {
    std::string out;
    for (pugi::xml_attribute a : node.attributes())
        out += attribute(a.name(), a.value());
    return out;
}

// What one request asks for and where it reads.
struct Reading {
    const DataSet& data;
    const pugi::xml_node root;
    std::string folder;
    std::string context, workspace;
    // Documents the client holds open: asset ID to the version it holds.
    std::map<std::string, std::string> known;
    // The objects of the root by ID, when the request made an index; null otherwise.
    const ObjectIndex* index;
};

// An object of the reading's root, through its index when it has one.
pugi::xml_node readingObject(const Reading& r, const std::string& id, const std::string& type) {
    return r.index ? r.index->find(id, type) : ObjectStore::findObject(r.root, id, type);
}

// The selector's wishes, read once.
struct Wishes {
    bool allAttr = false, allAsset = false, defaultTemplate = false, priceTemplate = false;
    int assetForm = 0, tableForm = 0;
    struct Attrib {
        std::string id, referenceID, transformation;
        std::vector<int> priceNumbers;
    };
    std::vector<Attrib> attribs;
    std::vector<std::pair<std::string, std::string>> assetTypes;  // reference type, object ID
    std::set<std::string> tables;
    std::vector<std::pair<std::string, std::vector<Attrib>>> groups;
    std::vector<pugi::xml_node> subSelectors;
};

std::vector<Wishes::Attrib> readAttribSelectors(const pugi::xml_node& parent) {
    std::vector<Wishes::Attrib> out;
    for (pugi::xml_node a : parent.children("attribSelectors")) {
        Wishes::Attrib w;
        w.id = childText(a, "attribID");
        w.referenceID = childText(a, "referenceID");
        w.transformation = childText(a, "transformation");
        for (pugi::xml_node p : a.children("priceNumber"))
            w.priceNumbers.push_back(p.text().as_int());
        out.push_back(w);
    }
    return out;
}

Wishes readWishes(const pugi::xml_node& selector) {
    Wishes w;
    if (!selector)
        return w;
    w.allAttr = selector.attribute("getAllAttr").as_bool();
    w.allAsset = selector.attribute("getAllAsset").as_bool();
    w.defaultTemplate = selector.attribute("getDefaultTemplate").as_bool();
    w.priceTemplate = selector.attribute("getPriceTemplate").as_bool();
    w.assetForm = selector.attribute("assetForm").as_int();
    w.tableForm = selector.attribute("tableForm").as_int();
    w.attribs = readAttribSelectors(selector);
    for (pugi::xml_node a : selector.children("assetRefTypes"))
        w.assetTypes.emplace_back(childText(a, "referenceType"), childText(a, "refObjectID"));
    for (pugi::xml_node t : selector.children("tableIDs"))
        w.tables.insert(t.text().get());
    for (pugi::xml_node g : selector.children("attributeGroups"))
        w.groups.emplace_back(childText(g, "attributeGroupID"), readAttribSelectors(g));
    for (pugi::xml_node s : selector.children("objectSelector"))
        w.subSelectors.push_back(s);
    return w;
}

// How well a stored value's context and workspace fit the reading: -1 not at all, else higher
// for a closer fit (a named context or workspace wins over any).
int fit(const pugi::xml_node& value, const Reading& r) {
    std::string c = value.attribute("context").value(), w = value.attribute("workspace").value();
    if ((!c.empty() && c != r.context) || (!w.empty() && w != r.workspace))
        return -1;
    return (c.empty() ? 0 : 2) + (w.empty() ? 0 : 1);
}

// The stored values ("value" and "price" elements) of an attribute that apply to the reading:
// the version's when it has some, else the object's; of those the best-fitting ones.
// Values read through an attribute reference answer only selectors that name that reference.
std::vector<pugi::xml_node> valuesOf(const pugi::xml_node& object, const pugi::xml_node& version,
                                     const std::string& attrib, const std::string& referenceID, const Reading& r) {
    for (const pugi::xml_node& holder : {version, object}) {
        if (!holder)
            continue;
        std::vector<pugi::xml_node> found;
        int best = -1;
        for (pugi::xml_node v : holder.children()) {
            if ((std::string(v.name()) != "value" && std::string(v.name()) != "price") ||
                attrib != v.attribute("attrib").value() || referenceID != v.attribute("referenceID").value())
                continue;
            int f = fit(v, r);
            if (f < 0)
                continue;
            if (f > best) {
                best = f;
                found.clear();
            }
            if (f == best)
                found.push_back(v);
        }
        if (!found.empty())
            return found;
    }
    return {};
}

std::string assetXml(const char* tag, const pugi::xml_node& asset, const std::string& refType,
                     const std::string& transformation, int form, const Reading& r) {
    std::string bytes;
    bool present = ObjectStore::assetBytes(r.root, asset, r.folder, bytes);
    // A document the client holds in the asset's current version is answered without content.
    auto held = r.known.find(asset.attribute("id").value());
    const bool current = held != r.known.end() && held->second == asset.attribute("version").value();
    if (current)
        present = false;
    std::string out = std::string("<") + tag;
    // Template and document files are assets of their own document objects.
    out += attribute("refObjectTypeID", asset.attribute("type").as_string("Asset")) +
           attribute("refObjectVersion", asset.attribute("version").value());
    out += attribute("editDate", asset.attribute("editDate").value());
    out += attribute("width", asset.attribute("width").as_string("0"));
    out += attribute("height", asset.attribute("height").as_string("0"));
    if (form == 3 && !current) {
        out += attribute("needsDownload", "true");
        if (present)
            out += attribute("sizeString", std::to_string(bytes.size()));
    }
    if (!transformation.empty())
        out += attribute("transformation", transformation);
    out += ">" + xmlElement("name", asset.attribute("name").value()) + xmlElement("referenceType", refType) +
           xmlElement("refObjectID", asset.attribute("id").value());
    if (form == 4) {
        // The relative path names the folder under the asset location; the client appends the
        // asset's name to it.
        const std::string file = asset.attribute("file").value();
        const size_t slash = file.rfind('/');
        out += xmlElement("relativePath", slash == std::string::npos ? std::string() : file.substr(0, slash));
    }
    if (form != 3 && form != 4 && present) {
        size_t pieces = static_cast<size_t>(asset.attribute("inline").as_int(1));
        if (pieces < 1)
            pieces = 1;
        size_t step = (bytes.size() + pieces - 1) / pieces;
        for (size_t at = 0; at < bytes.size(); at += step)
            out += xmlElement("content", base64Encode(bytes.substr(at, step)));
    }
    return out + "</" + tag + ">";
}

// A stored table as its wire form, each asset of its cells with what the asset form asks for
// (its content, or a mark to download it, or its relative path), as the object's own assets get
// it; the rest of each asset reference stays as stored (a size left out stays out).
std::string tableXml(const pugi::xml_node& table, int form, const Reading& r) {
    pugi::xml_document copy;
    pugi::xml_node root = copy.append_copy(table);
    for (pugi::xpath_node found : root.select_nodes(".//assetReferences")) {
        pugi::xml_node reference = found.node();
        pugi::xml_node asset = ObjectStore::findAsset(r.root, childText(reference, "refObjectID"));
        pugi::xml_document answered;
        if (!asset || !answered.load_string(assetXml("assetReferences", asset, childText(reference, "referenceType"),
                                                     "", form, r).c_str()))
            continue;
        const pugi::xml_node full = answered.first_child();
        for (const char* name : {"needsDownload", "sizeString"})
            if (pugi::xml_attribute a = full.attribute(name))
                reference.append_attribute(name) = a.value();
        for (const char* name : {"relativePath", "content"})
            for (pugi::xml_node e : full.children(name))
                reference.append_copy(e);
    }
    return innerXml(root);
}

std::string templateXml(const char* tag, const std::string& id, const std::string& refType, const Reading& r) {
    pugi::xml_node doc = readingObject(r, id, "GOXDocument");
    return std::string("<") + tag + attribute("refObjectTypeID", "GOXDocument") + attribute("refObjectVersion", "") +
           attribute("editDate", "") + attribute("width", "0") + attribute("height", "0") + ">" +
           xmlElement("name", doc.attribute("name").value()) + xmlElement("referenceType", refType) +
           xmlElement("refObjectID", id) + "</" + tag + ">";
}

// One "attributes" element for an attribute as the reading sees it.
std::string attributeXml(const pugi::xml_node& object, const pugi::xml_node& version, const Wishes::Attrib& wish,
                         const Reading& r, int form) {
    std::vector<pugi::xml_node> values = valuesOf(object, version, wish.id, wish.referenceID, r);
    pugi::xml_node price;
    std::vector<pugi::xml_node> plain;
    for (const pugi::xml_node& v : values) {
        if (std::string(v.name()) == "price")
            price = v;
        else
            plain.push_back(v);
    }
    std::string attrs, texts, terms, assets, tail;
    if (price) {
        if (!price.attribute("termItem").empty())
            attrs += attribute("termItem", price.attribute("termItem").value());
        for (pugi::xml_node t : price.children("term")) {
            int n = t.attribute("number").as_int();
            bool wanted = wish.priceNumbers.empty();
            for (int p : wish.priceNumbers)
                wanted = wanted || p == n;
            if (wanted)
                terms += "<termValues" + attribute("number", std::to_string(n)) + ">" + xmlElement("value", t.text().get()) +
                         "</termValues>";
        }
    }
    pugi::xml_node first = plain.empty() ? pugi::xml_node() : plain.front();
    for (const pugi::xml_node& v : plain) {
        if (!v.attribute("asset").empty()) {
            pugi::xml_node asset = ObjectStore::findAsset(r.root, v.attribute("asset").value());
            if (asset)
                assets += assetXml("assetReferences", asset, v.attribute("refType").value(), "", form, r);
        } else {
            texts += xmlElement("attribValue", r.data.toHostText(v.text().get()));
        }
    }
    std::string transformation = !wish.transformation.empty() ? wish.transformation
                                                              : std::string(first.attribute("transformation").value());
    if (!transformation.empty())
        tail += xmlElement("transformation", transformation);
    if (first && !first.attribute("refType").empty() && first.attribute("asset").empty())
        tail += xmlElement("refTypeID", first.attribute("refType").value());
    if (first && !first.attribute("paraStyle").empty())
        tail += xmlElement("paraStyleName", first.attribute("paraStyle").value());
    if (first && !first.attribute("referenceID").empty()) {
        tail += xmlElement("referenceID", first.attribute("referenceID").value());
        tail += xmlElement("refTargetObjectID", first.attribute("refTarget").value());
        attrs += attribute("refTargetObjectTypeID", first.attribute("refTargetType").value());
    }
    if (first && !first.attribute("valueMode").empty())
        attrs += attribute("valueMode", first.attribute("valueMode").value());
    return "<attributes" + attrs + ">" + xmlElement("attribID", wish.id) + texts + terms + assets + tail +
           "</attributes>";
}

// Every attribute the object (or its version) holds a value for, in first-seen order.
std::vector<Wishes::Attrib> allAttributes(const pugi::xml_node& object, const pugi::xml_node& version) {
    std::vector<Wishes::Attrib> out;
    std::set<std::string> seen;
    for (const pugi::xml_node& holder : {object, version})
        for (pugi::xml_node v : holder.children())
            if ((std::string(v.name()) == "value" || std::string(v.name()) == "price") &&
                seen.insert(v.attribute("attrib").value()).second)
                out.push_back({v.attribute("attrib").value(), "", "", {}});
    return out;
}

bool listedUnder(const pugi::xml_node& child, const std::string& filter) {
    std::string filters = child.attribute("filters").value();
    if (filter.empty() || filters.empty())
        return true;
    std::istringstream words(filters);
    std::string word;
    while (words >> word)
        if (word == filter)
            return true;
    return false;
}

std::string detailXml(const char* tag, const pugi::xml_node& object, const std::string& versionID,
                      const pugi::xml_node& selector, const Reading& r, const std::string& refTypeID,
                      const std::string& nodeFilter, bool nested);

// The details nested under one sub-selector: children (no refTypeID) or referenced objects.
std::string nestedXml(const pugi::xml_node& object, const pugi::xml_node& sub, const Reading& r) {
    std::string refType = childText(sub, "refTypeID");
    std::string filter = childText(sub, "nodeFilterID");
    std::string out;
    if (sub.child("refTypeID")) {
        for (pugi::xml_node ref : object.children("reference")) {
            if (refType != ref.attribute("refType").value())
                continue;
            pugi::xml_node target = readingObject(r, ref.attribute("id").value(), ref.attribute("type").value());
            if (target)
                out += detailXml("refObjects", target, "", sub, r, refType, filter, true);
        }
        // An asset reference type names asset objects: each comes as an object of the type "Asset"
        // carrying its asset (with content as the sub-selector asks).
        Wishes w = readWishes(sub);
        for (pugi::xml_node ref : object.children("assetRef")) {
            pugi::xml_node asset = ObjectStore::findAsset(r.root, ref.attribute("asset").value());
            if (refType != ref.attribute("refType").value() || !asset)
                continue;
            out += std::string("<refObjects") + attribute("objectType", "Asset") + ">" + xmlElement("status", "OK");
            if (w.allAsset)
                out += assetXml("assets", asset, refType, ref.attribute("transformation").value(), w.assetForm, r);
            out += xmlElement("contextID", r.context) + xmlElement("name", asset.attribute("name").value()) +
                   xmlElement("objectID", asset.attribute("id").value()) + xmlElement("workspaceID", r.workspace) +
                   xmlElement("refTypeID", refType) + xmlElement("nodeFilter", filter) + "</refObjects>";
        }
    } else {
        for (pugi::xml_node child : object.children("child")) {
            if (!listedUnder(child, filter))
                continue;
            pugi::xml_node target = readingObject(r, child.attribute("id").value(), child.attribute("type").value());
            if (target)
                out += detailXml("objectDetail", target, "", sub, r, "", filter, true);
        }
    }
    return out;
}

std::string detailXml(const char* tag, const pugi::xml_node& object, const std::string& versionID,
                      const pugi::xml_node& selector, const Reading& r, const std::string& refTypeID,
                      const std::string& nodeFilter, bool nested) {
    pugi::xml_node version;
    // An object may carry the status it is answered with (a document locked by another user).
    std::string status = object.attribute("status").as_string("OK");
    // A version object is the same in every version: it is answered whichever version is asked
    // for, in that version; so is an object without version data of its own.
    const bool alike = std::string(object.attribute("type").value()) == "Version" || !object.child("version");
    if (!versionID.empty() && !alike) {
        version = object.find_child_by_attribute("version", "id", versionID.c_str());
        if (!version)
            status = "Unknown version " + versionID;
    }
    Wishes w = readWishes(selector);
    std::string out = std::string("<") + tag + attribute("objectType", object.attribute("type").value());
    if (!object.attribute("baseObjectType").empty())
        out += attribute("baseObjectType", object.attribute("baseObjectType").value());
    if (!object.attribute("isMarketPublication").empty())
        out += attribute("isMarketPublication", object.attribute("isMarketPublication").value());
    if (!object.attribute("isModule").empty())
        out += attribute("isModule", object.attribute("isModule").value());
    out += ">" + xmlElement("status", status);

    // Assets of the object, then its price template when asked for.
    std::string assets;
    if (w.allAsset || !w.assetTypes.empty()) {
        for (pugi::xml_node ref : object.children("assetRef")) {
            bool wanted = w.allAsset;
            for (const auto& [type, id] : w.assetTypes)
                wanted = wanted || (type == ref.attribute("refType").value() &&
                                    (id.empty() || id == ref.attribute("asset").value()));
            pugi::xml_node asset = ObjectStore::findAsset(r.root, ref.attribute("asset").value());
            if (wanted && asset)
                assets += assetXml("assets", asset, ref.attribute("refType").value(),
                                   ref.attribute("transformation").value(), w.assetForm, r);
        }
    }
    if (w.priceTemplate)
        if (pugi::xml_node t = object.find_child_by_attribute("template", "kind", "price"))
            assets += templateXml("assets", t.attribute("id").value(), "PriceTemplate", r);
    out += assets;

    std::vector<Wishes::Attrib> attribs = w.allAttr ? allAttributes(object, version) : w.attribs;
    if (w.allAttr)
        for (const Wishes::Attrib& asked : w.attribs)
            for (Wishes::Attrib& a : attribs)
                if (a.id == asked.id)
                    a = asked;
    for (const Wishes::Attrib& a : attribs)
        out += attributeXml(object, version, a, r, w.assetForm);

    std::string children, references;
    for (const pugi::xml_node& sub : w.subSelectors) {
        if (sub.child("refTypeID"))
            references += nestedXml(object, sub, r);
        else
            children += nestedXml(object, sub, r);
    }
    out += children;

    for (const auto& [group, asked] : w.groups) {
        out += "<attributeGroupValues>" + xmlElement("attributeID", group);
        // A known group answers with all its attributes: the attributes a selector names are
        // those the client reads of the attribute objects (the group's "meta" attributes), not a
        // choice of members. An unknown group answers with what was asked.
        std::vector<Wishes::Attrib> members = asked;
        auto known = r.data.groups.find(group);
        if (known != r.data.groups.end()) {
            members.clear();
            for (const std::string& id : known->second.attributes)
                members.push_back({id, "", "", {}});
        }
        for (const Wishes::Attrib& a : members)
            out += attributeXml(object, version, a, r, w.assetForm);
        out += "</attributeGroupValues>";
    }

    out += xmlElement("contextID", r.context);
    if (!object.attribute("documentPrefix").empty())
        out += xmlElement("documentPrefix", object.attribute("documentPrefix").value());
    out += xmlElement("name", object.attribute("name").value());
    if (!object.attribute("nameParaStyle").empty())
        out += xmlElement("nameParaStyleName", object.attribute("nameParaStyle").value());
    out += xmlElement("objectID", object.attribute("id").value());
    if (!object.attribute("baseObject").empty())
        out += xmlElement("baseObjectID", object.attribute("baseObject").value());
    for (pugi::xml_node t : object.children("table"))
        // Table form 1 without named tables asks for every table.
        if (w.tables.count(t.attribute("id").value()) || (w.tableForm == 1 && w.tables.empty()))
            out += "<tables>" + tableXml(t, w.assetForm, r) + "</tables>";
    out += xmlElement("workspaceID", r.workspace);
    if (w.defaultTemplate)
        if (pugi::xml_node t = object.find_child_by_attribute("template", "kind", "default")) {
            // The default template is answered as the document asset it is: with its bytes (or a
            // download mark) in its version, left out only when the client holds that version
            // open, so that a client without a copy can open it.
            const std::string id = t.attribute("id").value();
            if (pugi::xml_node asset = ObjectStore::findAsset(r.root, id))
                out += assetXml("defaultTemplate", asset, "DefaultTemplate", "", w.assetForm, r);
            else
                out += templateXml("defaultTemplate", id, "DefaultTemplate", r);
        }
    if (!object.attribute("userType").empty())
        out += xmlElement("userTypeID", object.attribute("userType").value());
    if (pugi::xml_node plan = object.child("pagePlan"))
        out += wireXml("pagePlan", plan);
    out += references;
    if (!refTypeID.empty())
        out += xmlElement("refTypeID", refTypeID);
    if (object.child("autoPageObject")) {
        out += "<autoPage>";
        for (pugi::xml_node paginated : object.children("autoPageObject"))
            out += "<objects" + attribute("objectTypeID", paginated.attribute("type").value()) + ">" +
                   xmlElement("objectID", paginated.attribute("id").value()) + "</objects>";
        out += "</autoPage>";
    }
    if (version || (alike && !versionID.empty()))
        out += xmlElement("versionObjectID", versionID);
    if (nested)
        out += xmlElement("nodeFilter", nodeFilter);
    return out + "</" + tag + ">";
}

// Whether a request in the workspace finds the object: one with a workspaces list only there.
bool knownInWorkspace(const pugi::xml_node& object, const std::string& workspace) {
    std::istringstream words(object.attribute("workspaces").value());
    std::string word;
    bool listed = false;
    while (words >> word) {
        if (word == workspace)
            return true;
        listed = true;
    }
    return !listed;
}

// The structure's top (the empty object reference): no values of its own, the top
// classifications as its children, whether the request asks for children or not.
std::string topDetailXml(const pugi::xml_node& selector, const Reading& r) {
    pugi::xml_node sub;
    for (pugi::xml_node s : selector.children("objectSelector"))
        if (!s.child("refTypeID"))
            sub = s;
    const std::string filter = childText(sub, "nodeFilterID");
    std::string out = std::string("<value") + attribute("objectType", "") + ">" + xmlElement("status", "OK");
    for (const char* id : {"CL1", "CL4"})
        if (pugi::xml_node top = readingObject(r, id, "Classification"))
            out += detailXml("objectDetail", top, "", sub, r, "", filter, true);
    return out + xmlElement("contextID", r.context) + xmlElement("name", "") + xmlElement("objectID", "") +
           xmlElement("workspaceID", r.workspace) + "</value>";
}

// The publications' top (the type-only "PublicationGroup" reference): its one child is the
// publication group that no object lists as a child, answered with the request's own selector so
// that it carries its children.
std::string publicationTopXml(const pugi::xml_node& selector, const Reading& r) {
    std::set<std::string> listed;
    for (pugi::xml_node object : r.root.children("object"))
        for (pugi::xml_node child : object.children("child"))
            if (std::string(child.attribute("type").value()) == "PublicationGroup")
                listed.insert(child.attribute("id").value());
    std::string out = std::string("<value") + attribute("objectType", "PublicationGroup") + ">" + xmlElement("status", "OK");
    for (pugi::xml_node object : r.root.children("object"))
        if (std::string(object.attribute("type").value()) == "PublicationGroup" && !listed.count(object.attribute("id").value()))
            out += detailXml("objectDetail", object, "", selector, r, "", "", true);
    return out + xmlElement("contextID", r.context) + xmlElement("name", "") + xmlElement("objectID", "") +
           xmlElement("workspaceID", r.workspace) + "</value>";
}

std::string getObjectList(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault&) {
    return data.objects->read([&](const pugi::xml_node root) {
        std::string out = "<getObjectListReturn>";
        // One request asks for many objects, and each of them for the objects it refers to: they
        // are looked up in the store's index, kept from request to request while nothing is written.
        const ObjectIndex& index = data.objects->index();
        std::map<std::string, std::string> known;
        for (pugi::xml_node held : request.child("arrayOfAssetDetail_3").children("value"))
            known[childText(held, "refObjectID")] = held.attribute("refObjectVersion").value();
        for (pugi::xml_node retriever : request.child("arrayOfObjectDetailRetriever_2").children("value")) {
            Reading r{data, root, data.objects->folder(), childText(retriever, "contextID"),
                      childText(retriever, "workspaceID"), known, &index};
            std::string id = childText(retriever, "objectID");
            std::string type = retriever.attribute("objectTypeID").value();
            if (id.empty() && type.empty()) {
                out += topDetailXml(retriever.child("selector"), r);
                continue;
            }
            if (id.empty() && type == "PublicationGroup") {
                out += publicationTopXml(retriever.child("selector"), r);
                continue;
            }
            pugi::xml_node object = index.find(id, type);
            if (object && !knownInWorkspace(object, r.workspace))
                object = pugi::xml_node();
            if (!object && type == "GOXDocument")
                object = ObjectStore::writtenDocument(index.find(id, ""));
            // An asset object answers with its own current file: what relinking asks for.
            pugi::xml_node file = !object && type == "Asset" ? ObjectStore::findAsset(root, id) : pugi::xml_node();
            if (file) {
                const Wishes w = readWishes(retriever.child("selector"));
                out += "<value" + attribute("objectType", type) + ">" + xmlElement("status", "OK");
                if (!file.attribute("objectName").empty())
                    out += xmlElement("name", file.attribute("objectName").value());
                out += xmlElement("objectID", id);
                if (w.allAsset)
                    out += assetXml("assets", file, "varlo.asset.content", "", w.assetForm, r);
                out += "</value>";
                continue;
            }
            if (!object) {
                out += "<value" + attribute("objectType", type) + ">" + xmlElement("status", "Unknown object " + id + ", " + type) +
                       xmlElement("objectID", id) + "</value>";
                continue;
            }
            std::string detail = detailXml("value", object, childText(retriever, "versionObjectID"),
                                           retriever.child("selector"), r, "", "", false);
            // A request for a plan gets the planned page's plan.
            std::string planID = childText(retriever, "planID");
            pugi::xml_node planned = planID.empty() ? pugi::xml_node() : index.find(planID, "");
            if (planned && planned.child("pagePlan") && !object.child("pagePlan")) {
                pugi::xml_node plan = planned.child("pagePlan");
                detail.insert(detail.size() - 8, wireXml("pagePlan", plan));
            }
            out += detail;
        }
        return out + "</getObjectListReturn>";
    });
}

}  // namespace

std::string xmlAttribute(const char* name, const std::string& value) {
    return attribute(name, value);
}

std::string wireXml(const char* tag, const pugi::xml_node& stored) {
    return std::string("<") + tag + attributesXml(stored) + ">" + innerXml(stored) + "</" + tag + ">";
}

std::string objectDetailXml(const char* tag, const pugi::xml_node& object, const DataSet& data,
                            const pugi::xml_node& root, const std::string& context, const std::string& workspace) {
    Reading r{data, root, data.objects->folder(), context, workspace, {}, nullptr};
    return detailXml(tag, object, "", pugi::xml_node(), r, "", "", false);
}

SoapService objectRetrievalService() {
    SoapService service{"urn:ObjectRetrievalWS", {{"getObjectList", {"UserDetail_1", false, getObjectList}}}};
    addFindingOperations(service);
    addPlanStateOperations(service);
    addMountOperations(service);
    return service;
}
