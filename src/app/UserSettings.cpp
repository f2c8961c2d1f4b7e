/*
 * Finds the user's settings file, reads it line by line and merges the result with what a command
 * line named. A refusal comes back as text in `problem`, with the settings emptied, so callers
 * test `problem` before they use the database. commandDatabase ties the steps together: it reads
 * the default file only when the command line gave no address.
 */
#include "app/UserSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/Text.h"

namespace suite {

namespace fs = std::filesystem;

namespace {

// In bytes: a file of exactly 65,536 still passes, one byte more is refused before any line is
// read.
constexpr std::uintmax_t kSettingsCap = 64 * 1024;

}  // namespace

// A variable that is set but empty counts as unset. With only HOME=/home/ana the result is
// /home/ana/.config/documents/suite.conf; with neither variable it is "", which read() takes as no
// settings.
std::string UserSettings::defaultFile() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".config";
    else
        return {};
    return (base / "documents" / "suite.conf").string();
}

UserSettings UserSettings::read(const std::string& file) {
    UserSettings s;
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return s;
    // Drops whatever earlier lines had already set, so a file with one bad line yields no
    // half-read database.
    const auto refuse = [&s, &file](const std::string& why) {
        s = UserSettings{};
        s.problem = "El archivo de configuración " + file + " " + why;
        return s;
    };
    if (!fs::is_regular_file(file, ec)) return refuse("no es un archivo.");
    // What the file names decides which server gets the user's password: like the password file,
    // it must be the user's own and nobody else may change it.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return refuse("no se pudo leer. Revise sus permisos.");
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refuse(
            "lo pueden cambiar otros usuarios: debe ser suyo y solo usted debe poder escribirlo (chmod 600).");
    // When the size cannot be read, file_size gives the largest uintmax_t, so that case is refused
    // here too.
    if (fs::file_size(file, ec) > kSettingsCap) return refuse("es demasiado grande para ser una configuración.");
    std::ifstream in(file);
    if (!in) return refuse("no se pudo leer. Revise sus permisos.");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string text = rt::Trim(line);
        if (text.empty() || text.starts_with('#')) continue;
        // Only the first "=" splits the line, so a value may contain more of them. When a key is
        // repeated, the last one wins.
        const std::size_t equals = text.find('=');
        const std::string where = "tiene un error en la línea " + std::to_string(number) + ": ";
        if (equals == std::string::npos) return refuse(where + "se esperaba «clave = valor».");
        const std::string key = rt::Trim(text.substr(0, equals));
        const std::string value = rt::Trim(text.substr(equals + 1));
        if (value.empty()) return refuse(where + "«" + key + "» no tiene valor.");
        if (key == "database") {
            s.database.address = value;
        } else if (key == "password-file") {
            s.database.passwordFile = value;
        } else if (key == "password") {
            return refuse(where +
                          "la contraseña no se escribe aquí: guárdela en un archivo que solo usted pueda leer y "
                          "nómbrelo con «password-file», o use ~/.pgpass.");
        } else {
            return refuse(where + "la clave «" + key + "» no existe (se esperaba database o password-file).");
        }
    }
    if (s.database.empty() && !s.database.passwordFile.empty())
        return refuse("nombra un archivo de contraseña, pero no la base de datos (database).");
    return s;
}

// A named address returns before the settings file is touched, so a broken file cannot stop a
// command that names its database.
SuiteDatabase UserSettings::commandDatabase(const SuiteDatabase& named, std::string& problem) {
    problem.clear();
    if (!named.address.empty()) return named;
    const UserSettings settings = read(defaultFile());
    if (!settings.problem.empty()) {
        problem = settings.problem;
        return named;
    }
    SuiteDatabase database = named;
    database.address = settings.database.address;
    if (database.passwordFile.empty()) database.passwordFile = settings.database.passwordFile;
    return database;
}

}  // namespace suite
