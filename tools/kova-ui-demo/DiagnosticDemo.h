#pragma once
// The diagnostic panel step of the UI demo.
#include <string>

// Scopes reported through the UI services as the logic plug-in names them ("Modular Place"
// around "Adjust", with a message) while the diagnostic panel shows: every break is released by a
// queued press of continue, the last one after writing outDir/diagnostic.html. Prints the report
// lines. False when a step failed.
bool diagnosticDemo(const std::string& outDir);
