#pragma once
// The task panel's step of the UI demo.

// The user's workflow tasks as the task panel groups them (each group with its free/total count,
// each task by its display name), then a "kova://" link to the product P103 applied as the URL
// action applies one: the path it is shown at in the structure view. False when no task came or
// the link led nowhere.
bool taskDemo();
