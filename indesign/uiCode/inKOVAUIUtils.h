#pragma once
// The services that nearly every panel, dialog and menu action of the UI plug-in needs. All
// members are static and run on the main thread.
#include <cstdint>
#include <string>

#include "host/UIDRef.h"

class IinKOVALogicDocCmd;
class goxKOVADocDataHolder;
namespace host {
class Database;
struct ActiveContext;
}

class inKOVAUIUtils {
public:
    // Opens the plug-in's dialog with the resource ID (its 'VIEW' layout in the current locale).
    // Modal waits until the dialog is closed; otherwise returns as soon as it is open. The title
    // (a host string, usually a translated key) becomes the window's title; the flag goes into the
    // bool data of the dialog's panel, where its controller reads it while initialising.
    static void showDialog(uint32_t dialogID, bool modal);
    static void showDialog(uint32_t dialogID, bool modal, const std::u16string& title);
    static void showDialog(uint32_t dialogID, bool modal, const std::u16string& title, bool flag);
    // Dialog 4725, waiting, titled for remounting or for unlocking, with the flag `remount`.
    static void showMountedItemsDialog(bool remount);
    // Dialog 3200, waiting, titled for writing back or for updating, with the flag `writeBack`.
    static void showDBUpdateDialog(bool writeBack);

    // The logic plug-in's commands of the front document, or of the context's document; null (after
    // the assertion "doc") without a document, or when the document lacks them.
    static IinKOVALogicDocCmd* queryDocCommand();
    static IinKOVALogicDocCmd* queryDocCommand(host::ActiveContext* context);

    // The settings of the active context's document, valid while it is open and unchanged; the
    // one default holder (after an assertion) when there is no document or no settings.
    static const goxKOVADocDataHolder& getKOVADocDataHolder();
    // Stores the settings on the active context's document (assertion "document" without one).
    static void setKOVADocData(const goxKOVADocDataHolder& holder);
    // Stores the settings on the document through the logic plug-in's set-document-data command;
    // false (the host's error code reset) when the command is missing or fails.
    static bool setKOVADocData(const host::UIDRef& document, const goxKOVADocDataHolder& holder);

    // Saves the document to its own file with the host's save command; a failure is reported
    // ("Process Command failed (%d : %s)") and answers false.
    static bool saveDocument(host::Database* document);
    // True when a server action on the document may go on: it has a file and no unsaved changes
    // (saved first when the preferences ask for it, "ASBDB"); otherwise the user is told to save it.
    static bool checkForUnSavedDocument(host::Database* document);
    // Shows the page whose page string reads as the number in the context's layout view; a page
    // number no page has does nothing.
    static void scrollToPage(host::ActiveContext* context, int32_t pageNumber);
    // Turns the front template into an ordinary document under a file the user chooses; nothing is
    // written until the user saves.
    static void saveTemplateAsDocument(host::ActiveContext* context);
    // True when the host is InCopy (the locale's feature set, its low byte masked off).
    static bool isUnderInCopy();
    // Whether the host's structure view is shown for the front document; shows or hides it.
    static bool structureViewShown();
    static void toggleStructureView();

private:
    static void openDialog(uint32_t dialogID, bool modal, const std::u16string* title, const bool* flag);
};
