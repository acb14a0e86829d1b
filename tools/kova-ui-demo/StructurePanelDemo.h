#pragma once
// The structure panel step of the UI demo.
#include <string>

// Opens the structure panel with a throw-away template folder ("TP") holding a copy of the
// served ModuleTemplate.indd, opens Catalogue 2026, Cameras and X100 Camera by their expanders
// and selects its main image: prints the rows and writes outDir/structure-panel.html with the
// image in the preview. False when a step failed.
bool structurePanelDemo(const std::string& outDir);
