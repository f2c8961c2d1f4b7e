/*
 * Builds the runtime's error objects and turns caught exceptions into text for the user. raise and
 * raiseAs both end by throwing an Error, whose constructor fills an empty description from
 * standardDescription. describe works the other way: it takes a caught exception and picks the
 * Spanish text to show by its dynamic type.
 */
#include "runtime/Error.h"

#include <filesystem>
#include <ios>
#include <new>
#include <system_error>

namespace rt {

// The base class is initialised first, so it must copy description; only description_, set later,
// may move from it. Both hold the same text: number 11 with an empty description gives "División
// entre cero" in what() and in description().
Error::Error(std::int32_t number, std::string description, std::string source)
    : std::runtime_error(description.empty() ? standardDescription(number) : description),
      number_(number),
      description_(description.empty() ? standardDescription(number) : std::move(description)),
      source_(std::move(source)) {}

void raise(std::int32_t number, std::string description, std::string source) {
    throw Error(number, std::move(description), std::move(source));
}

void raiseAs(const std::exception& e, std::string source) {
    if (const auto* re = dynamic_cast<const Error*>(&e)) raise(re->number(), re->description(), std::move(source));
    // The text becomes a string of its own before the new throw, so it no longer depends on e. An
    // empty what() ends up as the standard text for 440.
    raise(err::AutomationError, e.what(), std::move(source));
}

// What each runtime error tells the user.
std::string standardDescription(std::int32_t number) {
    switch (number) {
        case 5:
            return "Llamada o argumento no válido";
        case 6:
            return "Desbordamiento: el número es demasiado grande para el dato";
        case 9:
            return "Subíndice fuera del intervalo";
        case 11:
            return "División entre cero";
        case 13:
            return "Los tipos de dato no coinciden";
        case 75:
            return "Error de acceso a la ruta o al archivo";
        case 91:
            return "Variable de objeto no establecida";
        case 94:
            return "Uso no válido de un valor nulo";
        case 429:
            return "No se puede crear el componente";
        case 438:
            return "El objeto no tiene esta propiedad o método";
        case 440:
            return "Error de automatización";
        case 449:
            return "Falta un argumento obligatorio";
        case 450:
            return "Número de argumentos incorrecto o asignación de propiedad no válida";
        case 457:
            return "Esta clave ya está asociada con un elemento de la colección";
        // ApplicationDefined (1004) has no case of its own and gets this text too.
        default:
            return "Error definido por la aplicación o por el objeto";
    }
}

std::string describe(const std::exception& e) {
    // Derived types are tested before their bases. filesystem_error and ios_base::failure both
    // derive from system_error, so testing that one earlier would hide their more precise
    // messages.
    if (const auto* error = dynamic_cast<const Error*>(&e)) return error->description();
    // Library failures carry English or internal texts ("basic_filebuf::underflow", "stoi"): the
    // user reads what happened in Spanish.
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
        const std::string path = file->path1().string();
        return path.empty() ? std::string("No se pudo usar un archivo o una carpeta")
                            : "No se pudo usar el archivo o la carpeta " + path;
    }
    if (dynamic_cast<const std::ios_base::failure*>(&e)) return "No se pudo leer o escribir un archivo";
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "No hay memoria suficiente para terminar la operación";
    if (dynamic_cast<const std::out_of_range*>(&e) || dynamic_cast<const std::length_error*>(&e))
        return "Un valor está fuera del intervalo permitido";
    if (dynamic_cast<const std::invalid_argument*>(&e)) return "Un valor no es válido";
    if (dynamic_cast<const std::system_error*>(&e)) return "Error del sistema al terminar la operación";
    return e.what();
}

}  // namespace rt
