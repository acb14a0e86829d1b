#pragma once
// The task panel's step of the UI demo.
#include <string>

// The user's workflow tasks as the task panel groups them (each group with its free/total count,
// each task by its display name), then a "kova://" link to the product P103 applied as the URL
// action applies one, with the structure panel open: the path it is shown at, and the panel
// drawn into outDir/url-structure.html. False when no task came, the link led nowhere or the
// panel could not be drawn.
bool taskDemo(const std::string& outDir);
