/*
 * Wraps the setup of the documents modules as a callable step, turning its exit code and error
 * text into a raised error.
 */
#include "app/DocumentModulesStep.h"

#include <sstream>

#include "app/ExecCommand.h"
#include "app/UserCommand.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"

std::function<void(const suite::SuiteDatabase&)> documentModulesStep(std::ostream& out) {
    // The stream is captured by reference, so it must outlive the returned function.
    return [&out](const suite::SuiteDatabase& database) {
        if (database.onServer()) suite::mapCreatorLogin(*suite::openDatabase(database, {}, suite::LoginCheck::Creator));
        std::ostringstream errors;
        if (setUpDocumentModules(database, out, errors) != 0) {
            std::string text = errors.str();
            while (!text.empty() && text.back() == '\n') text.pop_back();
            rt::raise(engine::DatabaseError, "No se pudieron preparar los módulos de documentos: " + text);
        }
    };
}
