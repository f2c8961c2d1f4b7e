// suite: the host program. "--version" prints the version; "--classes" lists the classes
// the registry knows; "--database FILE sql STATEMENT" runs one statement on a database;
// "--new-database FILE [--demo]" creates a database and sets up its documents modules;
// "--database FILE exec --module N ... COMMAND" runs a host command of a documents module;
// "--database FILE user add LOGIN" makes a login a suite user; "--database FILE backup COPY" copies
// a database file through SQLite's online backup; without a subcommand the suite's
// window opens ("--screenshot FILE.png" draws it off screen); "--help" prints the whole usage.
// A database is a file or a server's (postgresql://HOST/DATABASE, its password read from the file
// "--password-file" names, or from ~/.pgpass).
//
// The program's module (libsuite_window.so) holds this, with Qt and the documents library; the
// program itself runs `sql` without loading them (main.cpp) and hands every other command line here.
#include "app/SuiteMain.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/BackupCommand.h"
#include "app/ClassesCommand.h"
#include "app/DocumentModulesStep.h"
#include "app/ExecCommand.h"
#include "app/MailCommand.h"
#include "app/NewDatabaseCommand.h"
#include "app/SettingCommand.h"
#include "app/SqlCommand.h"
#include "app/SuiteCommand.h"
#include "app/SuiteDatabase.h"
#include "app/UserCommand.h"
#include "app/UserSettings.h"

namespace {

constexpr const char* kHelp =
    "suite: el programa de la suite para el módulo de documentos.\n"
    "\n"
    "Uso:\n"
    "  suite [--database ARCHIVO] [--screenshot ARCHIVO.png [--module N] [--open ID]]\n"
    "      Abre la ventana de la suite. Sin --database usa la base de datos que nombra la configuración\n"
    "      del usuario ($XDG_CONFIG_HOME/documents/suite.conf: database = ..., password-file = ...) o,\n"
    "      sin ella, la base de datos del usuario ($XDG_DATA_HOME/documents/suite.db), creada con la\n"
    "      empresa de demostración la primera vez; un ARCHIVO nombrado tiene que existir. Con --screenshot dibuja la "
    "ventana fuera de la\n"
    "      pantalla en un PNG y termina: la lista del módulo N (por omisión, el que tiene más\n"
    "      documentos) o el documento ID abierto desde ella.\n"
    "  suite --database ARCHIVO sql \"SENTENCIA\"\n"
    "      Ejecuta una sentencia. Las filas salen separadas por tabuladores bajo una línea de\n"
    "      encabezados, como las escribe COPY de PostgreSQL: \\t, \\n, \\r y \\\\ escapados y Null\n"
    "      como \\N. Una sentencia sin filas dice \"N filas afectadas\" en la salida de errores.\n"
    "  suite --new-database ARCHIVO [--demo]\n"
    "      Crea una base de datos nueva (con --demo, con la empresa de demostración).\n"
    "  suite --database ARCHIVO exec --module N [--ids 1,2,3] [--answer yes|no ...] COMANDO\n"
    "      Ejecuta un comando del módulo de documentos N sobre los registros indicados; las\n"
    "      preguntas se contestan con las respuestas de --answer, en orden (sin respuesta: No).\n"
    "  suite --database ARCHIVO mail --send-outbox\n"
    "      Envía los mensajes de la bandeja de salida con la configuración de correo de la empresa;\n"
    "      los enviados pasan a la carpeta \"sent\" junto a ella y los demás se quedan con su motivo.\n"
    "  suite --database ARCHIVO backup COPIA\n"
    "      Hace una copia de seguridad completa de la base de datos en el archivo nuevo COPIA, aunque\n"
    "      haya ventanas abiertas en ella (con lo guardado que todavía está en ARCHIVO-wal).\n"
    "  suite --database ARCHIVO user add USUARIO [--group N]\n"
    "      Un administrador de la suite hace usuario de la suite a USUARIO (el usuario del servidor\n"
    "      de la base de datos o, en un archivo, el del sistema), en el grupo N (por omisión, 1).\n"
    "  suite --database ARCHIVO user remove USUARIO\n"
    "      Un administrador quita a USUARIO de la suite: su usuario queda dado de baja y, en el\n"
    "      servidor, pierde todo acceso a las tablas de la suite.\n"
    "  suite --database ARCHIVO setting [CLAVE [VALOR]]\n"
    "      Lista, muestra o fija la configuración de timbrado, de correo y de factura global de la\n"
    "      empresa (por ejemplo CFDI_PAC_URL, la dirección del proveedor de timbrado). En el servidor,\n"
    "      solo un administrador.\n"
    "\n"
    "  En lugar de un ARCHIVO, una base de datos del servidor: postgresql://SERVIDOR/BASE (con\n"
    "  ?host=/carpeta para un socket local). La contraseña nunca va en la dirección ni en la línea\n"
    "  de órdenes: --password-file ARCHIVO nombra un archivo que solo usted puede leer (chmod 600)\n"
    "  con la contraseña en su primera línea; sin él se usa ~/.pgpass. En el servidor se trabaja\n"
    "  como el usuario de la suite al que corresponde el usuario del servidor. Sin --database, cada\n"
    "  orden usa la base de datos (y el archivo de la contraseña) que nombra suite.conf.\n"
    "\n"
    "  suite --classes      Lista las clases registradas.\n"
    "  suite --version      Muestra la versión.\n"
    "  suite --help, -h     Muestra esta ayuda.\n"
    "\n"
    "Códigos de salida: 0 terminó bien; 1 falló la base de datos o el comando; 2 argumentos equivocados.\n";

constexpr const char* kUsage =
    "uso: suite --version | --classes | --help | --database ARCHIVO sql \"SENTENCIA\" | --new-database ARCHIVO "
    "[--demo] | --database ARCHIVO backup COPIA | --database ARCHIVO mail --send-outbox | --database ARCHIVO exec "
    "--module N [--ids 1,2,3] [--answer "
    "yes|no ...] COMANDO | --database ARCHIVO user add USUARIO [--group N] | --database ARCHIVO user remove "
    "USUARIO | --database ARCHIVO setting [CLAVE "
    "[VALOR]]"
    " | [--database ARCHIVO] [--screenshot ARCHIVO.png [--module N] [--open ID]]\n"
    "     (ARCHIVO: un archivo o postgresql://SERVIDOR/BASE [--password-file ARCHIVO])\n";

int wrongArguments(const std::string& problem) {
    if (!problem.empty()) std::cerr << problem << "\n";
    std::cerr << kUsage;
    return 2;
}

}  // namespace

extern "C" int suiteMain(int argc, char** argv) {
    suite::SuiteDatabase database;        // global options, before the subcommand
    std::vector<std::string> windowArgs;  // the window's options
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (a == "--database" || a == "--password-file" || a == "--screenshot" || a == "--module" || a == "--open") {
            if (i + 1 >= argc) return wrongArguments("Falta el valor de " + a + ".");
            const std::string value = argv[++i];
            if (value.empty()) return wrongArguments(a + " no puede quedar vacío.");
            if (a == "--database") {
                database.address = value;
            } else if (a == "--password-file") {
                database.passwordFile = value;
            } else {
                windowArgs.push_back(a);
                windowArgs.push_back(value);
            }
            continue;
        }
        // A command without --database works on the database the user's settings name.
        const auto commandDatabase = [&database](suite::SuiteDatabase& out) {
            std::string problem;
            out = suite::UserSettings::commandDatabase(database, problem);
            if (problem.empty()) return true;
            std::cerr << problem << "\n";
            return false;
        };
        if (a == "sql") {
            if (i + 2 != argc) return wrongArguments("sql lleva una sola sentencia, entre comillas.");
            suite::SuiteDatabase named;
            if (!commandDatabase(named)) return 1;
            return runSqlCommand(named, argv[i + 1], std::cout, std::cerr);
        }
        if (a == "--version") {
            std::cout << "suite " << SUITE_VERSION << "\n";
            return 0;
        }
        if (a == "--classes") return runClassesCommand(std::cout);
        if (a == "--new-database") {
            const std::vector<std::string> args(argv + i + 1, argv + argc);
            return runNewDatabaseCommand(args, std::cout, std::cerr, documentModulesStep(std::cout),
                                         database.passwordFile);
        }
        using Command =
            int (*)(const suite::SuiteDatabase&, const std::vector<std::string>&, std::ostream&, std::ostream&);
        Command command = a == "backup"    ? &runBackupCommand
                          : a == "mail"    ? &runMailCommand
                          : a == "exec"    ? &runExecCommand
                          : a == "user"    ? &runUserCommand
                          : a == "setting" ? &runSettingCommand
                                           : nullptr;
        if (command) {
            suite::SuiteDatabase named;
            if (!commandDatabase(named)) return 1;
            return command(named, {argv + i + 1, argv + argc}, std::cout, std::cerr);
        }
        return wrongArguments("Argumento desconocido: " + a);
    }
    return runSuiteWindow(argc, argv, database, windowArgs);
}
