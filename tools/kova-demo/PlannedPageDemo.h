#pragma once
// The demo's planned page step (PlannedPageDemo.cpp).
#include <string>

// Mounts the sample server's planned page "4" (PP1) into a new four-page document: prints its
// cells in mounting order with what each made, the logic events raised, the frames made (layer,
// frame type, object, note status and ID, fill tint, text) and draws the page's spread into outDir
// as planned-page-spread-N.svg. Needs a login. Answers whether the page was prepared, its
// templates applied, and the module, marker and notes made.
bool mountPlannedPageDemo(const std::string& outDir);
