#pragma once
// The frame template palette and convert-to-links steps of the UI demo.
#include <string>

// The palette over a frame of a copy of the product template (its data choice made "product
// template"): the shown rows printed, one setting ticked and read back from the frame, the palette
// written to outDir/frame-template-palette.html. Then a new text frame on a copy of the catalogue
// converted to a tag of P100's name through the convert-to-links dialog, the request handed to the
// document's xmlAction through a script, outDir/convert-to-links.html and
// outDir/converted-spread-1.svg written. False when a step failed.
bool frameTemplateDemo(const std::string& templateFile, const std::string& catalogueFile, const std::string& outDir);
