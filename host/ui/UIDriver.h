#pragma once
// The user, played by a test or a program. Steps are queued per dialog resource ("when 2350 opens:
// type 'abc' into 0xa7be0, press OK"); a modal dialog runs the steps queued for it when it opens.
// A modal dialog with nothing queued, or still open after its steps, is a failure naming the
// resource (reported through the failure handler, a test's failure in tests) and is cancelled:
// nothing ever blocks. Alerts, questions and choosers take queued answers alike and are recorded
// with the session's alerts. Every action goes into a transcript.
//
// A WidgetDriver acts on one open dialog or panel as the user would: its events go to the
// widget's event handler first, and disabled or hidden widgets refuse them.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/PMGeometry.h"
#include "host/ui/Dialog.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Widget.h"

namespace host::ui {

class WidgetDriver {
public:
    // Acts on the widgets below `root` (a dialog's window or panel, a palette panel); `name` names
    // it in the transcript.
    WidgetDriver(Widget* root, std::string name);
    // The driver of a dialog: the dialog's window.
    explicit WidgetDriver(Dialog& dialog);

    Widget* widget(WidgetID id) const;
    Dialog* dialog() const;

    // Actions; each answers whether the widget took it (false: no such widget, or refused).
    bool type(WidgetID id, const std::u16string& text);
    bool click(WidgetID id);
    bool doubleClick(WidgetID id);
    bool rightButtonDown(WidgetID id);
    bool leftButtonUp(WidgetID id);
    // A click at a point in the window's coordinates: the innermost visible widget there gets it.
    bool clickAt(const PMPoint& global);
    // A click at a point in the widget's own coordinates.
    bool clickAtLocal(WidgetID id, const PMPoint& local);
    // Tree rows (by their index among the tree's rows): a click on the row, on its expander, and
    // the right button on the row.
    bool clickRow(WidgetID tree, int32_t row);
    bool clickExpander(WidgetID tree, int32_t row);
    bool rightClickRow(WidgetID tree, int32_t row);
    // Drags from a widget (its drag source) or from a tree row (clicked first when its node is not
    // selected, as the mouse going down on it selects it) and drops on a layout window or a widget,
    // with Shift held as set. Noted in the transcript with what came of it.
    DragOutcome drag(WidgetID source, const DropPlace& to);
    DragOutcome dragRow(WidgetID tree, int32_t row, const DropPlace& to);
    // Chooses an entry of a drop-down (-1: none) or a scroll bar's value.
    bool select(WidgetID id, int32_t index);
    bool selectText(WidgetID id, const std::u16string& entry);
    // Shift held for the following events (the session's flag while each is handled).
    void setShift(bool down) { fShift = down; }
    // Command (Ctrl) held likewise.
    void setCommand(bool down) { fCommand = down; }
    bool pressOK();
    // The Cancel button, or the window's close box when there is none.
    bool cancel();

    // What the user sees.
    std::u16string text(WidgetID id) const;
    double value(WidgetID id) const;
    int32_t state(WidgetID id) const;
    int32_t selection(WidgetID id) const;
    std::vector<std::u16string> entries(WidgetID id) const;
    bool entryEnabled(WidgetID id, int32_t index) const;
    bool enabled(WidgetID id) const;
    bool visible(WidgetID id) const;

private:
    bool send(Widget* target, EventType type, const PMPoint& local, const std::u16string& text = {},
              int32_t index = -1);
    bool sendClick(Widget* target, const PMPoint& local, bool twice);
    DragOutcome dragFrom(Widget* source, const DropPlace& to, const std::string& what);
    Widget* fRoot;
    std::string fName;
    bool fShift = false;
    bool fCommand = false;
};

using Step = std::function<void(WidgetDriver&)>;

// The steps for one opening of a dialog, written like the user's actions.
class Steps {
public:
    explicit Steps(ResourceID id) : fResource(id) {}
    Steps& type(WidgetID id, const std::u16string& text);
    Steps& click(WidgetID id);
    Steps& doubleClick(WidgetID id);
    Steps& select(WidgetID id, int32_t index);
    Steps& selectText(WidgetID id, const std::u16string& entry);
    Steps& shift(bool down);
    Steps& pressOK();
    Steps& cancel();
    Steps& run(Step step);
    ResourceID resource() const { return fResource; }
    const std::vector<Step>& steps() const { return fSteps; }

private:
    ResourceID fResource;
    std::vector<Step> fSteps;
};

// What a chooser asks for.
enum class ChooserKind { SaveFile, Folder, Document };
struct FileFilter {
    std::u16string extension;    // "indd"
    std::u16string description;  // shown to the user
};

class UIDriver {
public:
    static UIDriver& current();

    // Queues steps for the next opening of the resource (several queue for several openings).
    Steps& when(ResourceID id);
    bool hasStepsFor(ResourceID id) const;
    // Runs a modal dialog's steps (the dialog calls it when it opens).
    void runModal(Dialog& dialog);

    // Answers for alerts and questions (the button, 1-based) and choosers (a path, or none to
    // cancel), taken in order.
    void answerAlert(int button);
    void answerChooser(std::optional<std::string> path);

    // Event steps: what the user does while a module waits in an event loop (EventCycles.h). Each
    // event cycle runs the next one, in order, and notes it in the transcript; a cycle with none
    // queued is a failure and answers false, which ends the waiting loop.
    void queueEvent(const std::string& what, std::function<void()> step);
    size_t queuedEvents() const { return fEvents.size(); }
    bool runEventCycle();

    // Failures: a test installs a handler that fails the test; without one they are printed.
    void setFailureHandler(std::function<void(const std::string&)> handler) { fOnFailure = std::move(handler); }
    void fail(const std::string& message);
    const std::vector<std::string>& failures() const { return fFailures; }

    // The transcript of what the user saw and did.
    // Adds a line; its index lets the one who wrote it add how it ended (amend).
    size_t note(const std::string& line)
    {
        fTranscript.push_back(line);
        return fTranscript.size() - 1;
    }
    void amend(size_t line, const std::string& suffix)
    {
        if (line < fTranscript.size())
            fTranscript[line] += suffix;
    }
    const std::vector<std::string>& transcript() const { return fTranscript; }
    // Drops queued steps and answers, failures and the transcript (the handler stays).
    void reset();

    // Choosers as the toolkit shows them: false when the user cancelled.
    bool takeChooserAnswer(std::string& path);

private:
    UIDriver() = default;
    std::map<ResourceID, std::deque<Steps>> fQueued;
    std::deque<std::optional<std::string>> fChoices;
    std::deque<std::pair<std::string, std::function<void()>>> fEvents;
    std::function<void(const std::string&)> fOnFailure;
    std::vector<std::string> fFailures;
    std::vector<std::string> fTranscript;
};

// Alerts, questions and choosers as a module shows them: answered by the driver's queue (the
// default button, or a cancelled chooser, when nothing is queued) and recorded with the session's
// alerts.
// An alert's icon by the host's number: 0 none, 1 stop, 2 caution, 3 note, 4 question.
enum class AlertIcon { None = 0, Stop = 1, Caution = 2, Note = 3, Question = 4 };
class Alerts {
public:
    // One to three buttons; the answer is the button's number (1-based).
    static int ModalAlert(const std::u16string& text, const std::vector<std::u16string>& buttons, int defaultButton,
                          AlertIcon icon = AlertIcon::Note);
    static int ModalQuestion(const std::u16string& text, const std::vector<std::u16string>& buttons, int defaultButton);
    // A file to save, with a default name and filters; a folder; a document to open. False when
    // the user cancelled; the path otherwise.
    static bool ChooseSaveFile(const std::u16string& title, const std::u16string& defaultName,
                               const std::vector<FileFilter>& filters, std::string& path);
    static bool ChooseFolder(const std::u16string& title, std::string& path);
    static bool ChooseDocument(const std::u16string& title, const std::vector<FileFilter>& filters, std::string& path);
};

// Widget IDs as the transcript shows them: "0xa7be0".
std::string widgetIDText(WidgetID id);
std::string utf8(const std::u16string& text);

// Forgets dialogs, panels, queued steps, and the classes and layouts of modules (before they
// unload, or between tests).
void resetToolkit(bool forgetModules);

} // namespace host::ui
