#pragma once
// The demo's galley step (GalleyDemo.cpp).
#include <string>

// Places both sample products (P100, then P101) in a galley through the sample server's galley
// template DG1: into the English galley of the galley destination for version V-100 and into its
// German galley for V-200, each through the place entry point. Prints whether the template asks
// for keyletters and each galley's text, and draws the spread into outDir as galley-spread-N.svg.
// Needs a login. Answers whether both products went into both galleys with their tags filled.
bool placeGalleys(const std::string& destinationFile, const std::string& outDir);
