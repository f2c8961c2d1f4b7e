/*
 * Lists, shows and sets a fixed table of settings, each stored either as a row of engParameter or
 * as a column of the company's orgBusinessEntityCFD row. The table drives everything: its place
 * decides the SQL, its kind the check on a new value, and its text the listing and the refusals.
 * Reading and writing both pass the administrator check first, and a write then finds the setting,
 * checks the value and stores it in a transaction. Refusals travel as rt::Error up to the command,
 * which prints them and returns 1.
 */
#include "app/SettingCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

#include "app/ModuleHost.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Session.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace suite {

namespace {

constexpr const char* kUsage = "uso: suite --database ARCHIVO setting [CLAVE [VALOR]]\n";

// Parameter: the key selects a row of engParameter. Company: the key is itself the name of a
// column in orgBusinessEntityCFD.
enum class Where { Parameter, Company };
// Chooses the rule checkValue applies. Folder and TestFlag also change how setSetting stores the
// value, and TestFlag how valueOf reads it.
enum class Kind { Text, Address, Folder, Seconds, Port, Security, TestFlag, Version, Globalization, Switch };

struct Setting {
    const char* key;
    Where where;
    Kind kind;
    const char* what;
};

// The order here is the order of the listing. A Company key is concatenated into SQL as a column
// name, so it must match the column and stay a constant.
const Setting kSettings[] = {
    {"CFDI_DLL", Where::Parameter, Kind::Text, "la librería de timbrado (Fiscora)"},
    {"CFDI_PAC_URL", Where::Parameter, Kind::Address, "la dirección del proveedor de timbrado"},
    {"CFDI_PAC_TIMEOUT", Where::Parameter, Kind::Seconds, "segundos de espera al proveedor (30 si falta)"},
    {"CFDIAnexo20", Where::Parameter, Kind::Version, "la versión del CFDi (3.3 o 3.2)"},
    {"OnTest", Where::Company, Kind::TestFlag, "-1 mientras se usa el servicio de pruebas del proveedor"},
    {"RutaXMLEmitidos", Where::Company, Kind::Folder, "la carpeta de los XML emitidos"},
    {"RutaXMLRecibidos", Where::Company, Kind::Folder, "la carpeta de los XML recibidos"},
    {"RutaXMLCobros", Where::Company, Kind::Folder, "la carpeta de los XML de los cobros"},
    {"CSDCerFile", Where::Company, Kind::Text, "el certificado (.cer) del CSD"},
    {"CSDKeyFile", Where::Company, Kind::Text, "la llave privada (.key) del CSD"},
    {"CSDPasswordFile", Where::Company, Kind::Text, "el archivo con la contraseña de la llave (solo su dueño lo lee)"},
    {"MailServer", Where::Parameter, Kind::Text, "el servidor de correo (SMTP)"},
    {"MailPort", Where::Parameter, Kind::Port, "el puerto del servidor de correo"},
    {"MailSecurity", Where::Parameter, Kind::Security, "none, starttls o tls"},
    {"MailUser", Where::Parameter, Kind::Text, "el usuario del servidor de correo"},
    {"MailSender", Where::Parameter, Kind::Text, "el remitente de los mensajes"},
    {"MailCAFile", Where::Parameter, Kind::Text, "los certificados de confianza del servidor de correo"},
    {"MailTimeout", Where::Parameter, Kind::Seconds, "segundos de espera al servidor de correo"},
    {"MailMaxAttachmentMB", Where::Parameter, Kind::Seconds, "tamaño máximo de un adjunto, en MB (25 si falta)"},
    {"DocumentGlobalizationTypeID", Where::Parameter, Kind::Globalization,
     "la factura global de las notas: 1, una partida por nota; 0, sus partidas agrupadas"},
    {"AutoGenerateSale", Where::Parameter, Kind::Switch,
     "1: cada factura de cliente que se guarda lleva su venta automática (un pedido con sus partidas); 0: no"},
    {"AutoGenerateBuy", Where::Parameter, Kind::Switch,
     "1: cada factura de proveedor que se guarda lleva su compra automática; 0: no"},
};

// Being noreturn lets settingNamed end without a return value after its last call.
[[noreturn]] void refuse(const std::string& why) { rt::raise(rt::err::InvalidProcedureCall, why); }

// Matches the key exactly, case included. The reference stays valid because the table is static;
// an unknown key raises an error that names every known one.
const Setting& settingNamed(const std::string& key) {
    for (const Setting& s : kSettings)
        if (key == s.key) return s;
    std::string known;
    for (const Setting& s : kSettings) known += std::string(known.empty() ? "" : ", ") + s.key;
    refuse("No se conoce la configuración " + key + ". Las que hay: " + known + ".");
}

// On a server the settings are the administrator's: they name the company's certificate and the
// provider every clerk's stamp goes to.
void requireAdministrator(engine::DataLayer& db, const engine::Session& by) {
    if (db.server() && !engine::isAdministrator(db, by.UserID))
        refuse("Solo un administrador de la suite puede ver o cambiar la configuración de la empresa, y " +
               (by.UserName.empty() ? "el usuario " + std::to_string(by.UserID) : "«" + by.UserName + "»") +
               " no lo es.");
}

// Declared ahead because the address check below uses it for ports.
bool wholeNumber(const std::string& text, long long low, long long high);

// What keeps `value` from being the provider's address: the vouchers sealed with the company's
// certificate go there and what it answers is stored as their stamps. An https address, or http
// to this machine only; never a user or password in it (it is shown and stored in the clear).
std::string providerAddressProblem(const std::string& value) {
    // Read as unsigned so that bytes above 0x7F, as in UTF-8 letters, do not turn negative and
    // count as control characters.
    for (unsigned char c : value)
        if (c <= 0x20 || c == 0x7F) return "sin espacios ni caracteres de control";
    const auto scheme = value.find("://");
    // Without "://" the name stays empty and the scheme test refuses it, so the arithmetic on
    // scheme below never starts from npos.
    std::string name = scheme == std::string::npos ? std::string() : value.substr(0, scheme);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "https" && name != "http") return "una dirección https:// (o http:// a 127.0.0.1 o localhost)";
    const std::size_t from = scheme + 3;
    const std::size_t end = value.find_first_of("/?#", from);
    const std::string authority = value.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (authority.find('@') != std::string::npos)
        return "una dirección sin usuario ni contraseña (la contraseña del proveedor no va en la dirección)";
    if (authority.find('\\') != std::string::npos) return "una dirección válida";
    // The host, without its port.
    std::string host = authority;
    // A bracketed IPv6 host has colons of its own, so its port is looked for only after the "]":
    // "[::1]:8080" gives port text ":8080" and host "[::1]". The brackets are kept because the
    // local-host test below compares with them.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos) return "una dirección válida";
        const std::string port = host.substr(close + 1);
        if (!port.empty() && (port.front() != ':' || !wholeNumber(port.substr(1), 1, 65535)))
            return "una dirección válida";
        host = host.substr(0, close + 1);
    } else if (const std::size_t colon = host.rfind(':'); colon != std::string::npos) {
        // A colon with nothing after it is refused too, as wholeNumber does not take empty text.
        if (!wholeNumber(host.substr(colon + 1), 1, 65535)) return "una dirección válida";
        host = host.substr(0, colon);
    }
    if (host.empty()) return "una dirección con el nombre del servidor";
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The host is compared whole, after lowering its case, so a name that merely begins with
    // "localhost" does not pass as this machine.
    if (name == "http" && host != "127.0.0.1" && host != "localhost" && host != "[::1]")
        return "una dirección https:// (http:// solo a 127.0.0.1 o localhost, en este equipo)";
    return {};
}

// Takes digits only, with no sign or blanks, and both bounds are included. The limit of nine
// characters keeps std::stoll from overflowing; leading zeros count towards it, so "0025" passes
// as 25 but "0000000025" is refused.
bool wholeNumber(const std::string& text, long long low, long long high) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long long n = std::stoll(text);
    return n >= low && n <= high;
}

// Returns quietly when the value suits the setting's kind and raises otherwise. It touches no
// database, so setSetting can call it before opening its transaction.
void checkValue(const Setting& s, const std::string& value) {
    const std::string why = std::string(s.key) + " es " + s.what + ": ";
    switch (s.kind) {
        // Free text is taken as it comes, even empty; a file named by such a setting is not looked
        // for.
        case Kind::Text:
            break;
        case Kind::Address:
            // An address with a password in it is not repeated: the message may be shown or kept.
            if (const std::string problem = providerAddressProblem(value); !problem.empty())
                refuse(why + problem +
                       (problem.find("contraseña") != std::string::npos ? "." : ", no \"" + value + "\"."));
            break;
        case Kind::Folder: {
            std::error_code ec;
            // The error_code overload makes a path that cannot be examined count as no folder
            // instead of throwing. A relative path is tried against the current directory, the
            // same base setSetting uses to make it absolute.
            if (value.empty() || !std::filesystem::is_directory(value, ec))
                refuse(why + "una carpeta que exista, y \"" + value + "\" no lo es.");
            break;
        }
        // Also bounds MailMaxAttachmentMB, which shares this kind: 1 to 3600, there in megabytes.
        case Kind::Seconds:
            if (!wholeNumber(value, 1, 3600)) refuse(why + "un número entero de 1 a 3600, no \"" + value + "\".");
            break;
        case Kind::Port:
            if (!wholeNumber(value, 1, 65535)) refuse(why + "un número de 1 a 65535, no \"" + value + "\".");
            break;
        case Kind::Security:
            // Compared exactly, so "TLS" in capitals is refused.
            if (value != "none" && value != "starttls" && value != "tls") refuse(why + "no \"" + value + "\".");
            break;
        case Kind::TestFlag:
            if (value != "0" && value != "-1") refuse(why + "0 o -1, no \"" + value + "\".");
            break;
        case Kind::Version:
            if (value != "3.3" && value != "3.2") refuse(why + "no \"" + value + "\".");
            break;
        case Kind::Globalization:
        case Kind::Switch:
            if (value != "0" && value != "1") refuse(why + "no \"" + value + "\".");
            break;
    }
}

// Reads one setting from the place its entry names. Company settings come from the row of the
// session's own company, with the key as the column to read.
std::string valueOf(engine::DataLayer& db, const engine::Session& by, const Setting& s) {
    if (s.where == Where::Parameter)
        return engine::textOf(db.DLookup("[Value]", "engParameter", "[Key]=?", {rt::Variant(s.key)}));
    const rt::Variant v =
        db.DLookup(s.key, "orgBusinessEntityCFD", "BusinessEntityID=?", {rt::Variant(by.OwnedBusinessEntityID)});
    // The test flag as it is set: -1 or 0.
    if (s.kind == Kind::TestFlag && !v.isNull()) return engine::toNumber(v) != 0 ? "-1" : "0";
    return engine::textOf(v);
}

}  // namespace

bool isSetting(const std::string& key) {
    return std::any_of(std::begin(kSettings), std::end(kSettings), [&](const Setting& s) { return key == s.key; });
}

// The right is checked once, before any value is read; each setting then costs a lookup of its
// own.
std::vector<SettingValue> listSettings(engine::DataLayer& db, const engine::Session& by) {
    requireAdministrator(db, by);
    std::vector<SettingValue> out;
    for (const Setting& s : kSettings) out.push_back({s.key, valueOf(db, by, s), s.what});
    return out;
}

// The right, the key and the value are all checked before the transaction opens, so those refusals
// come before any write.
void setSetting(engine::DataLayer& db, const engine::Session& by, const std::string& key, const std::string& value) {
    requireAdministrator(db, by);
    const Setting& s = settingNamed(key);
    checkValue(s, value);
    engine::Transaction t(db);
    if (s.where == Where::Parameter) {
        // An installation without the row gets it: an UPDATE alone would change nothing.
        const rt::Variant k(s.key);
        if (engine::toNumber(db.ExecuteScalar("SELECT Count(*) FROM engParameter WHERE [Key]=?", {k})) == 0)
            db.ExecuteNonQuery("INSERT INTO engParameter ([Key], [Value]) VALUES (?, ?)", {k, rt::Variant(value)});
        else
            db.ExecuteNonQuery("UPDATE engParameter SET [Value]=? WHERE [Key]=?", {rt::Variant(value), k});
    } else {
        const rt::Variant company(by.OwnedBusinessEntityID);
        // Unlike a parameter, a missing company row is not created: the setting is one column of a
        // wider record. The count is needed because an UPDATE that matches no row would pass for
        // success.
        if (engine::toNumber(
                db.ExecuteScalar("SELECT Count(*) FROM orgBusinessEntityCFD WHERE BusinessEntityID=?", {company})) == 0)
            refuse("La empresa no tiene configuración de CFDi (orgBusinessEntityCFD): no emite CFDi.");
        // The column name comes from the fixed list above, never from the command line.
        // A folder is stored whole: a relative name would mean another folder to each program.
        const rt::Variant stored = s.kind == Kind::TestFlag ? rt::Variant(std::stoi(value))
                                   : s.kind == Kind::Folder
                                       ? rt::Variant(std::filesystem::absolute(value).lexically_normal().string())
                                       : rt::Variant(value);
        db.ExecuteNonQuery(std::string("UPDATE orgBusinessEntityCFD SET ") + s.key + "=? WHERE BusinessEntityID=?",
                           {stored, company});
    }
    // Must stay last: an exception from any statement above leaves the function without reaching
    // the commit.
    t.commit();
}

}  // namespace suite

// The number of words picks the action: none lists all settings, one shows that setting, two set
// it. Wrong usage is answered before the database is opened.
int runSettingCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err) {
    if (args.size() > 2) {
        err << suite::kUsage;
        return 2;
    }
    if (database.empty()) {
        err << "Falta la base de datos: " << suite::kUsage;
        return 2;
    }
    try {
        auto db = suite::openDatabase(database);
        // The session supplies both the user for the administrator check and the company whose row
        // is read or written.
        const engine::Session by = engine::sessionForLogin(*db, suite::kSuiteUserID);
        if (args.size() == 2) {
            suite::setSetting(*db, by, args[0], args[1]);
            out << args[0] << " = " << args[1] << "\n";
            return 0;
        }
        // An unknown key alone is wrong usage and returns 2; with a value, setSetting raises for
        // it and the result is 1.
        if (args.size() == 1 && !suite::isSetting(args[0])) {
            err << "No se conoce la configuración " << args[0] << ". Vea la lista con: suite --database "
                << database.address << " setting\n";
            return 2;
        }
        // Showing one key still reads the whole list and filters it, so it passes the same
        // administrator check. The description is printed only in the full listing.
        for (const suite::SettingValue& s : suite::listSettings(*db, by)) {
            if (args.size() == 1 && s.key != args[0]) continue;
            out << s.key << " = " << s.value << (args.empty() ? "\t(" + s.what + ")" : std::string()) << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        // Refusals and database failures both arrive here, then fall through to the final return
        // of 1.
        err << rt::describe(e) << "\n";
    }
    return 1;
}
