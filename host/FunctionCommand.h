#pragma once
// A command whose work is a function: for the host's own small changes and for test fixtures.
#include <functional>

#include "host/Command.h"
#include "host/HostIDs.h"

namespace host {

class FunctionCommand : public Command {
public:
    explicit FunctionCommand(std::function<void(Command&)> work, ClassID classID = kFunctionCmdBoss)
        : Command(classID), fWork(std::move(work))
    {
    }

protected:
    void Do() override;

private:
    std::function<void(Command&)> fWork;
};

} // namespace host
