/*
 * Loads a CFDi file into the document record. LoadXMLFile finds the file and parses it, LoadXML
 * takes the version from the root and hands over to the 3.2 or the 3.3 reader, and GetUUID reads
 * the stamp alone. Each of these paths first turns away a version newer than the readers, so that
 * nothing of such a file reaches the record. At the end the same loading is registered as a
 * service for the record to call.
 */
#include "cfdi/LoadXML.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "cfdi/CfdiReadingRules.h"
#include "cfdi/LoadXML32.h"
#include "cfdi/LoadXML33.h"
#include "cfdi/RetrieveTaxes.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/XMLFileReaderService.h"
#include "model/clsDocument.h"
#include "platform/report/AppFolders.h"
#include "platform/ui/FileDialogs.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace cfdi {

using namespace reading;

namespace {

// Accepts both kinds of slash. An empty folder counts as having no separator.
bool endsWithSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

constexpr const char* kVersion4Namespace = "http://www.sat.gob.mx/cfd/4";

// A CFDi root of the namespaces the readers know, of the newer one, or written without namespace.
const xml::XmlNamespaces& anyVersionNamespaces() {
    // The newer namespace has its own prefix so that unreadVersion can tell which kind of root
    // matched.
    static const xml::XmlNamespaces ns{
        {"c", {"http://www.sat.gob.mx/cfd/3", "http://www.sat.gob.mx/cfd/2"}},
        {"c4", {kVersion4Namespace}},
    };
    return ns;
}

// Tells a file of a version no reader reads, by the reader's title; true when it did.
bool refusedVersion(const xml::XmlDocument& Parser) {
    const std::string version = unreadVersion(Parser);
    if (version.empty()) return false;
    model::showInformation("LoadXML", unreadVersionMessage(version));
    return true;
}

}  // namespace

std::string unreadVersion(const xml::XmlDocument& Parser) {
    bool newerNamespace = false;
    // The known namespaces are tried first, then the newer one, then a root without namespace. A
    // file with none of these roots gives "" and is not refused.
    std::optional<xml::XmlElement> root = Parser.selectSingleNode("/c:Comprobante", anyVersionNamespaces());
    if (!root) {
        root = Parser.selectSingleNode("/c4:Comprobante", anyVersionNamespaces());
        newerNamespace = root.has_value();
    }
    if (!root) root = Parser.selectSingleNode("/Comprobante");
    if (!root) return {};
    std::string version;
    root->eachAttribute([&](std::string_view name, std::string_view text) {
        // The name is compared in lower case because 3.2 writes "version" and 3.3 writes
        // "Version".
        if (rt::LCase(name) == "version") version = rt::Trim(text);
    });
    double number = 0;
    // "3.3" gives 3.3 and is left to the readers; "4.0" gives 4 and is refused. Text that is not a
    // number does not count as newer.
    const bool newerNumber = rt::parseNumber(version, number) && number >= 4;
    if (!newerNamespace && !newerNumber) return {};
    // A root in the newer namespace is refused even without a version attribute, and is then named
    // "4.0".
    return version.empty() ? "4.0" : version;
}

std::string unreadVersionMessage(const std::string& version) {
    return "CFDi versión " + version + ": esta versión no se lee todavía";
}

std::string receivedFilesFolder() {
    std::string folder = report::applicationDataFolder();
    if (!endsWithSeparator(folder)) folder += "/";
    return folder + "XMLRecibidos/";
}

bool LoadXML(model::clsDocument& doc, const xml::XmlDocument& Parser, ReadingScope scope) {
    if (refusedVersion(Parser)) return false;
    const bool versionRead = readGuarded([&] {
        const auto root = findNode(Parser, voucherPaths({}));
        // Ends the read without an error and leaves Version as it was.
        if (!root) return;
        eachAttribute(*root, [&](const std::string& name, std::string_view text) {
            if (name == "version") doc.Version = text;
        });
    });
    if (!versionRead) return false;
    if (doc.Version == "3.2") return LoadXML32(doc, Parser, scope);
    if (doc.Version == "3.3") return LoadXML33(doc, Parser, scope);
    // With any other Version no reader runs, and that still counts as success.
    return true;
}

bool GetUUID(model::clsDocument& doc, const xml::XmlDocument& Parser) {
    // A file without a stamp is not a failure: the read below gives true and UUID keeps its value.
    if (refusedVersion(Parser)) return false;
    return readGuarded([&] {
        const auto stamp = findNode(Parser, stampPaths());
        if (!stamp) return;
        eachAttribute(*stamp, [&](const std::string& name, std::string_view text) {
            if (name == "uuid") doc.UUID = text;
        });
    });
}

bool LoadXMLFile(model::clsDocument& doc, const std::string& XMLFile, ReadingScope scope) {
    try {
        // The path is taken apart and joined again so that a bare name gets the received-files
        // folder and the folder always ends in a separator.
        const std::string fileName = ui::GetFileName(XMLFile);
        std::string folder = ui::GetPath(XMLFile);
        if (folder.empty()) folder = receivedFilesFolder();
        if (!endsWithSeparator(folder)) folder += "/";
        const std::string path = folder + fileName;
        std::error_code ec;
        // The form with an error code does not throw for a path that cannot be looked up. A folder
        // is not accepted as a file, and an empty name would leave only the folder.
        if (fileName.empty() || !std::filesystem::is_regular_file(path, ec)) {
            model::showInformation("Carga de XML", "Archivo '" + path + "' no encontrado.");
            return false;
        }
        xml::XmlDocument parser;
        // Has to be set before load, which does the parsing.
        parser.refuseDocumentType();  // a CFDi never has one
        if (!parser.load(path)) {
            model::showInformation("Importación de XML",
                                   "El XML que desea importar está mal formado. Verifique la estructura.");
            return false;
        }
        // Checked here as well as in LoadXML, because LoadXML is not called for a record that
        // already has a Version.
        if (refusedVersion(parser)) return false;
        bool read = true;
        if (doc.Version.empty()) read = LoadXML(doc, parser, scope);
        // Set even when the reader stopped part-way, so the record still says which file it came
        // from.
        doc.XMLFileName = path;
        if (doc.Version == "3.2") {
            // The taxes of a 3.2 voucher are rebuilt at once; the result stays on the record.
            std::string ignored;
            RetrieveTaxes(doc, false, ignored);
        }
        return read;
    } catch (const std::exception& e) {
        model::showFailure("Document.LoadXMLFile", e);
        return false;
    }
}

namespace {

// The record's own LoadXMLFile reads through LoadXMLFile above.
class CfdiFileReader final : public model::XMLFileReaderService {
public:
    bool LoadXMLFile(model::clsDocument& doc, const std::string& XMLFile) override {
        // The qualified name is needed: inside the class a plain LoadXMLFile would find this
        // method and not the free function. The scope is left at its default, the whole read.
        return cfdi::LoadXMLFile(doc, XMLFile);
    }
};

}  // namespace

void installXMLFileReader() {
    document::services().set<model::XMLFileReaderService>(std::make_shared<CfdiFileReader>());
}

}  // namespace cfdi
