#pragma once
// Sends and receives the bytes of plain HTTP connections itself, beneath every other hook of the
// context. The runtime waits for each send and each receive with a select call of its own
// before it makes it, so that its time-outs hold; here the time-outs are the socket's own
// (SO_SNDTIMEO, SO_RCVTIMEO, set once per connection and again when the setting changes), and a
// send or receive is one system call. What the runtime reports stays the same: a time-out
// ends input (or fails the send) with no error number, any other failure with the socket's.
// Sends never raise SIGPIPE: a server that closed the connection fails the call instead.
//
// Connections over TLS, and any socket that these hooks did not open, go through the runtime's
// own callbacks unchanged.
#include "stdsoap2.h"

class kovaWSSocket {
public:
    // Wraps the context's connect, close, send and receive callbacks (the runtime's own). SOAP_OK
    // or the runtime's error when the hook cannot be registered.
    static int install(struct soap* soap);
};
