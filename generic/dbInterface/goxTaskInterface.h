#pragma once
// The workflow service: the tasks of a version, locking (accepting) a task, and releasing or
// cancelling a locked task with the values of its variables and a note. Nothing is cached; every
// call asks the server.
#include <string>
#include <vector>

#include "goxDBAdaptorTemplate.h"
#include "goxTaskInfo.h"
#include "kovaWSH.h"

class goxTaskInterface {
public:
    static goxTaskInterface* it();

    // The version's tasks in the server's order, each with the status "OK". Empty without a
    // logged-in user or when the call fails (reported).
    std::vector<goxTaskInfo> getTaskList(const std::wstring& versionID);
    // The task as the server answered the lock, with its status; `locked` is true only when
    // the server granted the lock ("OK").
    goxTaskInfo lockTask(const goxTaskInfo::ID& id);
    // Gives the task back (cancel) or completes it, sending the variables' names, types and
    // values and the note; the task as the server answered, with its status.
    goxTaskInfo releaseTask(const goxTaskInfo::ID& id, bool isCancel, const std::vector<goxTaskInfo::Variable>& variables,
                            const std::wstring& note);

private:
    goxTaskInterface() = default;
};

class goxTaskInterfaceAdaptor {
public:
    // The task of a reply element with the given status, or "OK" when there is none; a null
    // element gives a task that carries only the status.
    static goxTaskInfo convert(const wfm__TaskInfo* taskInfo, const std::string* status);
};

// A task variable as the request's variable: name, type and value; the description is sent
// empty and the marking 0.
class VariableSoapDataAdaptor : public SoapDataAdaptor<goxTaskInfo::Variable, wfm__Variable> {
public:
    explicit VariableSoapDataAdaptor(const goxTaskInfo::Variable* value) : SoapDataAdaptor(value) {}
    void buildData() override;
};

class VariableSoapArrayHolder : public SoapPointerArrayHolder<goxTaskInfo::Variable, wfm__Variable> {
public:
    // The vector must outlive the holder, unchanged.
    explicit VariableSoapArrayHolder(const std::vector<goxTaskInfo::Variable>& variables);
};
