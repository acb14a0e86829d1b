#include "goxKOVATaskPanelUtils.h"

#include <cstdio>
#include <ctime>
#include <cwctype>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxTaskTreeController.h"
#include "goxTaskTreeModel.h"
#include "goxUIDBInterface.h"

namespace {

const int32_t HIDDEN_MARKING = L'H';

// The detail dialog's hand-over.
goxTaskInfo sTaskInfo;
goxKOVATaskPanelUtils::DetailsDialogMode sDetailsDialogMode = goxKOVATaskPanelUtils::DETAILS;
bool sDialogResult = false;
std::wstring sNote;

bool isVisible(const goxTaskInfo::Variable& variable)
{
    return variable.marking != HIDDEN_MARKING && !variable.description.empty() &&
           variable.name != goxKOVATaskPanelUtils::GOTOURL;
}

// The index in the full list of the n-th visible variable; -1 when there is none.
int32_t indexOfVisible(const goxTaskInfo& task, int32_t n)
{
    int32_t seen = 0;
    for (size_t i = 0; i < task.variables.size(); ++i)
        if (isVisible(task.variables[i]) && seen++ == n)
            return static_cast<int32_t>(i);
    return -1;
}

// "%d/%m/%y %H:%M" as the platform's strftime writes it, at most 15 bytes.
std::wstring formatDate(const struct tm& date)
{
    char buffer[16] = {};
    const size_t length = std::strftime(buffer, sizeof buffer, "%d/%m/%y %H:%M", &date);
    return std::wstring(buffer, buffer + length);
}

// A date the server did not send has every field zero: that is no date, although the platform
// would turn it into one.
bool isDate(const struct tm& date)
{
    if (date.tm_sec == 0 && date.tm_min == 0 && date.tm_hour == 0 && date.tm_mday == 0 && date.tm_mon == 0 &&
        date.tm_year == 0)
        return false;
    struct tm copy = date;
    copy.tm_isdst = -1;
    return std::mktime(&copy) != static_cast<std::time_t>(-1);
}

}  // namespace

const std::wstring goxKOVATaskPanelUtils::GOTOURL = L"GOTOURL";
const std::wstring goxKOVATaskPanelUtils::PAGEURL = L"PAGEURL";
const std::wstring goxKOVATaskPanelUtils::COMMENT = L"COMMENT";

std::function<void()> goxKOVATaskPanelUtils::detailsDialogScript;

int32_t goxKOVATaskPanelUtils::getVisibleVariableCount(const goxTaskInfo& task)
{
    int32_t count = 0;
    for (const goxTaskInfo::Variable& variable : task.variables)
        count += isVisible(variable);
    return count;
}

const goxTaskInfo::Variable* goxKOVATaskPanelUtils::getNthVisibleVariable(const goxTaskInfo& task, int32_t n)
{
    const int32_t index = indexOfVisible(task, n);
    return index < 0 ? nullptr : &task.variables[index];
}

void goxKOVATaskPanelUtils::setNthVisibleVariableValue(goxTaskInfo& task, int32_t n, const std::wstring& value)
{
    const int32_t index = indexOfVisible(task, n);
    if (index >= 0)
        task.setNthVariableValue(static_cast<unsigned>(index), value);
}

int32_t goxKOVATaskPanelUtils::getTaskLockState(const goxTaskInfo& task)
{
    if (task.lockedBy.empty())
        return FREE;
    const std::wstring user = goxKOVAUtils::getKOVAAppDataHolder().userName;
    if (user.size() != task.lockedBy.size())
        return LOCKED_BY_OTHER;
    for (size_t i = 0; i < user.size(); ++i)
        if (std::towlower(user[i]) != std::towlower(task.lockedBy[i]))
            return LOCKED_BY_OTHER;
    return LOCKED_BY_ME;
}

bool goxKOVATaskPanelUtils::canGotoUrl(const goxTaskInfo& task)
{
    if (!goxUIDBInterface::isConnected())
        return false;
    if (task.kovaFlowSpecifics && !task.nodeURL.empty())
        return true;
    for (const goxTaskInfo::Variable& variable : task.variables)
        if (variable.name == GOTOURL || variable.name == PAGEURL)
            return true;
    return false;
}

bool goxKOVATaskPanelUtils::hasVariables(const goxTaskInfo& task)
{
    return goxUIDBInterface::isConnected() && !task.variables.empty();
}

std::wstring goxKOVATaskPanelUtils::getTaskComment(const goxTaskInfo& task)
{
    if (!goxUIDBInterface::isConnected())
        return std::wstring();
    for (const goxTaskInfo::Variable& variable : task.variables)
        if (variable.name == COMMENT)
            return variable.value;
    return std::wstring();
}

std::wstring goxKOVATaskPanelUtils::getDisplayName(const goxTaskInfo& task)
{
    std::wstring name = task.kovaDescription;
    if (isDate(task.deadline))
        name += L" (" + formatDate(task.deadline) + L")";
    return name + L" - " + std::to_wstring(task.priority);
}

std::wstring goxKOVATaskPanelUtils::getDisplayDescription(const goxTaskInfo& task)
{
    return L"In " + task.procDescription + L" process '" + task.description + L"' started by " + task.startedBy +
           L" on " + formatDate(task.startDate);
}

goxTaskInfo goxKOVATaskPanelUtils::getSelectedTaskInfo()
{
    const goxIntPath path = getSelectedTaskPath();
    if (path.empty())
        return goxTaskInfo();
    return goxTaskTreeController::it().getTaskTreeModel()->getNodeData(path).taskInfo;
}

goxTaskInfo& goxKOVATaskPanelUtils::getDetailsDialogTask()
{
    return sTaskInfo;
}

void goxKOVATaskPanelUtils::setDetailsDialogTask(const goxTaskInfo& task)
{
    sTaskInfo = task;
}

goxKOVATaskPanelUtils::DetailsDialogMode goxKOVATaskPanelUtils::getDetailsDialogMode()
{
    return sDetailsDialogMode;
}

void goxKOVATaskPanelUtils::setDetailsDialogMode(DetailsDialogMode mode)
{
    sDetailsDialogMode = mode;
}

bool goxKOVATaskPanelUtils::getDialogResult()
{
    return sDialogResult;
}

void goxKOVATaskPanelUtils::setDialogResult(bool result)
{
    sDialogResult = result;
}

const std::wstring& goxKOVATaskPanelUtils::getNote()
{
    return sNote;
}

void goxKOVATaskPanelUtils::setNote(const std::wstring& note)
{
    sNote = note;
}
