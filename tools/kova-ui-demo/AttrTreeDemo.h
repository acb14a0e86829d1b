#pragma once
// The attribute tree step of the UI demo.

// The attribute tree as the attribute panel first shows it in the display context: the six
// branches, the first server group opened with its attributes, and the price types with their
// four parts. False when the tree could not be built.
bool attrTreeDemo();
