#pragma once
// The demo's step of places in several versions (MultiVersionDemo.cpp).
#include <string>

// Places into a copy of the modular catalogue through the module template D10, each by page 1's
// "xmlAction" as a script sends it, in version V-100 with V-200 as a further version: P108 (held
// in V-200 only) near the top of the first column, then P111 (a module held in V-100, V-110 and
// V-200) lower down. Prints each request and its answer (a version left out named as a warning
// "Log" line), every frame with its layer, and draws the spread into outDir as
// multiversion-spread-1.svg. Needs a login. Answers whether both places placed, P108 on
// "Produkte DE" only with V-100 named, and P111 on "Products EN" and "Produkte DE" alike.
bool placeInSeveralVersions(const std::string& modularCatalogue, const std::string& outDir);
