#pragma once
// The change subject of the process folder: notified after a new log options file has been
// written there, so that the log and the script folder observer look again.
#include "Subject.h"

class goxProcessFolderChange : public Subject {
public:
    static goxProcessFolderChange* it();
};
