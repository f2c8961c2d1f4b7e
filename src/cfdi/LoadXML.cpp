#include "LoadXML.h"

#include <filesystem>

#include "CfdiReadingRules.h"
#include "LoadXML32.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "platform/report/AppFolders.h"
#include "platform/ui/FileDialogs.h"
#include "platform/xml/XmlDocument.h"

namespace cfdi {

using namespace reading;

namespace {

VersionReader& installedLoadXML33() {
    static VersionReader reader;
    return reader;
}

std::function<void(model::clsDocument&)>& installedRetrieveTaxes() {
    static std::function<void(model::clsDocument&)> retrieve;
    return retrieve;
}

bool endsWithSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

}  // namespace

void setLoadXML33(VersionReader reader) { installedLoadXML33() = std::move(reader); }

void setRetrieveTaxes(std::function<void(model::clsDocument&)> retrieveTaxes) {
    installedRetrieveTaxes() = std::move(retrieveTaxes);
}

std::string receivedFilesFolder() {
    std::string folder = report::applicationDataFolder();
    if (!endsWithSeparator(folder)) folder += "/";
    return folder + "XMLRecibidos/";
}

bool LoadXML(model::clsDocument& doc, const xml::XmlDocument& Parser) {
    const bool versionRead = readGuarded([&] {
        const auto root = findNode(Parser, voucherPaths({}));
        if (!root) return;
        eachAttribute(*root, [&](const std::string& name, std::string_view text) {
            if (name == "version") doc.Version = text;
        });
    });
    if (!versionRead) return false;
    if (doc.Version == "3.2") return LoadXML32(doc, Parser);
    if (doc.Version == "3.3" && installedLoadXML33()) return installedLoadXML33()(doc, Parser);
    return true;
}

bool GetUUID(model::clsDocument& doc, const xml::XmlDocument& Parser) {
    return readGuarded([&] {
        const auto stamp = findNode(Parser, stampPaths());
        if (!stamp) return;
        eachAttribute(*stamp, [&](const std::string& name, std::string_view text) {
            if (name == "uuid") doc.UUID = text;
        });
    });
}

bool LoadXMLFile(model::clsDocument& doc, const std::string& XMLFile) {
    try {
        const std::string fileName = ui::GetFileName(XMLFile);
        std::string folder = ui::GetPath(XMLFile);
        if (folder.empty()) folder = receivedFilesFolder();
        if (!endsWithSeparator(folder)) folder += "/";
        const std::string path = folder + fileName;
        std::error_code ec;
        if (fileName.empty() || !std::filesystem::is_regular_file(path, ec)) {
            model::showInformation("Carga de XML", "Archivo '" + path + "' no encontrado.");
            return false;
        }
        xml::XmlDocument parser;
        parser.refuseDocumentType();  // a CFDi never has one
        if (!parser.load(path)) {
            model::showInformation("Importación de XML",
                                   "El XML que desea importar está mal formado. Verifique la estructura.");
            return false;
        }
        bool read = true;
        if (doc.Version.empty()) read = LoadXML(doc, parser);
        doc.XMLFileName = path;
        if (doc.Version == "3.2" && installedRetrieveTaxes()) installedRetrieveTaxes()(doc);
        return read;
    } catch (const std::exception& e) {
        model::showFailure("Document.LoadXMLFile", e);
        return false;
    }
}

void installXMLFileReader() {
    model::clsDocument::setXMLFileReader([](model::clsDocument& doc, const std::string& file) {
        return LoadXMLFile(doc, file);
    });
}

}  // namespace cfdi
