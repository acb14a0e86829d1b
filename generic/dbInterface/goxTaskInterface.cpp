/*
 * Lists, locks and releases tasks through SOAP calls and converts the replies into plain task
 * values. The three calls share one pattern: check the credentials, configure a fresh proxy, send,
 * report a failure, then let the adaptor's convert build the result. For a release, the variables
 * take the opposite way: the array holder makes one adaptor per variable, and buildData fills the
 * SOAP form from it. Without credentials, a successful call or a reply, the caller gets an empty
 * list or a default task.
 */
#include "goxTaskInterface.h"

#include "SoapUserDetail.h"
#include "WfmWSSoapBinding.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"

namespace {

// A reply date as a broken-down time; every member zero when the date is absent. Out-of-range
// values are not rejected: a month of 0 or less stays as it came, a year before 1900 becomes 0.
struct tm toTm(const wfm__Date* date) {
    // The braces zero every member, and weekday, day of year and the daylight flag are never
    // filled in. A caller that needs them has to derive them from the other members.
    struct tm result {};
    if (!date)
        return result;
    result.tm_mday = date->d;
    result.tm_mon = date->m > 0 ? date->m - 1 : date->m;
    // Years count from 1900, as struct tm requires: 2024 becomes 124, while 1890 would give -10
    // and is set to 0.
    result.tm_year = date->y - 1900 < 0 ? 0 : date->y - 1900;
    result.tm_hour = date->h;
    result.tm_min = date->tm;
    result.tm_sec = date->s;
    return result;
}

// The marking of a variable whose marking from the server is negative: "D".
constexpr int32_t DEFAULT_MARKING = 68;

}  // namespace

goxTaskInterface* goxTaskInterface::it() {
    static goxTaskInterface instance;
    return &instance;
}

std::vector<goxTaskInfo> goxTaskInterface::getTaskList(const std::wstring& versionID) {
    std::vector<goxTaskInfo> result;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;

    WfmWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getTaskList", L"");
    SoapUserDetail<wfm__UserDetail> userDetail(user);
    wfm__getTaskListResponse response;
    if (proxy.wfm__getTaskList(userDetail.get(), goxKOVAStringUtils::toUTF8(versionID), response) != SOAP_OK) {
        // The message goes in as an argument, not as the format, so a percent sign in it is
        // printed as it is.
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        return result;
    }
    if (!response._return)
        return result;
    result.reserve(response._return->values.size());
    goxTraceFlow::method(GOX_SITE, "TASK", "getTaskList");
    // The array's own status is not read: every listed task is "OK".
    for (const wfm__TaskInfo* entry : response._return->values) {
        if (!entry)
            continue;
        // With a null status, convert gives the task the OK string.
        result.push_back(goxTaskInterfaceAdaptor::convert(entry, nullptr));
        goxTraceFlow::method(GOX_SITE, "TASK", "%s", goxKOVAStringUtils::toUTF8(result.back().toString()).c_str());
    }
    return result;
}

goxTaskInfo goxTaskInterface::lockTask(const goxTaskInfo::ID& id) {
    goxTaskInfo result;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;

    WfmWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "lockTask", L"");
    SoapUserDetail<wfm__UserDetail> userDetail(user);
    wfm__lockTaskResponse response;
    if (proxy.wfm__lockTask(userDetail.get(), goxKOVAStringUtils::toUTF8(id.getID()), response) != SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        return result;
    }
    if (!response._return)
        return result;
    // A reply without task data still yields a task with the server's status, so a refusal can be
    // told from a call that failed.
    result = goxTaskInterfaceAdaptor::convert(response._return->taskInfo, &response._return->status);
    // A refused lock is not held.
    result.locked = goxDBInterface::it()->isOK(result);
    return result;
}

// The variables and the note are sent whether or not isCancel is set. The returned task carries
// the server's status, which the caller has to check, since a refusal is not reported here.
goxTaskInfo goxTaskInterface::releaseTask(const goxTaskInfo::ID& id, bool isCancel,
                                          const std::vector<goxTaskInfo::Variable>& variables,
                                          const std::wstring& note) {
    goxTaskInfo result;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;

    WfmWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "releaseTask", L"");
    SoapUserDetail<wfm__UserDetail> userDetail(user);
    // Declared before the call and kept until the function ends, because the request is built from
    // the holder's vector.
    VariableSoapArrayHolder holder(variables);
    // The note is always sent, an empty one as an empty element.
    std::string noteText = goxKOVAStringUtils::toUTF8(note);
    wfm__VariableArray array;
    // The array is a local object, so it is not tied to a gSOAP context that would manage its
    // memory.
    array.soap = nullptr;
    // Only the address is stored, so noteText must outlive the call.
    array.note = &noteText;
    array.array = holder.getVector();
    wfm__releaseTaskResponse response;
    if (proxy.wfm__releaseTask(userDetail.get(), goxKOVAStringUtils::toUTF8(id.getID()), isCancel, &array, response) !=
        SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        return result;
    }
    if (!response._return)
        return result;
    return goxTaskInterfaceAdaptor::convert(response._return->taskInfo, &response._return->status);
}

// A null status means the reply gave none for this task and counts as OK. The locked flag is not
// set here; lockTask derives it afterwards from the status.
goxTaskInfo goxTaskInterfaceAdaptor::convert(const wfm__TaskInfo* taskInfo, const std::string* status) {
    goxTaskInfo task(status ? goxKOVAStringUtils::fromUTF8(*status) : goxDBInterface::getOKString());
    if (!taskInfo)
        return task;
    task.id = goxTaskInfo::ID(goxKOVAStringUtils::fromUTF8(taskInfo->taskID));
    task.procDescription = goxKOVAStringUtils::fromUTF8(taskInfo->procDescription);
    task.description = goxKOVAStringUtils::fromUTF8(taskInfo->description);
    task.kovaDescription = goxKOVAStringUtils::fromUTF8(taskInfo->kovaDescription);
    task.startedBy = goxKOVAStringUtils::fromUTF8(taskInfo->startedBy);
    task.lockedBy = goxKOVAStringUtils::fromUTF8(taskInfo->lockedBy);
    task.nodeURL = goxKOVAStringUtils::fromUTF8(taskInfo->nodeURL);
    task.nodeName = goxKOVAStringUtils::fromUTF8(taskInfo->nodeName);
    task.nodeUserObjectType = goxKOVAStringUtils::fromUTF8(taskInfo->nodeUserObjectType);
    task.publicationName = goxKOVAStringUtils::fromUTF8(taskInfo->publicationName);
    task.startDate = toTm(taskInfo->startDate);
    task.deadline = toTm(taskInfo->deadline);
    task.kovaFlowSpecifics = taskInfo->kovaFlowSpecifics;
    task.canRelease = taskInfo->canRelease;
    task.priority = taskInfo->priority;
    // The page number is optional in the reply; when it is absent, the task keeps its default.
    if (taskInfo->plannedPageNumber)
        task.plannedPageNumber = *taskInfo->plannedPageNumber;
    task.variables.reserve(taskInfo->variables.size());
    for (const wfm__Variable* entry : taskInfo->variables) {
        if (!entry)
            continue;
        goxTaskInfo::Variable variable;
        variable.name = goxKOVAStringUtils::fromUTF8(entry->name);
        variable.type = entry->type;
        variable.value = goxKOVAStringUtils::fromUTF8(entry->value);
        variable.description = goxKOVAStringUtils::fromUTF8(entry->description);
        // Only negative markings are replaced: -1 becomes 68, while 0 and 65 stay as they are.
        variable.marking = entry->marking < 0 ? DEFAULT_MARKING : entry->marking;
        task.variables.push_back(std::move(variable));
    }
    return task;
}

// Builds the SOAP form of one variable from the value the adaptor points to. Name, type and value
// are sent; the description goes out empty and the marking as 0, so changes to these two do not
// reach the server.
void VariableSoapDataAdaptor::buildData() {
    data = new wfm__Variable();
    data->soap = nullptr;
    data->name = goxKOVAStringUtils::toUTF8(value->name);
    data->type = value->type;
    data->value = goxKOVAStringUtils::toUTF8(value->value);
    data->description.clear();
    data->marking = 0;
}

// Each adaptor gets the address of an element in the caller's vector, so that vector must stay
// alive and must not be resized while the adaptors still read from it.
VariableSoapArrayHolder::VariableSoapArrayHolder(const std::vector<goxTaskInfo::Variable>& variables) {
    adaptors.reserve(variables.size());
    // The loop has to go by reference: with a copy, every adaptor would point to a loop variable
    // that is gone after its pass.
    for (const goxTaskInfo::Variable& variable : variables)
        adaptors.push_back(new VariableSoapDataAdaptor(&variable));
}
