#pragma once
// The drag and drop step of the UI demo.
#include <functional>
#include <string>

// A new user's road on a copy of the document: the module template chosen in the structure panel,
// "Product name" dragged from an attribute tree onto an empty text frame, the M200 (P110) dragged
// from the structure panel onto page 1. Prints the placed frames, draws the first spread
// (outDir/drop-spread-1.svg) and writes the attribute tree's panel (outDir/attribute-tree.html).
// False when a step failed.
bool dropDemo(const std::string& documentFile, const std::string& outDir);

// Runs the steps with the drop road's preferences (the served module template in the template
// folder and chosen from it, images downloaded, no version prompt) and puts the user's back
// afterwards; what the steps answered.
bool withDropPreferences(const std::function<bool()>& steps);
