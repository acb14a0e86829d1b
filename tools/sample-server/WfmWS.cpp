// The workflow service: the tasks of a version or of every version (tasks.xml), locking a task
// for the caller, and releasing it again (cancelled back into the list, or completed) with the
// variables and note the caller sends. Locks and releases change the server's state until /_control/reset.
#include <cstring>

#include <pugixml.hpp>

#include "SoapServices.h"

namespace {

// Keeps an absent attribute apart from an empty one: the first gives no value, the second an empty
// string, which optionalElement later sends as an empty element.
std::optional<std::string> optionalText(const pugi::xml_node& n, const char* name) {
    pugi::xml_attribute a = n.attribute(name);
    return a ? std::optional<std::string>(a.value()) : std::nullopt;
}

// A missing element means no date. Within an element that is there, a missing or non-numeric
// attribute reads as 0, and no range is checked.
std::optional<SampleDate> readDate(const pugi::xml_node& n) {
    if (!n)
        return std::nullopt;
    return SampleDate{n.attribute("d").as_int(), n.attribute("m").as_int(), n.attribute("y").as_int(),
                      n.attribute("h").as_int(), n.attribute("tm").as_int(), n.attribute("s").as_int()};
}

}  // namespace

// Flattens the file's version and task nesting into one list, in file order, with each task
// remembering the ID of its version. The version ID is not checked against the known versions
// here.
bool DataSet::loadTasks(const std::string& folder, std::string& error) {
    pugi::xml_document doc;
    if (!loadFile(folder, "tasks.xml", doc, error))
        return false;
    for (pugi::xml_node version : doc.child("tasks").children("version")) {
        for (pugi::xml_node n : version.children("task")) {
            SampleTask t;
            t.id = n.attribute("id").value();
            t.version = version.attribute("id").value();
            t.priority = n.attribute("priority").as_int();
            t.kovaFlowSpecifics = n.attribute("kovaFlowSpecifics").as_bool();
            t.canRelease = n.attribute("canRelease").as_bool();
            t.procDescription = n.attribute("procDescription").value();
            t.description = n.attribute("description").value();
            t.kovaDescription = n.attribute("kovaDescription").value();
            t.startedBy = n.attribute("startedBy").value();
            t.startDate = readDate(n.child("startDate"));
            t.deadline = readDate(n.child("deadline"));
            t.lockedBy = n.attribute("lockedBy").value();
            t.nodeURL = optionalText(n, "nodeURL");
            t.nodeName = optionalText(n, "nodeName");
            t.publicationName = optionalText(n, "publicationName");
            t.nodeUserObjectType = optionalText(n, "nodeUserObjectType");
            // The number is set only when the attribute exists, so that a planned page 0 differs
            // from none planned.
            if (pugi::xml_attribute page = n.attribute("plannedPageNumber"))
                t.plannedPageNumber = page.as_int();
            for (pugi::xml_node v : n.children("variable"))
                t.variables.push_back({v.attribute("name").value(), v.attribute("type").as_int(),
                                       v.attribute("value").value(), v.attribute("description").value(),
                                       v.attribute("marking").as_int()});
            tasks.push_back(std::move(t));
        }
    }
    return true;
}

namespace {

// A missing date is still sent, as a nil element, whereas missing optional texts are left out
// altogether. The xsi prefix has to be declared by an element around the reply.
std::string date(const char* name, const std::optional<SampleDate>& d) {
    if (!d)
        return std::string("<") + name + " xsi:nil=\"true\"/>";
    return std::string("<") + name + " d=\"" + std::to_string(d->d) + "\" m=\"" + std::to_string(d->m) + "\" y=\"" +
           std::to_string(d->y) + "\" h=\"" + std::to_string(d->h) + "\" tm=\"" + std::to_string(d->tm) +
           "\" s=\"" + std::to_string(d->s) + "\"/>";
}

std::string optionalElement(const char* name, const std::optional<std::string>& text) {
    return text ? xmlElement(name, *text) : std::string();
}

// The element name is a parameter because the same task content appears as "values" in a task list
// and as "taskInfo" in the replies to locking and releasing. The attributes have to be complete
// before the start tag is closed; everything after it is child elements.
std::string taskInfo(const char* element, const SampleTask& t) {
    std::string out = std::string("<") + element + " priority=\"" + std::to_string(t.priority) +
                      "\" kovaFlowSpecifics=\"" + (t.kovaFlowSpecifics ? "true" : "false") + "\" canRelease=\"" +
                      (t.canRelease ? "true" : "false") + "\"";
    if (t.nodeUserObjectType)
        out += " nodeUserObjectType=\"" + xmlEscape(*t.nodeUserObjectType) + "\"";
    if (t.plannedPageNumber)
        out += " plannedPageNumber=\"" + std::to_string(*t.plannedPageNumber) + "\"";
    out += ">" + xmlElement("taskID", t.id) + xmlElement("procDescription", t.procDescription) +
           xmlElement("description", t.description) + xmlElement("kovaDescription", t.kovaDescription) +
           xmlElement("startedBy", t.startedBy) + date("startDate", t.startDate) + date("deadline", t.deadline);
    // An empty lockedBy stands for an unlocked task, and the element is then left out.
    if (!t.lockedBy.empty())
        out += xmlElement("lockedBy", t.lockedBy);
    out += optionalElement("nodeURL", t.nodeURL) + optionalElement("nodeName", t.nodeName) +
           optionalElement("publicationName", t.publicationName);
    for (const SampleVariable& v : t.variables)
        out += "<variables>" + xmlElement("name", v.name) + xmlElement("type", std::to_string(v.type)) +
               xmlElement("value", v.value) + xmlElement("description", v.description) +
               xmlElement("marking", std::to_string(v.marking)) + "</variables>";
    return out + "</" + element + ">";
}

// The reply of lockTask and releaseTask: the status, and the task when there is one.
std::string taskStatus(const char* element, const std::string& status, const SampleTask* task) {
    std::string out = std::string("<") + element + ">" + xmlElement("status", status);
    if (task)
        out += taskInfo("taskInfo", *task);
    return out + "</" + element + ">";
}

// The pointer leads into the data set's own list, so changes made through it last beyond the
// request. It stays valid only as long as no task is added to or removed from that list.
SampleTask* findTask(DataSet& data, const std::string& id) {
    for (SampleTask& t : data.tasks)
        if (t.id == id)
            return &t;
    return nullptr;
}

std::string getTaskList(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault& fault) {
    pugi::xml_node version = requireParam(request, "versionID", fault);
    if (!version)
        return {};
    // An empty version ID asks for the open tasks of every version.
    std::string versionID = version.text().get();
    // An unknown version is reported in the status, not as a fault. The empty ID has to be let
    // through first, as it is no version to look up.
    if (!versionID.empty() && !data.findVersion(versionID))
        return "<getTaskListReturn>" + xmlElement("status", "Unknown version " + versionID) + "</getTaskListReturn>";
    std::string out = "<getTaskListReturn>" + xmlElement("status", "OK");
    // Tasks locked by anyone are listed too, with their lockedBy; only completed ones drop out.
    for (const SampleTask& t : data.tasks)
        if ((versionID.empty() || t.version == versionID) && !t.completed)
            out += taskInfo("values", t);
    return out + "</getTaskListReturn>";
}

// Refusals are sent as a status together with the task's current state, so the client sees who
// holds it; only a missing parameter is a fault. The order of the tests matters: the task must
// exist before it is read, and completion is reported ahead of any lock.
std::string lockTask(const pugi::xml_node& request, DataSet& data, const SampleUser& user, SoapFault& fault) {
    pugi::xml_node id = requireParam(request, "taskID", fault);
    if (!id)
        return {};
    SampleTask* task = findTask(data, id.text().get());
    if (!task)
        return taskStatus("lockTaskReturn", std::string("Unknown task ") + id.text().get(), nullptr);
    if (task->completed)
        return taskStatus("lockTaskReturn", "Task " + task->id + " is completed", task);
    // A lock the caller already holds does not refuse him, so locking the same task twice answers
    // OK both times.
    if (!task->lockedBy.empty() && task->lockedBy != user.name)
        return taskStatus("lockTaskReturn", "Task " + task->id + " is locked by " + task->lockedBy, task);
    task->lockedBy = user.name;
    return taskStatus("lockTaskReturn", "OK", task);
}

// All parameters and the lock are checked before anything is changed, so a refused release leaves
// the task's variables, note and lock as they were.
std::string releaseTask(const pugi::xml_node& request, DataSet& data, const SampleUser& user, SoapFault& fault) {
    pugi::xml_node id = requireParam(request, "taskID", fault);
    if (!id)
        return {};
    pugi::xml_node isCancel = requireParam(request, "isCancel", fault);
    if (!isCancel)
        return {};
    pugi::xml_node variables = requireParam(request, "variables", fault);
    if (!variables)
        return {};
    SampleTask* task = findTask(data, id.text().get());
    if (!task)
        return taskStatus("releaseTaskReturn", std::string("Unknown task ") + id.text().get(), nullptr);
    // An unlocked task has an empty lockedBy, which differs from any user's non-empty name, so a
    // release without a lock is refused by the same comparison.
    if (task->completed || task->lockedBy != user.name)
        return taskStatus("releaseTaskReturn", "Task " + task->id + " is not locked by " + user.name, task);
    // The values sent replace those of the variables of the same name; others are added.
    for (pugi::xml_node v : variables.children("array")) {
        // Child elements that are missing read as an empty text or 0, so an incomplete entry is
        // not rejected.
        SampleVariable received{v.child("name").text().get(), v.child("type").text().as_int(),
                                v.child("value").text().get(), v.child("description").text().get(),
                                v.child("marking").text().as_int()};
        // The search runs to the end, so of several variables with the same name the last is the
        // one changed. The pointer is used before the list can grow, and it is looked up anew for
        // each entry received, which also lets a later entry update one just added.
        SampleVariable* existing = nullptr;
        for (SampleVariable& own : task->variables)
            if (own.name == received.name)
                existing = &own;
        if (existing)
            existing->value = received.value;
        else
            task->variables.push_back(received);
    }
    // The note is a child of the variables element, beside its array entries. Without one the
    // stored note becomes empty, even if an earlier release had set it.
    task->note = variables.child("note").text().get();
    task->lockedBy.clear();
    // Cancelling returns the task to the open list with its new values; anything else completes
    // it. An isCancel of "true" or "1" leaves completed false, while "false", "0" or an empty
    // element sets it, after which getTaskList omits the task and lockTask refuses it.
    task->completed = !isCancel.text().as_bool();
    // The task is written out after the changes, so the reply shows the merged variables and no
    // lockedBy element.
    return taskStatus("releaseTaskReturn", "OK", task);
}

}  // namespace

// The two operations that change a task take the data set as non-const, while getTaskList takes it
// as const; the reply function type accepts both.
SoapService wfmService() {
    return {"urn:WfmWS",
            {{"getTaskList", {"userDetail", false, getTaskList}},
             {"lockTask", {"userDetail", false, lockTask}},
             {"releaseTask", {"userDetail", false, releaseTask}}}};
}
