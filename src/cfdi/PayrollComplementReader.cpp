/*
 * Reads a payroll complement, version 1.1 or 1.2, into the document record. When the node exists,
 * the lines already in the record are dropped and each perception and deduction becomes a document
 * line, deductions with a negative amount. Employee data goes into the record's own fields, while
 * sick leave and overtime go into two separate lists created when first needed. The versions place
 * some data differently, so several steps look in both places and store the result in the same
 * fields. It has to run after the reader of the voucher's concepts, or their lines would join the
 * payroll's.
 */
#include "cfdi/PayrollComplementReader.h"

#include <memory>

#include "cfdi/CfdiReadingRules.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsPayrollItemHorasExtras.h"
#include "model/clsPayrollItemIncapacidades.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"

namespace cfdi {

using namespace reading;

namespace {

struct PayrollNodes {
    Paths nomina = complementPaths("nomina", "nomina12", "Nomina");
    // Only one prefix is given, because version 1.1 has no Receptor node inside the payroll.
    Paths receptor12 = complementPaths("nomina12", "Nomina/Receptor");
    Paths percepciones = complementPaths("nomina", "nomina12", "Nomina/Percepciones");
    Paths deducciones = complementPaths("nomina", "nomina12", "Nomina/Deducciones");
    Paths incapacidades = complementPaths("nomina", "nomina12", "Nomina/Incapacidades");
    Paths horasExtras = complementPaths("nomina", "nomina12", "Nomina/HorasExtras");
};

const PayrollNodes& payrollNodes() {
    static const PayrollNodes nodes;
    return nodes;
}

// The record's list of the given kind, created when it has none (an existing one is kept).
template <class List>
std::shared_ptr<List> recordList(rt::ObjectRef& slot) {
    // A null result means an empty slot or an object of another type; either way the new list is
    // stored through the reference, so the record owns it too.
    auto list = std::dynamic_pointer_cast<List>(slot);
    if (!list) {
        list = std::make_shared<List>();
        slot = list;
    }
    return list;
}

// The value travels as a parameter, not inside the criteria text. A look-up that finds nothing
// ends as id 0.
std::int32_t lookupValue(const char* expression, const char* domain, const char* criteria, const rt::Variant& value) {
    return engine::toId(engine::getValue(model::dataLayer().DLookup(expression, domain, criteria, {value})));
}

// The employee and period data, on the payroll node (1.1) or on its Receptor (1.2).
void readEmployee(model::clsDocument& doc, const xml::XmlElement& node) {
    // For 1.2 this runs twice on the same record, first for the payroll node with the period and
    // then for Receptor with the employee. Absent attributes change nothing, so the second pass
    // adds to the first. The account is CLABE in 1.1 and CuentaBancaria in 1.2, and both go into
    // CLABE.
    eachAttribute(node, [&](const std::string& name, std::string_view text) {
        if (name == "fechainicialpago")
            doc.DateFrom = toDate(text, "FechaInicialPago");
        else if (name == "fechafinalpago")
            doc.DateTo = toDate(text, "FechaFinalPago");
        else if (name == "numempleado")
            doc.NumEmpleado = text;
        else if (name == "curp")
            doc.CURP = text;
        else if (name == "numseguridadsocial")
            doc.NumSeguridadSocial = text;
        else if (name == "clabe" || name == "cuentabancaria")
            doc.CLABE = text;
        else if (name == "banco")
            doc.Banco = toInteger(text, "Banco");
        else if (name == "riesgopuesto")
            doc.RiesgoPuesto = toInteger(text, "RiesgoPuesto");
        else if (name == "tiporegimen")
            doc.TipoRegimen = toInteger(text, "TipoRegimen");
        else if (name == "tipojornada")
            doc.TipoJornada = text;
        else if (name == "tipocontrato")
            doc.TipoContrato = text;
        else if (name == "periodicidadpago")
            doc.PeriodicidadPago = text;
        else if (name == "salariobasecotapor")
            doc.SalarioBaseCotApor = toNumber(text, "SalarioBaseCotApor");
        else if (name == "salariodiariointegrado")
            doc.SalarioDiarioIntegrado = toNumber(text, "SalarioDiarioIntegrado");
        else if (name == "fechainiciorellaboral")
            doc.FechaInicioRelLaboral = toDate(text, "FechaInicioRelLaboral");
    });
}

void readOvertime(model::clsDocument& doc, const xml::XmlElement& node) {
    auto list = recordList<model::clsPayrollItemHorasExtras>(doc.PayrollItemHorasExtras);
    std::string key = "IDNew";
    // The entry is in the list before its attributes are read, so a value that fails to convert
    // leaves a partly filled entry behind.
    const auto entry = list->Add(key);
    eachAttribute(node, [&](const std::string& name, std::string_view text) {
        if (name == "dias")
            entry->Dias = toInteger(text, "Dias");
        else if (name == "tipohoras")
            entry->TipoHoras = text;
        else if (name == "horasextra")
            entry->Horas = toSingle(text, "HorasExtra");
        else if (name == "importepagado")
            entry->Total = toNumber(text, "ImportePagado");
    });
    // Worked out after the loop, as the attributes may come in any order. Three hours on each of 2
    // days with 600 paid give 6 hours and a unit amount of 100. With no days or no hours the
    // division is skipped and MontoUnitario keeps its value.
    const float hours = static_cast<float>(entry->Horas * entry->Dias);
    if (hours != 0) entry->MontoUnitario = entry->Total / hours;
}

// One line per child of a perception or deduction container.
struct PayrollLineKind {
    // Compared directly with the names eachAttribute gives, so a capital letter here would never
    // match.
    const char* typeAttribute;  // lower-cased
    // Needed beside the code, because the SAT numbers perceptions and deductions separately: 001
    // exists in both lists.
    const char* description;    // the payroll type's Description
    const char* unit;
    // Makes the line's amount negative, lets "importe" be read and leaves out the search for
    // overtime.
    bool deduction;
};

void readPayrollLines(model::clsDocument& doc, const xml::XmlElement& container, const PayrollLineKind& kind) {
    const auto items = doc.DocumentItems();
    for (const xml::XmlElement& child : container.children()) {
        std::string key = "IDNew";
        const auto line = items->Add(key, 0);
        // One unit per line, which is why UnitPrice and Total are the same figure below.
        line->Quantity = 1;
        eachAttribute(child, [&](const std::string& name, std::string_view text) {
            if (name == kind.typeAttribute) {
                line->PayrollTypeID = static_cast<std::int16_t>(engine::toId(
                    engine::getValue(model::dataLayer().DLookup("ID", "vwCboPayrollType", "Codigo=? AND Description=?",
                                                                {rt::Variant(text), rt::Variant(kind.description)}))));
            } else if (name == "clave") {
                line->ProductKey = text;
            } else if (name == "concepto") {
                line->Description = text;
            } else if (name == "importegravado") {
                line->Gravado = toNumber(text, "ImporteGravado");
            } else if (name == "importeexento") {
                line->Exento = toNumber(text, "ImporteExento");
            } else if (kind.deduction && name == "importe") {
                // A 1.2 deduction has this single amount instead of a taxed and an exempt part;
                // stored as Gravado, it goes through the same sum as the others.
                line->Gravado = toNumber(text, "Importe");
            }
        });
        line->Unit = kind.unit;
        // Two look-ups in a chain, from payroll type to accounting catalogue to expense. They wait
        // until the loop is over, because the type's attribute need not come first.
        const std::int32_t catalog = lookupValue("AccountingCatalogID", "vwCboPayrollType", "ID=?",
                                                 rt::Variant(std::int32_t{line->PayrollTypeID}));
        line->ExpenseTypeID = lookupValue("ExpenseID", "engRefExpense", "AccountingCatalogID=?", rt::Variant(catalog));
        // A perception with 1000 taxed and 200 exempt gives 1200; a deduction of 150 gives -150,
        // so the lines add up to the net pay. Gravado and Exento themselves keep the sign they
        // have in the file.
        line->UnitPrice = (line->Gravado + line->Exento) * (kind.deduction ? -1 : 1);
        line->Total = line->UnitPrice;
        // Payroll 1.2 gives the overtime paid inside its perception.
        if (!kind.deduction)
            for (const xml::XmlElement& inner : child.children())
                if (inner.baseName() == "HorasExtra") readOvertime(doc, inner);
    }
}

}  // namespace

void readPayrollComplement(model::clsDocument& doc, const xml::XmlDocument& Parser) {
    const PayrollNodes& n = payrollNodes();
    const auto nomina = findNode(Parser, n.nomina);
    if (!nomina) {
        // Set explicitly, so a record used before does not stay marked as payroll; its lines are
        // not touched.
        doc.Nomina = false;
        return;
    }
    doc.Nomina = true;
    // Only reached once the node is found. It removes the voucher's concept lines, whose amount
    // the perceptions and deductions would otherwise repeat.
    doc.DocumentItems()->Clear();
    readEmployee(doc, *nomina);
    if (const auto receptor = findNode(Parser, n.receptor12)) readEmployee(doc, *receptor);

    // The unaccented word is matched against the catalogue's Description and the accented one is
    // written as the line's Unit, so the two are not interchangeable.
    static const PayrollLineKind kPerception{"tipopercepcion", "Percepcion", "Percepción", false};
    static const PayrollLineKind kDeduction{"tipodeduccion", "Deduccion", "Deducción", true};
    if (const auto percepciones = findNode(Parser, n.percepciones)) readPayrollLines(doc, *percepciones, kPerception);
    if (const auto deducciones = findNode(Parser, n.deducciones)) readPayrollLines(doc, *deducciones, kDeduction);

    if (const auto incapacidades = findNode(Parser, n.incapacidades)) {
        for (const xml::XmlElement& child : incapacidades->children()) {
            // Fetched inside the loop, so an empty container creates no list. The amount is
            // Descuento in 1.1 and ImporteMonetario in 1.2, and both fill the same field.
            auto list = recordList<model::clsPayrollItemIncapacidades>(doc.PayrollItemIncapacidades);
            std::string key = "IDNew";
            const auto entry = list->Add(key);
            eachAttribute(child, [&](const std::string& name, std::string_view text) {
                if (name == "diasincapacidad")
                    entry->Dias = toSingle(text, "DiasIncapacidad");
                else if (name == "tipoincapacidad")
                    entry->TipoIncapacidad = toInteger(text, "TipoIncapacidad");
                else if (name == "descuento")
                    entry->Descuento = toNumber(text, "Descuento");
                else if (name == "importemonetario")
                    entry->Descuento = toNumber(text, "ImporteMonetario");
            });
        }
    }
    // Payroll 1.1 keeps overtime in a container of its own, so it is read here; for 1.2
    // readPayrollLines has already taken it from the perceptions.
    if (const auto horasExtras = findNode(Parser, n.horasExtras))
        for (const xml::XmlElement& child : horasExtras->children()) readOvertime(doc, child);
}

}  // namespace cfdi
