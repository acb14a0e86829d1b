#pragma once
// For a test that changes the application's process folder: while it lives the log does not follow
// those changes (a new process folder would initialise the log, and later tests in the same process
// read the messages the log caches while uninitialised), and when it ends the application gets its
// default process folder (under HOME) back.
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxProcessFolderChange.h"

namespace kovatest {

class ProcessFolderChanges {
public:
    ProcessFolderChanges() : fLogFollowed(goxLog::it()->follows(goxProcessFolderChange::it()))
    {
        goxLog::it()->removeSubject(goxProcessFolderChange::it());
    }
    ~ProcessFolderChanges()
    {
        goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
        prefs.processFolder.clear();
        goxKOVAUtils::setKOVAAppDataHolder(prefs);
        if (fLogFollowed)
            goxLog::it()->addSubject(goxProcessFolderChange::it());
    }
    ProcessFolderChanges(const ProcessFolderChanges&) = delete;
    ProcessFolderChanges& operator=(const ProcessFolderChanges&) = delete;

private:
    bool fLogFollowed;
};

}  // namespace kovatest
