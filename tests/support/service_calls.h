#pragma once

#include "core/service_call.h"
#include "tests/support/sim_fixture.h"

namespace parlumo::test {

// A service call on the workers against the simulator, sending faxes.
class ServiceCallTest : public SimulatorTest {
protected:
    // A fax of `document` sent to the simulator's SOAP endpoint.
    ServiceCall::Work sendFax(QByteArray document) {
        return [endpoint = soap(), document = std::move(document)](const SoapCallControl& control) {
            return soapClientFor(endpoint, QString(), control)
                .SendFax(QStringLiteral("demo"),
                         QStringLiteral("demo2026"),
                         QStringLiteral("01012345678"),
                         QStringLiteral("Li"),
                         QStringLiteral("doc"),
                         document,
                         QStringLiteral("d.pdf"));
        };
    }
    void scriptFax(sim::ScriptedReply reply) { sim.script("/Service.asmx", std::move(reply), "SendFax"); }

    Workers workers;
    Job<ServiceCall> call{workers};
};

} // namespace parlumo::test
