#pragma once
// The stand-in host's application: the class registry, the command processor with its journal and
// sequences, the global error code, the application database (whose root is the session
// workspace), the open documents, application persistent data, string tables, the measurement
// system, flags, and recorded alerts and questions (never blocking; answers are set in advance by a
// test or by the runner).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/ClassRegistry.h"
#include "host/CommandProcessor.h"
#include "host/Database.h"
#include "host/IdleTask.h"
#include "host/Fonts.h"
#include "host/IPMUnknown.h"
#include "host/PlugInManager.h"
#include "host/Presentation.h"
#include "host/UIDRef.h"

namespace host {

// Chooser: a file or folder chooser (answer 1 chosen, 0 cancelled).
enum class AlertKind { Error, Warning, Information, Question, Chooser };

struct AlertRecord {
    AlertKind kind;
    std::u16string text;
    std::vector<std::u16string> buttons;  // empty for plain alerts
    int answer;                           // the button chosen, 1-based; 1 for plain alerts
};

enum class MeasurementUnit { Points, Millimetres };

class IScriptEngine;

// The server edition's own interface (IID_ISERVEREDITION), which the session answers only while
// it is the server edition. Its first operation switches the host's server behaviour.
class IServerEdition : public IPMUnknown {
public:
    virtual void SetServerBehaviour(bool on) = 0;
};

// Where alerts and questions take their answer when none is queued (the runner's settings): the
// kind, the translated text and the buttons (empty for plain alerts) in, the 1-based answer out;
// 0 leaves the default.
using AnswerSource = std::function<int(AlertKind kind, const std::u16string& text,
                                       const std::vector<std::u16string>& buttons)>;

// A script manager of the session: its language; its execution state is 1 while it runs a
// script. The JavaScript manager's default engine runs scripts (host/ScriptRunner.h).
struct ScriptManager {
    std::string name;
    int32_t state = 0;
    int32_t language = 0;
    int32_t GetExecutionState() const { return state; }
    int32_t GetLanguage() const { return language; }
    // The default engine; null for a manager without one.
    const IScriptEngine* QueryDefaultEngine() const;
};

// One change broadcast on an object's subject: the object, the change and protocol IDs, the
// sender (a command), and whether it was a model change (also reaching lazily attached observers).
struct BroadcastRecord {
    UIDRef target;
    ClassID change = kInvalidClass;
    InterfaceID protocol = 0;
    const void* sender = nullptr;
    bool modelChange = false;
};

// Where broadcasts go besides the record (the UI toolkit's subjects of document objects): each at
// once; model changes once more, deferred until no command runs and no sequence is open, the
// changes of one object and protocol together; and the closing of a document, whose objects are
// no longer told anything.
class BroadcastListener {
public:
    virtual ~BroadcastListener() = default;
    virtual void broadcastNow(const BroadcastRecord& record) = 0;
    virtual void broadcastDeferred(const UIDRef& target, InterfaceID protocol, const std::vector<ClassID>& changes) = 0;
    virtual void documentClosed(const Database* document) = 0;
};

// The ways a document is written, for injected failures.
enum class SaveKind { Save, SaveAs, SaveACopy };

class Session {
public:
    static Session& current();
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ClassRegistry& registry() { return fRegistry; }
    // The loaded plug-ins; unloaded when the session ends.
    PlugInManager& plugIns() { return fPlugIns; }
    CommandProcessor& commands() { return fCommands; }

    // The global error code and its text: set by a failing command, read and reset by callers.
    ErrorCode GetGlobalErrorCode() const { return fErrorCode; }
    const std::u16string& GetGlobalErrorString() const { return fErrorString; }
    void SetGlobalErrorCode(ErrorCode code, const std::u16string& text = {});

    // The application database; its root object is the session workspace.
    Database& appDatabase() { return *fAppDatabase; }
    UIDRef GetSessionWorkspace() { return fAppDatabase->GetRootRef(); }

    // Documents. New documents are named "Untitled-N"; opening reads a document file (see
    // DocumentFile) and gives null with a message when it cannot be read. A copy, and a document
    // opened from a file marked as a template, is untitled and has no file.
    Database* newDocument();
    Database* openDocument(const std::string& path, std::string& error, bool asCopy = false);
    bool saveDocument(Database& document, std::string& error);
    bool saveDocumentAs(Database& document, const std::string& path, std::string& error);
    // Writes the document into the file as it is, and nothing else: its own file, its name and
    // whether it is modified stay as they were, so its next save goes where it went before.
    bool saveDocumentCopy(const Database& document, const std::string& path, std::string& error);
    // Closes without saving (its windows too); false for a database that is not an open
    // document. The close mode is the caller's and is recorded (closeModes).
    bool closeDocument(Database* document, int32_t closeMode = 1);
    const std::vector<int32_t>& closeModes() const { return fCloseModes; }
    // Layout windows showing a document: opened by SDKLayoutHelper, closed with the document.
    // Each window is a presentation with its own layout view and active context; the newest
    // window, or the one brought to front, is the front window. Opening a window on a database
    // that is no open document gives null.
    Presentation* openLayoutWindow(Database* document);
    int32_t windowCount(const Database* document) const;
    // The windows, the front one last.
    const std::vector<std::unique_ptr<Presentation>>& presentations() const { return fPresentations; }
    Presentation* frontPresentation() const;
    // Makes the window the front one (its document the front document); false for no window of
    // the session. Closing a document closes its windows.
    bool bringToFront(Presentation* window);
    // The front window's active context; an empty one without windows. When the front window's
    // document changes, the session workspace broadcasts the change kActiveContextDocumentChange
    // on IID_IACTIVECONTEXT_PROTOCOL, once per change (its sender points at that ID); when only
    // the front window changes, kActiveContextViewChange.
    ActiveContext activeContext() const;
    // Failure injection for tests: the next `times` saves of the kind fail with the code and text
    // (kCancel: the user cancelled) and write nothing. takeSaveFailure consumes one.
    void injectSaveFailure(SaveKind kind, ErrorCode code, const std::u16string& text, int times = 1);
    bool takeSaveFailure(SaveKind kind, ErrorCode& code, std::u16string& text);
    const std::vector<std::unique_ptr<Database>>& documents() const { return fDocuments; }
    Database* findDocument(const std::string& path) const;
    // Whether the database is open (a document or the application's): references into a closed
    // document must not be followed.
    bool isOpen(const Database* database) const;
    Database* frontDocument() const { return fFront; }
    void setFrontDocument(Database* document);

    // Application persistent data by key (not a document's: kept for the life of the session).
    std::map<std::string, std::string>& appData() { return fAppData; }
    const std::map<std::string, std::string>& appData() const { return fAppData; }

    // Flags.
    bool serverEdition() const { return fServerEdition; }
    void setServerEdition(bool on) { fServerEdition = on; }
    // The session's own interfaces by ID: IID_ISERVEREDITION while serverEdition() is on, the
    // event cycles (0x14F, host/ui/EventCycles.h), the interface colours (0x2203,
    // host/ui/Appearance.h), else null (as for any other ID).
    IServerEdition* queryServerEdition();
    IPMUnknown* queryInterface(InterfaceID iid);
    // The last argument of the server edition's SetServerBehaviour; unset until it is called.
    const std::optional<bool>& serverBehaviour() const { return fServerBehaviour; }
    void resetServerBehaviour() { fServerBehaviour.reset(); }
    bool scriptRunning() const { return fScriptRunning; }
    void setScriptRunning(bool on) { fScriptRunning = on; }
    // Whether the Shift key is held: set by a test or by the UI driver for the event it sends.
    bool shiftKeyDown() const { return fShiftKeyDown; }
    void setShiftKeyDown(bool down) { fShiftKeyDown = down; }
    // The Command (Ctrl) key, held to add a row to a tree's selection or take it out.
    bool commandKeyDown() const { return fCommandKeyDown; }
    void setCommandKeyDown(bool down) { fCommandKeyDown = down; }
    int instanceNumber() const { return fInstanceNumber; }
    void setInstanceNumber(int number) { fInstanceNumber = number; }

    // The locale's feature set (the first field of the host's locale ID, PMLocaleId): its high
    // byte names the script family of the installed edition. Tests set it; the default is 0x0100.
    int16_t localeFeatureSet() const { return fLocaleFeatureSet; }
    void setLocaleFeatureSet(int16_t featureSet) { fLocaleFeatureSet = featureSet; }

    // The measurement system: points, or millimetres of 72/25.4 points.
    MeasurementUnit measurementUnit() const { return fUnit; }
    void setMeasurementUnit(MeasurementUnit unit) { fUnit = unit; }
    static double toPoints(double value, MeasurementUnit unit);
    static double fromPoints(double points, MeasurementUnit unit);

    // String tables: key to localised text in the current user-interface language.
    void setLanguage(const std::string& language) { fLanguage = language; }
    const std::string& language() const { return fLanguage; }
    void addString(const std::string& language, const std::u16string& key, const std::u16string& text);
    // The translation of a key; a key without an entry translates to itself.
    std::u16string translate(const std::u16string& key) const;
    // Back to the tables a new session starts with: the host's own strings only.
    void resetStrings();

    // Alerts and questions. A plain alert is recorded and answers 1. A question takes the next
    // queued answer, or the default button when none is queued.
    int showAlert(AlertKind kind, const std::u16string& text);
    int askQuestion(const std::u16string& text, const std::vector<std::u16string>& buttons, int defaultButton);
    void queueAnswer(int button) { fAnswers.push_back(button); }
    // The next queued answer, or the default when none is queued (the UI toolkit's alerts).
    int takeAnswer(int defaultAnswer);
    // The next queued answer; without one, the answer source's (one within the buttons, at least
    // one), else the default.
    int answerFor(AlertKind kind, const std::u16string& text, const std::vector<std::u16string>& buttons,
                  int defaultAnswer);
    // Asked for an alert's or question's answer when none is queued; an empty one detaches it.
    void setAnswerSource(AnswerSource source) { fAnswerSource = std::move(source); }
    void recordAlert(AlertRecord record) { fAlerts.push_back(std::move(record)); }
    const std::vector<AlertRecord>& alerts() const { return fAlerts; }
    void clearAlerts() { fAlerts.clear(); fAnswers.clear(); }

    // Interfaces that plug-ins offer on the utilities boss by ID (not owned; null removes one).
    // queryUtility answers null for one not installed or made unavailable.
    void installUtility(InterfaceID iid, IPMUnknown* utility);
    IPMUnknown* queryUtility(InterfaceID iid) const;

    // The busy cursor (host/WaitCursor.h): acquisitions made so far, and how many are held now.
    void noteWaitCursor(bool acquired);
    uint64_t waitCursorAcquisitions() const { return fWaitCursorAcquisitions; }
    int waitCursorDepth() const { return fWaitCursorDepth; }

    // The script managers; a script runs while any of them has the execution state 1.
    std::vector<ScriptManager>& scriptManagers() { return fScriptManagers; }

    // Change broadcasts on subjects, recorded in order for observers and tests. A model change is
    // told again, deferred: after the outermost command that made it (dropped when that command
    // fails or its sequence is aborted), at once when no command runs.
    void broadcast(const BroadcastRecord& record);
    const std::vector<BroadcastRecord>& broadcasts() const { return fBroadcasts; }
    void clearBroadcasts() { fBroadcasts.clear(); }
    // One listener (null: none); it must detach itself before it goes.
    void setBroadcastListener(BroadcastListener* listener) { fListener = listener; }
    // The deferred model changes waiting; the command processor drops those made after a point
    // when the command or sequence that made them fails, and delivers them when it is idle.
    size_t deferredCount() const { return fDeferred.size(); }
    void dropDeferredFrom(size_t count);
    void deliverDeferred();

    // Adds components to a registered class (ClassRegistry::addInterfaces) and gives them, with
    // their defaults, to the objects of that class that exist already (the session workspace).
    bool addInterfaces(ClassID classID, const std::vector<InterfaceID>& interfaces);

    // ---- Layout model ----
    // Fault injection for tests: an unavailable utility answers null to QueryUtils.
    void setUtilityAvailable(InterfaceID iid, bool available);
    bool isUtilityAvailable(InterfaceID iid) const { return fUnavailableUtils.empty() || !fUnavailableUtils.count(iid); }
    void resetFaults();  // utilities, classes and hidden components all available again
    // ---- end of the layout model ----
    // The session clock (seconds since 1970, UTC), read wherever the host stamps a time: the
    // system's clock, or a fixed time (the runner's, for repeatable output) once set.
    int64_t now() const;
    void setClock(std::optional<int64_t> fixed) { fClock = fixed; }
    bool clockFixed() const { return fClock.has_value(); }

    // Idle tasks: run in the order added each time the event loop (the runner, a test) idles.
    // The session's own: "compose", which composes the damaged stories of the open documents.
    // Task objects (host/IdleTask.h) install and remove themselves and run among the named ones,
    // with the flags given here; a task installed or removed during a run takes effect at once
    // (one installed then first runs at the next idle).
    void addIdleTask(const std::string& name, std::function<void()> task);
    void runIdleTasks(uint32_t flags = 0);
    // The names of the tasks installed, in order (a task object's TaskName).
    std::vector<std::string> idleTaskNames() const;

private:
    // Gives the workspace (of a document or of the application) its paragraph style root and default style.
    static void setupParagraphStyles(Database& db, UID workspace);
    void registerBuiltins();
    // Broadcasts the active context's document change when the front window's document differs
    // from the one last told, and its view change when only the front window does.
    void noteActiveDocument();
    Database* adopt(std::unique_ptr<Database> document);
    bool writeWithLogEntry(Database& document, const std::string& path, std::string& error);
    // Runs the plug-ins' responders for a document signal.
    void raiseSignal(ServiceID service, Database* document);

    // First, so that it goes last: the modules stay loaded while anything they made remains.
    PlugInManager fPlugIns{*this};
    ClassRegistry fRegistry;
    CommandProcessor fCommands;
    ErrorCode fErrorCode = kSuccess;
    std::u16string fErrorString;
    std::unique_ptr<Database> fAppDatabase;
    std::vector<std::unique_ptr<Database>> fDocuments;
    Database* fFront = nullptr;
    int fUntitled = 0;
    std::map<std::string, std::string> fAppData;
    bool fServerEdition = false;
    bool fScriptRunning = false;
    bool fShiftKeyDown = false;
    bool fCommandKeyDown = false;
    int fInstanceNumber = 0;
    MeasurementUnit fUnit = MeasurementUnit::Points;
    int16_t fLocaleFeatureSet = 0x0100;
    std::string fLanguage = "en";
    std::map<std::string, std::map<std::u16string, std::u16string>> fStrings;
    std::vector<AlertRecord> fAlerts;
    std::deque<int> fAnswers;
    AnswerSource fAnswerSource;
    std::optional<bool> fServerBehaviour;
    std::optional<int64_t> fClock;
    std::unique_ptr<IServerEdition> fServerEditionInterface;
    std::set<InterfaceID> fUnavailableUtils;
    uint64_t fWaitCursorAcquisitions = 0;
    int fWaitCursorDepth = 0;
    friend class CIdleTaskThread;
    struct IdleTaskEntry {
        std::string name;
        std::function<void()> run;  // a named task
        CIdleTaskThread* task = nullptr;  // or a task object
    };
    std::vector<IdleTaskEntry> fIdleTasks;
    std::vector<int32_t> fCloseModes;
    std::vector<std::unique_ptr<Presentation>> fPresentations;
    Database* fActiveDocument = nullptr;
    LayoutView* fActiveView = nullptr;
    struct SaveFailure {
        ErrorCode code;
        std::u16string text;
        int times;
    };
    std::map<SaveKind, SaveFailure> fSaveFailures;
    std::map<InterfaceID, IPMUnknown*> fUtilities;
    FontMgr fFontMgr;
    std::vector<ScriptManager> fScriptManagers{{"JavaScript", 0, 0x15f01}};
    std::vector<BroadcastRecord> fBroadcasts;
    std::vector<BroadcastRecord> fDeferred;
    BroadcastListener* fListener = nullptr;
    bool fDelivering = false;
};

// Refuses the command or call being run: the session's global error code becomes kFailure with
// the text.
void fail(const std::u16string& text);

} // namespace host
