/*
 * Turns a SQLite result code into a Spanish sentence for the user, in two passes over the same
 * number. The first matches whole extended codes, which tell one broken constraint from another;
 * the second keeps the low byte alone, so a whole family of file errors shares one message. A code
 * that neither pass knows gives back the caller's fallback text unchanged.
 */
#include "platform/engine/DatabaseMessages.h"

#include <sqlite3.h>

namespace engine {

std::string databaseFailureText(int code, std::string_view file, bool writing, std::string_view fallback) {
    const std::string name = "La base de datos " + std::string(file);
    // The database's own text (which names the table and column) follows in parentheses.
    const std::string detail = fallback.empty() ? std::string() : " (" + std::string(fallback) + ")";
    // Extended codes must be tested before the mask below: a unique violation is 2067, and 2067 &
    // 0xff is 19, the number that constraint failures share.
    switch (code) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return "Ya existe un registro con ese valor, que no puede repetirse" + detail + ".";
        case SQLITE_CONSTRAINT_NOTNULL:
            return "Falta un dato obligatorio" + detail + ".";
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return "El registro está ligado a otro registro que no existe o que lo sigue usando" + detail + ".";
        case SQLITE_CONSTRAINT_CHECK:
            return "Un valor no cumple las reglas de la tabla" + detail + ".";
        case SQLITE_CONSTRAINT_COMMITHOOK:  // the data layer's check that the file is still there
            return name +
                   " ya no está con ese nombre: el archivo se renombró, se movió o se reemplazó mientras estaba "
                   "abierto. No se guardó este cambio, para no dejarlo donde nadie lo encontraría; lo ya guardado "
                   "sigue en el archivo. Cierre y vuelva a abrir la base de datos con su nombre actual.";
        default:
            break;
    }
    // SQLite keeps the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT (517) arrives here as
    // 5, SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_TOOBIG:
            return "Un valor es demasiado grande para guardarse en la base de datos.";
        // The ten seconds are fixed text, not read from the connection, so a change of the busy
        // timeout has to be repeated here by hand.
        case SQLITE_BUSY:
            return name + " está ocupada por otro proceso: se agotaron los 10 segundos de espera para " +
                   (writing ? "escribir en ella" : "leerla") + ". Intente de nuevo en un momento.";
        case SQLITE_LOCKED:
            return name +
                   " tiene una tabla bloqueada por otra consulta abierta de este programa. Cierre esa "
                   "consulta e intente de nuevo.";
        case SQLITE_CORRUPT:
            return name + " está dañada. Restaure una copia de seguridad.";
        case SQLITE_NOTADB:
            return "El archivo " + std::string(file) + " no es una base de datos de la suite.";
        case SQLITE_READONLY:
            return name +
                   " es de solo lectura: no se puede escribir en ella. Revise los permisos del archivo y "
                   "de su carpeta.";
        case SQLITE_FULL:
            return "No queda espacio en el disco para " + std::string(file) + ". Libere espacio e intente de nuevo.";
        case SQLITE_IOERR:
            return "Error del disco al leer o escribir " + std::string(file) + ". Revise el disco y el archivo.";
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return "No se pudo abrir " + std::string(file) +
                   ". Revise que exista y los permisos del archivo y de su "
                   "carpeta.";
        // Constraint kinds without a case above, such as a trigger's, end here too; an empty
        // fallback gives an empty message.
        default:
            return std::string(fallback);
    }
}

}  // namespace engine
