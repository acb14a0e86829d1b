#pragma once
// The sample server's data set: the XML files of samples/server, read once at start.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ObjectStore.h"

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

class DataSet {
public:
    // Reads every file of the folder; false with a message when one is missing or malformed.
    bool load(const std::string& folder, std::string& error);

    const SampleUser* findUser(const std::string& name) const;

    std::vector<SampleUser> users;
    std::vector<SampleContext> contexts;
    std::vector<SampleWorkspace> workspaces;
    std::vector<SampleConvEntry> conversion;
    std::string version, build, defaultAssetPath;
    std::vector<std::pair<std::string, std::string>> config;  // in file order
    std::string proxyUser, proxyPassword;
    std::map<std::string, std::string> buildStamps;  // request path to stamp text
    // The catalogue objects (objects.xml): a running copy that requests read and write.
    std::shared_ptr<ObjectStore> objects = std::make_shared<ObjectStore>();
};
