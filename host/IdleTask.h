#pragma once
// Idle task objects: a module's task that the session runs when it idles (the runner, a test, a
// program calling Session::runIdleTasks), together with the session's named tasks, in the order
// installed. A task is installed and removed by code; one that answers kEndOfTime from RunThread is
// removed after that run (installing it again runs it again). The session does not own the task;
// a task removes itself when it goes.
#include <cstdint>
#include <string>

namespace host {

class Session;

class CIdleTaskThread {
public:
    // What RunThread answers when it wants no further run.
    static constexpr uint32_t kEndOfTime = 0xFFFFFFFF;

    CIdleTaskThread() = default;
    virtual ~CIdleTaskThread();
    CIdleTaskThread(const CIdleTaskThread&) = delete;
    CIdleTaskThread& operator=(const CIdleTaskThread&) = delete;

    // The task's name, as the session lists it.
    virtual std::string TaskName() = 0;
    // One run, with the session's idle flags; answers kEndOfTime to be removed, anything else to
    // run again at the next idle.
    virtual uint32_t RunThread(uint32_t flags) = 0;

    // Installs the task with the current session (nothing when it is installed already), or
    // removes it (nothing when it is not installed).
    void InstallTask();
    void UninstallTask();
    bool IsInstalled() const { return fSession != nullptr; }

private:
    friend class Session;
    Session* fSession = nullptr;
};

} // namespace host
