#pragma once
// Sends and receives the bytes of plain HTTP connections itself, beneath every other hook of the
// context, and keeps the call's deadline. The runtime waits for each send and each receive with
// a select call of its own before it makes it; here a send or receive is tried at once, and only
// when the socket is not ready is there one wait (poll) for what is left of the time. No socket
// option is set per step: the time-outs are kept here, not in the socket.
//
// The time: within a call (startCall to endCall) every send and receive together get the
// context's receive time-out setting, counted from startCall (one deadline per call); outside a
// call each send and each receive gets its own setting (send_timeout, recv_timeout). What the
// runtime reports stays the same: a time-out ends input (or fails the send) with no error
// number, any other failure with the socket's. Sends never raise SIGPIPE: a server that closed
// the connection fails the call instead.
//
// Connections over TLS, and any socket that these hooks did not open, go through the runtime's
// own callbacks, their waits bounded by what is left of the call's time.
#include "stdsoap2.h"

class kovaWSSocket {
public:
    // Wraps the context's connect, close, send and receive callbacks (the runtime's own). SOAP_OK
    // or the runtime's error when the hook cannot be registered.
    static int install(struct soap* soap);

    // One deadline for the whole call: from now on, connecting aside, each send and receive of
    // the context waits at most for what is left of its receive time-out setting, and fails as
    // timed out once it is used up. endCall lifts it.
    static void startCall(struct soap* soap);
    static void endCall(struct soap* soap);

    // Whether the context's last send or receive failed because its time ran out.
    static bool timedOut(struct soap* soap);
};
