/*
 * Reads a payment-receipt XML file into a clsXMLCobro and links each concept to the business
 * document it pays. LoadXML checks the file name, parses the file, then fills the header, both
 * parties and the concepts, in that order. The helpers report bad data by raising errors, and
 * LoadXML is the one place that catches them and turns them into a message and false. Attributes
 * are matched by position in small name tables, so each table and the targets beside it must keep
 * the same order. The concept step also queries the database through the current engine.
 */
#include "registration/clsXMLCobro.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "cfdi/CompanyFolders.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"

namespace registration {

namespace {

constexpr const char* kReceiptLoadTitle = "LoadXML";
// A receipt is a few kilobytes; anything far above is not one.
constexpr std::size_t kMaxReceiptBytes = 1024u * 1024u;

// The position of the attribute's local name in `names` (compared without regard to case), or
// names.size() when it is none of them.
template <std::size_t N>
std::size_t receiptNameIndex(std::string_view name, const std::array<std::string_view, N>& names) {
    // The first match wins and N means "not known", so callers must test the result against the
    // table size before using it as an index. Unknown attributes are ignored that way.
    for (std::size_t i = 0; i < N; ++i)
        if (rt::iequals(name, names[i])) return i;
    return N;
}

// Raises a type mismatch naming the attribute and its text, so the message LoadXML shows points to
// the value at fault.
double receiptNumber(std::string_view text, std::string_view attribute) {
    double value = 0;
    if (!engine::readNumber(text, value))
        rt::raise(rt::err::TypeMismatch,
                  "El atributo " + std::string(attribute) + " no es un número: '" + std::string(text) + "'");
    return value;
}

// "2017-12-21T10:15:00Z" read as 21 December 2017, 10:15:00.
rt::Variant receiptDate(std::string_view text) {
    // The T and the Z are taken out so that parseDate gets a plain date and time. No time zone
    // shift is made: the clock time stays as written in the file.
    std::string cleaned = rt::Replace(std::string(text), "T", " ");
    cleaned = rt::Replace(cleaned, "Z", "");
    double date = 0;
    if (!rt::parseDate(cleaned, date))
        rt::raise(rt::err::TypeMismatch, "La fecha del pago no es válida: '" + std::string(text) + "'");
    return rt::Variant::date(date);
}

// For elements a receipt cannot do without: a missing one raises an error with its path, which
// ends the load.
xml::XmlElement requiredElement(const xml::XmlDocument& doc, const char* path) {
    auto element = doc.selectSingleNode(path);
    if (!element) rt::raise(rt::err::ObjectVariableNotSet, std::string("El XML no tiene el elemento ") + path);
    return *element;
}

// Serves both Emisor and Receptor, since they carry the same attributes. An attribute that is
// absent leaves its target string unchanged.
void readReceiptParty(const xml::XmlElement& party, std::string& rfc, std::string& name, std::string& bank,
                      std::string& account, std::string& clabe) {
    static constexpr std::array<std::string_view, 5> kNames{"rfc", "nombre", "banco", "cuenta", "CLABE"};
    // Same order as kNames: the index found there selects the target here, so "banco" at 2 goes to
    // bank. A name added to one list needs its partner in the other.
    std::string* const fields[] = {&rfc, &name, &bank, &account, &clabe};
    party.eachAttribute([&](std::string_view attribute, std::string_view text) {
        const std::size_t i = receiptNameIndex(attribute, kNames);
        if (i < kNames.size()) *fields[i] = std::string(text);
    });
}

// The live document whose CFDi data carries the fiscal folio, with its date.
void findPaidDocument(engine::Engine& eng, clsXMLCobroItem& item) {
    // Reset first, so a concept without a fiscal folio, or with one that no document carries, does
    // not keep an earlier link.
    item.DocumentID = 0;
    if (item.UUID.empty()) return;
    // DocumentID>0 leaves out CFD rows written for financial operations, which carry DocumentID 0,
    // and the subquery leaves out deleted documents. The folio is passed as a parameter, so its
    // text never becomes part of the SQL.
    item.DocumentID = engine::toId(eng.Dlookupvalue(
        "DocumentID", "docDocumentCFD",
        "CFDIFolioFiscal=? AND DocumentID>0 AND DocumentID IN (SELECT DocumentID FROM docDocument WHERE DeletedOn Is "
        "Null)",
        {rt::Variant(item.UUID)}));
    const rt::Variant date =
        eng.db().DLookup("DateDocument", "docDocument", "DocumentID=?", {rt::Variant(item.DocumentID)});
    // When no date comes back, or it does not parse, Fecha keeps what it had, which for a new
    // concept is the zero date.
    double serial = 0;
    if (!date.isNull() && rt::parseDate(engine::textOf(date), serial)) item.Fecha = rt::Variant::date(serial);
}

void readReceiptConcept(engine::Engine& eng, const xml::XmlElement& element, clsXMLCobroItem& item) {
    static constexpr std::array<std::string_view, 9> kNames{
        "MontoDocumento", "DivisaDocumento", "MontoAplicado", "DivisaMontoAplicado", "TipoDeCambio",
        "UUID",           "Serie",           "Folio",         "NumParcialidad"};
    element.eachAttribute([&](std::string_view attribute, std::string_view text) {
        // The case numbers are positions in kNames, so reordering that table means renumbering the
        // cases. The amounts and the rate must convert to numbers or the whole load fails; the
        // other values are kept as text.
        switch (receiptNameIndex(attribute, kNames)) {
            case 0:
                item.MontoDocumento = receiptNumber(text, attribute);
                break;
            case 1:
                item.DivisaDocumento = std::string(text);
                break;
            case 2:
                item.MontoAplicado = receiptNumber(text, attribute);
                break;
            case 3:
                item.DivisaMontoAplicado = std::string(text);
                break;
            case 4:
                item.TipoDeCambio = receiptNumber(text, attribute);
                break;
            case 5:
                item.UUID = std::string(text);
                break;
            case 6:
                item.Serie = std::string(text);
                break;
            case 7:
                item.Folio = std::string(text);
                break;
            case 8:
                item.NumParcialidad = engine::textOf(engine::getValue(rt::Variant(std::string(text))));
                break;
            default:
                break;
        }
    });
    // Done after all attributes are read, because the search needs UUID and attributes may come in
    // any order.
    findPaidDocument(eng, item);
}

}  // namespace

// Both slash kinds are refused, so a name such as "a/b.xml" or "..\\b.xml" raises an error before
// any path is built. Folder and name are joined as they are, so the configured folder has to end
// with its separator.
std::string receiptFilePath(const std::string& FileName) {
    if (FileName.empty() || FileName == "." || FileName == ".." || FileName.find_first_of("/\\") != std::string::npos)
        rt::raise(rt::err::PathFileAccess, "'" + FileName + "' no es un nombre de archivo de la carpeta de cobros");
    const std::string folder = cfdi::RutaXMLCobros();
    if (folder.empty()) rt::raise(rt::err::PathFileAccess, "La carpeta de los XML de cobros no está configurada");
    return folder + FileName;
}

std::shared_ptr<clsXMLCobroItems> clsXMLCobro::XMLCobroItems() {
    // Made on demand and then kept, so later calls return the same collection until
    // setXMLCobroItems replaces it.
    if (!items_) items_ = std::make_shared<clsXMLCobroItems>();
    return items_;
}

bool clsXMLCobro::LoadXML() {
    std::string path;
    try {
        path = receiptFilePath(Key);
        xml::XmlDocument doc;
        // Has to be set before load, since it governs how the file is parsed.
        doc.refuseDocumentType();
        if (!doc.load(path, kMaxReceiptBytes)) {
            model::showInformation(kReceiptLoadTitle, "No se pudo leer el archivo " + Key + ": " + doc.error());
            return false;
        }
        const auto pago = doc.selectSingleNode("/Pago");
        if (!pago) return true;
        static constexpr std::array<std::string_view, 9> kHeader{
            "tipo", "fecha", "Total", "Folio", "Moneda", "codigoRastreo", "referencia", "MetodoDePago", "FormaDePago"};
        // Parallel to kHeader. The slots of fecha and Total are null because those two are
        // converted rather than copied; the lambda must handle indexes 1 and 2 before its general
        // branch, or it would write through a null pointer.
        std::string* const texts[] = {&Tipo,          nullptr,     nullptr,       &Folio,      &Moneda,
                                      &CodigoRastreo, &Referencia, &MetodoDePago, &FormaDePago};
        pago->eachAttribute([&](std::string_view attribute, std::string_view text) {
            const std::size_t i = receiptNameIndex(attribute, kHeader);
            if (i == 1)
                Fecha = receiptDate(text);
            else if (i == 2)
                Total = receiptNumber(text, attribute);
            else if (i < kHeader.size())
                *texts[i] = std::string(text);
        });
        // The header fields are already filled at this point, so a missing Emisor or Receptor
        // gives false but leaves them set.
        readReceiptParty(requiredElement(doc, "/Pago/Emisor"), EmisorRFC, EmisorNombre, EmisorBanco, EmisorCuenta,
                         EmisorCLABE);
        readReceiptParty(requiredElement(doc, "/Pago/Receptor"), ReceptorRFC, ReceptorNombre, ReceptorBanco,
                         ReceptorCuenta, ReceptorCLABE);
        // Conceptos must exist but may be empty, in which case the receipt loads without concepts.
        const xml::XmlElement concepts = requiredElement(doc, "/Pago/Conceptos");
        engine::Engine& eng = model::currentEngine();
        auto items = XMLCobroItems();
        // Each child element becomes a concept, whatever its name. The key comes from the count
        // before adding: with two held, the next is "ID3".
        for (const xml::XmlElement& child : concepts.children()) {
            auto item = items->Add("ID" + std::to_string(items->Count() + 1));
            readReceiptConcept(eng, child, *item);
        }
        return true;
    } catch (const std::exception& e) {
        // Errors raised by the helpers, the database lookups or the collection end here, so
        // callers see a message and false instead of an exception.
        model::showFailure(kReceiptLoadTitle, e);
        return false;
    }
}

// Lets the runtime reach fields and methods by name. The table is static, built on the first call
// and shared by all receipts; a new field must be added here to be reachable that way.
const rt::MemberTable& clsXMLCobro::memberTable() const {
    using C = clsXMLCobro;
    static const rt::MemberTable table{
        rt::field("Key", &C::Key),
        rt::field("Tipo", &C::Tipo),
        rt::field("Folio", &C::Folio),
        rt::field("Fecha", &C::Fecha),
        rt::field("Total", &C::Total),
        rt::field("Moneda", &C::Moneda),
        rt::field("CodigoRastreo", &C::CodigoRastreo),
        rt::field("Referencia", &C::Referencia),
        rt::field("MetodoDePago", &C::MetodoDePago),
        rt::field("FormaDePago", &C::FormaDePago),
        rt::field("EmisorRFC", &C::EmisorRFC),
        rt::field("EmisorNombre", &C::EmisorNombre),
        rt::field("EmisorBanco", &C::EmisorBanco),
        rt::field("EmisorCuenta", &C::EmisorCuenta),
        rt::field("EmisorCLABE", &C::EmisorCLABE),
        rt::field("ReceptorRFC", &C::ReceptorRFC),
        rt::field("ReceptorNombre", &C::ReceptorNombre),
        rt::field("ReceptorBanco", &C::ReceptorBanco),
        rt::field("ReceptorCuenta", &C::ReceptorCuenta),
        rt::field("ReceptorCLABE", &C::ReceptorCLABE),
        rt::objectProperty("XMLCobroItems", &C::XMLCobroItems, &C::setXMLCobroItems),
        rt::method("LoadXML", &C::LoadXML),
    };
    return table;
}

}  // namespace registration
