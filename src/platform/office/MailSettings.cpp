/*
 * Builds the mail settings from text defaults read through the data layer, checking each choice
 * and number before it becomes a typed field. The password comes last, from a per-user file, and
 * that file is touched only when a user name remains after the "0" placeholders are cleared. A
 * port left at 0 is not resolved while loading: effectivePort derives it from the security mode
 * when asked.
 */
#include "platform/office/MailSettings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/Settings.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace office {

namespace fs = std::filesystem;

std::int32_t MailSettings::effectivePort() const noexcept {
    if (Port > 0) return Port;
    switch (Security) {
        case MailSecurity::Tls:
            return 465;
        case MailSecurity::StartTls:
            return 587;
        case MailSecurity::None:
            break;
    }
    return 25;
}

std::string mailPasswordPath() {
    fs::path base;
    // A variable set to an empty string counts as unset, here and for HOME, so the path never
    // starts from an empty base.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / ".config";
    }
    return (base / "documents" / "mail-password").string();
}

std::string readMailPassword(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    // A single permission bit for group or others is enough to refuse: mode 0640 raises, 0600
    // passes.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        rt::raise(rt::err::PathFileAccess, "El archivo de la contraseña del correo puede leerlo otro usuario: " + path +
                                               ". Deje que solo su dueño lo lea (chmod 600).");
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // An empty file also makes getline fail, but with end of file set: that gives an empty
    // password instead of an error.
    if (!in.is_open() || (!std::getline(in, line) && !in.eof()))
        rt::raise(rt::err::PathFileAccess, "No se pudo leer el archivo de la contraseña del correo: " + path);
    // Binary mode keeps the '\r' of a CRLF line end, which would otherwise count as part of the
    // password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

MailSettings loadMailSettings(engine::DataLayer& db) {
    MailSettings s;
    s.Server = rt::Trim(engine::GetDefaultValue(db, "MailServer"));
    s.User = rt::Trim(engine::GetDefaultValue(db, "MailUser"));
    s.Sender = rt::Trim(engine::GetDefaultValue(db, "MailSender"));
    s.CAFile = rt::Trim(engine::GetDefaultValue(db, "MailCAFile"));
    // A missing text setting may read "0": the same as empty.
    for (std::string* v : {&s.Server, &s.User, &s.Sender, &s.CAFile})
        if (*v == "0") v->clear();

    const std::string security = rt::Trim(engine::GetDefaultValue(db, "MailSecurity"));
    if (security.empty() || rt::iequals(security, "starttls")) {
        s.Security = MailSecurity::StartTls;
    } else if (rt::iequals(security, "tls")) {
        s.Security = MailSecurity::Tls;
    } else if (rt::iequals(security, "none")) {
        s.Security = MailSecurity::None;
    } else {
        rt::raise(
            rt::err::InvalidProcedureCall,
            "La seguridad del correo (MailSecurity) tiene que ser none, starttls o tls, no \"" + security + "\".");
    }
    auto number = [&](const char* key, std::int32_t fallback, std::int32_t low, std::int32_t high) {
        const std::string text = rt::Trim(engine::GetDefaultValue(db, key));
        if (text.empty() || text == "0") return fallback;
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // Trailing characters, as in "587x", leave end short of the terminator. A number too big
        // for long comes back as the largest long, so the range test rejects it too.
        if (*end != '\0' || value < low || value > high)
            rt::raise(rt::err::InvalidProcedureCall,
                      std::string("El valor de ") + key + " no es válido: \"" + text + "\".");
        return static_cast<std::int32_t>(value);
    };
    // The fallback 0 lies outside the accepted range on purpose: it means unset, and a typed "0"
    // gives the same.
    s.Port = number("MailPort", 0, 1, 65535);
    s.TimeoutSeconds = number("MailTimeout", 60, 1, 3600);
    if (!s.User.empty()) s.Password = readMailPassword(mailPasswordPath());
    return s;
}

}  // namespace office
