/*
 * Turns a finished message text into one SMTP transfer through libcurl. The text is parsed for its
 * sender and recipients, then copied without its Bcc header, and curl pulls that copy through a
 * read callback. While the transfer runs, a debug callback fills a trace with the server's
 * replies, and a failure is explained from curl's result code first and from that trace second.
 * Settings and addresses are checked before any connection is made, and each failure comes back as
 * a result holding a Spanish sentence.
 */
#include "platform/office/SmtpSender.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "platform/engine/LibCurl.h"
#include "platform/office/GMimeObjects.h"
#include "platform/office/MailMessage.h"
#include "runtime/Text.h"

namespace office {

DOCUMENTS_USE_LIBCURL

namespace {

constexpr const char* kNotSent = "No se pudo enviar: ";

// curl's global setup has to be complete before the first handle is made. The once_flag makes
// concurrent first sends wait for a single initialisation.
void ensureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Appends to out without clearing it, so successive calls build one list; duplicates stay. A group
// has no address of its own, so its members are collected by recursion, at whatever depth they are
// nested.
void collect(InternetAddressList* list, std::vector<std::string>& out) {
    if (!list) return;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
            if (const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)); addr && *addr)
                out.emplace_back(addr);
        } else if (INTERNET_ADDRESS_IS_GROUP(a)) {
            collect(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), out);
        }
    }
}

// An address fit for an SMTP command: no blanks, controls or angle brackets that could end it.
bool commandSafe(const std::string& address) {
    if (address.empty()) return false;
    // Read as unsigned so bytes above 127, as in UTF-8 addresses, don't turn negative and fail the
    // c <= 32 test.
    for (unsigned char c : address)
        if (c <= 32 || c == 127 || c == '<' || c == '>') return false;
    return true;
}

// A host name or address that cannot change the URL it goes into.
bool hostSafe(const std::string& host) {
    if (host.empty()) return false;
    // The colon is let through for IPv6 addresses, which send puts in brackets. Characters such as
    // "/", "@" and "?" would start another part of the URL and are refused.
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '_') return false;
    return true;
}

// What the conversation left to explain a failure: the server's last reply and the last command
// that named an address. Outgoing lines are looked at only for those commands, so the
// authentication exchange is never kept.
struct Trace {
    std::string reply;  // the last one
    std::string command;
    std::string refusal;  // the first reply of 400 or more, and the command it answered
    std::string refusedCommand;
};

// The code that opens a reply line: "550 5.1.1 unknown" gives 550 and "250-SIZE" gives 250. A line
// that is too short or starts with no digit gives 0, which never counts as a refusal.
int replyCode(const std::string& reply) {
    if (reply.size() < 3 || !std::isdigit(static_cast<unsigned char>(reply[0]))) return 0;
    return std::atoi(reply.substr(0, 3).c_str());
}

// Called by curl during the transfer with each piece of the conversation; user is the Trace that
// send set as debug data.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* trace = static_cast<Trace*>(user);
    // curl passes a length and no closing null, so the bytes must not be read as a C string.
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (type == CURLINFO_HEADER_IN) {
        trace->reply = headerSafe(line);
        // Only the first refusal is kept, with the address command seen last before it. Later
        // replies still replace trace->reply but can't hide the original cause.
        if (trace->refusal.empty() && replyCode(trace->reply) >= 400) {
            trace->refusal = trace->reply;
            trace->refusedCommand = trace->command;
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        if (line.rfind("RCPT TO:", 0) == 0 || line.rfind("MAIL FROM:", 0) == 0) trace->command = std::string(line);
    }
    // curl requires 0 from this callback.
    return 0;
}

// The upload's position in a text it doesn't own; the text must outlive the transfer.
struct Reader {
    std::string_view text;
    std::size_t done = 0;
};

// Hands curl the next piece, at most size * count bytes. With 10 bytes left and room for 16384 it
// copies 10; the next call copies none and returns 0, which curl takes as the end of the message.
size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* r = static_cast<Reader*>(user);
    const std::size_t n = std::min(size * count, r->text.size() - r->done);
    std::copy_n(r->text.data() + r->done, n, buffer);
    r->done += n;
    return n;
}

// The address in "RCPT TO:<a@b.mx>".
std::string commandAddress(const std::string& command) {
    const std::size_t open = command.find('<');
    const std::size_t close = command.rfind('>');
    return open != std::string::npos && close != std::string::npos && close > open
               ? command.substr(open + 1, close - open - 1)
               : command.substr(command.find(':') + 1);
}

// Adds the common opening and the final full stop, so reasons are passed without one. Failures
// found before connecting pass no trace and leave Reply empty.
SendResult failed(const std::string& reason, const Trace& trace = {}) {
    SendResult r;
    r.Reason = kNotSent + reason + ".";
    r.Reply = trace.reply;
    return r;
}

}  // namespace

MailEnvelope envelopeOf(std::string_view emlText, const std::string& sender) {
    MailEnvelope e;
    gm::Ref<GMimeMessage> message = gm::parseMessage(emlText);
    // A text that can't be parsed gives an empty envelope, which send then reports as having no
    // recipients.
    if (!message) return e;
    std::vector<std::string> from;
    collect(g_mime_message_get_from(message.get()), from);
    // A given sender wins over the message; otherwise only the first From address is used.
    e.Sender = !sender.empty() ? sender : (from.empty() ? std::string() : from.front());
    for (GMimeAddressType type : {GMIME_ADDRESS_TYPE_TO, GMIME_ADDRESS_TYPE_CC, GMIME_ADDRESS_TYPE_BCC})
        collect(g_mime_message_get_addresses(message.get(), type), e.Recipients);
    if (const char* subject = g_mime_message_get_subject(message.get())) e.Subject = subject;
    return e;
}

MailEnvelope envelopeOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened yields no characters, so it ends as the envelope of an empty
    // text.
    return envelopeOf(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "");
}

std::string withoutBccHeader(std::string_view emlText) {
    std::string out;
    out.reserve(emlText.size());
    std::size_t at = 0;
    bool inHeaders = true;
    bool dropping = false;
    while (at < emlText.size()) {
        std::size_t end = emlText.find('\n', at);
        end = end == std::string_view::npos ? emlText.size() : end + 1;
        const std::string_view line = emlText.substr(at, end - at);
        at = end;
        if (inHeaders) {
            if (line == "\r\n" || line == "\n") {
                // The first blank line ends the headers; from here on a body line that starts with
                // "bcc:" is kept.
                inHeaders = false;
            } else if (line.front() == ' ' || line.front() == '\t') {
                // A folded line shares the fate of the header it continues, so dropping must last
                // until the next header name.
                if (dropping) continue;
            } else {
                dropping = line.size() >= 4 && rt::iequals(line.substr(0, 4), "bcc:");
                if (dropping) continue;
            }
        }
        out += line;
    }
    return out;
}

SmtpSender::SmtpSender(MailSettings settings) : settings_(std::move(settings)) {}

SendResult SmtpSender::send(std::string_view emlText) const {
    const MailSettings& s = settings_;
    if (!s.configured()) return failed("no hay un servidor de correo configurado (MailServer)");
    if (!hostSafe(s.Server)) return failed("el nombre del servidor de correo no es válido: " + headerSafe(s.Server));
    // Refused before connecting, since curl would otherwise log in over plain text.
    if (!s.User.empty() && s.Security == MailSecurity::None)
        return failed("la contraseña no se envía por una conexión sin cifrar; elija starttls o tls en MailSecurity");

    // The envelope is read from the full text: the Bcc addresses are gone from data and would get
    // no copy if it were parsed instead.
    const MailEnvelope envelope = envelopeOf(emlText, s.Sender);
    const std::string data = withoutBccHeader(emlText);
    if (envelope.Recipients.empty()) return failed("el mensaje no tiene destinatarios");
    if (!commandSafe(envelope.Sender)) return failed("no hay una dirección válida del remitente (MailSender)");
    // One unfit address stops the whole send, before anyone has received the message.
    for (const std::string& r : envelope.Recipients)
        if (!commandSafe(r)) return failed("la dirección no es válida: " + headerSafe(r));

    ensureCurl();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup.target());
    if (!curl) return failed("no se pudo preparar la conexión");
    curl_slist* list = nullptr;
    for (const std::string& r : envelope.Recipients) {
        curl_slist* next = curl_slist_append(list, ("<" + r + ">").c_str());
        // A failed append returns null and leaves the earlier list allocated, so it is freed here;
        // the owning pointer is only made after the loop.
        if (!next) {
            curl_slist_free_all(list);
            return failed("no se pudo preparar la conexión");
        }
        list = next;
    }
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> recipients(list, curl_slist_free_all.target());

    const std::string host = s.Server.find(':') != std::string::npos ? "[" + s.Server + "]" : s.Server;
    const std::string url = std::string(s.Security == MailSecurity::Tls ? "smtps://" : "smtp://") + host + ":" +
                            std::to_string(s.effectivePort());
    const std::string mailFrom = "<" + envelope.Sender + ">";
    Trace trace;
    // data, reader, trace, errorText and the recipient list are handed to curl as pointers, so all
    // must live until curl_easy_perform returns.
    Reader reader{data, 0};
    char errorText[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps curl from using signals for its timeouts, which would disturb other threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &reader);
    // curl calls the debug function only when verbose is on; without it the trace would stay empty
    // and refusals couldn't be told apart.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // into onDebug only: nothing reaches the console
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &trace);
    // CURLUSESSL_ALL makes the transfer fail when STARTTLS can't be had, instead of going on
    // unencrypted. With Tls the smtps scheme already encrypts from the first byte, so no upgrade
    // is asked for.
    curl_easy_setopt(c, CURLOPT_USE_SSL, s.Security == MailSecurity::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 also requires the certificate to name this host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.CAFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.CAFile.c_str());
    if (!s.User.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, s.User.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, s.Password.c_str());
    }
    // Zero or a negative setting means 60 seconds. The type must be long, as curl_easy_setopt
    // reads these options as long.
    const long timeout = s.TimeoutSeconds > 0 ? s.TimeoutSeconds : 60;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    // A transfer that stalls is given up after the same time, however big the message.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // With the limit of 1 byte per second, a transfer slower than that for timeout seconds ends as
    // CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        SendResult ok;
        ok.Sent = true;
        ok.Reply = trace.reply;
        return ok;
    }
    const std::string where = s.Server + ":" + std::to_string(s.effectivePort());
    // errorText starts zeroed, so an empty one means curl wrote no detail and its general text for
    // the code is used.
    const std::string detail = headerSafe(errorText[0] ? errorText : curl_easy_strerror(rc));
    // These codes name the cause by themselves; the others leave the switch and are explained from
    // the trace.
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return failed("no se encontró el servidor de correo " + s.Server, trace);
        case CURLE_COULDNT_CONNECT:
            return failed("no se pudo conectar con el servidor de correo " + where, trace);
        case CURLE_OPERATION_TIMEDOUT:
            return failed(
                "el servidor de correo " + where + " no respondió a tiempo (" + std::to_string(timeout) + " s)", trace);
        case CURLE_LOGIN_DENIED:
            // The first refusal is preferred, as a later reply may no longer be about the login.
            return failed("el servidor de correo no aceptó el usuario o la contraseña (" +
                              (trace.refusal.empty() ? trace.reply : trace.refusal) + ")",
                          trace);
        case CURLE_USE_SSL_FAILED:
            return failed("el servidor de correo " + where + " no ofrece STARTTLS", trace);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR:
            return failed("no se pudo verificar el certificado del servidor de correo " + where + " (" + detail + ")",
                          trace);
        default:
            break;
    }
    if (!trace.refusal.empty()) {
        const std::string& command = trace.refusedCommand;
        if (command.rfind("RCPT TO:", 0) == 0)
            return failed(
                "el servidor rechazó la dirección " + headerSafe(commandAddress(command)) + " (" + trace.refusal + ")",
                trace);
        if (command.rfind("MAIL FROM:", 0) == 0)
            return failed(
                "el servidor rechazó el remitente " + headerSafe(commandAddress(command)) + " (" + trace.refusal + ")",
                trace);
        // Reached when no address command came before the refusal, as when the server turns the
        // client away at its greeting.
        return failed("el servidor de correo respondió " + trace.refusal, trace);
    }
    if (rc == CURLE_GOT_NOTHING || rc == CURLE_RECV_ERROR || rc == CURLE_SEND_ERROR || rc == CURLE_WEIRD_SERVER_REPLY)
        return failed("el servidor de correo " + where + " cerró la conexión", trace);
    return failed(detail, trace);
}

}  // namespace office
