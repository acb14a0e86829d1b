#pragma once
// The selection and alert steps of the UI demo.
#include <string>

// The layout template opened in a window and adorned, a frame moved and adorned again; the spread
// drawn into outDir/adorned-spread-1.svg. False when a step failed.
bool adornmentDemo(const std::string& templatePath, const std::string& outDir);
// The six main menu queries for a frame, a caret and a table cell of the structure sample, then an
// alert about the frame (outDir/alert.html) answered with its second button.
bool selectionDemo(const std::string& structurePath, const std::string& outDir);
