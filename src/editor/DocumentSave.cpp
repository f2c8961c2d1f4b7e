#include "editor/DocumentSave.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <optional>

#include "editor/FolioChecks.h"
#include "editor/JustificarPedimentos.h"
#include "editor/SaveView.h"
#include "model/CFDUUIDRelacionados.h"
#include "model/DocumentKinds.h"
#include "model/DocumentVersionHold.h"
#include "model/RecordColumns.h"
#include "model/TotalsCalculator.h"
#include "model/clsAddendaValor.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Object.h"
#include "runtime/Text.h"

namespace editor {

namespace {

using rt::Variant;

std::int32_t idOf(const Variant& v) { return engine::toId(engine::getValue(v)); }
double numberOf(const Variant& v) { return engine::toNumber(engine::getValue(v)); }

std::string trimmedText(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// FolioMandatory as a truth value: a number other than 0, or the word True.
bool folioMandatoryOn(const std::string& text) {
    const std::string t = trimmedText(text);
    if (rt::iequals(t, "True")) return true;
    double value = 0;
    return rt::parseNumber(t, value) && value != 0;
}

// A failure of a step that reports under a title of its own.
struct OwnTitle {
    rt::Error error;
};

template <class F>
void titled(const char* title, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        const auto* err = dynamic_cast<const rt::Error*>(&e);
        throw OwnTitle{rt::Error(err ? err->number() : rt::err::AutomationError, rt::describe(e), title)};
    }
}

template <class F>
void ifSet(const F& step) {
    if (step) step();
}

// A date as a serial; nullopt for Null, empty or what is not a date.
std::optional<double> dateSerial(const Variant& value) {
    if (value.isNull() || value.isEmpty()) return std::nullopt;
    try {
        return rt::CDate(value);
    } catch (const std::exception&) {
        return std::nullopt;  // not a date: the validation tells the user
    }
}

// The date control gives the day only. A document keeps the time of day it was stored with while
// its day stays; a new one takes the time of its saving, as a converted one does, so that a list
// by date keeps the order the documents were made in.
void keepTimeOfDay(engine::Recordset& row, const Variant& stored, bool created) {
    if (!row.hasField("DateDocument")) return;
    const std::optional<double> day = dateSerial(row.value("DateDocument"));
    if (!day || *day != std::floor(*day)) return;  // none, or a time of its own
    if (const std::optional<double> before = dateSerial(stored); before && std::floor(*before) == *day) {
        row.setValue("DateDocument", Variant(rt::isoDateTime(*before)));
    } else if (created) {
        const double now = rt::Now();
        row.setValue("DateDocument", Variant(rt::isoDateTime(*day + (now - std::floor(now)))));
    }
}
}  // namespace

std::string formattedFolio(const std::string& folio, const std::string& format) {
    if (folio.empty() || trimmedText(format).empty() || trimmedText(format) == "0") return folio;
    double value = 0;
    if (!rt::parseNumber(folio, value)) return folio;
    return rt::Format(Variant(value), format);
}

bool DocumentSave::SaveData() {
    const std::int32_t id = idOf(view_.windowMember("ID"));
    const Variant allowEdit = view_.windowMember("AllowEdit");
    // A stored document the window does not let this user edit: nothing is written.
    if (id > 0 && !allowEdit.isEmpty() && !rt::CBool(allowEdit)) return false;
    step_.clear();
    created_ = false;
    try {
        run();
    } catch (const OwnTitle& failure) {
        throw failure.error;
    } catch (const std::exception& e) {
        const auto* err = dynamic_cast<const rt::Error*>(&e);
        throw rt::Error(err ? err->number() : rt::err::AutomationError, rt::describe(e) + " (Step=" + step_ + ")",
                        "SaveData");
    }
    return true;
}

void DocumentSave::run() {
    // Preparation.
    view_.refreshGrids();
    view_.updateTotal();
    const std::int32_t documentType = idOf(view_.windowMember("DocumentTypeID"));
    if (documentType == model::DocKind::Order || documentType == model::DocKind::Delivery ||
        documentType == model::DocKind::PurchaseOrder)
        ifSet(view_.steps().SetStatusDelivered);
    changed_ = view_.cadena() != view_.storedCadena();
    if (changed_) view_.markChanged();

    std::int32_t id = idOf(view_.windowMember("ID"));
    locked_ = linesLocked(id);
    const bool cfdi33 = engine::textOf(view_.windowMember("CFDIAnexo20")) == "3.3";
    if (!locked_ && cfdi33) titled("CFDI 3.3", [this] { receiverFields(); });
    createRow(id);
    // Everything the save writes moves the document's version once, at the end.
    model::DocumentVersionHold version(eng_.db(), id);
    const engine::RecordsetRef row = eng_.db().GetRecordset(
        "SELECT docDocument.*, docDocumentExtra.* FROM docDocument INNER JOIN docDocumentExtra on "
        "docDocument.DocumentID = docDocumentExtra.DocumentID WHERE docDocument.DocumentID = ?",
        engine::Access::Updatable, {Variant(id)});
    engine::requireOpen(eng_.db(), row);
    if (row->eof()) rt::raise(rt::err::ApplicationDefined, "No se encontró el documento " + std::to_string(id));
    // The source: the copied document, else what the row holds.
    const std::int32_t copyOf = idOf(view_.windowMember("CopyOfID"));
    if (copyOf > 0)
        view_.setWindowMember("SourceDocumentID", Variant(copyOf));
    else if (idOf(view_.windowMember("SourceDocumentID")) == 0)
        view_.setWindowMember("SourceDocumentID", Variant(idOf(row->value("SourceDocumentID"))));
    writeRow(*row, id);
    step_ = "27";
    if (!locked_ && cfdi33) cfdiData(id);
    const std::int32_t destination = idOf(row->value("DestinationDocumentID"));
    eng_.db().Dispose(row);
    if (!locked_) {
        lineSteps(id);
    } else if (view_.steps().AffectPaymentOnSave) {
        view_.steps().AffectPaymentOnSave();
    }
    step_ = "28";
    followUps(id, destination);
    if (documentType == model::DocKind::Expense || documentType == model::DocKind::ExpenseToVerify) {
        if (auto& propagate = view_.steps().PropagateExpenseTypes) propagate(id);
    }
    addendaValues(id);
    step_ = "29";
    folio(id);
    lotDepots(id);
    version.release();
}

// A new document's row (the window's ID at once) and the docDocumentExtra row it lacks.
void DocumentSave::createRow(std::int32_t& id) {
    engine::DataLayer& db = eng_.db();
    if (id == 0) {
        db.Execute("INSERT INTO docDocument (CreatedOn, CreatedBy) VALUES (?, ?)",
                   {Variant(rt::isoDateTime(rt::Now())), Variant(eng_.UserID())});
        id = static_cast<std::int32_t>(db.lastInsertId());
        view_.setWindowMember("ID", Variant(id));
        created_ = true;
        db.Execute("INSERT INTO docDocumentExtra (DocumentID) VALUES (?)", {Variant(id)});
        return;
    }
    if (idOf(db.DLookup("DocumentID", "docDocumentExtra", "DocumentID=?", {Variant(id)})) == 0)
        db.Execute("INSERT INTO docDocumentExtra (DocumentID) VALUES (?)", {Variant(id)});
}

// Steps 1 to 27 of the row: the bound controls, the header columns, totals and statuses.
void DocumentSave::writeRow(engine::Recordset& row, std::int32_t id) {
    SaveSteps& steps = view_.steps();
    step_ = "1";
    const Variant storedDate = row.hasField("DateDocument") ? row.value("DateDocument") : Variant();
    view_.bindControls(row);
    keepTimeOfDay(row, storedDate, created_);
    // The use of CFDi is stored as its key ("G03"), as docDocumentCFD holds it, not as the
    // list's text.
    if (row.hasField("ReceptorUsoCFDI")) {
        if (view_.hasSelection("cboUsoCFDIReceptor"))
            row.setValue("ReceptorUsoCFDI", eng_.db().DLookup("Clave", "vwcboAnexo20v33_UsoCFDI", "ID=?",
                                                              {Variant(view_.selectedID("cboUsoCFDIReceptor"))}));
    }

    step_ = "2";
    const std::int32_t recipient = idOf(view_.windowMember("DocRecipient"));
    const SaveFigures f = view_.figures();
    if (view_.hasSelection("cboDepot") && idOf(row.value("DepotID")) == 0)
        row.setValue("DepotID", Variant(view_.selectedID("cboDepot")));
    row.setValue("OwnedBusinessEntityID", Variant(eng_.OwnedBusinessEntityID()));
    row.setValue("ModuleID", Variant(idOf(view_.windowMember("ModuleID"))));
    if (idOf(row.value("BusinessEntityID")) == 0)
        row.setValue("BusinessEntityID", Variant(idOf(view_.windowMember("BusinessEntityID"))));
    row.setValue("DocumentTypeID", Variant(idOf(view_.windowMember("DocumentTypeID"))));
    row.setValue("DocRecipientID", Variant(recipient));
    row.setValue("SourceDocumentID", Variant(idOf(view_.windowMember("SourceDocumentID"))));
    row.setValue("DepotIDFrom", Variant(f.DepotIDFrom));
    row.setValue("DepotIdTo", Variant(f.DepotIDTo));
    if (numberOf(row.value("CurrencyID")) <= 0) {
        std::int32_t currency = idOf(view_.windowMember("CurrencyID"));
        if (currency <= 0) currency = eng_.CurrencyID();
        row.setValue("CurrencyID", Variant(currency));
    }
    if (numberOf(row.value("LanguageID")) <= 0) row.setValue("LanguageID", Variant(eng_.GetDefaultValue("LanguageID")));
    if (recipient == model::Recipient::Creditor || recipient == model::Recipient::Debtor)
        row.setValue(
            "BusinessEntityID",
            Variant(idOf(eng_.Dlookupvalue("FinancialBusinessEntityID", "orgFinancialEntity", "FinancialEntityID=?",
                                           {Variant(idOf(row.value("FinancialEntityID")))}))));
    const std::string folio = view_.text("txtFolio");
    const std::string folioFormat = view_.moduleParameter("FolioFormat");
    if (!folio.empty() && !folioFormat.empty()) row.setValue("Folio", Variant(formattedFolio(folio, folioFormat)));
    const std::string series = view_.text("cboFolioPrefix");
    row.setValue("FolioPrefix", series.empty() ? Variant::null() : Variant(series));
    if (!folio.empty()) recheckFolio(id);

    step_ = "3";
    if (view_.numericModuleParameter("RequestSaleToBeInvoiced") == 1) {
        Variant requested = Variant::null();
        if (view_.checked("chkInvoiceRequested")) {
            requested = row.value("InvoiceRequestedOn");
            if (requested.isNull() || requested.isEmpty()) requested = Variant(rt::isoDateTime(rt::Now()));
        }
        row.setValue("InvoiceRequestedOn", requested);
    }
    row.setValue("CancellationReasonID", Variant(idOf(view_.windowMember("CancellationReasonID"))));
    if (!locked_) {
        row.setValue("DiscountGlobalPerc", Variant(f.DiscountGlobalPerc));
        // Every amount at the stored precision: a sum of line amounts keeps no binary tail.
        const auto amount = [](double x) { return Variant(model::storedAmount(x)); };
        row.setValue("SubTotal", amount(f.SubTotal));
        row.setValue("TotalTax", amount(f.TotalTax));
        row.setValue("TotalRetention", amount(f.TotalRetention));
        row.setValue("TotalDiscount", amount(f.TotalDiscount));
        row.setValue("TotalCost", amount(f.TotalCost));
        if (idOf(view_.windowMember("DocumentTypeID")) == engine::documentType::kPayrollReceipt) {
            if (f.PayrollRetentionTotal > 0) row.setValue("TotalRetention", amount(f.PayrollRetentionTotal));
            if (f.PayrollDiscountTotal > 0) row.setValue("TotalDiscount", amount(f.PayrollDiscountTotal));
        }
        row.setValue("Total", amount(f.Total));
        row.setValue("TotalLetter", Variant(eng_.GetTotalLetter(f.Total, static_cast<std::int16_t>(f.CurrencyID))));
    }
    if (f.Paid) row.setValue("TotalPaid", Variant(engine::storedPaid(*f.Paid)));
    row.setValue("Balance",
                 Variant(engine::storedBalance(numberOf(row.value("Total")), numberOf(row.value("TotalPaid")))));
    ifSet(steps.SaveDeliveryHistory);
    if (steps.SaveTransportData) steps.SaveTransportData(row);
    if (steps.SaveStatusExtraHistory) steps.SaveStatusExtraHistory(row);
    if (steps.SaveValidatedStatus) steps.SaveValidatedStatus(row);

    step_ = "23";
    std::int32_t address = f.DeliverToAddressID;
    if (steps.SaveAddresses) {
        steps.SaveAddresses();
        if (steps.GetDeliveryAddressID) address = steps.GetDeliveryAddressID();
        view_.setDeliverToAddressID(address);
    }
    row.setValue("DeliverToAddressID", Variant(address));

    step_ = "24";
    ifSet(steps.SavePaymentAgenda);
    const std::string calendar = steps.PaymentCalendarText ? steps.PaymentCalendarText() : std::string();
    row.setValue("PaymentCalendarDetail", calendar.empty() ? Variant::null() : Variant(calendar));

    step_ = "25";
    if (f.StatusPaid) row.setValue("StatusPaidID", Variant(*f.StatusPaid));

    step_ = "26";
    if (f.StatusDelivered) row.setValue("StatusDeliveryID", Variant(*f.StatusDelivered));
    if (steps.SaveAppointmentData) steps.SaveAppointmentData(row);

    step_ = "27";
    if (recipient == model::Recipient::Company || recipient == model::Recipient::Customer ||
        recipient == model::Recipient::Supplier)
        row.setValue(
            "BusinessEntityDepotID",
            Variant(view_.hasSelection("cboBusinessEntityDepot") ? view_.selectedID("cboBusinessEntityDepot") : 0));
    if (view_.numericModuleParameter("AutoCalculateDateDelivery") == 1 && steps.CalculateDeliveryDate) {
        const std::string date = steps.CalculateDeliveryDate(row.value("DateDocument"));
        row.setValue("DateDelivery", date.empty() ? Variant::null() : Variant(date));
    }
    const std::int32_t copyOf = idOf(view_.windowMember("CopyOfID"));
    if (eng_.GetDefaultValue("Application") == "VANDORO" && copyOf > 0) {
        row.setValue("AltID", eng_.db().DLookup("AltID", "DocDocument", "DocumentID=?", {Variant(copyOf)}));
        row.setValue("Comments", eng_.db().DLookup("Comments", "DocDocument", "DocumentID=?", {Variant(copyOf)}));
    }
    if (row.hasField("ApplyDiscountP")) row.setValue("ApplyDiscountP", Variant(false));
    row.setValue("MustBeSynchronized", Variant(true));
    row.Update();
}

namespace {

// The CFDi receiver fields of the window: their combo, the caption a refusal names, and the
// catalogue view their keys come from.
struct ReceiverCombo {
    const char* combo;
    const char* caption;
    const char* view;
};
constexpr ReceiverCombo kReceiverCombos[] = {{"cboPaymentCondition", "Método Pago", "vwcboAnexo20v33_MetodoDePago"},
                                             {"cboFormaDePago", "Forma de pago", "vwcboAnexo20v33_FormaPago"},
                                             {"cboUsoCFDIReceptor", "Uso CFDi Receptor", "vwcboAnexo20v33_UsoCFDI"}};

}  // namespace

// Before anything is written, each CFDi receiver field takes the entry its text names, so that the
// document and its CFDi row store the same code; a text naming no entry refuses the save.
void DocumentSave::receiverFields() {
    for (const ReceiverCombo& f : kReceiverCombos)
        if (!view_.syncFromText(f.combo))
            rt::raise(rt::err::ApplicationDefined, std::string(f.caption) + ": '" + view_.text(f.combo) +
                                                       "' no está en la lista. Escoja una entrada o escriba su clave.");
}

// The CFDi row of a 3.3 document (the table has no key of its own: found by DocumentID).
void DocumentSave::cfdiData(std::int32_t id) {
    engine::DataLayer& db = eng_.db();
    const Variant key(id);
    if (engine::toNumber(db.ExecuteScalar("SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID=?", {key})) == 0) {
        db.Execute("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID) VALUES (?, 0)", {key});
    } else if (changed_ && !engine::textOf(db.ExecuteScalar(
                                               "SELECT CFDResponseValue FROM docDocumentCFD WHERE DocumentID=?", {key}))
                                .empty()) {
        // A changed document loses its stamping response (a stamped one keeps its stamp).
        db.Execute("UPDATE docDocumentCFD SET CFDStatusID=" + engine::idText(engine::cfdStatus::kFailed) +
                       ", CFDResponseValue=Null, CFDClaveConfirmacion=Null "
                       "WHERE DocumentID=? AND (CFDStatusID Is Null OR CFDStatusID<>" +
                       engine::idText(engine::cfdStatus::kStamped) + ")",
                   {key});
    }
    engine::Params values{view_.windowMember("CFDIAnexo20")};
    for (const ReceiverCombo& k : kReceiverCombos) {
        values.push_back(view_.hasSelection(k.combo)
                             ? db.DLookup("Clave", k.view, "ID=?", {Variant(view_.selectedID(k.combo))})
                             : Variant::null());
    }
    values.push_back(model::CFDUUIDRelacionados(db, id));
    values.push_back(key);
    db.Execute(
        "UPDATE docDocumentCFD SET Anexo20ver=?, MetodoPago=?, FormaPago=?, ReceptorUsoCFDI=?, "
        "CFDUUIDRelacionados=? WHERE DocumentID=?",
        values);
}

// Step 27: the lines and what hangs off them, up to the stock effect.
void DocumentSave::lineSteps(std::int32_t id) {
    SaveSteps& steps = view_.steps();
    if (idOf(view_.windowMember("DocumentTypeID")) == engine::documentType::kInventoryCount &&
        steps.CalculateInventoryDifferences)
        titled("Cálculo de diferencias", steps.CalculateInventoryDifferences);
    model::clsDocumentItems& lines = view_.lines();
    lines.AssignLotToEachItem = static_cast<std::int16_t>(view_.numericModuleParameter("AssignLotToEachItem"));
    lines.Save(id);
    view_.removedLines().RemoveDelete();
    if (steps.SaveSerialNumbers) titled("SaveSerialNumbers", steps.SaveSerialNumbers);
    ifSet(steps.SaveLots);
    if (steps.AffectPaymentOnSave)
        steps.AffectPaymentOnSave();
    else
        eng_.WriteToLog("SaveData: el pago del documento al guardar todavía no está disponible; paso omitido.");
    ifSet(steps.SaveCFDData);
    ifSet(steps.SavePayrollItems);
    ifSet(steps.RepartirGastosPedimento);
    // The engine's average cost reads the booked stock movements: this document's are booked
    // first, so that its own entrances count in the costs recomputed after them.
    eng_.AffectStock(id);
    if (steps.RecalcularCostos) titled("RecalcularCostos", [&] { steps.RecalcularCostos(id); });
}

// Step 28: the delivery's source, the counterpart document, the stored taxes, the customs
// entries and the follow-up documents and statuses.
void DocumentSave::followUps(std::int32_t id, std::int32_t destinationID) {
    SaveSteps& steps = view_.steps();
    if (idOf(view_.windowMember("DocumentTypeID")) == engine::documentType::kDelivery) {
        const std::int32_t source =
            idOf(eng_.Dlookupvalue("SourceDocumentID", "docDocument", "DocumentID=?", {Variant(id)}));
        view_.setOwnSourceDocumentID(source);
        if (source >= 1) {
            const Variant status = eng_.Dlookupvalue("StatusDeliveredID", "vwQTVDocumentStatusDelivered",
                                                     "DocumentID=?", {Variant(source)});
            eng_.db().Execute("UPDATE docDocument SET StatusDeliveryID=? WHERE DocumentID=?",
                              {Variant(idOf(status)), Variant(source)});
        }
    }
    if (steps.AutoGenerateDocument)
        titled("Generación de documento automático", [&] { steps.AutoGenerateDocument(id, false); });
    else
        eng_.WriteToLog("SaveData: la generación automática de documentos todavía no está disponible; paso omitido.");
    view_.updateTotal();
    if (const std::shared_ptr<model::TotalsCalculator> calculator = locked_ ? nullptr : view_.calculator()) {
        calculator->DocumentID = id;
        calculator->Save();
    }
    titled("JustificarPedimentos", [&] { JustificarPedimentos(id, view_.usesProductImport()); });
    if (view_.numericModuleParameter("CreateTransferToCuarentineBasedOnDamaged") == 1)
        ifSet(steps.CreateTransferToCuarentineBasedOnDamaged);
    if (view_.numericModuleParameter("AffectRack") != 0) ifSet(steps.UpdateStatusRack);
    if (view_.numericModuleParameter("CreateProductionOrder") == 1 && steps.CreateProductionFromQuotation)
        steps.CreateProductionFromQuotation(id, destinationID);
    ifSet(steps.RunCreateQuotationProducts);
    if (eng_.GetDefaultValue("TransportAutomaticLoadBasedonUnload") == "1" && steps.CreateLoadFromGoodItems)
        steps.CreateLoadFromGoodItems(id);
}

// Step 28, last: the document's addenda values and the lines', new lines' ids mapped to the
// saved ones.
void DocumentSave::addendaValues(std::int32_t id) {
    if (const auto document = view_.documentAddenda(); document && document->Count() > 0) document->Save(id);
    const auto lineValues = view_.lineAddenda();
    if (!lineValues || locked_) return;
    model::clsDocumentItems& lines = view_.lines();
    for (const auto& value : *lineValues) {
        if (value->ID < 0) {
            const auto line = lines.item("ID" + std::to_string(value->ID));
            if (!line) rt::raise(rt::err::SubscriptOutOfRange, "No existe la línea ID" + std::to_string(value->ID));
            value->ID = line->DocumentItemID;
        }
        value->Save();
    }
}

// Step 29: the next folio of a module that requires one, formatted, checked again here.
void DocumentSave::folio(std::int32_t id) {
    const std::string typed = view_.text("txtFolio");
    if (!trimmedText(typed).empty() && !created_) return;
    if (!folioMandatoryOn(view_.moduleParameter("FolioMandatory"))) return;
    if (view_.numericModuleParameter("AutogenerateNextFolio") != 1) return;
    const std::string series = trimmedText(view_.text("cboFolioPrefix"));
    const std::int32_t moduleID = idOf(view_.windowMember("ModuleID"));
    const std::int32_t depot = view_.hasSelection("cboDepot") ? view_.selectedID("cboDepot") : 0;
    if (typed.empty()) {
        rt::Args args{Variant(moduleID), Variant(series), Variant(id), Variant(depot)};
        view_.setText("txtFolio", rt::CStr(rt::callMethod(view_.folioService(), "GetNextFolio", args)));
    }
    const std::string folio = view_.text("txtFolio");
    if (folio.empty()) return;
    recheckFolio(id);
    eng_.db().Execute("UPDATE docDocument SET Folio=? WHERE DocumentID=?",
                      {Variant(formattedFolio(folio, view_.moduleParameter("FolioFormat"))), Variant(id)});
}

// Another save may have taken the folio since validation: a module that requires a folio asks
// the service again, inside this unit, right before the folio is written.
void DocumentSave::recheckFolio(std::int32_t id) {
    if (!folioMandatoryOn(view_.moduleParameter("FolioMandatory"))) return;
    std::int32_t number = 0;
    if (!folioAsLong(view_.text("txtFolio"), number)) return;
    const char* depotCombo =
        idOf(view_.windowMember("DocRecipient")) == engine::docRecipient::kDepot ? "cboDepotFrom" : "cboDepot";
    rt::Args args{Variant(idOf(view_.windowMember("ModuleID"))), Variant(view_.text("cboFolioPrefix")), Variant(number),
                  Variant(id)};
    if (view_.hasSelection(depotCombo)) args.push_back(Variant(view_.selectedID(depotCombo)));
    if (!rt::CBool(rt::callMethod(view_.folioService(), "IsValidFolio", args)))
        rt::raise(rt::err::ApplicationDefined, "Este número de folio ya ha sido asignado.");
}

// A stored document locked at its load, stamped since (as the window locks a stamped CFDi) or
// cancelled or deleted since: its lines and totals stay as stored.
bool DocumentSave::linesLocked(std::int32_t id) {
    if (id <= 0) return false;
    if (view_.documentLocked() || rt::CBool(engine::getValue(view_.windowMember("LockCFDData")))) return true;
    engine::DataLayer& db = eng_.db();
    const engine::RecordsetRef row =
        db.GetRecordset("SELECT CancelledOn, DeletedOn FROM docDocument WHERE DocumentID=?", {Variant(id)});
    engine::requireOpen(db, row);
    const bool off = !row->eof() && (!row->value(0).isNull() || !row->value(1).isNull());
    db.Dispose(row);
    if (off) return true;
    if (!view_.stampsCFDi()) return false;
    const std::int32_t status = idOf(db.DLookup("CFDStatusID", "docDocumentCFD", "DocumentID=?", {Variant(id)}));
    return engine::cfdStatus::underWayOrStamped(status);
}

// Step 29: the saved document's lot rows take its depot (not those of a transfer).
void DocumentSave::lotDepots(std::int32_t id) {
    const std::int32_t recipient = idOf(view_.windowMember("DocRecipient"));
    if (recipient == model::Recipient::Depot || recipient == model::Recipient::TwoDepots) return;
    eng_.db().Execute(
        "UPDATE docDocumentLot SET DepotID = (SELECT d.DepotID FROM docDocument AS d WHERE d.DocumentID = "
        "docDocumentLot.DocumentID) "
        "WHERE DocumentID=? AND DepotID <> (SELECT d.DepotID FROM docDocument AS d WHERE d.DocumentID = "
        "docDocumentLot.DocumentID)",
        {Variant(id)});
}

}  // namespace editor
