#pragma once

#include "sim/simulator.h"

#include <string>

namespace parlumo::test {

inline constexpr const char* kLoginPath = "/webservice/public/softlogin.asp";
inline constexpr const char* kSoapPath = "/Service.asmx";

// The next reply of a path of the simulator: a body, a dropped connection, a SOAP result.
inline sim::ScriptedReply body(std::string text) {
    sim::ScriptedReply reply;
    reply.body = std::move(text);
    return reply;
}
inline sim::ScriptedReply dropped() {
    sim::ScriptedReply reply;
    reply.drop = true;
    return reply;
}
inline sim::ScriptedReply soapResult(std::string text) {
    sim::ScriptedReply reply;
    reply.soapResult = std::move(text);
    return reply;
}

} // namespace parlumo::test
