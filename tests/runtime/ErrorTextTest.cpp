// What a failure tells the user is Spanish: the runtime's standard errors and the library
// failures that carry English or internal texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "runtime/Error.h"

namespace {

TEST(ErrorText, StandardErrorsAreToldInSpanish) {
    const struct {
        std::int32_t number;
        const char* text;
    } cases[] = {
        {rt::err::InvalidProcedureCall, "Llamada o argumento no válido"},
        {rt::err::Overflow, "Desbordamiento: el número es demasiado grande para el dato"},
        {rt::err::TypeMismatch, "Los tipos de dato no coinciden"},
        {rt::err::InvalidUseOfNull, "Uso no válido de un valor nulo"},
        {rt::err::ApplicationDefined, "Error definido por la aplicación o por el objeto"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::standardDescription(c.number), c.text);
        EXPECT_EQ(rt::Error(c.number, "").description(), c.text);
    }
}

TEST(ErrorText, LibraryFailuresAreDescribedInSpanish) {
    // A folder read as a file: the stream library's own text is "basic_filebuf::underflow ...".
    std::ifstream folder;
    folder.exceptions(std::ios::badbit);
    folder.open(std::filesystem::temp_directory_path());
    std::string line;
    try {
        std::getline(folder, line);
        ADD_FAILURE() << "reading a folder did not fail";
    } catch (const std::exception& e) {
        EXPECT_EQ(rt::describe(e), "No se pudo leer o escribir un archivo") << e.what();
    }
    EXPECT_EQ(rt::describe(std::out_of_range("stoi")), "Un valor está fuera del intervalo permitido");
    EXPECT_EQ(rt::describe(std::invalid_argument("stod")), "Un valor no es válido");
    EXPECT_EQ(rt::describe(std::filesystem::filesystem_error("copy", "/x/a.xml", std::error_code())),
              "No se pudo usar el archivo o la carpeta /x/a.xml");
    // The module's own texts pass as they are.
    EXPECT_EQ(rt::describe(std::runtime_error("Falta el cliente")), "Falta el cliente");
    EXPECT_EQ(rt::describe(rt::Error(5, "Sin folio")), "Sin folio");
}

}  // namespace
