#pragma once
// Showing things in the front window: the tool that selects them and the selection itself.
#include <cstdint>

#include "host/UIDRef.h"

namespace host::ui {
class SelectionManager;
}

namespace inKOVAUIDocumentSelection {

// The type tool, unless it is active already ("toolBoxUtils", "beamTool").
void activateTypeTool();
// A tool that moves layout items: the active one when it is such a tool, else the selection tool
// ("toolBoxUtils", "tool").
void activateLayoutSelectionTool();
// Selects the characters from start to end of the story, the start raised to 0 and the end to
// the start, and scrolls them into view ("textSelectionSuite").
void selectTextRange(host::ui::SelectionManager& selection, const host::UIDRef& story, int32_t start, int32_t end);
// The front window's selection manager; null after the assertion "selection".
host::ui::SelectionManager* activeSelection();

} // namespace inKOVAUIDocumentSelection
