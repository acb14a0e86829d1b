#pragma once
// Passes every byte that a SOAP context sends or receives, HTTP heads included and in order, to
// the traffic logger `soapLogger` under "soap:sent" or "soap:recv", whenever the log is on at
// debug level for that category. The logger assembles lines and masks passwords.
#include "stdsoap2.h"

class kovaWSTrafficLog {
public:
    // Wraps the context's send and receive callbacks; whatever they were stays underneath, so
    // callbacks installed later (recording, playback) wrap these in turn. SOAP_OK or the
    // runtime's error when the hook cannot be registered.
    static int install(struct soap* soap);
    // An exchange is over: the reply's last line (which has no line break) is logged now.
    static void endExchange();

    static constexpr const char* sentCategory = "soap:sent";
    static constexpr const char* receivedCategory = "soap:recv";
};
