/*
 * Holds the state of one running host session and the operations on it. A document is read or
 * built as a Database, passed to adopt, which takes ownership and makes it the front one, and then
 * announced to the plug-ins by signals whose responders may close it again. Changes pass through
 * broadcast: the listener hears at once, while model changes are also queued and delivered in
 * grouped rounds when no command is busy. Window changes end in noteActiveDocument, which
 * broadcasts a changed active document or view. Alerts, strings, idle tasks, utilities and
 * injected failures are kept here too.
 */
#include "host/PDFExport.h"
#include "host/Session.h"

#include "host/DocumentLog.h"

#include <filesystem>

#include <cstdlib>
#include <ctime>

#include <algorithm>

#include "host/DocumentCommands.h"
#include "host/DocumentData.h"
#include "host/DocumentFile.h"
#include "host/FileUtils.h"
#include "host/Geometry.h"
#include "host/Graphics.h"
#include "host/Hierarchy.h"
#include "host/HostIDs.h"
#include "host/HostText.h"
#include "host/LayoutEngine.h"
#include "host/ProgressBar.h"
#include "host/StringData.h"
#include "host/Structure.h"
#include "host/StyleGroupHierarchy.h"
#include "host/StyleGroupManager.h"
#include "host/Table.h"
#include "host/StyleInfo.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextUtilities.h"
#include "host/Wax.h"
#include "host/Adornments.h"
#include "host/ui/Appearance.h"
#include "host/ui/Appearance.h"
#include "host/ui/EventCycles.h"
#include "host/TextStrands.h"

namespace host {

namespace {
// Set when the process exits: the plug-ins' own static objects are destroyed by then, so their
// shutdown services are not called any more.
bool gProcessExiting = false;
}

Session& Session::current()
{
    // Built on the first call. Code run by the constructor must not call current(), because
    // re-entering a static's initialisation is undefined; that is why the constructor passes *this
    // on instead.
    static Session session;
    // Registered after the session's destructor, so it runs before it.
    static const bool exitHook = std::atexit([] { gProcessExiting = true; }) == 0;
    (void)exitHook;
    return session;
}

Session::Session() : fCommands(*this)
{
    // Must come before the application database is built, since that takes its root class,
    // kSessionWorkspaceBoss, from the registry.
    registerBuiltins();
    fAppDatabase = std::make_unique<Database>(fRegistry, fCommands.journal(), kSessionWorkspaceBoss);
    // The application's own paragraph styles, which lists show when no document is open.
    setupParagraphStyles(*fAppDatabase, fAppDatabase->GetRootUID());
    // Recomposition is left to idle time. The lambda may capture this because the entry lives in
    // the session's own list.
    addIdleTask("compose", [this] { TextEngine::current().recomposeAll(*this); });
    installUtility(IID_IFONTMGR, &fFontMgr);
}

Session::~Session()
{
    // Plug-ins are unloaded while the documents and the application database still exist, so a
    // shutdown service can still reach them. The flag tells the manager when the process is
    // already exiting.
    fPlugIns.unloadAll(gProcessExiting);
    // Task objects that outlive the session must not reach back into it.
    for (IdleTaskEntry& entry : fIdleTasks)
        if (entry.task)
            entry.task->fSession = nullptr;
    fDocuments.clear();
    fAppDatabase.reset();
}

void Session::registerBuiltins()
{
    // Component types are registered first, then the classes that list them by interface ID.
    // setupParagraphStyles depends on these lists: a paragraph style, for example, needs both
    // IID_ISTYLEINFO and IID_ISTYLEGROUPHIERARCHY.
    fRegistry.registerInterface<StringData>("StringData", true);
    fRegistry.registerInterface<DocumentData>("Document", true);
    fRegistry.registerInterface<Hierarchy>("Hierarchy", true);
    fRegistry.registerInterface<Geometry>("Geometry", true);
    fRegistry.registerInterface<StyleInfo>("StyleInfo", true);
    fRegistry.registerInterface<StyleGroupHierarchy>("StyleGroupHierarchy", true);
    fRegistry.registerInterface<StyleGroupManager>("ParaStyleGroupManager", true);

    fRegistry.registerClass(kDocBoss, "Document", {IID_IDOCUMENT});
    fRegistry.registerClass(kDocWorkspaceBoss, "DocWorkspace", {IID_ISTYLEGROUPMANAGER});
    fRegistry.registerClass(kSessionWorkspaceBoss, "SessionWorkspace", {IID_ISTYLEGROUPMANAGER});
    fRegistry.registerClass(kStyleGroupBoss, "ParaStyleGroup", {IID_ISTYLEGROUPHIERARCHY});
    fRegistry.registerClass(kParaStyleBoss, "ParaStyle", {IID_ISTYLEINFO, IID_ISTYLEGROUPHIERARCHY});

    // Text: stories, styles and their commands.
    TextCommands::registerAll(fRegistry);
    LayoutEngine::registerLayout(fRegistry);
    AdornmentOps::registerAll(fRegistry);
    TextFrames::registerAll(fRegistry);
    registerDocumentCommands(fRegistry);
    registerPresentationCommands(fRegistry);
    ui::registerUIPrefs(fRegistry);
    DocumentFile::addStructureCheck(LayoutEngine::checkStructure);
    // Structure, tables and graphics.
    StructureOps::registerAll(fRegistry);
    TableCommandsRegistry::registerAll(fRegistry);
    GraphicsOps::registerAll(fRegistry);
    IDocumentLog::registerAll(fRegistry);
    PDFExport::registerAll(fRegistry);
    registerTextUtilities(fRegistry);
    registerWax(fRegistry);
    registerTextStrands(fRegistry);
    registerProgressStrings(*this);
}

// Hides a utility without uninstalling it: the pointer stays in fUtilities, so making it available
// again needs no new installUtility call.
void Session::setUtilityAvailable(InterfaceID iid, bool available)
{
    if (available)
        fUnavailableUtils.erase(iid);
    else
        fUnavailableUtils.insert(iid);
}

// Takes back the injected faults only; installed utilities, queued answers and recorded alerts
// stay. Hidden components are restored in the open documents, not in the application database.
void Session::resetFaults()
{
    fUnavailableUtils.clear();
    fFontMgr.setFontInstancesAvailable(true);
    fSaveFailures.clear();
    fRegistry.clearUnavailable();
    for (const auto& document : fDocuments)
        document->clearHiddenComponents();
}

// Success drops the text passed with it, so a message cannot linger beside kSuccess. A later call
// replaces an earlier error.
void Session::SetGlobalErrorCode(ErrorCode code, const std::u16string& text)
{
    fErrorCode = code;
    fErrorString = code == kSuccess ? std::u16string() : text;
}

// Only records the error in the session; the caller must still return its own failure.
void fail(const std::u16string& text)
{
    Session::current().SetGlobalErrorCode(kFailure, text);
}

// Takes ownership and returns a borrowed pointer, which stays good while the list grows and ends
// when closeDocument erases the entry.
Database* Session::adopt(std::unique_ptr<Database> document)
{
    fDocuments.push_back(std::move(document));
    fFront = fDocuments.back().get();
    return fFront;
}

void Session::setupParagraphStyles(Database& db, UID workspace)
{
    // The paragraph style root with the default style in it.
    const UID root = db.setupObject(kStyleGroupBoss);
    const UID basic = db.setupObject(kParaStyleBoss);
    // The workspace's class must list IID_ISTYLEGROUPMANAGER, as both workspace classes in
    // registerBuiltins do, because the component is cast and filled in directly.
    auto* manager = static_cast<StyleGroupManager*>(db.setupComponent(workspace, IID_ISTYLEGROUPMANAGER));
    manager->rootHierarchy = root;
    manager->defaultStyle = basic;
    // The link is stored on both sides: the root lists the style as its child and the style names
    // the root as its parent. A change to one side must be matched on the other.
    static_cast<StyleGroupHierarchy*>(db.setupComponent(root, IID_ISTYLEGROUPHIERARCHY))->children = {basic};
    static_cast<StyleGroupHierarchy*>(db.setupComponent(basic, IID_ISTYLEGROUPHIERARCHY))->parent = root;
    static_cast<StyleInfo*>(db.setupComponent(basic, IID_ISTYLEINFO))->name = u"[Basic Paragraph]";
}

Database* Session::newDocument()
{
    auto document = std::make_unique<Database>(fRegistry, fCommands.journal(), kDocBoss);
    Database& db = *document;
    // A new document has a workspace with the paragraph style root and the default style.
    const UID workspace = db.setupObject(kDocWorkspaceBoss);
    static_cast<DocumentData*>(db.setupComponent(db.GetRootUID(), IID_IDOCUMENT))->workspace = workspace;
    setupParagraphStyles(db, workspace);
    LayoutEngine::setupNewDocument(db);
    StructureOps::setupRoot(db);
    // The counter is shared with copies and templates in openDocument: if it stands at 2, the next
    // untitled document of either sort becomes "Untitled-3".
    db.setName(u"Untitled-" + HostText::fromUTF8(std::to_string(++fUntitled)));
    Database* made = adopt(std::move(document));
    // Raised after adopt, so responders already find the document open and in front.
    raiseSignal(kAfterNewDocSignalResponderService, made);
    return made;
}

Database* Session::openDocument(const std::string& path, std::string& error, bool asCopy)
{
    // A file that is already open is brought to the front as it is, with no second read and no
    // open signals. A copy skips this and is read afresh.
    if (!asCopy) {
        if (Database* open = findDocument(path)) {
            fFront = open;
            return open;
        }
    }
    std::unique_ptr<Database> document = DocumentFile::read(path, fRegistry, fCommands.journal(), error);
    if (!document)
        return nullptr;
    // A copy or a template gets no file path, so saveDocument refuses it until saveDocumentAs has
    // given it one. That protects the source file from being overwritten by a plain save.
    if (asCopy || document->isTemplate())
        document->setName(u"Untitled-" + HostText::fromUTF8(std::to_string(++fUntitled)));
    else
        document->setFilePath(path);
    std::error_code failed;
    // The error_code form reports failure instead of throwing, and the path is then kept as given.
    // Normalising works on the text alone: "/a/b/../c" becomes "/a/c" without looking at the disk.
    const std::filesystem::path source = std::filesystem::absolute(path, failed);
    document->setSourcePath(failed ? path : source.lexically_normal().string());
    // The order matters: the document first counts as saved, then as changed if loading altered
    // it. The other way round, the change would be forgotten.
    document->markSaved();
    if (document->changedByLoading())
        document->markChanged();
    Database* opened = adopt(std::move(document));
    raiseSignal(kDuringOpenDocSignalResponderService, opened);
    // A responder to the first signal may have closed the document, so the pointer is only
    // compared here until isOpen confirms it. The caller gets null if either signal led to a
    // close.
    if (isOpen(opened))
        raiseSignal(kAfterOpenDocSignalResponderService, opened);
    return isOpen(opened) ? opened : nullptr;
}

bool Session::writeWithLogEntry(Database& document, const std::string& path, std::string& error)
{
    // The save's log entry is written with the file, outside the journal (a save changes nothing
    // to undo), and taken back when the file cannot be written.
    auto* log = dynamic_cast<IDocumentLog*>(document.setupComponent(document.GetRootUID(), IID_IDOCUMENTLOG));
    // Entries run newest first. A document without a log component is written without an entry.
    if (log)
        log->entries.insert(log->entries.begin(), DocumentLogEntry{IDocumentLog::kThisPlatform, now(), true});
    if (DocumentFile::write(document, path, error))
        return true;
    // Removing the first entry undoes exactly the insertion above, so a failed save leaves the log
    // as it was.
    if (log)
        log->entries.erase(log->entries.begin());
    return false;
}

void Session::raiseSignal(ServiceID service, Database* document)
{
    ISignalMgr signalMgr = ISignalMgr::forDocument(service, document ? document->GetRootRef() : UIDRef());
    fPlugIns.signal(signalMgr);
}

// Needs a file path from an earlier save or open. The document is marked saved only once the file
// is written, so a failure leaves it marked as before.
bool Session::saveDocument(Database& document, std::string& error)
{
    if (document.filePath().empty()) {
        error = "the document has never been saved";
        return false;
    }
    if (!writeWithLogEntry(document, document.filePath(), error))
        return false;
    document.markSaved();
    return true;
}

// Path, name and saved state change only after the write succeeds; on failure the document still
// belongs to its old file.
bool Session::saveDocumentAs(Database& document, const std::string& path, std::string& error)
{
    if (!writeWithLogEntry(document, path, error))
        return false;
    document.setFilePath(path);
    document.setName(HostText::fromUTF8(DocumentFile::fileName(path)));
    document.markSaved();
    return true;
}

// Leaves the document untouched: no log entry, no new path or name, and unsaved changes still
// count as unsaved.
bool Session::saveDocumentCopy(const Database& document, const std::string& path, std::string& error)
{
    return DocumentFile::write(document, path, error);
}

// Returns false only when the document was not open to begin with; if a responder closes it during
// the signal, the answer is true and the remaining steps are skipped, as the nested call did them.
bool Session::closeDocument(Database* document, int32_t closeMode)
{
    auto it = std::find_if(fDocuments.begin(), fDocuments.end(),
                           [&](const std::unique_ptr<Database>& open) { return open.get() == document; });
    if (it == fDocuments.end())
        return false;
    raiseSignal(kBeforeCloseDocSignalResponderService, document);
    // A responder may have closed it already.
    it = std::find_if(fDocuments.begin(), fDocuments.end(),
                      [&](const std::unique_ptr<Database>& open) { return open.get() == document; });
    if (it == fDocuments.end())
        return true;
    // The mode is just recorded; nothing in this method acts on it.
    fCloseModes.push_back(closeMode);
    const size_t windowsBefore = fPresentations.size();
    // Windows, text engine state and queued changes all refer to the document, so they are dropped
    // before it is destroyed. The listener is told while the pointer is still valid.
    std::erase_if(fPresentations, [&](const std::unique_ptr<Presentation>& window) { return window->document() == document; });
    TextEngine::current().forget(document);
    std::erase_if(fDeferred, [&](const BroadcastRecord& record) { return record.target.GetDataBase() == document; });
    if (fListener)
        fListener->documentClosed(document);
    fDocuments.erase(it);
    // The front passes to the last document in the list, the one adopted most recently, which need
    // not be the one used most recently.
    if (fFront == document)
        fFront = fDocuments.empty() ? nullptr : fDocuments.back().get();
    // Without a closed window the active context cannot have changed here. This runs last, so the
    // context it broadcasts no longer names the closed document.
    if (fPresentations.size() != windowsBefore)
        noteActiveDocument();
    return true;
}

Database* Session::findDocument(const std::string& path) const
{
    // Documents are matched by their file, not by how its path is spelt.
    if (path.empty())
        return nullptr;
    const IDFile file(path);
    // Documents without a file, such as untitled ones, are passed over.
    for (const auto& document : fDocuments)
        if (!document->filePath().empty() && FileUtils::IsSameFile(IDFile(document->filePath()), file))
            return document.get();
    return nullptr;
}

// Compares addresses and never follows the pointer, so it may be asked about a database that has
// already been destroyed. The application database counts as open, which lets its deferred changes
// be delivered.
bool Session::isOpen(const Database* database) const
{
    if (!database)
        return false;
    if (database == fAppDatabase.get())
        return true;
    for (const auto& open : fDocuments)
        if (open.get() == database)
            return true;
    return false;
}

Presentation* Session::openLayoutWindow(Database* document)
{
    // The application database passes isOpen, so it has to be ruled out separately: it cannot have
    // a layout window.
    if (!document || !isOpen(document) || document == fAppDatabase.get())
        return nullptr;
    fPresentations.push_back(std::make_unique<Presentation>(document));
    Presentation* window = fPresentations.back().get();
    fFront = document;
    noteActiveDocument();
    raiseSignal(kOpenLayoutSignalResponderService, document);
    return window;
}

int32_t Session::windowCount(const Database* document) const
{
    return static_cast<int32_t>(std::count_if(fPresentations.begin(), fPresentations.end(),
        [&](const std::unique_ptr<Presentation>& window) { return window->document() == document; }));
}

// The order of fPresentations is the window order, with the front window last: openLayoutWindow
// appends and bringToFront moves to the end.
Presentation* Session::frontPresentation() const
{
    return fPresentations.empty() ? nullptr : fPresentations.back().get();
}

bool Session::bringToFront(Presentation* window)
{
    auto it = std::find_if(fPresentations.begin(), fPresentations.end(),
                           [&](const std::unique_ptr<Presentation>& each) { return each.get() == window; });
    if (it == fPresentations.end())
        return false;
    // Moves the window to the end and keeps the others in order: bringing A forward in A, B, C
    // gives B, C, A. A window already at the end stays there.
    std::rotate(it, it + 1, fPresentations.end());
    fFront = window->document();
    noteActiveDocument();
    return true;
}

ActiveContext Session::activeContext() const
{
    const Presentation* front = frontPresentation();
    return front ? front->activeContext() : ActiveContext();
}

// Every record is logged and passed to the listener at once. Only a model change is also queued;
// it goes out now when no command is busy, and otherwise waits for a later deliverDeferred.
void Session::broadcast(const BroadcastRecord& record)
{
    fBroadcasts.push_back(record);
    if (fListener)
        fListener->broadcastNow(record);
    if (!record.modelChange)
        return;
    fDeferred.push_back(record);
    fDeferred.back().sender = nullptr;  // the command may be gone when it is delivered
    if (!fCommands.busy())
        deliverDeferred();
}

// Keeps the first count records and drops those queued later: with 5 waiting, a count of 3 drops
// the last two. A count at or above the queue's length changes nothing.
void Session::dropDeferredFrom(size_t count)
{
    if (count < fDeferred.size())
        fDeferred.resize(count);
}

void Session::deliverDeferred()
{
    // An observer told here may process commands, whose own changes come in the next round.
    if (fDelivering)
        return;
    // A nested call returns at the check above, and the loop below picks up whatever it queued.
    fDelivering = true;
    while (!fDeferred.empty() && !fCommands.busy()) {
        std::vector<BroadcastRecord> round;
        // Swapping empties the queue before observers run, so changes they cause collect there for
        // the next round and do not disturb the records being walked.
        round.swap(fDeferred);
        // One notification per object and protocol, in the order of their first change.
        std::vector<std::pair<BroadcastRecord, std::vector<ClassID>>> grouped;
        // Changes A on X, B on Y and C on X, all under one protocol, become two notifications: X
        // with A and C, then Y with B.
        for (const BroadcastRecord& record : round) {
            auto same = std::find_if(grouped.begin(), grouped.end(), [&](const auto& group) {
                return group.first.target == record.target && group.first.protocol == record.protocol;
            });
            if (same == grouped.end())
                grouped.push_back({record, {record.change}});
            else
                same->second.push_back(record.change);
        }
        // Openness is checked for each group, because an observer told earlier in the round may
        // close a document, and closeDocument clears only fDeferred, not this local copy.
        for (const auto& [record, changes] : grouped)
            if (fListener && isOpen(record.target.GetDataBase()))
                fListener->broadcastDeferred(record.target, record.protocol, changes);
    }
    fDelivering = false;
}

void Session::noteActiveDocument()
{
    const ActiveContext now = activeContext();
    const bool newView = now.layoutView != fActiveView;
    // View and document are stored before broadcasting, so a listener that leads back here finds
    // them up to date and causes no repeat. When both differ, only the document change is sent.
    fActiveView = now.layoutView;
    if (now.document != fActiveDocument) {
        fActiveDocument = now.document;
        broadcast({GetSessionWorkspace(), kActiveContextDocumentChange, IID_IACTIVECONTEXT_PROTOCOL,
                   &kActiveContextDocumentChange, false});
    } else if (newView) {
        // Another window on the same document: the context's view and selection changed.
        broadcast({GetSessionWorkspace(), kActiveContextViewChange, IID_IACTIVECONTEXT_PROTOCOL,
                   &kActiveContextViewChange, false});
    }
}

// Replaces a failure already set for the kind; a count of zero or less removes it.
void Session::injectSaveFailure(SaveKind kind, ErrorCode code, const std::u16string& text, int times)
{
    if (times > 0)
        fSaveFailures[kind] = {code, text, times};
    else
        fSaveFailures.erase(kind);
}

bool Session::takeSaveFailure(SaveKind kind, ErrorCode& code, std::u16string& text)
{
    auto it = fSaveFailures.find(kind);
    if (it == fSaveFailures.end())
        return false;
    code = it->second.code;
    text = it->second.text;
    // With times at 2, the first two calls return true, the second also erases the entry, and the
    // third returns false with code and text left alone.
    if (--it->second.times <= 0)
        fSaveFailures.erase(it);
    return true;
}

// Stores the pointer without taking ownership, so the utility must outlive its entry or be removed
// by passing null.
void Session::installUtility(InterfaceID iid, IPMUnknown* utility)
{
    if (utility)
        fUtilities[iid] = utility;
    else
        fUtilities.erase(iid);
}

IPMUnknown* Session::queryUtility(InterfaceID iid) const
{
    auto it = fUtilities.find(iid);
    return it != fUtilities.end() && isUtilityAvailable(iid) ? it->second : nullptr;
}

// The acquisition count only grows here, while the depth follows the balance. A release with
// nothing acquired is ignored, so the depth stays at zero or above.
void Session::noteWaitCursor(bool acquired)
{
    if (acquired) {
        ++fWaitCursorAcquisitions;
        ++fWaitCursorDepth;
    } else if (fWaitCursorDepth > 0) {
        --fWaitCursorDepth;
    }
}

bool Session::addInterfaces(ClassID classID, const std::vector<InterfaceID>& interfaces)
{
    // The registry decides first, and a refusal leaves all databases alone. After that the
    // application database and the open documents are extended to match the class.
    if (!fRegistry.addInterfaces(classID, interfaces))
        return false;
    fAppDatabase->addComponents(classID, interfaces);
    for (const auto& document : fDocuments)
        document->addComponents(classID, interfaces);
    return true;
}

// A document that is not open leaves the front as it was. One without windows becomes the front
// document, but no active context change is broadcast.
void Session::setFrontDocument(Database* document)
{
    for (const auto& open : fDocuments)
        if (open.get() == document)
            fFront = document;
    // The document's newest window comes to the front with it.
    for (auto it = fPresentations.rbegin(); it != fPresentations.rend(); ++it)
        if ((*it)->document() == document && fFront == document) {
            // Must return right away: bringToFront reorders fPresentations, so the iterator no
            // longer stands for the same window.
            bringToFront(it->get());
            return;
        }
}

// An inch is 72 points or 25.4 millimetres, so 12.7 millimetres give 36 points. Any other unit is
// taken to be points already.
double Session::toPoints(double value, MeasurementUnit unit)
{
    return unit == MeasurementUnit::Millimetres ? value * 72.0 / 25.4 : value;
}

double Session::fromPoints(double points, MeasurementUnit unit)
{
    return unit == MeasurementUnit::Millimetres ? points * 25.4 / 72.0 : points;
}

void Session::addString(const std::string& language, const std::u16string& key, const std::u16string& text)
{
    fStrings[language][key] = text;
}

void Session::resetStrings()
{
    fStrings.clear();
    // The progress strings were registered at start-up and went with the clear; without this,
    // translate would return their bare keys.
    registerProgressStrings(*this);
}

// Falls back to the key itself when the language has no table or the table lacks the key. Using
// find keeps the lookup from adding empty tables.
std::u16string Session::translate(const std::u16string& key) const
{
    auto table = fStrings.find(fLanguage);
    if (table != fStrings.end()) {
        auto it = table->second.find(key);
        if (it != table->second.end())
            return it->second;
    }
    return key;
}

int Session::showAlert(AlertKind kind, const std::u16string& text)
{
    // A plain alert has one button: the source sees it but the answer is always 1.
    if (fAnswers.empty() && fAnswerSource)
        (void)fAnswerSource(kind, text, {});
    fAlerts.push_back({kind, text, {}, 1});
    return 1;
}

int Session::takeAnswer(int defaultAnswer)
{
    if (fAnswers.empty())
        return defaultAnswer;
    const int answer = fAnswers.front();
    fAnswers.pop_front();
    return answer;
}

int Session::answerFor(AlertKind kind, const std::u16string& text, const std::vector<std::u16string>& buttons,
                       int defaultAnswer)
{
    // Queued answers win over the source and are returned without a range check.
    if (!fAnswers.empty() || !fAnswerSource)
        return takeAnswer(defaultAnswer);
    const int chosen = fAnswerSource(kind, text, buttons);
    // An answer from the source must name a button, counted from 1: with three buttons, 1 to 3 are
    // accepted, while 0 or 4 gives the default. An empty list counts as one button.
    const int count = std::max<int>(1, static_cast<int>(buttons.size()));
    return chosen >= 1 && chosen <= count ? chosen : defaultAnswer;
}

int Session::askQuestion(const std::u16string& text, const std::vector<std::u16string>& buttons, int defaultButton)
{
    const int answer = answerFor(AlertKind::Question, text, buttons, defaultButton);
    fAlerts.push_back({AlertKind::Question, text, buttons, answer});
    return answer;
}

namespace {

// Writes the setting straight into the optional it was given, so it must not outlive that
// optional's owner. The optional stays as it was until SetServerBehaviour is called.
class SessionServerEdition : public IServerEdition {
public:
    explicit SessionServerEdition(std::optional<bool>& record) : fRecord(record) {}
    void SetServerBehaviour(bool on) override { fRecord = on; }

private:
    std::optional<bool>& fRecord;
};

} // namespace

IServerEdition* Session::queryServerEdition()
{
    if (!fServerEdition)
        return nullptr;
    // Built on first use and then kept, so repeated queries return the same object.
    if (!fServerEditionInterface)
        fServerEditionInterface = std::make_unique<SessionServerEdition>(fServerBehaviour);
    return fServerEditionInterface.get();
}

IPMUnknown* Session::queryInterface(InterfaceID iid)
{
    if (iid == IID_ISERVEREDITION)
        return queryServerEdition();
    if (iid == ui::EventCycles::kIID)
        return &ui::EventCycles::current();
    if (iid == ui::IInterfaceColors::kIID)
        return &ui::IInterfaceColors::application();
    return nullptr;
}

// A set clock replaces the system time, which makes the times in save log entries predictable.
int64_t Session::now() const
{
    if (fClock)
        return *fClock;
    return static_cast<int64_t>(std::time(nullptr));
}

void Session::addIdleTask(const std::string& name, std::function<void()> task)
{
    // The null task pointer marks a plain function; runIdleTasks and idleTaskNames tell the two
    // kinds of entry apart by it.
    fIdleTasks.push_back({name, std::move(task), nullptr});
}

void Session::runIdleTasks(uint32_t flags)
{
    // The tasks installed when the run starts; a task object removed meanwhile (by an earlier
    // task) is skipped, so that a task that went is never called.
    const std::vector<IdleTaskEntry> tasks = fIdleTasks;
    for (const IdleTaskEntry& entry : tasks) {
        if (!entry.task) {
            entry.run();
            continue;
        }
        CIdleTaskThread* task = entry.task;
        // The task's address is looked up in the live list before the object is touched, since it
        // may have been destroyed; its destructor takes it off that list.
        const bool installed = std::any_of(fIdleTasks.begin(), fIdleTasks.end(),
                                           [task](const IdleTaskEntry& each) { return each.task == task; });
        // A task that returns kEndOfTime wants no more runs. Uninstalling it changes fIdleTasks,
        // not the copy being looped over.
        if (installed && task->RunThread(flags) == CIdleTaskThread::kEndOfTime)
            task->UninstallTask();
    }
}

std::vector<std::string> Session::idleTaskNames() const
{
    std::vector<std::string> names;
    for (const IdleTaskEntry& entry : fIdleTasks)
        names.push_back(entry.task ? entry.task->TaskName() : entry.name);
    return names;
}

// Keeps the session's list from holding a pointer to a destroyed task.
CIdleTaskThread::~CIdleTaskThread()
{
    UninstallTask();
}

void CIdleTaskThread::InstallTask()
{
    // A set fSession means the task is installed, so a second call adds no duplicate entry.
    if (fSession)
        return;
    fSession = &Session::current();
    fSession->fIdleTasks.push_back({{}, {}, this});
}

void CIdleTaskThread::UninstallTask()
{
    // Makes repeated calls harmless, including one after the session has gone, whose destructor
    // clears fSession.
    if (!fSession)
        return;
    std::erase_if(fSession->fIdleTasks, [this](const Session::IdleTaskEntry& entry) { return entry.task == this; });
    fSession = nullptr;
}

} // namespace host
