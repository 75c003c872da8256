/*
 * Supplies the built-in service, update and SOAP addresses over plain http, with no certificate
 * authority file of its own.
 */
#include "service/service_addresses.h"

namespace parlumo {

ServiceAddresses ServiceAddresses::builtIn() {
    return ServiceAddresses{.host = QStringLiteral("http://service.parlumo.net"),
                            .update = QStringLiteral("http://update.parlumo.net"),
                            .soap = QStringLiteral("http://soap.parlumo.net/Service.asmx"),
                            .ca = {}};
}

} // namespace parlumo
