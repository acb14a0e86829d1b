#pragma once
// Opening, saving and closing documents as the plug-ins ask for them: the open-document command
// with its open-file data, the document utilities' file handler, the layout helper's save-as,
// close and layout window calls, a document's presentation list and global recompose, and the
// script utilities.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Command.h"
#include "host/HostIDs.h"
#include "host/IDFile.h"
#include "host/PMGeometry.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"

namespace host {

// The open-file data of the open-document command.
class OpenFileCmdData : public ComponentOf<OpenFileCmdData, IID_IOPENFILECMDDATA> {
public:
    static constexpr int32_t kOpenCopy = 2;  // open flags: a new, untitled copy of the file

    void Set(const IDFile& file, int32_t uiFlags, int32_t openFlags, int32_t option1, int32_t option2)
    {
        fFile = file;
        fUIFlags = uiFlags;
        fOpenFlags = openFlags;
        fOption1 = option1;
        fOption2 = option2;
    }
    const IDFile& GetFile() const { return fFile; }
    int32_t GetUIFlags() const { return fUIFlags; }
    int32_t GetOpenFlags() const { return fOpenFlags; }
    friend bool operator==(const OpenFileCmdData&, const OpenFileCmdData&) = default;

private:
    IDFile fFile;
    int32_t fUIFlags = 0;
    int32_t fOpenFlags = 0;
    int32_t fOption1 = 0;
    int32_t fOption2 = 0;
};

// Opens the file of its data; afterwards its item list holds the opened document (its root). A
// file that cannot be read fails the command with kFailure and the reader's message.
class OpenDocCmd : public Command {
public:
    OpenDocCmd() : Command(kOpenDocCmdBoss) {}

protected:
    void Do() override;
};

// A document's windows (the session's layout windows on it, in the session's order).
class PresentationList : public ComponentOf<PresentationList, IID_IPRESENTATIONLIST> {
public:
    int32_t size() const;
    // The active context of the document's n-th window; null out of range.
    const ActiveContext* GetNthActiveContext(int32_t index) const;
    friend bool operator==(const PresentationList&, const PresentationList&) = default;
};

// Recomposes every story of the document that holds it.
class GlobalRecompose : public ComponentOf<GlobalRecompose, IID_IGLOBALRECOMPOSE> {
public:
    void RecomposeAllStories() const;
    friend bool operator==(const GlobalRecompose&, const GlobalRecompose&) = default;
};

// A document's file handler. Save writes the document to its own file; SaveACopy writes it into
// another file, which does not become its own (its file, name and modified state stay). A failure
// (also an injected one, SaveKind::Save or SaveKind::SaveACopy) leaves the code and text as the
// global error.
class DocFileHandler {
public:
    explicit DocFileHandler(const UIDRef& document) : fDocument(document) {}
    // True for an open document that has a file of its own.
    bool CanSave() const;
    void Save(int32_t uiFlags = 0) const;
    // Any open document, saved or not, can be copied.
    void SaveACopy(const IDFile& file, int32_t uiFlags = 0) const;

private:
    UIDRef fDocument;
};

class DocumentUtils {
public:
    static constexpr InterfaceID kIID = IID_IDOCUMENTUTILS;
    // Null when the reference is no open document.
    std::unique_ptr<DocFileHandler> QueryDocFileHandler(const UIDRef& document) const;
};

// Saves the document of its item list to its own file through the document's file handler, with
// the user-interface flags it was made with. Fails with the file handler's code and text: no
// document, no file of its own, a file that cannot be written, or an injected SaveKind::Save.
class SaveDocCmd : public Command {
public:
    explicit SaveDocCmd(int32_t uiFlags = 0) : Command(kSaveDocCmdBoss), fUIFlags(uiFlags) {}
    int32_t GetUIFlags() const { return fUIFlags; }

protected:
    void Do() override;

private:
    int32_t fUIFlags;
};

// The document command utilities (0x16309), through QueryUtils<DocumentCommands>().
class DocumentCommands {
public:
    static constexpr InterfaceID kIID = IID_IDOCUMENTCOMMANDS;
    // A save command for the document, not yet processed; null for a reference that is no open
    // document.
    std::unique_ptr<Command> CreateSaveCommand(const UIDRef& document, int32_t uiFlags = 0) const;
};

class SDKLayoutHelper {
public:
    // Saves the document under the file, which becomes its own; the error code (also left as the
    // global error code): kFailure when it cannot be written, or an injected SaveKind::SaveAs code
    // (kCancel: cancelled, nothing written).
    static ErrorCode SaveDocumentAs(const UIDRef& document, const IDFile& file, int32_t uiFlags = 0);
    // Closes the document, without saving unless asked; the close mode is recorded.
    static ErrorCode CloseDocument(const UIDRef& document, bool save = false, int32_t uiFlags = 0,
                                   bool allowCancel = false, int32_t closeMode = 1);
    static void OpenLayoutWindow(const UIDRef& document);
    // A new text frame under the parent (bounds in the parent's coordinates) with the columns (0:
    // one) and a new story, which takes the vertical flag as its story options; `story`, when
    // given, receives the story. The frame's spline, or the null reference when it cannot be made
    // (the error code and text are left set). The last argument is the host's.
    static UIDRef CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int32_t columns, bool vertical,
                                  UIDRef* story = nullptr, int32_t flag = 1);
};

class ScriptUtils {
public:
    static constexpr InterfaceID kIID = IID_ISCRIPTUTILS;
    const std::vector<ScriptManager>& GetScriptManagers() const { return Session::current().scriptManagers(); }
    // The manager of a language (kJavaScriptLanguage); null when there is none.
    const ScriptManager* QueryScriptManager(int32_t language) const;
    // The script information manager of a request's scripting context.
    const ScriptInfoManager* QueryScriptInfoManager(const ScriptRequestContext& context) const;
    // The host's scripts folder into `folder` (the flag is the host's): 0 on success, kFailure
    // (folder unchanged) when the session has none (ScriptRunner.h).
    ErrorCode GetScriptsFolder(IDFile& folder, int32_t flag = 1) const;
    // A runner for the file; null when runners are withheld (ScriptHost::setRunnerAvailable).
    std::unique_ptr<IScriptRunner> QueryScriptRunner(const IDFile& file) const;
};

// Registers the components and the command above (the session does it when it starts).
void registerDocumentCommands(ClassRegistry& registry);

} // namespace host
