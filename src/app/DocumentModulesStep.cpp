#include "app/DocumentModulesStep.h"

#include <sstream>

#include "app/ExecCommand.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"

std::function<void(const std::string&)> documentModulesStep(std::ostream& out) {
    return [&out](const std::string& path) {
        std::ostringstream errors;
        if (setUpDocumentModules(path, out, errors) != 0) {
            std::string text = errors.str();
            while (!text.empty() && text.back() == '\n') text.pop_back();
            rt::raise(engine::DatabaseError, "No se pudieron preparar los módulos de documentos: " + text);
        }
    };
}
