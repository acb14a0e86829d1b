// Finding objects in the sample server's object store: search (names and values, kinds, below an
// object, paging), typeAheadSearch (prefixes of names or of their words, or the whole object ID, with their paths;
// versions too), getNodeFilters and getPathsToObject.
#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "ObjectRetrievalWS.h"
#include "ObjectStore.h"

namespace {

// Folds byte by byte on its own copy of the text. The lambda takes unsigned char because
// std::tolower is undefined for negative values, which a plain char can hold for bytes above 127.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The objects that list `object` as a child.
std::vector<pugi::xml_node> parentsOf(const pugi::xml_node& root, const pugi::xml_node& object) {
    std::vector<pugi::xml_node> parents;
    // Scans the whole store on each call, and pathsTo calls it once for each node it climbs
    // through, so callers run their cheaper checks first. Both ID and type must match.
    for (pugi::xml_node candidate : root.children("object"))
        for (pugi::xml_node child : candidate.children("child"))
            if (std::string(child.attribute("id").value()) == object.attribute("id").value() &&
                std::string(child.attribute("type").value()) == object.attribute("type").value()) {
                parents.push_back(candidate);
                // One match is enough: a parent that lists the same child twice would otherwise be
                // returned twice and double every path through it.
                break;
            }
    return parents;
}

// Every path from a root (an object no one lists as a child) down to the object, root first.
std::vector<std::vector<pugi::xml_node>> pathsTo(const pugi::xml_node& root, const pugi::xml_node& object) {
    std::vector<std::vector<pugi::xml_node>> paths;
    // The chain from the object up to the node being visited. It grows upwards, so a finished path
    // is copied in reverse to put the root first.
    std::vector<pugi::xml_node> current;
    std::function<void(const pugi::xml_node&)> climb = [&](const pugi::xml_node& node) {
        if (std::find(current.begin(), current.end(), node) != current.end())
            return;  // a cycle in the data
        current.push_back(node);
        std::vector<pugi::xml_node> parents = parentsOf(root, node);
        if (parents.empty())
            paths.emplace_back(current.rbegin(), current.rend());
        // Each parent opens a branch of its own. An object P listed by A and by B, both children
        // of a root R, gives the paths R, A, P and R, B, P, in the store's order of A and B.
        for (const pugi::xml_node& parent : parents)
            climb(parent);
        // Restores the chain for the next branch. The cycle check looks only at the current chain,
        // so an ancestor shared by two branches is still climbed in both.
        current.pop_back();
    };
    climb(object);
    return paths;
}

// Tells whether some path to the object passes through underID, with an empty ID standing for no
// restriction. The last node of a path is the object itself and is left out, so an object is not
// below itself. Only IDs are compared, not types.
bool isBelow(const pugi::xml_node& root, const pugi::xml_node& object, const std::string& underID) {
    if (underID.empty())
        return true;
    for (const auto& path : pathsTo(root, object))
        for (size_t i = 0; i + 1 < path.size(); ++i)
            if (underID == path[i].attribute("id").value())
                return true;
    return false;
}

// The kinds of search: the flags of type-ahead requests; search requests number them from 1 in
// this order (1 product, 2 asset, 3 classification, as the object type kinds).
const std::vector<std::pair<std::string, std::set<std::string>>>& kinds() {
    // Built once, on the first call. The position of a row is its number in search requests and
    // its name is the attribute read from type-ahead requests, so a row inserted in the middle
    // would shift the numbers after it. Kind 5, for example, selects all six types of the
    // publishing row.
    static const std::vector<std::pair<std::string, std::set<std::string>>> table = {
        {"product", {"Product"}},
        {"asset", {"Asset"}},
        {"classification", {"Classification"}},
        {"entity", {"Entity"}},
        {"publishing", {"Publication", "PublicationSection", "Planned Page", "GOXDocument", "Version", "Actual Page"}},
        {"attrGroup", {"AttributeGroup"}},
        {"attribute", {"Attribute"}},
        {"reference", {"ReferenceType"}},
        {"tableType", {"TableType"}},
        {"commercial", {"Commercial"}},
    };
    return table;
}

// Looks in the name first, then in the object's stored values whatever their context or workspace.
// An empty text is contained in every name, so it matches every object.
bool matchesText(const pugi::xml_node& object, const std::string& text, bool caseSensitive) {
    auto contains = [&](const std::string& value) {
        return caseSensitive ? value.find(text) != std::string::npos
                             : lower(value).find(lower(text)) != std::string::npos;
    };
    if (contains(object.attribute("name").value()))
        return true;
    for (pugi::xml_node v : object.children("value"))
        if (contains(v.text().get()))
            return true;
    return false;
}

std::string search(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault&) {
    pugi::xml_node p = request.child("SearchParameters_2");
    std::string context = p.child("contextID").text().get(), workspace = p.child("workspaceID").text().get();
    std::string text = p.child("searchString").text().get();
    std::string under = p.child("searchUnder").child("objectID").text().get();
    bool caseSensitive = p.attribute("caseSensitive").as_bool();
    int first = p.attribute("firstResult").as_int(), count = p.attribute("resultCount").as_int();
    std::set<std::string> types;
    for (pugi::xml_node t : p.children("searchTypes")) {
        // Text that is no number reads as 0, and numbers outside 1 to 10 are skipped. If no valid
        // kind remains, the set stays empty, which the loop below takes as any type.
        const int kind = t.text().as_int();
        if (kind >= 1 && static_cast<size_t>(kind) <= kinds().size())
            types.insert(kinds()[kind - 1].second.begin(), kinds()[kind - 1].second.end());
    }
    return data.objects->read([&](const pugi::xml_node root) {
        std::string out = "<searchReturn><status>OK</status>";
        int found = 0;
        for (pugi::xml_node object : root.children("object")) {
            // The order matters for speed: the type check is a set look-up, while isBelow may
            // climb all paths of the object and so comes last.
            if ((!types.empty() && !types.count(object.attribute("type").value())) ||
                !matchesText(object, text, caseSensitive) || !isBelow(root, object, under))
                continue;
            // Counts every match, also those outside the page. With firstResult 10 and resultCount
            // 5, the first ten matches are skipped, numbers 11 to 15 are answered and 16 onwards
            // fail the second test. A count of 0 sets no upper bound.
            if (found++ < first || (count > 0 && found > first + count))
                continue;
            // The detail is made without a selector, so it carries the object's name, ID and type
            // but no attributes, assets or tables.
            out += objectDetailXml("objects", object, data, root, context, workspace);
        }
        return out + "</searchReturn>";
    });
}

// Whether the lower-case prefix begins the name or one of its words (after a blank).
bool startsAWord(const std::string& name, const std::string& prefix) {
    // Only the name is lowered here; the prefix must come in lower case already. For "Red Garden
    // Chair" and "gard" the test fails at 0, moves past the blank at 3 and succeeds at 4. An empty
    // prefix matches any name.
    const std::string text = lower(name);
    for (size_t at = 0;;) {
        if (text.compare(at, prefix.size(), prefix) == 0)
            return true;
        const size_t blank = text.find(' ', at);
        if (blank == std::string::npos)
            return false;
        at = blank + 1;
    }
}

std::string objectRef(const char* tag, const std::string& id, const std::string& type) {
    return std::string("<") + tag + xmlAttribute("objectTypeID", type) + ">" + xmlElement("objectID", id) + "</" +
           tag + ">";
}

std::string typeAheadSearch(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault&) {
    pugi::xml_node p = request.child("typeAheadParams_2");
    // Kept as sent for the ID look-up, which is case-sensitive; names are compared with the
    // lowered copy.
    const std::string searchString = p.attribute("searchString").value();
    std::string prefix = lower(searchString);
    std::string under = p.child("searchUnderObjectID").text().get();
    int limit = p.attribute("resultLimit").as_int();
    // Unlike in search, an empty set here matches nothing: a request that sets no kind flag gets
    // no matches.
    std::set<std::string> types;
    for (const auto& [flag, kindTypes] : kinds())
        if (p.attribute(flag.c_str()).as_bool())
            types.insert(kindTypes.begin(), kindTypes.end());
    return data.objects->read([&](const pugi::xml_node root) {
        std::string out = "<typeAheadSearchReturn><status>OK</status>";
        int found = 0;
        auto add = [&](const std::vector<pugi::xml_node>& path, const std::string& tail, const std::string& name,
                       const std::string& userType) {
            // The limit is enforced here alone, for ID, name and version matches together; the
            // loops run on but add nothing more. A missing limit reads as 0 and yields no matches.
            if (found >= limit)
                return;
            ++found;
            out += "<matches>";
            for (const pugi::xml_node& n : path)
                out += objectRef("path", n.attribute("id").value(), n.attribute("type").value());
            out += tail + xmlElement("name", name) + xmlElement("userType", userType) + "</matches>";
        };
        // An object whose ID is the search text comes first, so that a look-up by ID with a limit of
        // one finds that object even when other names begin with the same text.
        pugi::xml_node idMatch;
        for (pugi::xml_node object : root.children("object")) {
            if (!searchString.empty() && searchString == object.attribute("id").value() &&
                types.count(object.attribute("type").value()) && isBelow(root, object, under)) {
                const std::string name = object.attribute("name").value();
                add(object.attribute("emptyPath").as_bool() ? std::vector<pugi::xml_node>()
                                                            : pathsTo(root, object).front(),
                    "", name, object.attribute("userType").value());
                // Remembered so that the loop below does not answer the same object again by its
                // name; its versions are still looked at there. Without an ID match this stays a
                // null node, which equals no object.
                idMatch = object;
                break;
            }
        }
        for (pugi::xml_node object : root.children("object")) {
            std::string name = object.attribute("name").value();
            // An object whose name does not match stays in play when versions are asked for and it
            // has some, as one of those may match by its own name.
            const bool nameMatches = types.count(object.attribute("type").value()) && startsAWord(name, prefix) &&
                                     object != idMatch;
            // Paths are looked for only for an object that may match.
            if ((!nameMatches && !(types.count("Version") && object.child("version"))) ||
                !isBelow(root, object, under))
                continue;
            auto paths = pathsTo(root, object);
            // An object marked emptyPath="true" is answered without its path.
            if (nameMatches)
                add(object.attribute("emptyPath").as_bool() ? std::vector<pugi::xml_node>() : paths.front(), "",
                    name, object.attribute("userType").value());
            // The object's versions, named in versions.xml.
            if (!types.count("Version"))
                continue;
            for (pugi::xml_node version : object.children("version")) {
                // A version ID that the data set does not know is passed over, since the name to
                // compare comes from there. A match is answered with the object's path, followed
                // by the version itself as the last path element.
                const SampleVersion* known = data.findVersion(version.attribute("id").value());
                if (known && startsAWord(known->name, prefix))
                    add(paths.front(), objectRef("path", known->id, "Version"), known->name, "Version");
            }
        }
        return out + "</typeAheadSearchReturn>";
    });
}

std::string getNodeFilters(const pugi::xml_node&, const DataSet& data, const SampleUser&, SoapFault&) {
    return data.objects->read([&](const pugi::xml_node root) {
        std::string out = "<getNodeFiltersReturn><status>OK</status>";
        for (pugi::xml_node filter : root.children("nodeFilter"))
            out += xmlElement("filterIDs", filter.attribute("id").value());
        return out + "</getNodeFiltersReturn>";
    });
}

std::string getPathsToObject(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                             SoapFault& fault) {
    pugi::xml_node retriever = request.child("ObjectDetailRetriever_2");
    std::string id = retriever.child("objectID").text().get();
    std::string type = retriever.attribute("objectTypeID").value();
    std::string context = retriever.child("contextID").text().get();
    std::string workspace = retriever.child("workspaceID").text().get();
    return data.objects->read([&](const pugi::xml_node root) {
        pugi::xml_node object = ObjectStore::findDocumentObject(root, id, type);
        if (!object) {
            // Failure is reported through the fault, and the returned text stays empty.
            fault = {"soapenv:Client", "Unknown object " + id + ", " + type, ""};
            return std::string();
        }
        std::string out = "<getPathsToObjectReturn>";
        // One value per path, its objects root first. An ancestor shared by several paths is
        // written out again in each of them.
        for (const auto& path : pathsTo(root, object)) {
            out += "<value><status>OK</status>";
            for (const pugi::xml_node& n : path)
                out += objectDetailXml("objects", n, data, root, context, workspace);
            out += "</value>";
        }
        // An object stored with nilPath="true" gets one nil entry after its real paths.
        if (object.attribute("nilPath").as_bool())
            out += "<value xsi:nil=\"true\"/>";
        return out + "</getPathsToObjectReturn>";
    });
}

}  // namespace

// Called while objectRetrievalService builds its service. The first string of each entry is
// spelled differently from one operation to the next, so it has to stay with its own operation.
void addFindingOperations(SoapService& service) {
    service.operations["search"] = {"UserDetail_1", false, search};
    service.operations["typeAheadSearch"] = {"userDetail_1", false, typeAheadSearch};
    service.operations["getNodeFilters"] = {"userDetail", false, getNodeFilters};
    service.operations["getPathsToObject"] = {"UserDetail_1", false, getPathsToObject};
}
