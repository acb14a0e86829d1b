#pragma once
// The services that nearly every panel, dialog and menu action of the UI plug-in needs. All
// members are static and run on the main thread.
#include <cstdint>
#include <string>

class inKOVAUIUtils {
public:
    // Opens the plug-in's dialog with the resource ID (its 'VIEW' layout in the current locale).
    // Modal waits until the dialog is closed; otherwise returns as soon as it is open. The title
    // (a host string, usually a translated key) becomes the window's title; the flag goes into the
    // bool data of the dialog's panel, where its controller reads it while initialising.
    static void showDialog(uint32_t dialogID, bool modal);
    static void showDialog(uint32_t dialogID, bool modal, const std::u16string& title);
    static void showDialog(uint32_t dialogID, bool modal, const std::u16string& title, bool flag);

private:
    static void openDialog(uint32_t dialogID, bool modal, const std::u16string* title, const bool* flag);
};
