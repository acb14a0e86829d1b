#pragma once
// The task panel's own step of the UI demo, its clock fixed past the sample's deadlines.
#include <string>

// The task panel shown with every group open (counts, overdue tasks red, free tasks bold) and
// drawn into outDir/task-panel.html; then a free task accepted through the panel's menu, its
// detail dialog drawn into outDir/task-detail.html by the queued steps before they press Accept.
// False when the panel or the dialog could not be drawn or the task was not accepted.
bool taskPanelDemo(const std::string& outDir);
