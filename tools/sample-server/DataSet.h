#pragma once
// The sample server's data set: the XML files of samples/server, read once at start.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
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

struct SampleObjectType {
    std::string id, iconName;
    std::optional<std::string> icon;  // the image file's bytes
};

struct SampleUserType {
    std::string id, name;
    std::map<std::string, std::string> names;  // by context ID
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
    std::vector<std::pair<std::string, std::string>> config;  // in file order
    std::string proxyUser, proxyPassword;
    std::map<std::string, std::string> buildStamps;  // request path to stamp text
    std::vector<SampleObjectType> objectTypes;
    std::vector<SampleUserType> userTypes;
    std::map<std::string, std::vector<SampleTableType>> tableTypes;  // by parent ID, in server order
    std::map<std::string, std::string> tableTypeStatus;  // the status each parent's list answers
    std::vector<std::string> taskVersions;  // the versions tasks.xml knows, with or without tasks
    std::vector<SampleTask> tasks;  // changed by the workflow operations
};
