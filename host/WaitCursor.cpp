/*
 * Reports a wait cursor's construction as true and its destruction as false to the current
 * session.
 */
#include "host/WaitCursor.h"

#include "host/Session.h"

namespace host {

AcquireWaitCursor::AcquireWaitCursor()
{
    Session::current().noteWaitCursor(true);
}

AcquireWaitCursor::~AcquireWaitCursor()
{
    Session::current().noteWaitCursor(false);
}

} // namespace host
