/*
 * Works out what the task panel shows for a task (visible variables, lock state, captions) and
 * where its links lead. getObjectPathForTask turns the links into a path of objects, and
 * hasDocument, openDocument and the two goto methods build on that path, resolving it anew on each
 * call. The details dialog exchanges its task, mode, result and note through variables shared by
 * the whole process, so the setters must run before the values are read, and a value stays until
 * it is overwritten.
 */
#include "goxKOVATaskPanelUtils.h"

#include <cstdio>
#include <ctime>
#include <cwctype>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAURL.h"
#include "goxKOVAUtils.h"
#include "goxReportError.h"
#include "goxTaskTreeController.h"
#include "goxTaskTreeModel.h"
#include "goxUIDBFacade.h"
#include "goxUIGOXAdaptor.h"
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
    // All three tests must pass. GOTOURL is left out by name, but PAGEURL and COMMENT count as
    // visible when they have a description.
    return variable.marking != HIDDEN_MARKING && !variable.description.empty() &&
           variable.name != goxKOVATaskPanelUtils::GOTOURL;
}

// The index in the full list of the n-th visible variable; -1 when there is none.
int32_t indexOfVisible(const goxTaskInfo& task, int32_t n)
{
    int32_t seen = 0;
    // The counter moves only on visible variables, because && stops at a hidden one. For the list
    // hidden, a, b and n = 1 the result is index 2. A negative n matches nothing.
    for (size_t i = 0; i < task.variables.size(); ++i)
        if (isVisible(task.variables[i]) && seen++ == n)
            return static_cast<int32_t>(i);
    return -1;
}

// "%d/%m/%y %H:%M" as the platform's strftime writes it, at most 15 bytes.
std::wstring formatDate(const struct tm& date)
{
    // Eight characters of date, a space and five of time make 14, so the text and its terminator
    // fit.
    char buffer[16] = {};
    const size_t length = std::strftime(buffer, sizeof buffer, "%d/%m/%y %H:%M", &date);
    return std::wstring(buffer, buffer + length);
}

bool isDate(const struct tm& date)
{
    int64_t seconds = 0;
    return goxKOVATaskPanelUtils::getCalendarTime(date, seconds);
}

const char* const UNABLE_TO_SHOW_OBJECT_KEY = "0xa7b00kUnableToShowObjectKey";

// A request for the object in the link's workspace and context, in the display context.
goxObjectDetailRequest requestFor(const goxKOVAURL& url, const goxKOVAObjectRef& object)
{
    return goxObjectDetailRequest(url.getWorkspaceID(), url.getContextID(), object,
                                  goxUIDBFacade::it()->getDisplayContextID(), std::wstring(), std::wstring());
}

// The first path to the object; empty when there is none.
std::vector<goxObjectDetail> firstPath(const goxKOVAURL& url, const goxKOVAObjectRef& object)
{
    std::vector<std::vector<goxObjectDetail>> paths = goxUIDBInterface::getPathsToObject(requestFor(url, object));
    // An empty result means the same to callers as a link that leads nowhere, so they simply try
    // the next one.
    return paths.empty() ? std::vector<goxObjectDetail>() : std::move(paths.front());
}

// The page document of that ID among the object's children; an empty detail when there is none.
goxObjectDetail getPage(const goxObjectDetail& parent, const std::wstring& pageID)
{
    goxObjectDetailRequest request(parent.workspace, parent.context, parent.object,
                                   goxUIDBFacade::it()->getDisplayContextID(), std::wstring(), std::wstring());
    // The children have to be requested, since the page is searched for among them.
    request.setGetChildren();
    const goxObjectDetail detail = goxUIDBFacade::it()->getObjectDetail(request);
    if (!goxUIDBInterface::isOK(detail))
        return goxObjectDetail();
    const goxKOVAObjectRef page = goxKOVAObjectRef::Factory::createAssetObjectRef(pageID, goxKOVAObjectRef::Factory::DOCUMENT);
    for (const goxObjectDetail& child : detail.getChildren())
        if (child.object == page)
            return child;
    return goxObjectDetail();
}

// The path that one link of a task leads to.
std::vector<goxObjectDetail> pathOfLink(const goxKOVAURL& url)
{
    const std::wstring& type = url.getType();
    // The planned page's reference is built anew from the bare ID, so the lookup does not depend
    // on the kind of reference the link carries.
    if (type == L"PlannedPage")
        return firstPath(url, goxKOVAObjectRef::Factory::createPlannedPageObjectRef(url.getObjectRef().getObjectID()));
    if (type == L"version")
        return firstPath(url, goxKOVAObjectRef::Factory::createAssetObjectRef(url.getValue(L"page"),
                                                                               goxKOVAObjectRef::Factory::DOCUMENT));
    if (type != L"classification")
        return {};
    std::vector<goxObjectDetail> path = firstPath(url, url.getObjectRef());
    const std::wstring page = url.getValue(L"page");
    // The page is an addition to the path: a path of two objects grows to three when the page is
    // found, and is still returned with two when it is not.
    if (!path.empty() && !page.empty()) {
        const goxObjectDetail detail = getPage(path.back(), page);
        if (!detail.object.empty())
            path.push_back(detail);
    }
    return path;
}

// A flow's node URL, applied against the current selection of the view.
bool applyNodeURL(const goxTaskInfo& task, const std::wstring& editor)
{
    // False tells the goto methods to fall back on the object path. True says only that the URL
    // was applied, not that the view found its target.
    if (!task.kovaFlowSpecifics || task.nodeURL.empty())
        return false;
    const goxKOVAURL node(task.nodeURL);
    goxKOVAURL current(L"");
    current.setGOXUrl(editor);
    node.applyChanges(current, editor);
    return true;
}

}  // namespace

const std::wstring goxKOVATaskPanelUtils::GOTOURL = L"GOTOURL";
const std::wstring goxKOVATaskPanelUtils::PAGEURL = L"PAGEURL";
const std::wstring goxKOVATaskPanelUtils::COMMENT = L"COMMENT";

std::function<void()> goxKOVATaskPanelUtils::detailsDialogScript;

int32_t goxKOVATaskPanelUtils::getVisibleVariableCount(const goxTaskInfo& task)
{
    int32_t count = 0;
    // Uses the same test as indexOfVisible, so the valid values of n run from 0 to this count
    // minus 1.
    for (const goxTaskInfo::Variable& variable : task.variables)
        count += isVisible(variable);
    return count;
}

const goxTaskInfo::Variable* goxKOVATaskPanelUtils::getNthVisibleVariable(const goxTaskInfo& task, int32_t n)
{
    const int32_t index = indexOfVisible(task, n);
    // The pointer leads into the task's own list and is valid only while that task lives and its
    // list is unchanged.
    return index < 0 ? nullptr : &task.variables[index];
}

void goxKOVATaskPanelUtils::setNthVisibleVariableValue(goxTaskInfo& task, int32_t n, const std::wstring& value)
{
    // Translates the visible position into one in the full list, which the setter expects; an n
    // out of range is ignored. Visibility does not depend on the value, so the numbering stays the
    // same.
    const int32_t index = indexOfVisible(task, n);
    if (index >= 0)
        task.setNthVariableValue(static_cast<unsigned>(index), value);
}

int32_t goxKOVATaskPanelUtils::getTaskLockState(const goxTaskInfo& task)
{
    if (task.lockedBy.empty())
        return FREE;
    const std::wstring user = goxKOVAUtils::getKOVAAppDataHolder().userName;
    // Different lengths cannot match, and equal lengths let the loop below index both names with
    // i.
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
    // Tests only that a link is present, without resolving it, so a goto may still end in the
    // alert.
    if (task.kovaFlowSpecifics && !task.nodeURL.empty())
        return true;
    for (const goxTaskInfo::Variable& variable : task.variables)
        if (variable.name == GOTOURL || variable.name == PAGEURL)
            return true;
    return false;
}

bool goxKOVATaskPanelUtils::hasVariables(const goxTaskInfo& task)
{
    // Hidden variables count too, so this can be true while getVisibleVariableCount is 0.
    return goxUIDBInterface::isConnected() && !task.variables.empty();
}

std::wstring goxKOVATaskPanelUtils::getTaskComment(const goxTaskInfo& task)
{
    if (!goxUIDBInterface::isConnected())
        return std::wstring();
    // The first variable of that name wins, even when its value is empty.
    for (const goxTaskInfo::Variable& variable : task.variables)
        if (variable.name == COMMENT)
            return variable.value;
    return std::wstring();
}

std::wstring goxKOVATaskPanelUtils::getDisplayName(const goxTaskInfo& task)
{
    std::wstring name = task.kovaDescription;
    // The deadline is left out when there is none: a description "Layout" with priority 3 reads
    // "Layout - 3", and with a deadline the date stands in brackets before the dash.
    if (isDate(task.deadline))
        name += L" (" + formatDate(task.deadline) + L")";
    return name + L" - " + std::to_wstring(task.priority);
}

std::wstring goxKOVATaskPanelUtils::getDisplayDescription(const goxTaskInfo& task)
{
    return L"In " + task.procDescription + L" process '" + task.description + L"' started by " + task.startedBy +
           L" on " + formatDate(task.startDate);
}

bool goxKOVATaskPanelUtils::getCalendarTime(const struct tm& date, int64_t& seconds)
{
    // A date the server did not send has every field zero: that is no date, although the
    // platform would turn it into one.
    if (date.tm_sec == 0 && date.tm_min == 0 && date.tm_hour == 0 && date.tm_mday == 0 && date.tm_mon == 0 &&
        date.tm_year == 0)
        return false;
    // mktime normalises the structure it is given, so it works on a copy.
    struct tm copy = date;
    // Lets the platform decide whether daylight saving time applies to that local date.
    copy.tm_isdst = -1;
    const std::time_t converted = std::mktime(&copy);
    // mktime reports failure as -1, so the second just before the epoch is rejected as well. On
    // failure the caller's seconds stay untouched.
    if (converted == static_cast<std::time_t>(-1))
        return false;
    seconds = static_cast<int64_t>(converted);
    return true;
}

goxTaskInfo goxKOVATaskPanelUtils::getSelectedTaskInfo()
{
    const goxIntPath path = getSelectedTaskPath();
    // Without a selection there is no node to ask for, and the caller gets an empty task,
    // recognisable by its empty ID.
    if (path.empty())
        return goxTaskInfo();
    return goxTaskTreeController::it().getTaskTreeModel()->getNodeData(path).taskInfo;
}

goxTaskInfo& goxKOVATaskPanelUtils::getDetailsDialogTask()
{
    // A reference to the shared task: changes made through it are kept, and the next
    // setDetailsDialogTask overwrites what it refers to.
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
    // The reference follows the stored note, so a caller that needs the old text after a setNote
    // must copy it.
    return sNote;
}

void goxKOVATaskPanelUtils::setNote(const std::wstring& note)
{
    sNote = note;
}

std::vector<goxObjectDetail> goxKOVATaskPanelUtils::getObjectPathForTask(const goxTaskInfo& task)
{
    if (task.kovaFlowSpecifics && !task.nodeURL.empty()) {
        const goxKOVAURL node(task.nodeURL);
        // Node URLs of other types are not resolved here; the goto methods hand those to
        // applyNodeURL.
        if (node.getType() == L"PlannedPage") {
            std::vector<goxObjectDetail> path = pathOfLink(node);
            if (!path.empty())
                return path;
        }
    }
    for (const goxTaskInfo::Variable& variable : task.variables) {
        if (variable.name != GOTOURL && variable.name != PAGEURL)
            continue;
        // Links are tried in list order and the first that yields a path ends the search, so a
        // dead link does not block a later one.
        std::vector<goxObjectDetail> path = pathOfLink(goxKOVAURL(variable.value));
        if (!path.empty())
            return path;
    }
    return {};
}

bool goxKOVATaskPanelUtils::hasDocument(const goxTaskInfo& task)
{
    if (!goxUIDBInterface::isConnected())
        return false;
    const std::vector<goxObjectDetail> path = getObjectPathForTask(task);
    // The size test comes first because back() must not be called on an empty path. A path of a
    // single object does not count as having a document.
    return path.size() >= 2 && !path.back().pagePlan.actualPage.getObjectID().empty();
}

void goxKOVATaskPanelUtils::openDocument(const goxTaskInfo& task)
{
    if (task.id.empty())
        return;
    const std::vector<goxObjectDetail> path = getObjectPathForTask(task);
    if (path.size() < 2 || path.back().pagePlan.actualPage.getObjectID().empty())
        return;
    goxUIDBFacade* facade = goxUIDBFacade::it();
    // The path carries only a reference to the actual page, so its detail is fetched before
    // opening; if that fails, nothing opens and no alert is shown.
    const goxObjectDetail page = facade->getObjectDetail(facade->createObjectDetailRequest(path.back().pagePlan.actualPage));
    if (goxUIDBInterface::isOK(page))
        goxUIGOXAdaptor::openDBDocumentForActualPage(page);
}

void goxKOVATaskPanelUtils::gotoInPublicationView(const goxTaskInfo& task)
{
    // The node URL is tried before the ID is checked, so it works even for a task without an ID.
    if (applyNodeURL(task, goxKOVAURL::PUBLICATION_EDITOR) || task.id.empty())
        return;
    const std::vector<goxObjectDetail> path = getObjectPathForTask(task);
    // The first object of the path is dropped for this view: of three objects the last two are
    // passed on. A path of one would leave nothing to show, hence the alert.
    if (path.size() >= 2)
        goxKOVAURL::showPath(goxKOVAURL::PUBLICATION_EDITOR, std::vector<goxObjectDetail>(path.begin() + 1, path.end()));
    else
        goxShowAlert::method(GOX_SITE, UNABLE_TO_SHOW_OBJECT_KEY, goxLog::error);
}

void goxKOVATaskPanelUtils::gotoInStructureView(const goxTaskInfo& task)
{
    if (applyNodeURL(task, goxKOVAURL::STRUCTURE_EDITOR) || task.id.empty())
        return;
    const std::vector<goxObjectDetail> path = getObjectPathForTask(task);
    // This view takes the whole path including its first object, so a single object is enough
    // here.
    if (path.empty())
        goxShowAlert::method(GOX_SITE, UNABLE_TO_SHOW_OBJECT_KEY, goxLog::error);
    else
        goxKOVAURL::showPath(goxKOVAURL::STRUCTURE_EDITOR, path);
}
