#pragma once
// The update and text tag options steps of the UI demo.
#include <string>

// On a copy of the document: P100 placed, its name edited, then updated from the server through the
// update dialog (every attribute ticked, forced, OK) and the document's update with the dialog's
// options; a range of a new text frame tagged as a condition through the text tag options dialog.
// Writes outDir/update.html, outDir/text-tag-options.html and outDir/update-spread-1.svg. False
// when a step failed.
bool updateDemo(const std::string& documentFile, const std::string& outDir);
