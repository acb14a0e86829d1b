#pragma once
// The demo's tablet step (TabletDemo.cpp): the sample catalogue's URL button and detail view.
#include <string>

// Opens a copy of the sample catalogue, gives its button and its detail state the frame data a
// tablet placement leaves (a URL button bound to P100's web address, a detail view of P100),
// prints the button's URL and the multi-state object's states, updates the document through the
// "updateOptions" action as a script sends it, prints them again with the updates counted and
// draws the button's and the detail view's spreads into outDir/tablet-spread-N.svg.
bool tabletDemo(const std::string& catalogue, const std::string& outDir);
