/*
 * Builds SOAP 1.1 envelopes for the service's operations, posts them over HTTP and reads the
 * result text back. Service1Soap::call turns an operation and its parameters into an envelope,
 * sends it with httpExchange using the client's endpoint, certificate authority file and call
 * control, and hands the reply body to readSoapResult. The endpoint and certificate authority file
 * must be set before a call, which PrepareSoapClient does. A bad reply or status comes out as
 * SoapError.
 */
#include "service/soap_client.h"

#include "service/http.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace parlumo {

namespace {

// Envelope, Body and Fault are matched against this namespace, so a Fault element in another
// namespace is not taken as a fault.
const QString kEnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// XML 1.0 cannot carry most control characters; they are left out of a text parameter.
QString xmlText(const QString& text) {
    // Example: "a\x01b\tc" becomes "ab\tc". Tab, newline and carriage return are the only
    // characters below 0x20 that are kept.
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            clean += c;
    return clean;
}

// Bytes go into the envelope as base64 a slice at a time, straight into the output: a 10 MB file
// costs its base64 text once, not again as UTF-16 and as an escaped copy. A slice is a multiple of
// three bytes, so the slices' base64 joined is the base64 of the whole.
constexpr qsizetype kBase64Slice = 3 * 16 * 1024;

void writeBase64(QIODevice& output, const QByteArray& bytes) {
    // Example: 100 000 bytes go out as slices of 49 152, 49 152 and 1 696 bytes. Only the last
    // slice can fall short of a multiple of three, so base64 padding appears only at the very end.
    // fromRawData wraps each slice without copying it.
    for (qsizetype at = 0; at < bytes.size(); at += kBase64Slice)
        output.write(
            QByteArray::fromRawData(bytes.constData() + at, std::min(kBase64Slice, bytes.size() - at))
                .toBase64());
}

// Room for the whole envelope, so that the output grows once.
qsizetype envelopeCapacity(const QList<SoapParameter>& parameters) {
    // This is an estimate that only sizes the reservation: 512 for the fixed markup, each name
    // twice plus its brackets, up to three times a text's length to leave room for escaping, and
    // the base64 size of each byte array. Example: a 6-byte array adds (6+2)/3*4 = 8.
    qsizetype size = 512;
    for (const SoapParameter& parameter : parameters) {
        size += 2 * parameter.name.size() + 8;
        if (const auto* text = std::get_if<QString>(&parameter.value))
            size += 3 * text->size();
        else
            size += (std::get<QByteArray>(parameter.value).size() + 2) / 3 * 4;
    }
    return size;
}

} // namespace

QByteArray buildSoapEnvelope(const QString& operation, const QList<SoapParameter>& parameters) {
    QByteArray xml;
    xml.reserve(envelopeCapacity(parameters));
    QBuffer output(&xml);
    output.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&output);
    writer.writeStartDocument();
    writer.writeNamespace(kEnvelopeNamespace, QStringLiteral("soap"));
    writer.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    writer.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    writer.writeStartElement(kEnvelopeNamespace, QStringLiteral("Envelope"));
    writer.writeStartElement(kEnvelopeNamespace, QStringLiteral("Body"));
    // The operation element has no prefix; the default namespace declared right after it puts the
    // element and its parameters in kSoapNamespace.
    writer.writeStartElement(operation);
    writer.writeDefaultNamespace(kSoapNamespace);
    for (const SoapParameter& parameter : parameters) {
        if (const auto* text = std::get_if<QString>(&parameter.value))
            writer.writeTextElement(parameter.name, xmlText(*text));
        else {
            writer.writeStartElement(parameter.name);
            writer.writeCharacters(QString()); // closes the start tag before the bytes go out
            // The writer is bypassed here, so these bytes are never escaped; base64 holds no
            // characters that would need it.
            writeBase64(output, std::get<QByteArray>(parameter.value));
            writer.writeEndElement();
        }
    }
    writer.writeEndDocument();
    return xml;
}

// Scans the reply once as a stream, tracking whether it is inside a Fault or inside the
// operation's response. The first result element inside the response returns its text. If the
// response ends without a result element, the function returns an empty string.
QString readSoapResult(const QString& operation, const QByteArray& reply) {
    QXmlStreamReader reader(reply);
    const QString response = operation + QStringLiteral("Response");
    const QString result = operation + QStringLiteral("Result");
    bool inResponse = false;
    bool inFault = false;
    QString faultString;
    QString faultCode;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            // Only Fault is checked against the envelope namespace; faultstring, faultcode, the
            // response and the result are matched by local name alone.
            if (name == QLatin1String("Fault") && reader.namespaceUri() == kEnvelopeNamespace)
                inFault = true;
            else if (inFault && name == QLatin1String("faultstring"))
                faultString = reader.readElementText();
            else if (inFault && name == QLatin1String("faultcode"))
                faultCode = reader.readElementText();
            else if (name == response)
                inResponse = true;
            else if (inResponse && name == result)
                return reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == response) {
            return QString();
        }
    }
    // A fault takes precedence over a parse error, so a fault read before the XML broke is still
    // reported. Example: an empty faultstring with faultcode "soap:Server" gives "SOAP fault:
    // soap:Server".
    if (inFault)
        throw SoapError(
            QStringLiteral("SOAP fault: %1").arg(faultString.isEmpty() ? faultCode : faultString));
    if (reader.hasError())
        throw SoapError(QStringLiteral("unreadable SOAP reply: %1").arg(reader.errorString()));
    // Reached when the reply parsed without error but held neither a fault nor the response
    // element.
    throw SoapError(QStringLiteral("the SOAP reply holds no %1").arg(response));
}

QString
Service1Soap::call(const QString& operation, const QList<SoapParameter>& parameters, HttpLimits limits) {
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint_;
    request.limits = limits;
    request.userAgent = kSoapUserAgent;
    request.caFile = caFile_;
    request.headers = {"Content-Type: text/xml; charset=\"utf-8\"",
                       "SOAPAction: \"" + (kSoapNamespace + operation).toUtf8() + "\""};
    request.body = buildSoapEnvelope(operation, parameters);
    // Cancellation and upload progress come from setCallControl; without it the flag pointer stays
    // null and the callback empty.
    request.cancelled = control_.cancelled;
    request.uploaded = control_.uploaded;
    const HttpResponse response = httpExchange(request);
    // A fault comes with status 500; read it before judging the status.
    try {
        const QString text = readSoapResult(operation, response.body);
        // A readable result that arrives with a non-2xx status is not returned; the call falls
        // through to the plain "HTTP n" error.
        if (response.status >= 200 && response.status < 300)
            return text;
    } catch (const SoapError& error) {
        // Example: status 500 carrying a fault gives "HTTP 500: SOAP fault: …". With a 2xx status,
        // the reader's own error is rethrown unchanged.
        if (response.status < 200 || response.status >= 300)
            throw SoapError(QStringLiteral("HTTP %1: %2").arg(response.status).arg(error.reason()));
        throw;
    }
    throw SoapError(QStringLiteral("HTTP %1").arg(response.status));
}

QString Service1Soap::GetUserInfo(const QString& uid, const QString& pwd) {
    // A login carries no file: it waits no longer than the other account exchanges.
    return call(QStringLiteral("GetUserInfo"),
                {{QStringLiteral("uid"), uid}, {QStringLiteral("pwd"), pwd}},
                limits::kAccount);
}

QString Service1Soap::SendMMS(const QString& uid,
                              const QString& pwd,
                              const QString& mobno,
                              const QString& title,
                              const QString& content,
                              const QByteArray& Bytes,
                              const QString& mmsFileName) {
    // The parameters become child elements in this order. Bytes travels as base64, and the call
    // uses the default kSoap limits.
    return call(QStringLiteral("SendMMS"),
                {{QStringLiteral("uid"), uid},
                 {QStringLiteral("pwd"), pwd},
                 {QStringLiteral("mobno"), mobno},
                 {QStringLiteral("title"), title},
                 {QStringLiteral("content"), content},
                 {QStringLiteral("Bytes"), Bytes},
                 {QStringLiteral("mmsFileName"), mmsFileName}});
}

QString Service1Soap::SendVoice(const QString& uid,
                                const QString& pwd,
                                const QString& vto,
                                const QString& vtxt,
                                const QString& mode,
                                const QByteArray& FileBytes,
                                const QString& svrno,
                                const QString& str_time,
                                const QString& end_time) {
    return call(QStringLiteral("SendVoice"),
                {{QStringLiteral("uid"), uid},
                 {QStringLiteral("pwd"), pwd},
                 {QStringLiteral("vto"), vto},
                 {QStringLiteral("vtxt"), vtxt},
                 {QStringLiteral("mode"), mode},
                 {QStringLiteral("FileBytes"), FileBytes},
                 {QStringLiteral("svrno"), svrno},
                 {QStringLiteral("str_time"), str_time},
                 {QStringLiteral("end_time"), end_time}});
}

QString Service1Soap::SendFax(const QString& uid,
                              const QString& pwd,
                              const QString& faxno,
                              const QString& men,
                              const QString& title,
                              const QByteArray& Bytes,
                              const QString& FileName) {
    return call(QStringLiteral("SendFax"),
                {{QStringLiteral("uid"), uid},
                 {QStringLiteral("pwd"), pwd},
                 {QStringLiteral("faxno"), faxno},
                 {QStringLiteral("men"), men},
                 {QStringLiteral("title"), title},
                 {QStringLiteral("Bytes"), Bytes},
                 {QStringLiteral("FileName"), FileName}});
}

// Returns the same client, so a call can follow at once on the result.
Service1Soap& PrepareSoapClient(Service1Soap& client, const QString& endpoint, const QString& caFile) {
    client.setEndpoint(endpoint);
    client.setCaFile(caFile);
    return client;
}

} // namespace parlumo
