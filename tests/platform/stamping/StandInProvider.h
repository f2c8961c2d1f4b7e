// The stand-in stamping provider of the tests: it reads the sealed voucher of a stamp request,
// checks its seal against the certificate the voucher carries (over the original string a test
// worked out by hand for its fixture, or else the shipped stylesheet's) and answers the voucher
// with a TimbreFiscalDigital 1.1 signed by a SAT certificate of test, made at run time. Like a PAC
// it stamps a voucher once: the same voucher (the same seal) sent again is answered "CFDI33307 CFDI
// previamente timbrado" with the stamp it holds, and a status request for a voucher gives its
// stamp or "notstamped". A cancel request is answered as cancelled (with reason 01 only when it
// names the substituting CFDi). A fault may be set to answer
// what a provider must not: another seal, a malformed UUID, no stamp; `bareRepeat` answers a
// repeat without its stamp, as some providers do.
#pragma once

#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <string>

#include "LoopbackStampingService.h"
#include "platform/db/TestCsdMaker.h"
#include "platform/report/AppFolders.h"
#include "platform/stamping/CsdSigner.h"
#include "platform/stamping/VoucherSeal.h"
#include "platform/xml/StampOriginalString.h"
#include "platform/xml/XmlDocument.h"

class StandInProvider {
public:
    enum class Fault { None, OtherSeal, MalformedUuid, AnotherVoucher, NoStamp };
    static constexpr const char* kSatRfc = "SAT970701NN3";

    explicit StandInProvider(const std::string& folder) {
        platform::db::TestCsdRequest r;
        r.folder = folder;
        r.baseName = "sat";
        r.rfc = kSatRfc;
        r.name = "SERVICIO DE ADMINISTRACION TRIBUTARIA";
        r.password = "sat-prueba";
        r.serial = "20001000000300022323";
        const platform::db::TestCsdFiles files = platform::db::makeTestCsd(r);
        const std::string why = sat_.load(files.cer, files.key, files.passwordFile, kSatRfc);
        if (!why.empty()) throw std::runtime_error(why);
    }

    std::atomic<Fault> fault{Fault::None};
    std::atomic<bool> bareRepeat{false};
    const fiscora::CsdSigner& sat() const { return sat_; }

    // The form's values, decoded.
    static std::map<std::string, std::string> form(const std::string& body) {
        std::map<std::string, std::string> out;
        std::size_t at = 0;
        while (at <= body.size()) {
            std::size_t amp = body.find('&', at);
            if (amp == std::string::npos) amp = body.size();
            const std::string pair = body.substr(at, amp - at);
            const std::size_t eq = pair.find('=');
            if (eq != std::string::npos) out[pair.substr(0, eq)] = decode(pair.substr(eq + 1));
            at = amp + 1;
        }
        return out;
    }

    LoopbackStampingService::Reply answer(const std::string& body) {
        auto values = form(body);
        const std::string action = values["action"];
        if (action == "cancel") {
            // The SAT cancels with reason 01 only naming the CFDi that substitutes the one cancelled.
            if (values["Motivo"] == "01" &&
                (values["FolioSustitucion"].size() != 36 || values["FolioSustitucion"] == values["UUID"]))
                return {"result=refused\nmessage=CA2310 Falta el folio fiscal que sustituye al comprobante\n"};
            return {"result=cancelled\n"};
        }
        const std::string xml = values["xml"];
        // A status request without a voucher is the SAT's status of a CFDi, which it does not answer.
        if ((action != "stamp" && action != "status") || (action == "status" && xml.empty()))
            return {"result=error\nmessage=Acción desconocida\n"};
        xml::XmlDocument doc;
        doc.refuseDocumentType();
        if (!doc.loadText(xml)) return {"result=refused\nmessage=CFDI33101 El XML no es válido\n"};
        std::string seal, certificate;
        doc.selectSingleNode("/cfdi:Comprobante", kNs)->eachAttribute([&](std::string_view n, std::string_view t) {
            if (n == "Sello") seal = t;
            if (n == "Certificado") certificate = t;
        });
        Stamp held;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto found = stamps_.find(seal);
            if (found != stamps_.end()) held = found->second;
        }
        if (action == "status") {
            if (held.uuid.empty()) return {"result=notstamped\n"};
            return {"result=stamped\nuuid=" + held.uuid + "\nxml=" + fiscora::toBase64(held.xml) + "\n"};
        }
        // The string the seal must hold over: the one a test worked out by hand for its fixture, or,
        // when none was given, the one the shipped stylesheet makes.
        std::string sealed = expectedOriginal();
        if (sealed.empty()) sealed = fiscora::voucherOriginalString(xml);
        if (!fiscora::CsdSigner::verify(certificate, sealed, seal))
            return {"result=refused\nmessage=CFDI33102 El sello del emisor no es válido\n"};
        if (!held.uuid.empty()) {
            if (bareRepeat.load()) return {"result=refused\nmessage=CFDI33307 CFDI previamente timbrado\n"};
            return {"result=previous\nmessage=CFDI33307 CFDI previamente timbrado\nuuid=" + held.uuid +
                    "\nxml=" + fiscora::toBase64(held.xml) + "\n"};
        }
        std::string uuid = newUuid();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!nextUuid_.empty()) uuid.swap(nextUuid_);
            nextUuid_.clear();
        }
        const Fault f = fault.load();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stamps_[seal] = Stamp{uuid, stamped(xml, seal, uuid, Fault::None)};
            stampedUuids_.push_back(uuid);
        }
        const std::string answered = f == Fault::MalformedUuid ? uuid.substr(0, uuid.size() - 1) + "Z" : uuid;
        return {"result=stamped\nuuid=" + answered + "\nxml=" + fiscora::toBase64(stamped(xml, seal, uuid, f)) + "\n"};
    }

    // The original string the next seals must verify over ("" for the shipped stylesheet's).
    void expectOriginal(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        expectedOriginal_ = text;
    }
    std::string expectedOriginal() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return expectedOriginal_;
    }

    // The UUID the next stamp takes, as a faulty provider answers with one it gave before.
    void answerNextWith(const std::string& uuid) {
        std::lock_guard<std::mutex> lock(mutex_);
        nextUuid_ = uuid;
    }

    // Forgets the stamps it made (a new test's provider).
    void forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        stamps_.clear();
        stampedUuids_.clear();
    }

    std::vector<std::string> stampedUuids() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return stampedUuids_;
    }

private:
    struct Stamp {
        std::string uuid;
        std::string xml;
    };

    // The voucher with its TimbreFiscalDigital 1.1, signed by the SAT certificate of test; `f`
    // spoils it as a fault asks.
    std::string stamped(const std::string& xml, const std::string& seal, std::string uuid, Fault f) const {
        const std::string fecha = stampedAt();
        std::string selloCFD = seal;
        if (f == Fault::OtherSeal) selloCFD = seal.substr(0, seal.size() - 4) + "AAA=";
        if (f == Fault::MalformedUuid) uuid = uuid.substr(0, uuid.size() - 1) + "Z";
        std::string tfd =
            "<tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\""
            "http://www.sat.gob.mx/TimbreFiscalDigital "
            "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd\" "
            "Version=\"1.1\" UUID=\"" +
            uuid + "\" FechaTimbrado=\"" + fecha + "\" RfcProvCertif=\"" + kSatRfc + "\" SelloCFD=\"" + selloCFD +
            "\" NoCertificadoSAT=\"" + sat_.noCertificado() + "\"";
        const std::string original = xml::stampOriginalString(
            tfd + " SelloSAT=\"\"/>", report::applicationDataFile("cadenaoriginal_TFD_1_1.xslt"));
        tfd += " SelloSAT=\"" + sat_.sign(original) + "\"/>";
        std::string out = xml;
        if (f == Fault::AnotherVoucher) {
            const std::size_t s = out.find("Sello=\"");
            out.replace(s + 7, 4, "AAAA");
        }
        if (f != Fault::NoStamp) {
            const std::size_t complement = out.find("</cfdi:Complemento>");
            if (complement != std::string::npos) {
                out.insert(complement, tfd);
            } else {
                std::size_t at = out.find("<cfdi:Addenda");
                if (at == std::string::npos) at = out.find("</cfdi:Comprobante>");
                out.insert(at, "<cfdi:Complemento>" + tfd + "</cfdi:Complemento>");
            }
        }
        return out;
    }

    // This moment, local time, as a provider writes FechaTimbrado: it stamps when it answers.
    static std::string stampedAt() {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
        return buf;
    }

    static std::string decode(const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    }
    std::string newUuid() {
        static const char* hex = "0123456789ABCDEF";
        std::lock_guard<std::mutex> lock(mutex_);
        std::string u;
        for (int i = 0; i < 32; ++i) {
            if (i == 8 || i == 12 || i == 16 || i == 20) u += '-';
            u += hex[random_() % 16];
        }
        return u;
    }

    inline static const xml::XmlNamespaces kNs{{"cfdi", {"http://www.sat.gob.mx/cfd/3"}}};
    fiscora::CsdSigner sat_;
    mutable std::mutex mutex_;
    std::mt19937 random_{std::random_device{}()};
    std::vector<std::string> stampedUuids_;
    std::string expectedOriginal_;
    std::string nextUuid_;
    std::map<std::string, Stamp> stamps_;  // by the voucher's seal
};
