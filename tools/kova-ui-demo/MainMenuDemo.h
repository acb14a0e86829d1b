#pragma once
// The main menu step of the UI demo.
#include <string>

#include "host/UIDRef.h"

namespace host::ui {
class Widget;
}

// On a copy of the document, the M200 (P110) dragged from the structure panel onto page 1 as the
// drop step does, then the main menu over the image frame the drag placed (mainMenuOverFrame).
// False when a step failed.
bool mainMenuDemo(const std::string& documentFile, const std::string& outDir);

// Selects the frame in the front window, pops the main menu up over the panel and writes it
// (outDir/main-menu.html); prints the selection entries, the table entries and the placing
// preferences as the menu shows them, then chooses "Export document XML…" (the chooser answered
// with outDir/main-menu-dump.xml, the frame IDs question with Yes) and prints the dump's first
// lines. True when the selection entries were enabled, the table entries disabled, the placing
// preferences checked as stored and the dump written.
bool mainMenuOverFrame(const host::UIDRef& frame, host::ui::Widget& panel, const std::string& outDir);
