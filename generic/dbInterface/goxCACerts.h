#pragma once
// The built-in CA bundle: the PEM lines of the certificates of public certification
// authorities, written to "cacerts.pem" in the process folder when that file is missing. The
// table is generated at build time from the system's CA bundle.
#include <cstddef>

class goxCACerts {
public:
    static const char* const caCertDataArray[];
    static const size_t caCertDataCount;
};
