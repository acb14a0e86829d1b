/*
 * Fills the server's in-memory tables from a folder of XML files and answers lookups on them.
 * load() reads the plain lists and the server settings itself, then runs the larger loaders in a
 * chain that ends at the first failure. The loaders here append to the member vectors without
 * clearing them, so load() expects a fresh DataSet; a second run would double those lists. An
 * absent element or attribute is no error, since pugixml then reads as an empty string, zero,
 * false or the given default. The find methods return pointers into the tables, not copies.
 */
#include "DataSet.h"

#include <filesystem>

#include <pugixml.hpp>

// load_file drops whatever doc held before, so load() can pass the same document for one file
// after another, but nodes taken from the earlier file must not be used afterwards. error is
// written only on failure.
bool DataSet::loadFile(const std::string& folder, const char* name, pugi::xml_document& doc, std::string& error) {
    std::string path = folder + "/" + name;
    pugi::xml_parse_result result = doc.load_file(path.c_str());
    if (!result) {
        error = path + ": " + result.description() + " at offset " + std::to_string(result.offset);
        return false;
    }
    return true;
}

// An absent context or workspace attribute is stored as an empty string, which nameIn ranks as the
// more general name.
SampleNames readNames(const pugi::xml_node& node) {
    SampleNames names;
    for (pugi::xml_node n : node.children("name"))
        names.push_back({n.attribute("context").value(), n.attribute("workspace").value(), n.text().get()});
    return names;
}

namespace {

// Runs of spaces give no empty words: in "a  b" the second search finds a space at its own start,
// adds nothing and moves on to "b". An empty text gives an empty list.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos)
            out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

}  // namespace

// Ranks each name, with -1 for no match, and returns the text of the highest. For context "de" and
// workspace "w1", a name for "de" alone (1) beats the default (0) but loses to one for "de" and
// "w1" (2). If nothing matches, the result is empty.
std::string nameIn(const SampleNames& names, const std::string& context, const std::string& workspace) {
    const SampleName* best = nullptr;
    int bestRank = -1;
    for (const SampleName& n : names) {
        int rank = -1;
        if (n.context.empty() && n.workspace.empty())
            rank = 0;
        else if (n.context == context && n.workspace.empty())
            rank = 1;
        else if (n.context == context && n.workspace == workspace)
            rank = 2;
        // The strict comparison keeps the first of several names with equal rank.
        if (rank > bestRank) {
            best = &n;
            bestRank = rank;
        }
    }
    return best ? best->text : std::string();
}

bool DataSet::loadAttributes(const std::string& folder, std::string& error) {
    pugi::xml_document doc;
    if (!loadFile(folder, "attributes.xml", doc, error))
        return false;
    pugi::xml_node top = doc.child("attributes");
    // The group tree, depth first; every group and attribute knows its parent.
    struct Walker {
        DataSet& data;
        // Builds the group in a local copy and stores it only after its children, so subgroups
        // reach the map before the group that holds them.
        void group(const pugi::xml_node& node, const std::string& parent) {
            SampleGroup g;
            g.id = node.attribute("id").value();
            g.names = readNames(node);
            g.status = node.attribute("status").as_string("OK");
            g.parent = parent;
            for (pugi::xml_node child : node.children()) {
                if (std::string(child.name()) == "group") {
                    g.groups.push_back(child.attribute("id").value());
                    group(child, g.id);
                } else if (std::string(child.name()) == "attribute") {
                    SampleAttribute a;
                    a.id = child.attribute("id").value();
                    a.names = readNames(child);
                    a.group = g.id;
                    a.transformStatus = child.attribute("transformStatus").as_string("OK");
                    a.readOnly = child.attribute("readOnly").as_bool();
                    a.numeric = child.attribute("numeric").as_bool();
                    a.writeFails = child.attribute("writeFails").as_bool();
                    // An absent maxLength reads as 0, which means no limit.
                    a.maxLength = child.attribute("maxLength").as_uint();
                    g.attributes.push_back(a.id);
                    // If an ID occurs twice, the later attribute replaces the earlier one here,
                    // though both places stay listed in their groups.
                    data.attributes[a.id] = a;
                }
            }
            data.groups[g.id] = g;
        }
    } walker{*this};
    pugi::xml_node root = top.child("group");
    // Later top-level groups get an empty parent too, so rootGroup is what tells the root from
    // them.
    rootGroup = root.attribute("id").value();
    walker.group(root, "");
    // Further top-level groups: attributes outside the tree.
    for (pugi::xml_node more = root.next_sibling("group"); more; more = more.next_sibling("group"))
        walker.group(more, "");

    for (pugi::xml_node kind : top.children("referenceTypes"))
        for (pugi::xml_node n : kind.children("referenceType")) {
            SampleReferenceType r;
            r.id = n.attribute("id").value();
            r.kind = kind.attribute("kind").value();
            r.names = readNames(n);
            r.contexts = words(n.attribute("contexts").value());
            for (pugi::xml_node a : n.children("attribute"))
                r.attributes.push_back(a.attribute("ref").value());
            referenceTypes.push_back(r);
        }

    pugi::xml_node transforms = top.child("transformations");
    // Without a transformations element the handle is empty, which gives status "OK" and an empty
    // list.
    transformationsStatus = transforms.attribute("status").as_string("OK");
    for (pugi::xml_node n : transforms.children("transformation")) {
        SampleTransformation t;
        t.id = n.attribute("id").value();
        t.names = readNames(n);
        // Whether typeIsAttr was written at all is kept beside its value, because an absent one
        // also reads as false.
        for (pugi::xml_node a : n.children("appliesTo"))
            t.appliesTo.push_back({a.attribute("typeID").value(), !a.attribute("typeIsAttr").empty(),
                                   a.attribute("typeIsAttr").as_bool()});
        transformations.push_back(t);
    }
    return true;
}

bool DataSet::loadVersions(const std::string& folder, std::string& error) {
    pugi::xml_document doc;
    if (!loadFile(folder, "versions.xml", doc, error))
        return false;
    for (pugi::xml_node n : doc.child("versions").children("version")) {
        SampleVersion v;
        v.id = n.attribute("id").value();
        v.name = n.attribute("name").value();
        v.context = n.attribute("context").value();
        v.workspace = n.attribute("workspace").value();
        v.status = n.attribute("status").as_string("OK");
        // A mapping without an owner belongs to its own version, so v.id has to be read before
        // this loop.
        for (pugi::xml_node m : n.children("mapping"))
            v.mappings.push_back({m.attribute("templateLayer").value(), m.attribute("documentLayer").value(),
                                  m.attribute("owner").as_string(v.id.c_str())});
        versions.push_back(v);
    }
    return true;
}

// On failure the tables read so far stay filled, so a DataSet whose load returned false is only
// partly loaded.
bool DataSet::load(const std::string& folder, std::string& error) {
    pugi::xml_document doc;
    if (!loadFile(folder, "users.xml", doc, error))
        return false;
    for (pugi::xml_node n : doc.child("users").children("user"))
        users.push_back({n.attribute("name").value(), n.attribute("password").value(),
                         n.attribute("loginStatus").as_string("OK")});

    if (!loadFile(folder, "contexts.xml", doc, error))
        return false;
    for (pugi::xml_node n : doc.child("contexts").children("context"))
        contexts.push_back({n.attribute("id").value(), n.attribute("name").value(), n.attribute("locale").value(),
                            n.attribute("status").as_string("OK")});

    if (!loadFile(folder, "workspaces.xml", doc, error))
        return false;
    for (pugi::xml_node n : doc.child("workspaces").children("workspace"))
        workspaces.push_back({n.attribute("id").value(), n.attribute("name").value(),
                              n.attribute("status").as_string("OK"), n.attribute("terminated").as_bool()});

    if (!loadFile(folder, "conversion.xml", doc, error))
        return false;
    for (pugi::xml_node n : doc.child("conversion").children("entry")) {
        SampleConvEntry e;
        e.name = n.attribute("name").value();
        e.pubID = n.attribute("pubID").as_int();
        e.convNo = n.attribute("convNo").as_llong();
        // empty() tests whether the attribute is absent, not whether its text is empty: start=""
        // sets hasStart with an empty start, and toHostText then removes the opening tag.
        e.hasWrapInTags = !n.attribute("wrapInTags").empty();
        e.wrapInTags = n.attribute("wrapInTags").as_bool();
        e.hasStart = !n.attribute("start").empty();
        e.start = n.attribute("start").value();
        e.hasStop = !n.attribute("stop").empty();
        e.stop = n.attribute("stop").value();
        conversion.push_back(e);
    }

    if (!loadFile(folder, "server.xml", doc, error))
        return false;
    pugi::xml_node server = doc.child("server");
    version = server.attribute("version").value();
    build = server.attribute("build").value();
    defaultAssetPath = server.attribute("defaultAssetPath").value();
    // A relative asset path lies in the data folder, and is announced as an absolute one: the asset
    // files named in objects.xml then lie below it where the client looks for them.
    if (!defaultAssetPath.empty() && defaultAssetPath[0] != '/') {
        // With an error code, absolute() reports a failure here instead of throwing.
        std::error_code failed;
        std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(folder) / defaultAssetPath, failed);
        // Normalising is purely textual: folder "/srv/data" with "./assets/" gives
        // "/srv/data/assets/", and the loop below then drops the last slash. Its size check keeps
        // a bare "/" whole.
        std::string resolved = absolute.lexically_normal().string();
        while (resolved.size() > 1 && resolved.back() == '/')
            resolved.pop_back();
        // If the path could not be made absolute, the relative one from server.xml stays.
        if (!failed)
            defaultAssetPath = resolved;
    }
    for (pugi::xml_node n : server.children("config"))
        config.emplace_back(n.attribute("name").value(), n.attribute("value").value());
    proxyUser = server.child("proxy").attribute("user").value();
    proxyPassword = server.child("proxy").attribute("password").value();
    for (pugi::xml_node n : server.children("buildStamp"))
        buildStamps[n.attribute("path").value()] = n.text().get();
    // Evaluation runs left to right and stops at the first false, so error holds the message of
    // the loader that failed.
    return loadAttributes(folder, error) && loadVersions(folder, error) && objects->load(folder, error) &&
           loadObjectTypes(folder, error) && loadTableTypes(folder, error) && loadTasks(folder, error);
}

const SampleUser* DataSet::findUser(const std::string& name) const {
    for (const SampleUser& u : users)
        if (u.name == name)
            return &u;
    return nullptr;
}

// Makes one pass from left to right and never scans inserted text again, so a start text that
// itself contains "<" is not taken for a tag. If entry "b" has start "[" and stop "]", "a<b>c</b>"
// becomes "a[c]".
std::string DataSet::toHostText(const std::string& value) const {
    std::string out;
    size_t at = 0;
    while (at < value.size()) {
        const size_t open = value.find('<', at);
        const size_t close = open == std::string::npos ? std::string::npos : value.find('>', open);
        // Without a further complete "<...>" the rest is copied unchanged, which also covers a "<"
        // that is never closed.
        if (close == std::string::npos) {
            out += value.substr(at);
            break;
        }
        std::string name = value.substr(open + 1, close - open - 1);
        const bool end = !name.empty() && name.front() == '/';
        const bool empty = !name.empty() && name.back() == '/';
        // Strips the slashes: "/b" gives "b" and "lt/" gives "lt". For "</>" one slash sets both
        // flags and the unsigned length wraps to a huge value, but substr starts at the end of the
        // string and returns an empty name.
        name = name.substr(end ? 1 : 0, name.size() - (end ? 1 : 0) - (empty ? 1 : 0));
        const SampleConvEntry* entry = nullptr;
        // There is no break, so the last usable entry of a name wins. A tag with a slash at both
        // ends matches nothing and is copied as it stands.
        for (const SampleConvEntry& e : conversion)
            if (e.name == name && (e.hasStart || e.hasStop) && !(end && empty))
                entry = &e;
        out += value.substr(at, open - at);
        // Once an entry is found the tag itself is dropped; a side the entry lacks adds nothing.
        if (!entry)
            out += value.substr(open, close + 1 - open);
        else
            out += (end ? "" : entry->start) + (end || empty ? entry->stop : "");
        at = close + 1;
    }
    return out;
}

// Uses find because operator[] would insert a missing ID and cannot be called on a const map.
const SampleAttribute* DataSet::findAttribute(const std::string& id) const {
    auto it = attributes.find(id);
    return it == attributes.end() ? nullptr : &it->second;
}

const SampleGroup* DataSet::findGroup(const std::string& id) const {
    auto it = groups.find(id);
    return it == groups.end() ? nullptr : &it->second;
}

// A linear search: if an ID occurs twice, the first version in the file is returned.
const SampleVersion* DataSet::findVersion(const std::string& id) const {
    for (const SampleVersion& v : versions)
        if (v.id == id)
            return &v;
    return nullptr;
}
