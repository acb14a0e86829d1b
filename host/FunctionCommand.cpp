/*
 * Runs the stored function on the command, if there is one.
 */
#include "host/FunctionCommand.h"

namespace host {

void FunctionCommand::Do()
{
    if (fWork)
        fWork(*this);
}

} // namespace host
