// "/IntegrationAPI/AttributeGroupWS": the attribute group tree, attribute names, the attributes of
// reference types and the transformations of attributes.xml, named per context and workspace.
#include "SoapServices.h"

namespace {

// Both strings are used solely to pick a name through nameIn; IDs and statuses come out the same
// whatever the scope holds.
struct Scope {
    std::string context, workspace;
};

// Reads the context and workspace parameters; false (with a fault naming the missing one) when
// either is absent.
bool readScope(const pugi::xml_node& request, const char* contextParam, const char* workspaceParam, Scope& scope,
               SoapFault& fault) {
    // The context is checked first, so when both parameters are absent the fault names the context
    // one.
    pugi::xml_node context = requireParam(request, contextParam, fault);
    if (!context)
        return false;
    pugi::xml_node workspace = requireParam(request, workspaceParam, fault);
    if (!workspace)
        return false;
    // Written only once both parameters are present, so after a false return the caller's scope is
    // still as it was passed in.
    scope = {context.text().get(), workspace.text().get()};
    return true;
}

// An ID that matches no attribute still gives a complete element, with an empty name and status
// OK. A caller that wants unknown IDs left out has to test for them first, as getAttributeDetails
// does.
std::string attributeDetail(const DataSet& data, const std::string& id, const Scope& scope) {
    const SampleAttribute* a = data.findAttribute(id);
    return "<attributeDetails>" + xmlElement("id", id) +
           xmlElement("name", a ? nameIn(a->names, scope.context, scope.workspace) : std::string()) +
           xmlElement("status", "OK") + "</attributeDetails>";
}

// The content of one group element: its attributes, its child groups (whole to `depth` levels
// below it, else only their ID, name and status), then its own ID, name and status. `only`
// replaces the child groups and attributes by one prepared text (a path's next step).
std::string groupContent(const DataSet& data, const SampleGroup& g, const Scope& scope, int depth,
                         const std::string* only = nullptr) {
    std::string out;
    // The prepared text wins over depth: when it is given, even an empty one, neither attributes
    // nor child groups are listed.
    if (only) {
        out += *only;
    } else if (depth > 0) {
        // With depth 1 this group lists its attributes and children, and each child, called with
        // depth 0, skips both loops and gives just its ID, name and status. With depth 2 the
        // children are listed whole and the grandchildren are brief.
        for (const std::string& id : g.attributes)
            out += attributeDetail(data, id, scope);
        // The lookup is dereferenced directly, so every child ID in the data set must name an
        // existing group.
        for (const std::string& id : g.groups)
            out += "<attributeGroups>" + groupContent(data, *data.findGroup(id), scope, depth - 1) + "</attributeGroups>";
    }
    return out + xmlElement("id", g.id) + xmlElement("name", nameIn(g.names, scope.context, scope.workspace)) +
           xmlElement("status", g.status);
}

// A failed lookup is answered inside the normal return element, with an empty name and the reason
// as status. The SoapFault is kept for missing parameters, so a client must read the status to
// notice an unknown ID.
std::string unknown(const char* element, const std::string& id, const std::string& status) {
    return std::string("<") + element + ">" + xmlElement("id", id) + xmlElement("name", "") +
           xmlElement("status", status) + "</" + element + ">";
}

std::string getAttributeGroup(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                              SoapFault& fault) {
    pugi::xml_node groupID = requireParam(request, "groupID_2", fault);
    Scope scope;
    // The short circuit matters: if the group ID is missing, readScope isn't called, so the fault
    // still names the group ID rather than a later parameter.
    if (!groupID || !readScope(request, "contextID_3", "workspaceID_4", scope, fault))
        return {};
    pugi::xml_node recurse = requireParam(request, "recurse_5", fault);
    if (!recurse)
        return {};
    // An empty group ID asks for the root of the group tree.
    const std::string wanted = groupID.text().get();
    const SampleGroup* g = data.findGroup(wanted.empty() ? data.rootGroup : wanted);
    if (!g)
        return unknown("getAttributeGroupReturn", groupID.text().get(),
                       std::string("Unknown attribute group ") + groupID.text().get());
    // A true recurse flag expands up to 1000 levels, in practice the whole tree; otherwise depth 1
    // gives the group's own attributes and brief entries for its direct children.
    return "<getAttributeGroupReturn>" + groupContent(data, *g, scope, recurse.text().as_bool() ? 1000 : 1) +
           "</getAttributeGroupReturn>";
}

std::string getAttributeDetails(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                                SoapFault& fault) {
    Scope scope;
    if (!readScope(request, "contextID_2", "workspaceID_3", scope, fault))
        return {};
    pugi::xml_node ids = requireParam(request, "attribIDArray_4", fault);
    if (!ids)
        return {};
    std::string out = "<getAttributeDetailsReturn>";
    // Results follow the order of the request, and an ID sent twice is returned twice. Unknown IDs
    // are dropped without a fault or status, so the answer can hold fewer entries than were asked
    // for.
    for (pugi::xml_node v : ids.children("value"))
        if (data.findAttribute(v.text().get()))
            out += attributeDetail(data, v.text().get(), scope);
    return out + "</getAttributeDetailsReturn>";
}

// A transformation without any entries applies to every type, attribute or object. An entry
// without the flag counts as an attribute entry: typeID "X" with no flag matches ("X", true) but
// not ("X", false).
bool appliesTo(const SampleTransformation& t, const std::string& typeID, bool typeIsAttrib) {
    if (t.appliesTo.empty())
        return true;
    for (const SampleAppliesTo& a : t.appliesTo)
        if (a.typeID == typeID && (a.hasTypeIsAttr ? a.typeIsAttr : true) == typeIsAttrib)
            return true;
    return false;
}

// An object type is known when some transformation names it.
bool knownObjectType(const DataSet& data, const std::string& typeID) {
    // Entries without the flag don't count here, in line with appliesTo, which reads them as
    // attribute entries.
    for (const SampleTransformation& t : data.transformations)
        for (const SampleAppliesTo& a : t.appliesTo)
            if (a.typeID == typeID && a.hasTypeIsAttr && !a.typeIsAttr)
                return true;
    return false;
}

std::string getTransformations(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                               SoapFault& fault) {
    Scope scope;
    if (!readScope(request, "contextID_2", "workspaceID_3", scope, fault))
        return {};
    pugi::xml_node typeNode = requireParam(request, "typeID_4", fault);
    if (!typeNode)
        return {};
    pugi::xml_node flag = requireParam(request, "typeIsAttrib", fault);
    if (!flag)
        return {};
    std::string typeID = typeNode.text().get();
    bool typeIsAttrib = flag.text().as_bool();
    std::string status;
    if (typeIsAttrib && typeID.empty()) {
        status = "OK";  // the transformations that apply to every attribute
    } else if (typeIsAttrib) {
        const SampleAttribute* a = data.findAttribute(typeID);
        // For a known attribute the status is taken from the data set, so it may be something
        // other than OK.
        status = a ? a->transformStatus : "Unknown attribute " + typeID;
    } else {
        status = knownObjectType(data, typeID) ? "OK" : "Unknown object type " + typeID;
    }
    std::string out = "<getTransformationsReturn>" + xmlElement("status", status);
    // A known attribute gets its list even when its stored status isn't OK. An ID that is neither
    // accepted nor an attribute gets the status alone, without even the transformations that apply
    // to everything.
    if (status == "OK" || data.findAttribute(typeID))
        for (const SampleTransformation& t : data.transformations)
            if (appliesTo(t, typeID, typeIsAttrib))
                out += "<Transforms>" + xmlElement("id", t.id) +
                       xmlElement("name", nameIn(t.names, scope.context, scope.workspace)) + "</Transforms>";
    return out + "</getTransformationsReturn>";
}

std::string getRefAttributes(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                             SoapFault& fault) {
    Scope scope;
    if (!readScope(request, "contextID_2", "workspaceID_3", scope, fault))
        return {};
    pugi::xml_node refType = requireParam(request, "refTypeID_4", fault);
    if (!refType)
        return {};
    std::string out = "<getRefAttributesReturn>";
    // An unknown reference type matches nothing and yields an empty return element, not a fault.
    for (const SampleReferenceType& r : data.referenceTypes)
        if (r.id == refType.text().get())
            for (const std::string& id : r.attributes)
                out += attributeDetail(data, id, scope);
    return out + "</getRefAttributesReturn>";
}

std::string getAllTransformations(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                                  SoapFault& fault) {
    Scope scope;
    if (!readScope(request, "contextID_2", "workspaceID_3", scope, fault))
        return {};
    // This status is stored with the data set and doesn't depend on the transformations listed
    // after it.
    std::string out = "<getAllTransformationsReturn>" + xmlElement("status", data.transformationsStatus);
    for (const SampleTransformation& t : data.transformations) {
        out += "<transforms>" + xmlElement("transID", t.id) +
               xmlElement("transName", nameIn(t.names, scope.context, scope.workspace));
        // A transformation without entries gets no appliesTo element, which is how a client can
        // recognise one that applies to everything.
        for (const SampleAppliesTo& a : t.appliesTo) {
            out += "<appliesTo";
            // The XML attribute is written only if the data had it, so an unspecified flag stays
            // distinguishable from an explicit false.
            if (a.hasTypeIsAttr)
                out += std::string(" typeIsAttr=\"") + (a.typeIsAttr ? "true" : "false") + "\"";
            out += ">" + xmlElement("typeID", a.typeID) + "</appliesTo>";
        }
        out += "</transforms>";
    }
    return out + "</getAllTransformationsReturn>";
}

// The chain of groups from the root down to the group `last`, each holding only the next step;
// the last holds `inner` (an attribute, or nothing for a group).
std::string pathFrom(const DataSet& data, const SampleGroup& last, const Scope& scope, const std::string& inner) {
    std::string content = groupContent(data, last, scope, 0, &inner);
    // The path is built from the inside out. For root R, child A and last group B, content starts
    // as B with `inner`, is wrapped and placed in A, then that is wrapped and placed in R. R
    // itself stays unwrapped, because the caller's return element encloses it. The loop ends at a
    // group with an empty parent, so parent links must resolve and must not form a cycle.
    for (const SampleGroup* g = &last; !g->parent.empty();) {
        const SampleGroup* parent = data.findGroup(g->parent);
        std::string step = "<attributeGroups>" + content + "</attributeGroups>";
        content = groupContent(data, *parent, scope, 0, &step);
        g = parent;
    }
    return content;
}

// Shared by both path operations: toGroup decides whether searchID_4 is looked up as a group or as
// an attribute, and returnElement names the outer element for found and unknown IDs alike.
std::string getPath(const pugi::xml_node& request, const DataSet& data, SoapFault& fault, bool toGroup,
                     const char* returnElement) {
    Scope scope;
    if (!readScope(request, "contextID_2", "workspaceID_3", scope, fault))
        return {};
    pugi::xml_node search = requireParam(request, "searchID_4", fault);
    if (!search)
        return {};
    std::string id = search.text().get();
    std::string open = std::string("<") + returnElement + ">", close = std::string("</") + returnElement + ">";
    if (toGroup) {
        const SampleGroup* g = data.findGroup(id);
        if (!g)
            return unknown(returnElement, id, "Unknown attribute group " + id);
        // The empty inner text leaves the last group with only its ID, name and status.
        return open + pathFrom(data, *g, scope, "") + close;
    }
    const SampleAttribute* a = data.findAttribute(id);
    if (!a)
        return unknown(returnElement, id, "Unknown attribute " + id);
    // The attribute's own group is the last step of the chain and holds just this attribute, not
    // its siblings. That group must exist in the data set.
    return open + pathFrom(data, *data.findGroup(a->group), scope, attributeDetail(data, id, scope)) + close;
}

// Gives getPath the common handler signature, which the service table needs; getPath's extra
// arguments keep it from being registered directly.
std::string getPathToAttribute(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                               SoapFault& fault) {
    return getPath(request, data, fault, false, "getPathToAttributeReturn");
}

std::string getPathToAttributeGroup(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                                    SoapFault& fault) {
    return getPath(request, data, fault, true, "getPathToAttributeGroupReturn");
}

}  // namespace

// Ties each operation name to its handler. A new operation needs an entry here as well as a
// function with the same parameters as the others.
SoapService attributeGroupService() {
    return {"urn:AttributeGroupWS",
            {{"getAttributeGroup", {"userDetail_1", false, getAttributeGroup}},
             {"getAttributeDetails", {"userDetail_1", false, getAttributeDetails}},
             {"getTransformations", {"userDetail_1", false, getTransformations}},
             {"getRefAttributes", {"userDetail_1", false, getRefAttributes}},
             {"getAllTransformations", {"userDetail_1", false, getAllTransformations}},
             {"getPathToAttribute", {"userDetail_1", false, getPathToAttribute}},
             {"getPathToAttributeGroup", {"userDetail_1", false, getPathToAttributeGroup}}}};
}
