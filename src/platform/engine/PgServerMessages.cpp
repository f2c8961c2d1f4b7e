/*
 * Chooses the Spanish text for a server failure from what libpq or the server reported. Failed
 * connections are told apart by phrases in libpq's message, failed statements by SQLSTATE and two
 * flags. In both, the tests run in order and the first that fits decides, so moving one can change
 * what the user reads. The rest reads the wait limit and tidies the server's own messages for
 * display.
 */
#include "platform/engine/PgServerMessages.h"

#include <cctype>
#include <cstdlib>

#include "platform/engine/JetTranslator.h"

namespace engine {

namespace {

// Looks for `words` anywhere in the message, ignoring ASCII case; empty `words` are found in any
// message. The casts matter because tolower is undefined for negative char values, which UTF-8
// bytes can be.
bool pgSays(std::string_view message, std::string_view words) {
    if (words.size() > message.size()) return false;
    for (std::size_t i = 0; i + words.size() <= message.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < words.size() && same; ++j)
            same = std::tolower(static_cast<unsigned char>(message[i + j])) ==
                   std::tolower(static_cast<unsigned char>(words[j]));
        if (same) return true;
    }
    return false;
}

}  // namespace

// The whole variable must be a number in range, or the default holds: "90" gives 90, while "90s",
// "0" and "4000" give 60. A number too big for long comes back from strtol as its limit, so the
// range test refuses it too.
int pgWaitSeconds() {
    if (const char* s = std::getenv("DOCUMENTS_SERVER_SECONDS"); s && *s) {
        char* end = nullptr;
        const long v = std::strtol(s, &end, 10);
        if (end && *end == '\0' && v >= 1 && v <= 3600) return static_cast<int>(v);
    }
    return 60;
}

std::string pgConnectFailureText(std::string_view libpqMessage, std::string_view login, std::string_view database,
                                 bool neededPassword, bool usedPassword) {
    const std::string who = "«" + std::string(login) + "»";
    // Tested before the message, so a missing password is told as such whatever libpq's wording.
    // When one was used, the phrases below decide.
    if (neededPassword && !usedPassword)
        return "El servidor de la base de datos pide la contraseña de " + who +
               " y no se dio ninguna: guárdela en un archivo que solo usted pueda leer (--password-file) o en "
               "~/.pgpass.";
    // The Spanish words stop before their accented letter, so the match does not depend on how the
    // message encodes it.
    if (pgSays(libpqMessage, "authentication failed") || pgSays(libpqMessage, "autentificaci") ||
        pgSays(libpqMessage, "autenticaci"))
        return "El servidor de la base de datos rechazó al usuario " + who +
               ": la contraseña no es correcta, o ese usuario no puede entrar desde aquí.";
    // Two separate searches, because the role's name stands between the phrases: role "ana" does
    // not exist.
    if (pgSays(libpqMessage, "role") && pgSays(libpqMessage, "does not exist"))
        return "El servidor de la base de datos no tiene el usuario " + who + ".";
    if (pgSays(libpqMessage, "database") && pgSays(libpqMessage, "does not exist"))
        return "El servidor no tiene la base de datos «" + std::string(database) + "».";
    if (pgSays(libpqMessage, "timeout expired") || pgSays(libpqMessage, "connection refused") ||
        pgSays(libpqMessage, "no such file or directory") || pgSays(libpqMessage, "could not translate host name") ||
        pgSays(libpqMessage, "no route to host") || pgSays(libpqMessage, "network is unreachable"))
        return "No se pudo conectar con el servidor de la base de datos: no responde en la dirección dada "
               "(compruebe que esté encendido y que la red llegue a él).";
    if (pgSays(libpqMessage, "too many clients") || pgSays(libpqMessage, "demasiados clientes"))
        return "El servidor de la base de datos no admite más conexiones por ahora; vuelva a intentarlo más tarde.";
    return "No se pudo conectar con el servidor de la base de datos (" + std::string(libpqMessage) + ").";
}

// Gives the first text that fits. A cancelled statement (57014) comes before the flags because
// there the server did answer, so the text can say nothing was saved; with `noAnswer` the outcome
// is unknown and the user is asked to check. `noAnswer` also comes before `connectionLost`, so a
// wait given up is told as a wait even when both are set.
std::string pgFailureText(std::string_view sqlState, bool connectionLost, bool noAnswer, int waitSeconds) {
    const std::string seconds = std::to_string(waitSeconds) + (waitSeconds == 1 ? " segundo" : " segundos");
    if (sqlState == "57014")
        return "El servidor de la base de datos no respondió en " + seconds +
               ": la operación se detuvo y no se guardó nada. Vuelva a intentarlo; si sigue así, avise a "
               "quien administra el servidor.";
    if (noAnswer)
        return "El servidor de la base de datos no respondió en " + seconds +
               ": se dejó de esperar y la operación no terminó. Compruebe lo guardado cuando el servidor "
               "vuelva a responder.";
    // Class 08 is matched by its prefix, as all its codes concern the connection; the others are
    // the server ending an idle transaction, shutting down, or not yet accepting connections.
    if (connectionLost || sqlState.starts_with("08") || sqlState == "25P03" || sqlState == "57P01" ||
        sqlState == "57P02" || sqlState == "57P03")
        return "Se perdió la conexión con el servidor de la base de datos (se detuvo o la red se cortó): la operación "
               "no terminó. Compruebe lo guardado cuando vuelva a abrir la base de datos.";
    if (sqlState == "42501")
        return "El servidor de la base de datos no le permite hacer este cambio: su usuario no tiene permiso sobre "
               "esos datos (los usuarios, sus permisos y la configuración de la empresa solo los cambia un "
               "administrador).";
    return {};
}

// Only the end is trimmed; a message of nothing but blanks becomes empty.
std::string pgTrimmed(std::string message) {
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
    return message;
}

std::string pgSpelledMessage(std::string message, std::string_view jet) {
    if (jet.empty()) return message;
    const WrittenNames written = writtenNames(jet);
    auto folded = [](const std::string& name) {
        std::string out(name);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    // Compares the folded written name with the quoted text as it stands, so a quoted name with
    // ASCII capitals is left alone. Names are tried before aliases, and the pointer stays good
    // because `written` outlives the loop.
    auto spelling = [&](const std::string& quoted) -> const std::string* {
        for (const auto* list : {&written.names, &written.aliases})
            for (const std::string& name : *list)
                if (folded(name) == quoted) return &name;
        return nullptr;
    };
    // Quotes are taken in pairs, and a last one without its partner ends the loop. With
    // DocDocumentTax in the Jet text, "docdocumenttax" is replaced by that spelling, of the same
    // length since folding works byte by byte.
    for (std::size_t open = message.find('"'); open != std::string::npos;) {
        const std::size_t close = message.find('"', open + 1);
        if (close == std::string::npos) break;
        if (const std::string* name = spelling(message.substr(open + 1, close - open - 1)))
            message.replace(open + 1, close - open - 1, *name);
        // From the opening quote, the first search finds its closing one and the second the next
        // opening one.
        open = message.find('"', open + 1);
        if (open != std::string::npos) open = message.find('"', open + 1);
    }
    return message;
}

}  // namespace engine
