#pragma once
// What the task panel, its actions, the task tree and the task detail dialog share: the rules
// for a task's variables (which the user sees; "GOTOURL", "PAGEURL" and "COMMENT"), a task's lock
// state, comment and display texts, and the detail dialog's hand-over (the task it shows and
// edits, its mode, its result and the note typed in it). The operations that reach the panel and
// open the dialog are the UI plug-in's.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "goxIntPath.h"
#include "goxObjectDetail.h"
#include "goxTaskInfo.h"

class goxKOVATaskPanelUtils {
public:
    // The purpose of the detail dialog; any other value shows the details.
    enum DetailsDialogMode : int32_t { DETAILS = 0, ACCEPT = 1, RETURN = 2, COMPLETED = 3 };
    // Lock states: nobody holds the task, the logged-in user does, another user does.
    enum LockState : int32_t { NO_TASK = 0, FREE = 1, LOCKED_BY_ME = 2, LOCKED_BY_OTHER = 3 };

    static const std::wstring GOTOURL;
    static const std::wstring PAGEURL;
    static const std::wstring COMMENT;

    // A variable is visible when not marked 'H', described and not "GOTOURL"; the n-th visible
    // one (from 0) is the n-th of the task's list that is.
    static int32_t getVisibleVariableCount(const goxTaskInfo& task);
    static const goxTaskInfo::Variable* getNthVisibleVariable(const goxTaskInfo& task, int32_t n);
    // Sets the value of the n-th visible variable; nothing when there is none.
    static void setNthVisibleVariableValue(goxTaskInfo& task, int32_t n, const std::wstring& value);
    // FREE, LOCKED_BY_ME (the stored user name, ignoring case) or LOCKED_BY_OTHER.
    static int32_t getTaskLockState(const goxTaskInfo& task);
    // Connected, and the task names an object: a flow node URL or a "GOTOURL"/"PAGEURL" variable.
    static bool canGotoUrl(const goxTaskInfo& task);
    // Connected and the task has variables.
    static bool hasVariables(const goxTaskInfo& task);
    // The first "COMMENT" variable's value; empty when not connected.
    static std::wstring getTaskComment(const goxTaskInfo& task);
    // "Layout (05/03/13 17:00) - 3": the flow description, the deadline when the server sent one,
    // the priority.
    static std::wstring getDisplayName(const goxTaskInfo& task);
    // A task's date as seconds since 1970 (local time); false for the all-zero date of a date the
    // server did not send, or one the platform cannot convert.
    static bool getCalendarTime(const struct tm& date, int64_t& seconds);
    // "In <process> process '<description>' started by <who> on <start date>".
    static std::wstring getDisplayDescription(const goxTaskInfo& task);

    // The path of the task's object from the top of the server's hierarchy down, found through the
    // flow's node URL (a planned page) or else the first "GOTOURL"/"PAGEURL" variable, in list
    // order, whose link leads to one; empty when none does.
    static std::vector<goxObjectDetail> getObjectPathForTask(const goxTaskInfo& task);
    // Connected, and the task's object is a planned page with a document.
    static bool hasDocument(const goxTaskInfo& task);
    // Opens the document of the task's planned page.
    static void openDocument(const goxTaskInfo& task);
    // Shows the task's object in the publication view, or in the structure view; an object that
    // cannot be shown is reported.
    static void gotoInPublicationView(const goxTaskInfo& task);
    static void gotoInStructureView(const goxTaskInfo& task);

    // The task of the panel's selected node; an empty task when none is selected.
    static goxTaskInfo getSelectedTaskInfo();
    // The UI plug-in's: the path of the panel's selected task node, empty when none.
    static goxIntPath getSelectedTaskPath();

    // The detail dialog's hand-over.
    static goxTaskInfo& getDetailsDialogTask();
    static void setDetailsDialogTask(const goxTaskInfo& task);
    static DetailsDialogMode getDetailsDialogMode();
    static void setDetailsDialogMode(DetailsDialogMode mode);
    static bool getDialogResult();
    static void setDialogResult(bool result);
    static const std::wstring& getNote();
    static void setNote(const std::wstring& note);
    // The UI plug-in's: hands the task and the mode over, opens the dialog and answers whether it
    // was confirmed (a confirmed dialog may save the front document to the server first).
    static bool showDetailsDialog(DetailsDialogMode mode, const goxTaskInfo& task);
    // The UI plug-in's: the panel's summary text and tree rebuilt from the task tree.
    static void updateTreeView();
    // Played in place of the user while a detail dialog is open (tests script the outcome with it).
    static std::function<void()> detailsDialogScript;
};
