// The SOAP endpoint's handling of envelopes that are not well-formed calls.
#include "sim_client.h"

namespace parlumo::sim::test {
namespace {

// Opens a SOAP 1.1 envelope up to its Body, so each case only supplies what goes inside.
const std::string kOpen =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
const std::string kClose = "</soap:Body></soap:Envelope>";
const std::string kUserInfo =
    "<GetUserInfo xmlns=\"http://tempuri.org/\"><uid>demo</uid><pwd>demo2026</pwd></GetUserInfo>";
const std::string kUtf8Xml = "text/xml; charset=\"utf-8\"";

// The same characters in UTF-16LE after a byte order mark, for a body whose Content-Type says UTF-8.
std::string utf16le(const std::string& ascii) {
    // Writes the byte order mark, then each ASCII byte followed by a zero byte, which is that
    // character in UTF-16LE.
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

struct RefusalCase {
    const char* name;
    std::string envelope;
    std::string action; // operation named in the SOAPAction header
    std::string contentType;
    int status;
    // Either a SOAP fault code for the 500 cases or nothing for the 415 refusals, which send no
    // fault.
    std::string faultCode; // empty: no fault expected
};

// Each envelope or header breaks one rule; everything else about the request is valid.
const std::vector<RefusalCase> kRefusals = {
    {"NotXml", "GetUserInfo(demo)", "GetUserInfo", kUtf8Xml, 500, "soap:Client"},
    {"UnclosedElement",
     kOpen + "<GetUserInfo xmlns=\"http://tempuri.org/\"><uid>demo</GetUserInfo>" + kClose,
     "GetUserInfo",
     kUtf8Xml,
     500,
     "soap:Client"},
    {"Soap12Envelope",
     "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>" + kUserInfo +
         "</env:Body></env:Envelope>",
     "GetUserInfo",
     kUtf8Xml,
     500,
     "soap:VersionMismatch"},
    {"NoBody",
     "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"/>",
     "GetUserInfo",
     kUtf8Xml,
     500,
     "soap:Client"},
    {"DocumentType",
     "<!DOCTYPE x [<!ENTITY e \"demo\">]>" + kOpen + kUserInfo + kClose,
     "GetUserInfo",
     kUtf8Xml,
     500,
     "soap:Client"},
    {"ActionOfAnotherOperation", kOpen + kUserInfo + kClose, "SendFax", kUtf8Xml, 500, "soap:Client"},
    {"OperationOutsideTheNamespace",
     kOpen + "<GetUserInfo><uid>demo</uid><pwd>demo2026</pwd></GetUserInfo>" + kClose,
     "GetUserInfo",
     kUtf8Xml,
     500,
     "soap:Client"},
    {"OperationNotOffered",
     kOpen + "<TelCall xmlns=\"http://tempuri.org/\"><uid>demo</uid></TelCall>" + kClose,
     "TelCall",
     kUtf8Xml,
     500,
     "soap:Client"},
    {"BytesNotBase64",
     kOpen +
         "<SendFax xmlns=\"http://tempuri.org/\"><uid>demo</uid><pwd>demo2026</pwd><faxno>01012345678</faxno>"
         "<Bytes>not base64!</Bytes><FileName>a.pdf</FileName></SendFax>" +
         kClose,
     "SendFax",
     kUtf8Xml,
     500,
     "soap:Client"},
    {"NotUtf8",
     kOpen + "<GetUserInfo xmlns=\"http://tempuri.org/\"><uid>\xC4\xE3</uid><pwd>x</pwd></GetUserInfo>" +
         kClose,
     "GetUserInfo",
     kUtf8Xml,
     500,
     "soap:Client"},
    {"UndeclaredPrefix",
     "<soap:Envelope><soap:Body>" + kUserInfo + "</soap:Body></soap:Envelope>",
     "GetUserInfo",
     kUtf8Xml,
     500,
     "soap:Client"},
    {"UsualPrefixOtherNamespace",
     "<soap:Envelope xmlns:soap=\"urn:not-soap\"><soap:Body>" + kUserInfo + "</soap:Body></soap:Envelope>",
     "GetUserInfo",
     kUtf8Xml,
     500,
     "soap:VersionMismatch"},
    {"TruncatedEnvelope", kOpen + kUserInfo, "GetUserInfo", kUtf8Xml, 500, "soap:Client"},
    {"Utf16Envelope", utf16le(kOpen + kUserInfo + kClose), "GetUserInfo", kUtf8Xml, 500, "soap:Client"},
    {"Soap12ContentType",
     kOpen + kUserInfo + kClose,
     "GetUserInfo",
     "application/soap+xml; charset=utf-8",
     415,
     ""},
    {"GbkCharset", kOpen + kUserInfo + kClose, "GetUserInfo", "text/xml; charset=GBK", 415, ""},
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class SoapRefusalTest : public SimTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SoapRefusalTest, IsRefused) {
    const RefusalCase& c = GetParam();
    // The action is sent quoted in the SOAPAction header.
    const httplib::Headers headers = {{"SOAPAction", "\"http://tempuri.org/" + c.action + "\""}};
    const httplib::Result result = client().Post("/Service.asmx", headers, c.envelope, c.contentType);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    if (!c.faultCode.empty()) {
        // Looks only for the faultcode element holding the expected code, not at the rest of the
        // fault.
        EXPECT_NE(result->body.find("<faultcode>" + c.faultCode + "</faultcode>"), std::string::npos)
            << result->body;
    }
    // The original account's balance is still 1000, so no refused call was carried out.
    EXPECT_EQ(balance(), "1000");
}

INSTANTIATE_TEST_SUITE_P(Soap,
                         SoapRefusalTest,
                         ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(SimTest, SoapParametersOutsideTheNamespaceAreNotSeen) {
    // The operation gets its namespace through a prefix, but uid and pwd are left in no namespace,
    // so the operation is read without its parameters and answers "-04".
    const std::string envelope =
        kOpen +
        "<p:GetUserInfo xmlns:p=\"http://tempuri.org/\"><uid>demo</uid><pwd>demo2026</pwd>"
        "</p:GetUserInfo>" +
        kClose;
    const httplib::Result result = postSoap("GetUserInfo", envelope);
    ASSERT_TRUE(result);
    EXPECT_EQ(soapResultText("GetUserInfo", result->body), "-04");
}

TEST_F(SimTest, SoapEnvelopeInTheDefaultNamespaceIsRead) {
    // The envelope's namespace comes from a default declaration rather than a prefix, and the call
    // is still read in full.
    const std::string envelope = "<Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\"><Body>" +
                                 kUserInfo + "</Body></Envelope>";
    const httplib::Result result = postSoap("GetUserInfo", envelope);
    ASSERT_TRUE(result);
    EXPECT_EQ(soapResultText("GetUserInfo", result->body), "000/1/1000/0.08/60") << result->body;
}

TEST_F(SimTest, SoapAcceptsUnquotedActionAndHeaderElement) {
    const std::string envelope = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                 "<soap:Header/><soap:Body>" +
                                 kUserInfo + kClose;
    // The action is sent without quotes, the envelope carries an empty Header before Body, the
    // path is in lower case, and the content type has no charset; all of these are accepted.
    const httplib::Headers headers = {{"SOAPAction", "http://tempuri.org/GetUserInfo"}};
    const httplib::Result result = client().Post("/service.asmx", headers, envelope, "text/xml");
    ASSERT_TRUE(result);
    EXPECT_EQ(soapResultText("GetUserInfo", result->body), "000/1/1000/0.08/60");
}

} // namespace
} // namespace parlumo::sim::test
