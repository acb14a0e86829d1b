// "/IntegrationAPI/ObjectWriteWS": writes attribute values into the object store, validates and
// stores documents. Requests change only the store's running copy. A request that breaks the
// client's always/omit rules gets a Client fault naming the element; an unknown object, or a
// "filePath" that no upload returned, answers a status that is not "OK". A stored document keeps
// its file, its page details and a revision raised by each write; a write without a file keeps
// the file of the one before.
#include <cstdlib>
#include <sstream>

#include "SoapServices.h"

namespace {

// Each handler first checks the whole detail, then does its look-up, change and status inside a
// single ObjectStore::write() call, so no other request can alter the object in between. The mutex
// is not recursive, so code in those lambdas must use the root it is given and not call read() or
// write() again. For a new document, preDocumentWrite creates the object and answers its ID, and
// documentWrite then finds it by that ID, stores the file and raises the revision. The two control
// functions at the end change the same value elements and revision attribute, without the
// Checker's rules.
const char* const DETAIL = "ObjectDetail_2";

// The constant false lets a rule be written as "condition || refuse(...)": the fault is filled
// only when the condition fails, and the expression is then the result of the check.
bool refuse(SoapFault& fault, const std::string& what) {
    fault = {"soapenv:Client", what, ""};
    return false;
}

// A missing child and an empty one both give an empty string here. Code that must tell them apart
// asks for the child itself.
std::string text(const pugi::xml_node& node, const char* child) {
    return node.child(child).text().get();
}

// The name is compared literally, since pugixml does not resolve namespace prefixes. A missing
// attribute counts as not nil.
bool isNil(const pugi::xml_node& node) {
    return node.attribute("xsi:nil").as_bool();
}

// The rules of the request, element by element: what is always written is there, what is left
// out when empty is never empty, and what is never written is absent.
class Checker {
public:
    // Keeps a reference, so the fault must outlive the checker. Checks stop at the first broken
    // rule, so the fault names the first one in the order of the calls below.
    explicit Checker(SoapFault& fault) : fault(fault) {}

    // Tests presence only: an empty element passes, because these are written even when they have
    // no value.
    bool required(const pugi::xml_node& node, const char* child, const std::string& where) {
        return node.child(child) || refuse(fault, "Missing element '" + std::string(child) + "' in " + where);
    }
    bool requiredAttribute(const pugi::xml_node& node, const char* name, const std::string& where) {
        return node.attribute(name) || refuse(fault, "Missing attribute '" + std::string(name) + "' of " + where);
    }
    // Left out when empty: present means not empty.
    bool optional(const pugi::xml_node& node, const char* child, const std::string& where) {
        // text() sees only character data directly in the element, so one that holds nothing but
        // child elements counts as empty.
        pugi::xml_node n = node.child(child);
        return !n || *n.text().get() ||
               refuse(fault, "Empty element '" + std::string(child) + "' in " + where + " (left out when empty)");
    }
    bool absent(const pugi::xml_node& node, const char* child, const std::string& where) {
        return !node.child(child) || refuse(fault, "Unexpected element '" + std::string(child) + "' in " + where);
    }

    bool attributes(const pugi::xml_node& parent, const std::string& where) {
        for (pugi::xml_node a : parent.children("attributes")) {
            // The result attribute belongs to replies, where writeValues sets it.
            if (a.attribute("result"))
                return refuse(fault, "Unexpected attribute 'result' of attributes in " + where);
            if (!required(a, "attribID", "attributes of " + where) || !required(a, "referenceID", "attributes of " + where))
                return false;
        }
        return true;
    }

    // An object reference that is always written, never nil.
    bool objectRef(const pugi::xml_node& parent, const char* child, const std::string& where) {
        pugi::xml_node ref = parent.child(child);
        if (!ref || isNil(ref))
            return refuse(fault, "Missing element '" + std::string(child) + "' in " + where);
        // The type is an attribute of the reference and the ID a child element. Either may be
        // empty; an empty ID or type is left to the look-up.
        return requiredAttribute(ref, "objectTypeID", std::string(child) + " in " + where) &&
               required(ref, "objectID", std::string(child) + " in " + where);
    }

    bool page(const pugi::xml_node& page) {
        const std::string where = "pages";
        if (!attributes(page, where) || !optional(page, "content", where) || !optional(page, "versionObjectID", where) ||
            !optional(page, "plannedPageObjectID", where))
            return false;
        for (pugi::xml_node item : page.children("placedItems")) {
            if (!objectRef(item, "item", "placedItems"))
                return false;
            for (pugi::xml_node s : item.children("autopageSections"))
                if (!requiredAttribute(s, "nthInSection", "autopageSections") || !required(s, "sectionID", "autopageSections"))
                    return false;
        }
        for (pugi::xml_node note : page.children("noteSettings")) {
            for (const char* name : {"l", "t", "r", "b", "status", "noteID"})
                if (!requiredAttribute(note, name, "noteSettings"))
                    return false;
            if (!optional(note, "newText", "noteSettings"))
                return false;
        }
        return true;
    }

    bool detail(const pugi::xml_node& d) {
        const std::string where = DETAIL;
        for (const char* name : {"beforePageInternalID", "canWriteInheritedAttribute"})
            if (!requiredAttribute(d, name, where))
                return false;
        for (const char* name : {"contextID", "objectType", "name", "workspaceID", "renameExisting", "currentRevision"})
            if (!required(d, name, where))
                return false;
        for (const char* name : {"objectID", "parentObjectID", "parentObjectType", "filePath"})
            if (!optional(d, name, where))
                return false;
        // The two negations turn the nodes into booleans, so this is an exclusive or on presence.
        // A parent ID without a type compares false with true and is refused; with both or neither
        // the sides are equal and the check goes on.
        if (!d.child("parentObjectID") != !d.child("parentObjectType"))
            return refuse(fault, "Only one of 'parentObjectID' and 'parentObjectType' in " + where);
        if (!absent(d, "status", where) || !attributes(d, where))
            return false;
        for (pugi::xml_node p : d.children("pages"))
            if (!page(p))
                return false;
        for (pugi::xml_node w : d.children("AdditionalWrites"))
            if (!attributes(w, "AdditionalWrites") || !objectRef(w, "objectRef", "AdditionalWrites"))
                return false;
        return true;
    }

private:
    SoapFault& fault;
};

// The detail parameter of a request, checked; null with the fault set when it breaks a rule.
pugi::xml_node checkedDetail(const pugi::xml_node& request, SoapFault& fault) {
    // When the parameter itself is missing, the null node skips the checker and is returned with
    // the fault requireParam left.
    pugi::xml_node d = requireParam(request, DETAIL, fault);
    if (d && !Checker(fault).detail(d))
        return {};
    return d;
}

bool isNumber(const std::string& value) {
    // Needed on its own: for an empty string strtod stops at the terminating zero, which the last
    // line would take for a complete number.
    if (value.empty())
        return false;
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    // The whole text must be consumed. "12.5" ends at the terminator and passes, "12 mm" stops at
    // the space and fails. What strtod itself accepts also passes, such as leading blanks, "1e3"
    // or "inf".
    return *end == '\0';
}

// The number of characters of a UTF-8 text.
size_t characters(const std::string& value) {
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
    // once, by its first byte. An "é" is the bytes C3 A9: C3 counts, A9 does not.
    for (unsigned char c : value)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Whether a stored value element belongs to exactly this attribute, reference and scope.
bool sameSlot(const pugi::xml_node& v, const std::string& attrib, const std::string& referenceID,
              const std::string& context, const std::string& workspace) {
    // A missing attribute reads as an empty string, so an empty reference, context or workspace
    // matches elements without that attribute, which is how replaceValues writes them.
    return std::string(v.name()) == "value" && attrib == v.attribute("attrib").value() &&
           referenceID == v.attribute("referenceID").value() && context == v.attribute("context").value() &&
           workspace == v.attribute("workspace").value();
}

// The values an attribute reads in a context and workspace: those stored for that very scope,
// else for the context, the workspace, or any, in that order.
std::vector<std::string> readValues(const pugi::xml_node& object, const std::string& attrib,
                                    const std::string& referenceID, const std::string& context,
                                    const std::string& workspace) {
    // From narrowest to widest. With values stored for context C1 alone and for no scope, a read
    // in C1 and W2 finds nothing in the first pair and answers those of C1 from the second.
    const std::pair<std::string, std::string> scopes[] = {{context, workspace}, {context, ""}, {"", workspace}, {"", ""}};
    for (const auto& [c, w] : scopes) {
        std::vector<std::string> values;
        for (pugi::xml_node v : object.children("value"))
            if (sameSlot(v, attrib, referenceID, c, w))
                values.push_back(v.text().get());
        // The first scope with any value element wins as a whole; scopes are not merged. A stored
        // empty text also counts as a value and hides the wider scopes.
        if (!values.empty())
            return values;
    }
    return {};
}

// Stores the values as the ones of exactly this attribute, reference and scope.
void replaceValues(pugi::xml_node object, const std::string& attrib, const std::string& referenceID,
                   const std::string& context, const std::string& workspace, const std::vector<std::string>& values) {
    for (pugi::xml_node v = object.first_child(); v;) {
        // The next sibling is taken first because remove_child destroys the node and its links.
        pugi::xml_node next = v.next_sibling();
        if (sameSlot(v, attrib, referenceID, context, workspace))
            object.remove_child(v);
        v = next;
    }
    // With no values nothing is appended, so the slot is left without elements and readValues
    // falls back to a wider scope. That differs from storing one empty value.
    for (const std::string& value : values) {
        pugi::xml_node v = object.append_child("value");
        v.append_attribute("attrib") = attrib.c_str();
        if (!referenceID.empty())
            v.append_attribute("referenceID") = referenceID.c_str();
        if (!context.empty())
            v.append_attribute("context") = context.c_str();
        if (!workspace.empty())
            v.append_attribute("workspace") = workspace.c_str();
        v.text() = value.c_str();
    }
}

// Writes the "attributes" of `from` into the object and answers them as stored, each with its
// result: 0 stored, 1 a value the attribute refuses, 2 unknown attribute, 3 a value longer than
// the attribute allows, 4 read-only, 99 a server failure.
std::string writeValues(const DataSet& data, const pugi::xml_node& from, pugi::xml_node object,
                        const std::string& context, const std::string& workspace) {
    std::string out;
    for (pugi::xml_node a : from.children("attributes")) {
        const std::string id = text(a, "attribID"), referenceID = text(a, "referenceID");
        std::vector<std::string> values;
        for (pugi::xml_node v : a.children("attribValue"))
            values.push_back(v.text().get());
        const SampleAttribute* attribute = data.findAttribute(id);
        // The first test that applies decides, so the values of an unknown, failing or read-only
        // attribute are not looked at. In the numeric loop a bad value sticks: for "5", "x", "7"
        // the result goes 0, 1, 1.
        int result = 0;
        if (!attribute)
            result = 2;
        else if (attribute->writeFails)
            result = 99;
        else if (attribute->readOnly)
            result = 4;
        else if (attribute->numeric)
            for (const std::string& v : values)
                result = isNumber(v) ? result : 1;
        // Runs only while the result is still 0, so for a numeric attribute code 1 takes
        // precedence over 3. A maxLength of 0 means no limit, and each value is measured by
        // itself, in characters and not bytes.
        if (result == 0 && attribute && attribute->maxLength > 0)
            for (const std::string& v : values)
                result = characters(v) > attribute->maxLength ? 3 : result;
        // An attribute is stored with all its values or not at all. A refused one keeps what it
        // had, and the loop goes on with the next attribute.
        if (result == 0)
            replaceValues(object, id, referenceID, context, workspace, values);
        out += "<attributes result=\"" + std::to_string(result) + "\">" + xmlElement("attribID", id) +
               xmlElement("referenceID", referenceID);
        // Read back after the write, so the reply shows what now applies in this scope. With a
        // maxLength of 3, "abcd" answers result 3 together with the values stored before; an
        // emptied slot answers those of a wider scope.
        for (const std::string& value : readValues(object, id, referenceID, context, workspace))
            out += xmlElement("attribValue", value);
        out += "</attributes>";
    }
    return out;
}

std::string raw(const pugi::xml_node& node) {
    std::ostringstream out;
    // The raw format adds no indentation or line breaks, so the element can be put into a reply
    // without extra white space.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// A reply detail: the given attributes and pages, then the object's scalar elements in order.
std::string replyDetail(const char* tag, const pugi::xml_node& request, const std::string& attributes,
                        const std::string& pages, const std::string& objectID, const std::string& objectType,
                        const std::string& name, const std::string& status, const std::string& revision,
                        const std::string& additional = "") {
    // Context, workspace, parent and renameExisting are echoed from the request; the rest is
    // passed in. Attributes, pages and the additional part arrive as finished XML and are inserted
    // unescaped, so callers must have escaped them.
    std::string out = std::string("<") + tag + ">" + attributes + pages + xmlElement("contextID", text(request, "contextID"));
    // Left out when empty, as the Checker demands of the same element in requests.
    if (!objectID.empty())
        out += xmlElement("objectID", objectID);
    out += xmlElement("objectType", objectType) + xmlElement("name", name);
    // Testing the ID alone is enough, since the Checker lets the parent's ID and type through only
    // as a pair.
    if (request.child("parentObjectID"))
        out += xmlElement("parentObjectID", text(request, "parentObjectID")) +
               xmlElement("parentObjectType", text(request, "parentObjectType"));
    out += xmlElement("workspaceID", text(request, "workspaceID")) +
           xmlElement("renameExisting", text(request, "renameExisting")) + xmlElement("status", status) +
           xmlElement("currentRevision", revision) + additional;
    return out + "</" + tag + ">";
}

// The object's revision: the one documentWrite or a control set, else the version of the
// document asset it refers to, else 0.
std::string revisionOf(const pugi::xml_node& root, const pugi::xml_node& object) {
    // The attribute wins as soon as it exists, even when empty. Once documentWrite has set it, the
    // asset's version no longer matters here.
    if (object.attribute("revision"))
        return object.attribute("revision").value();
    for (pugi::xml_node ref : object.children("assetRef"))
        if (std::string(ref.attribute("refType").value()) == "ref.document") {
            // A reference to an unknown asset, or to one without a version, does not end the
            // search: the next "ref.document" is tried.
            pugi::xml_node asset = ObjectStore::findAsset(root, ref.attribute("asset").value());
            if (asset && asset.attribute("version"))
                return asset.attribute("version").value();
        }
    return "0";
}

// A document's name on the server: the file name without its ".indd".
std::string serverDocumentName(const std::string& name) {
    const std::string extension = ".indd";
    // The size must be greater, not equal, so a name that is just ".indd" is kept and never
    // becomes empty. "Cover.indd" has 10 characters and loses the last 5. The comparison is
    // case-sensitive.
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return name.substr(0, name.size() - extension.size());
    return name;
}

// Keeps a written page detail under the stored document, for the control request that lists the
// store: its version, planned page, preview size, attributes, placed items and note settings.
void keepPageDetail(pugi::xml_node document, const pugi::xml_node& page) {
    // Adds one page element per call, so documentWrite's loop keeps the pages in request order.
    pugi::xml_node kept = document.append_child("page");
    kept.append_attribute("version") = text(page, "versionObjectID").c_str();
    kept.append_attribute("plannedPage") = text(page, "plannedPageObjectID").c_str();
    // The preview is decoded only to measure it: its size in bytes is kept, the image is not.
    std::string preview;
    base64Decode(text(page, "content"), preview);
    kept.append_attribute("previewSize") = static_cast<unsigned long long>(preview.size());
    for (pugi::xml_node a : page.children("attributes")) {
        pugi::xml_node attribute = kept.append_child("attribute");
        attribute.append_attribute("id") = text(a, "attribID").c_str();
        std::string values;
        // Several values become one text with "|" between them, such as "a|b". A "|" inside a
        // value is not escaped, so the text is for reading and not for splitting.
        for (pugi::xml_node v : a.children("attribValue"))
            values += (values.empty() ? "" : "|") + std::string(v.text().get());
        attribute.text() = values.c_str();
    }
    for (pugi::xml_node item : page.children("placedItems")) {
        pugi::xml_node placed = kept.append_child("placed");
        placed.append_attribute("id") = text(item.child("item"), "objectID").c_str();
        placed.append_attribute("type") = item.child("item").attribute("objectTypeID").value();
        for (pugi::xml_node s : item.children("autopageSections")) {
            pugi::xml_node section = placed.append_child("section");
            section.append_attribute("id") = text(s, "sectionID").c_str();
            section.append_attribute("nth") = s.attribute("nthInSection").value();
        }
    }
    for (pugi::xml_node n : page.children("noteSettings")) {
        pugi::xml_node note = kept.append_child("note");
        note.append_attribute("id") = n.attribute("noteID").value();
        note.append_attribute("status") = n.attribute("status").value();
        note.append_attribute("text") = text(n, "newText").c_str();
    }
}

// A written document becomes the object's document asset (the asset of the object's ID, whose
// bytes are those written), so that it can be opened and downloaded like any other.
void keepDownloadable(pugi::xml_node root, pugi::xml_node object, const std::string& name,
                      const std::string& revision) {
    const std::string id = object.attribute("id").value();
    // An asset with the object's ID is reused, so repeated writes update a single asset instead of
    // adding one each time.
    pugi::xml_node asset = ObjectStore::findAsset(root, id);
    if (!asset) {
        asset = root.append_child("asset");
        asset.append_attribute("id") = id.c_str();
    }
    // Assigning to a missing attribute has no effect in pugixml, so each one must exist before the
    // values are set below. Existing ones are left in place and not doubled.
    for (const char* key : {"type", "name", "version", "editDate", "storedIn"})
        if (!asset.attribute(key))
            asset.append_attribute(key);
    // The bytes now come from the object named by storedIn, so the asset must no longer name a
    // file in the data folder.
    asset.remove_attribute("file");
    asset.attribute("type") = "GOXDocument";
    asset.attribute("name") = name.c_str();
    asset.attribute("version") = revision.c_str();
    asset.attribute("editDate") = "01.01.2027 00:00:00";
    asset.attribute("storedIn") = id.c_str();
    // Only the first "ref.document" reference is redirected to the new asset; it is created with
    // an empty asset attribute when the object has none.
    pugi::xml_node ref = object.find_child_by_attribute("assetRef", "refType", "ref.document");
    if (!ref) {
        ref = object.append_child("assetRef");
        ref.append_attribute("refType") = "ref.document";
        ref.append_attribute("asset");
    }
    ref.attribute("asset") = id.c_str();
}

std::string writeObject(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault& fault) {
    pugi::xml_node d = checkedDetail(request, fault);
    if (!d)
        return {};
    const std::string id = text(d, "objectID"), type = text(d, "objectType");
    const std::string context = text(d, "contextID"), workspace = text(d, "workspaceID");
    return data.objects->write([&](pugi::xml_node root) {
        pugi::xml_node object = ObjectStore::findObject(root, id, type);
        // Answered before anything is changed. The problem goes into the status of an ordinary
        // reply, with no attributes and an empty revision, and not into a fault.
        if (id.empty() || !object)
            return replyDetail("writeReturn", d, "", "", id, type, text(d, "name"),
                               id.empty() ? "No object to write: objectID is missing"
                                          : "Unknown object " + id + " of type " + type,
                               "");
        std::string attributes = writeValues(data, d, object, context, workspace);
        // A rename gives the object the requested name; a fixed-name object keeps its own and
        // answers an empty one.
        std::string name = object.attribute("name").value();
        // Both the flag and a non-empty name are needed; otherwise the reply carries the object's
        // current name, whatever name the request sent.
        if (d.child("renameExisting").text().as_bool() && !text(d, "name").empty()) {
            if (object.attribute("fixedName").as_bool()) {
                name.clear();
            } else {
                name = text(d, "name");
                object.attribute("name") = name.c_str();
            }
        }
        std::string additional;
        for (pugi::xml_node w : d.children("AdditionalWrites")) {
            pugi::xml_node ref = w.child("objectRef");
            // Other objects are written in the context and workspace of the main detail. An
            // unknown one gets an entry with only its objectRef, and the overall status stays
            // "OK".
            pugi::xml_node other = ObjectStore::findObject(root, text(ref, "objectID"), ref.attribute("objectTypeID").value());
            additional += "<AdditionalWrites>" + (other ? writeValues(data, w, other, context, workspace) : "") +
                          raw(ref) + "</AdditionalWrites>";
        }
        std::string pages;
        // Pages are echoed as they were sent and not stored; documentWrite is the operation that
        // keeps page details.
        for (pugi::xml_node p : d.children("pages"))
            pages += raw(p);
        // The revision is only read here: writing attributes or a name does not raise it.
        return replyDetail("writeReturn", d, attributes, pages, id, type, name, "OK",
                           revisionOf(root, object), additional);
    });
}

// A free object ID: "DOC" and the lowest number not in use.
std::string newObjectID(const pugi::xml_node& root) {
    // The empty type makes an ID count as used whatever its object's type is. With DOC1 and DOC3
    // present the answer is DOC2. Call it in the same write() that appends the object, or two
    // requests could be given the same number.
    for (int n = 1;; ++n) {
        std::string id = "DOC" + std::to_string(n);
        if (!ObjectStore::findObject(root, id, ""))
            return id;
    }
}

std::string preDocumentWrite(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                             SoapFault& fault) {
    pugi::xml_node d = checkedDetail(request, fault);
    if (!d)
        return {};
    // Required for an existing object too, although only a new object stores it.
    pugi::xml_node userType = requireParam(request, "newObjectUserType_3", fault);
    if (!userType)
        return {};
    const std::string id = text(d, "objectID"), type = text(d, "objectType"), name = text(d, "name");
    return data.objects->write([&](pugi::xml_node root) {
        // With an ID this is a pure look-up: nothing in the store changes, and the reply gives the
        // current name and revision.
        if (!id.empty()) {
            // A written document is named as the document asset it opened from, as reads name it.
            pugi::xml_node object = ObjectStore::findDocumentObject(root, id, type);
            if (!object)
                return replyDetail("preDocumentWriteReturn", d, "", "", id, type, name,
                                   "Unknown object " + id + " of type " + type, "");
            return replyDetail("preDocumentWriteReturn", d, "", "", id, type, object.attribute("name").value(), "OK",
                               revisionOf(root, object));
        }
        // A new object: under an existing parent, with an ID of its own.
        const std::string parentID = text(d, "parentObjectID"), parentType = text(d, "parentObjectType");
        // The parent is checked before the new object is appended, so a refused request leaves no
        // object behind.
        pugi::xml_node parent = ObjectStore::findObject(root, parentID, parentType);
        if (parentID.empty() || !parent)
            return replyDetail("preDocumentWriteReturn", d, "", "", "", type, name,
                               parentID.empty() ? "A new object needs a parent object"
                                                : "Unknown parent object " + parentID + " of type " + parentType,
                               "");
        const std::string newID = newObjectID(root);
        pugi::xml_node object = root.append_child("object");
        object.append_attribute("id") = newID.c_str();
        object.append_attribute("type") = type.c_str();
        // Stored without the extension while the reply returns the name as sent: "Cover.indd" is
        // kept as "Cover" and answered as "Cover.indd".
        object.append_attribute("name") = serverDocumentName(name).c_str();
        object.append_attribute("userType") = userType.text().get();
        // With this start value the first documentWrite answers to revision 1.
        object.append_attribute("revision") = "0";
        // The object element sits directly under the root; this child entry, with the same ID and
        // type, is what ties it to its parent.
        pugi::xml_node child = parent.append_child("child");
        child.append_attribute("id") = newID.c_str();
        child.append_attribute("type") = type.c_str();
        return replyDetail("preDocumentWriteReturn", d, "", "", newID, type, name, "OK", "0");
    });
}

std::string documentWrite(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault& fault) {
    pugi::xml_node d = checkedDetail(request, fault);
    if (!d)
        return {};
    const std::string id = text(d, "objectID"), type = text(d, "objectType"), path = text(d, "filePath");
    std::string bytes;
    // The upload is looked up before the store's mutex is taken. An unknown path is reported only
    // inside the write, after the object check, so an unknown object is named first.
    bool uploaded = !path.empty() && data.uploads->find(path, bytes);
    std::string status = data.objects->write([&](pugi::xml_node root) -> std::string {
        pugi::xml_node object = ObjectStore::findDocumentObject(root, id, type);
        if (id.empty() || !object)
            return id.empty() ? "No object to store the document in: objectID is missing"
                              : "Unknown object " + id + " of type " + type;
        // Without a file (page data, a record) the document keeps the file of the last write.
        const bool withFile = d.child("filePath");
        // The last refusal: from here on the object is changed, so any new check belongs above
        // this line.
        if (withFile && !uploaded)
            return "Unknown file path " + path;
        // The new element goes in front of the earlier one, which stays until its file, size and
        // text have been copied. The object holds two document elements in between, and the new
        // one ends up in the old one's place.
        pugi::xml_node earlier = object.child("document");
        pugi::xml_node document = earlier ? object.insert_child_before("document", earlier) : object.append_child("document");
        if (withFile) {
            document.append_attribute("file") = path.c_str();
            document.append_attribute("size") = static_cast<unsigned long long>(bytes.size());
        } else if (earlier && earlier.attribute("file")) {
            document.append_attribute("file") = earlier.attribute("file").value();
            document.append_attribute("size") = earlier.attribute("size").value();
        }
        // Counts the pages of this request alone. Page details of the previous write disappear
        // with the earlier element.
        document.append_attribute("pages") =
            static_cast<unsigned long long>(std::distance(d.children("pages").begin(), d.children("pages").end()));
        // The file is kept as base64 because XML text cannot carry arbitrary bytes. Without a new
        // file the earlier text is taken over as it is, already encoded.
        if (withFile)
            document.text() = base64Encode(bytes).c_str();
        else if (earlier)
            document.text() = earlier.text().get();
        if (earlier)
            object.remove_child(earlier);
        for (pugi::xml_node p : d.children("pages"))
            keepPageDetail(document, p);
        // A revision of "7" becomes "8"; a text that does not start with a number counts as 0 and
        // becomes "1". An object without the attribute but with a document asset of version "4"
        // gets "5", so this must run before keepDownloadable overwrites that version.
        const std::string revision = std::to_string(std::atoi(revisionOf(root, object).c_str()) + 1);
        if (!object.attribute("revision"))
            object.append_attribute("revision");
        object.attribute("revision") = revision.c_str();
        // Without a file the asset is left alone: its version stays that of the last write with a
        // file while the object's revision goes on rising.
        if (withFile)
            keepDownloadable(root, object, text(d, "name"), revision);
        return "OK";
    });
    return xmlElement("documentWriteReturn", status);
}

}  // namespace

// Takes an ID of any object type and answers an empty string when the object is unknown or either
// argument is empty. The revision is stored as given, without a check that it is a number, and
// revisionOf prefers it over the asset's version from then on.
std::string setObjectRevision(DataSet& data, const std::string& id, const std::string& revision) {
    return data.objects->write([&](pugi::xml_node root) -> std::string {
        pugi::xml_node object = ObjectStore::findObject(root, id, "");
        if (id.empty() || !object || revision.empty())
            return "";
        if (!object.attribute("revision"))
            object.append_attribute("revision");
        object.attribute("revision") = revision.c_str();
        return "OK\n";
    });
}

SoapService objectWriteService() {
    return {"urn:ObjectWriteWS",
            {{"write", {"UserDetail_1", false, writeObject}},
             {"preDocumentWrite", {"UserDetail_1", false, preDocumentWrite}},
             {"documentWrite", {"UserDetail_1", false, documentWrite}}}};
}

// Sets one value directly, with no reference ID. The attribute must be known, but its read-only,
// numeric, length and failure settings, which writeValues applies, are not consulted.
bool setObjectValue(DataSet& data, const std::string& object, const std::string& attrib, const std::string& value,
                    const std::string& context, const std::string& workspace, std::string& answer) {
    if (object.empty() || attrib.empty()) {
        answer = "set needs object=ID and attrib=ID (and value=TEXT)";
        return false;
    }
    if (!data.findAttribute(attrib)) {
        answer = "No attribute " + attrib;
        return false;
    }
    return data.objects->write([&](pugi::xml_node root) {
        pugi::xml_node target = ObjectStore::findObject(root, object, "");
        if (!target) {
            answer = "No object " + object;
            return false;
        }
        // Reads through the scope fallback, so "old" can show a value of a wider scope that stays
        // stored. With "A" stored for no scope, setting "B" in context C1 answers "old A" and "new
        // B", and other contexts still read "A".
        auto joined = [&] {
            std::string text;
            for (const std::string& v : readValues(target, attrib, "", context, workspace))
                text += (text.empty() ? "" : ", ") + v;
            return text;
        };
        // Must be taken before replaceValues, which removes the values of this slot.
        const std::string before = joined();
        replaceValues(target, attrib, "", context, workspace, {value});
        answer = "old " + before + "\nnew " + joined() + "\n";
        return true;
    });
}
