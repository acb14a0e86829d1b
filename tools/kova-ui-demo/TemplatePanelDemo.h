#pragma once
// The template panel step of the UI demo.
#include <string>

// A copy of the served module template made a product template from the template panel's menu,
// the caret put into its "Keywords" tag: prints the rows the panel shows with their values and
// writes outDir/template-panel.html. False when a step failed.
bool templatePanelDemo(const std::string& outDir);
