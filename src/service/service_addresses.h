#pragma once

#include <QString>

namespace parlumo {

// The base addresses of the service host, the update host and the SOAP endpoint, and the
// certificate authority file that checks those written with https:// besides the system's.
struct ServiceAddresses {
    QString host;
    QString update;
    QString soap; // the full address of "/Service.asmx"
    QString ca;   // a PEM file; empty: the system's authorities alone

    static ServiceAddresses builtIn();
};

} // namespace parlumo
