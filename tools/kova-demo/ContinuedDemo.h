#pragma once
// The demo's continued module step (ContinuedDemo.cpp).
#include <string>

// Places the sample product P110 through its module template into a copy of the modular
// catalogue, low in the first column of page index 2 so that it continues in the second, as automatic
// pagination places it: with the continuation notes of the notes document and the minimum split
// sizes of the sample server's mount settings. Prints each part's page, column and height and
// each note copied, and draws the spread into outDir as continued-spread-N.svg. Needs a login.
// Answers whether the module was placed with both notes and a last part of at least the minimum.
bool placeContinued(const std::string& catalogue, const std::string& notes, const std::string& outDir);
