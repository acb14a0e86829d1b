#pragma once
// The sample server's data set: the XML files of samples/server, read once at start.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ExportProcesses.h"
#include "UploadStore.h"
#include "ObjectStore.h"

namespace pugi {
class xml_document;
class xml_node;
}

struct SampleUser {
    std::string name;
    std::string password;  // clear text, UTF-8
    std::string loginStatus;  // the status its login answers: "OK" unless the data set says otherwise
};

struct SampleContext {
    std::string id, name, locale, status;
};

struct SampleWorkspace {
    std::string id, name, status;
    bool terminated = false;
};

struct SampleConvEntry {
    std::string name;
    int pubID = 0;
    long long convNo = 0;
    bool hasWrapInTags = false;
    bool wrapInTags = false;
    bool hasStart = false, hasStop = false;
    std::string start, stop;
};

// A display name for every context and workspace (both empty), for one context, or for one
// context and workspace.
struct SampleName {
    std::string context, workspace, text;
};
using SampleNames = std::vector<SampleName>;
// The most specific name: the context and workspace's, else the context's, else the default.
std::string nameIn(const SampleNames& names, const std::string& context, const std::string& workspace);
// The <name> children of an element.
SampleNames readNames(const pugi::xml_node& node);

struct SampleAttribute {
    std::string id;
    SampleNames names;
    std::string group;            // the group that holds it
    std::string transformStatus;  // what getTransformations answers for it; "OK" unless marked
    bool readOnly = false;        // every write is refused
    bool numeric = false;         // a value that is not a decimal number is refused
    bool writeFails = false;      // marked: every write fails on the server
    size_t maxLength = 0;         // a value of more characters is refused; 0: no limit
};

struct SampleGroup {
    std::string id;
    SampleNames names;
    std::string status;  // "OK" unless marked
    std::string parent;  // empty for the root
    std::vector<std::string> groups, attributes;  // in file order
};

struct SampleReferenceType {
    std::string id, kind;  // kind: asset, product, classification or entity
    SampleNames names;
    std::vector<std::string> contexts;    // empty: every context
    std::vector<std::string> attributes;  // what objects reached through it carry
};

struct SampleAppliesTo {
    std::string typeID;
    bool hasTypeIsAttr = false;
    bool typeIsAttr = false;
};

struct SampleTransformation {
    std::string id;
    SampleNames names;
    std::vector<SampleAppliesTo> appliesTo;  // empty: every type
};

struct SampleLayerMapping {
    std::string templateLayer, documentLayer, owner;
};

struct SampleVersion {
    std::string id, name, context, workspace;
    std::string status;  // "OK" unless marked
    std::vector<SampleLayerMapping> mappings;
};

struct SampleObjectType {
    std::string id, iconName;
    std::optional<std::string> icon;  // the image file's bytes
};

struct SampleUserType {
    std::string id;
    SampleNames names;
    std::vector<std::string> children;  // user type IDs
    std::vector<std::string> validAttr;
};

struct SampleTableType {
    std::string id, name;
    bool isGroup = false;
};

struct SampleDate {
    int d = 0, m = 0, y = 0, h = 0, tm = 0, s = 0;
};

struct SampleVariable {
    std::string name;
    int type = 0;
    std::string value, description;
    int marking = 0;
};

struct SampleTask {
    std::string id, version;
    int priority = 0;
    bool kovaFlowSpecifics = false, canRelease = false;
    std::string procDescription, description, kovaDescription, startedBy;
    std::optional<SampleDate> startDate, deadline;
    std::string lockedBy;  // empty while nobody holds the task
    std::optional<std::string> nodeURL, nodeName, publicationName, nodeUserObjectType;
    std::optional<int> plannedPageNumber;
    std::vector<SampleVariable> variables;
    // State that releases change while the server runs.
    bool completed = false;
    std::string note;  // the note of the last release
};

class DataSet {
public:
    // Reads every file of the folder; false with a message when one is missing or malformed.
    bool load(const std::string& folder, std::string& error);

    const SampleUser* findUser(const std::string& name) const;
    const SampleAttribute* findAttribute(const std::string& id) const;
    const SampleGroup* findGroup(const std::string& id) const;
    const SampleVersion* findVersion(const std::string& id) const;
    // A text value as the server sends it to the host: each server tag of the conversion table
    // ("<b>", "</b>", "<lt/>") becomes its host tagged text (start, stop, or both for an empty
    // tag). Tags the table gives no text for, and every other "<", stay as they are.
    std::string toHostText(const std::string& value) const;

    // Reads one XML file of the folder; false with a message when it is missing or malformed.
    static bool loadFile(const std::string& folder, const char* name, pugi::xml_document& doc, std::string& error);
    // The files of the services in their own source files.
    bool loadObjectTypes(const std::string& folder, std::string& error);
    bool loadTableTypes(const std::string& folder, std::string& error);
    bool loadTasks(const std::string& folder, std::string& error);

    std::vector<SampleUser> users;
    std::vector<SampleContext> contexts;
    std::vector<SampleWorkspace> workspaces;
    std::vector<SampleConvEntry> conversion;
    std::string version, build, defaultAssetPath;
    // Whether defaultAssetPath was given on the command line (--asset-path), which a reload keeps.
    bool assetPathGiven = false;
    std::vector<std::pair<std::string, std::string>> config;  // in file order
    std::string proxyUser, proxyPassword;
    std::map<std::string, std::string> buildStamps;  // request path to stamp text
    // What clients uploaded: changed by requests although the data set is otherwise read-only.
    std::shared_ptr<UploadStore> uploads = std::make_shared<UploadStore>();
    // The catalogue objects (objects.xml): a running copy that requests read and write.
    std::shared_ptr<ObjectStore> objects = std::make_shared<ObjectStore>();
    // The REST export's background processes and the knobs tests set.
    std::shared_ptr<ExportProcesses> exports = std::make_shared<ExportProcesses>();

    // attributes.xml
    std::string rootGroup;
    std::map<std::string, SampleGroup> groups;
    std::map<std::string, SampleAttribute> attributes;
    std::vector<SampleReferenceType> referenceTypes;  // in file order
    std::vector<SampleTransformation> transformations;
    std::string transformationsStatus;
    // versions.xml
    std::vector<SampleVersion> versions;
    // objecttypes.xml
    std::vector<SampleObjectType> objectTypes;
    std::vector<SampleUserType> userTypes;
    // tabletypes.xml
    std::map<std::string, std::vector<SampleTableType>> tableTypes;  // by parent ID, in server order
    std::map<std::string, std::string> tableTypeStatus;  // the status each parent's list answers
    // tasks.xml; changed by the workflow operations
    std::vector<SampleTask> tasks;

private:
    bool loadAttributes(const std::string& folder, std::string& error);
    bool loadVersions(const std::string& folder, std::string& error);
};
