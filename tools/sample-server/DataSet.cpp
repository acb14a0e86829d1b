#include "DataSet.h"

#include <pugixml.hpp>

bool DataSet::loadFile(const std::string& folder, const char* name, pugi::xml_document& doc, std::string& error) {
    std::string path = folder + "/" + name;
    pugi::xml_parse_result result = doc.load_file(path.c_str());
    if (!result) {
        error = path + ": " + result.description() + " at offset " + std::to_string(result.offset);
        return false;
    }
    return true;
}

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
    for (pugi::xml_node n : server.children("config"))
        config.emplace_back(n.attribute("name").value(), n.attribute("value").value());
    proxyUser = server.child("proxy").attribute("user").value();
    proxyPassword = server.child("proxy").attribute("password").value();
    for (pugi::xml_node n : server.children("buildStamp"))
        buildStamps[n.attribute("path").value()] = n.text().get();
    return loadObjectTypes(folder, error) && loadTableTypes(folder, error) && loadTasks(folder, error);
}

const SampleUser* DataSet::findUser(const std::string& name) const {
    for (const SampleUser& u : users)
        if (u.name == name)
            return &u;
    return nullptr;
}
