/*
 * Turns the register rows of the dialog's two tabs into stored documents, plus at most one
 * settling operation per tab. Generate runs pass for one tab after the other; a pass loads rows
 * into documents in memory, then stores or discards these, and last hands the generated ones with
 * their paid sum to bookOpeningOperation. A filled DeletedOn tells the second loop that a document
 * must not be generated. Both passes share the counters and the form's BusinessEntityID, so the
 * first tab can fix the counterpart the second one uses. The cut-off date and, for received XML,
 * the modules must be set before Generate.
 */
#include "accounting/SaldosInicialesGeneration.h"

#include "accounting/CreateProductsFromXML.h"
#include "accounting/SaldosInicialesForm.h"
#include "accounting/SynchronizeDocSATBusinessEntity.h"
#include "accounting/clsXML.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "registration/LoadXMLSAT.h"
#include "registration/SatRegisterRows.h"
#include "registration/StatusActivity.h"

namespace accounting {

namespace {

// The fixed modules of the opening operations: collections from customers, payments to suppliers.
constexpr std::int32_t kGenerationCollectionModule = 248;
constexpr std::int32_t kGenerationPaymentModule = 247;
// Goes with Rate 1 on the operation, because the settled sum has already been converted with each
// document's own rate.
constexpr std::int32_t kGenerationNationalCurrency = 3;

// CFDI write the type as a word or as a single letter depending on their version, so both count as
// income. The match is exact; any other text takes the expense or payroll path.
bool generationIsIngreso(const std::string& tipo) { return tipo == "ingreso" || tipo == "I"; }

// A document that only serves to create its counterpart or products: no business document.
bool generationMarked(const model::clsDocument& doc) { return !doc.DeletedOn.isNull() && !doc.DeletedOn.isEmpty(); }

// Runs outside the transaction of bookOpeningOperation, so a failure while booking does not bring
// the row back.
void generationRemoveRow(std::int32_t DocSATID) {
    model::currentEngine().db().ExecuteNonQuery("DELETE FROM docDocumentCFDiSAT WHERE DocSATID=?",
                                                {rt::Variant(DocSATID)});
}

}  // namespace

// With generaDocumentos off, only rows with an open part become documents; crearReceptor and
// crearProducto then decide what the remaining rows leave behind before they are removed.
SaldosGenerationOptions SaldosGenerationOptions::issued(bool generaDocumentos, bool crearReceptor, bool crearProducto) {
    SaldosGenerationOptions o;
    o.generateAll = generaDocumentos;
    o.createParty = crearReceptor;
    o.useNoIdentificacion = true;
    o.createProducts = crearProducto;
    return o;
}

// Without generate-all, received rows that are marked never reach the second loop of pass, so
// createProducts then acts only through GenerateXMLDocSAT.
SaldosGenerationOptions SaldosGenerationOptions::received(bool usarNoIdentificacion, bool generaDocumentos,
                                                          bool crearEmisor) {
    SaldosGenerationOptions o;
    o.generateAll = generaDocumentos;
    o.createParty = generaDocumentos || crearEmisor;
    o.useNoIdentificacion = usarNoIdentificacion;
    o.createProducts = true;
    return o;
}

// The form is held by reference and must outlive the run, which writes to its rows' TC and its
// BusinessEntityID. The options are copied.
SaldosInicialesGeneration::SaldosInicialesGeneration(SaldosInicialesForm& form, SaldosGenerationOptions options)
    : form_(form), options_(options) {}

// The counters are not reset here, so a second call on the same object would add to the first
// one's figures.
bool SaldosInicialesGeneration::Generate() {
    try {
        // The second tab starts only if the first returned true. Its own check for missing types
        // comes after the first tab has been stored, so a refusal there leaves that work in place.
        for (const int tab : {1, 2})
            if (!pass(tab)) return false;
        model::showInformation(kTitle, summary());
        return true;
    } catch (const std::exception& e) {
        model::showFailure(kTitle, e);
        return false;
    }
}

std::string SaldosInicialesGeneration::summary() const {
    std::string text = "Elementos generados: \r\n\r\n" + std::to_string(Empresas) + " Empresa(s)\r\n" +
                       std::to_string(Documentos) + " Documento(s)\r\n";
    // Companies and documents are listed even at 0, payments and collections only when an
    // operation was booked.
    if (Pagos > 0) text += std::to_string(Pagos) + " Pago(s)\r\n";
    if (Cobros > 0) text += std::to_string(Cobros) + " Cobro(s)\r\n";
    return text;
}

// Received XML need both modules chosen unless the pass only creates parties: with generate-all,
// without party creation, or as soon as a row of the tab has an open part.
bool SaldosInicialesGeneration::typesMissing(int tab) const {
    if (form_.TipoXML == 1 || (ModuleIngreso != 0 && ModuleEgreso != 0)) return false;
    // Example: with only crearEmisor set and every Saldo at 0, the loop finds nothing and the pass
    // may run without modules; one row with Saldo 50 makes them required.
    if (options_.generateAll || !options_.createParty) return true;
    for (const auto& row : form_.tab(tab))
        if (row->Saldo > 0) return true;
    return false;
}

bool SaldosInicialesGeneration::pass(int tab) {
    const bool issued = form_.TipoXML == 1;
    if (typesMissing(tab)) {
        model::showInformation("Validación", "Tiene que escoger el tipo de documento para ingreso y egreso");
        return false;
    }
    // Set only after the check above, so a refusal on the first tab leaves started() false, while
    // one on the second leaves it true.
    started_ = true;
    engine::Engine& eng = model::currentEngine();
    // The rows as they stand now: the list is not changed while the pass walks it.
    std::vector<std::shared_ptr<clsXML>> rows(form_.tab(tab).begin(), form_.tab(tab).end());
    const auto total = static_cast<std::int32_t>(rows.size());
    if (progress) progress->show("Abriendo XML", total);

    model::clsDocuments list;
    // The party synchronised by this pass for rows without balance; their rows leave the register
    // only once it exists.
    std::int32_t passParty = 0;
    std::int32_t n = 0;
    for (const auto& row : rows) {
        // Pagado is in national currency and the document in its own, hence the division. With TC
        // 20, Pagado 1160 and Total 100, Paid is 58 and Balance 42. A TC of 0 becomes 1 on the row
        // itself, which also avoids dividing by zero.
        const auto setAmounts = [&row](model::clsDocument& doc) {
            if (row->TC == 0) row->TC = 1;
            doc.PayRate = row->TC;
            doc.Paid = row->Pagado / row->TC;
            doc.Balance = doc.Total - doc.Paid;
        };
        const auto mark = [](model::clsDocument& doc) { doc.DeletedOn = registration::storedNow(); };
        // Generate-all gives every row its amounts, whatever its Saldo. Otherwise open rows get
        // amounts, while settled rows are marked when issued, or when received with party
        // creation; settled received rows without it are left alone.
        if (options_.generateAll) {
            const auto doc = registration::LoadXMLSAT(list, row->DocSATID);
            if (!doc) {
                // Under generate-all one unreadable row ends the run before any document of this
                // tab is generated. In the other branches such a row is skipped and still counted
                // in the progress.
                if (progress) progress->hide();
                return false;
            }
            setAmounts(*doc);
        } else if (row->Saldo > 0) {
            if (const auto doc = registration::LoadXMLSAT(list, row->DocSATID)) setAmounts(*doc);
        } else if (issued) {
            if (const auto doc = registration::LoadXMLSAT(list, row->DocSATID)) mark(*doc);
        } else if (options_.createParty) {
            const bool first = list.Count() == 0;
            if (const auto doc = registration::LoadXMLSAT(list, row->DocSATID)) {
                if (first && passParty == 0) {
                    if (SynchronizeDocSATBusinessEntity(*doc)) ++Empresas;
                    passParty = doc->BusinessEntityID;
                }
                mark(*doc);
                if (passParty > 0) generationRemoveRow(row->DocSATID);
            }
        }
        ++n;
        if (progress) progress->step(registration::progressText(n, total, row->UUID), n);
    }

    std::vector<std::shared_ptr<model::clsDocument>> documents;
    // Marked issued documents stay in, since their products, party and row removal are handled in
    // the next loop. For received XML without generate-all the loop above has already dealt with
    // them.
    for (const auto& doc : list)
        if (issued || options_.generateAll || !generationMarked(*doc)) documents.push_back(doc);

    const auto count = static_cast<std::int32_t>(documents.size());
    if (progress) progress->show("Importación de XML", count);
    n = 0;
    double settled = 0;
    std::vector<std::shared_ptr<model::clsDocument>> generated;
    for (const auto& doc : documents) {
        if (issued) {
            if (generationIsIngreso(doc->TipoComprobante)) {
                // Both withholdings must be above 0 for a fee receipt; an income XML with only
                // IVARetenido is still an invoice.
                doc->DocumentTypeID =
                    static_cast<std::int16_t>(doc->ISRRetenido > 0 && doc->IVARetenido > 0 ? model::DocKind::FeeReceipt
                                                                                           : model::DocKind::Invoice);
                doc->DocRecipientID = model::Recipient::Customer;
            } else if (doc->Nomina) {
                doc->DocumentTypeID = model::DocKind::PayrollReceipt;
                doc->DocRecipientID = model::Recipient::Employee;
            } else {
                doc->DocumentTypeID = model::DocKind::CreditNote;
                doc->DocRecipientID = model::Recipient::Customer;
            }
        } else {
            // The chosen module's own kind of document and recipient.
            doc->ModuleID = generationIsIngreso(doc->TipoComprobante) ? ModuleIngreso : ModuleEgreso;
            // The view translates the chosen module into the document type and recipient.
            // typesMissing has already made sure that a module is chosen for rows that become
            // documents. If the view has no row for it, both values stay 0 rather than keeping
            // what the load left in them.
            auto& db = eng.db();
            auto rs =
                db.GetRecordset("SELECT DocumentTypeID, DocRecipient FROM vwQTVModuleDocumentTypeName WHERE ModuleID=?",
                                {rt::Variant(doc->ModuleID)});
            engine::requireOpen(db, rs);
            doc->DocumentTypeID = 0;
            doc->DocRecipientID = 0;
            if (!rs->eof()) {
                doc->DocumentTypeID = static_cast<std::int16_t>(engine::toId(rs->value("DocumentTypeID")));
                doc->DocRecipientID = static_cast<std::int16_t>(engine::toId(rs->value("DocRecipient")));
            }
            db.Dispose(rs);
        }

        if (!generationMarked(*doc)) {
            const std::int32_t id = registration::GenerateXMLDocSAT(*doc, doc->Paid, options_.useNoIdentificacion,
                                                                    options_.createProducts, run);
            // A document that could not be built counts for nothing and is paid by nothing.
            if (id > 0) {
                // The payment rows refer to this id, so it has to be on the document before it
                // joins the generated list.
                doc->DocumentID = id;
                // The first generated document supplies the counterpart when the form has none.
                // The id then stays set, so the company is counted once and the operations of both
                // tabs use it.
                if (form_.BusinessEntityID == 0) {
                    form_.BusinessEntityID = doc->BusinessEntityID;
                    ++Empresas;
                }
                // Converted back to national currency so that documents with different rates can
                // be added up: 58 at rate 20 adds 1160.
                settled += doc->Paid * doc->PayRate;
                ++Documentos;
                generated.push_back(doc);
            }
        } else {
            if (options_.createProducts) CreateProductsFromXML(*doc, true);
            if (options_.createParty && SynchronizeDocSATBusinessEntity(*doc)) ++Empresas;
            // By its own row: a row without file gives a record without UUID.
            generationRemoveRow(doc->AltID);
        }
        ++n;
        if (progress) progress->step(registration::progressText(n, count, doc->UUID), n);
    }
    if (progress) progress->hide();
    // Less than half a cent counts as nothing paid, so a tab whose documents are all fully open
    // gets no operation.
    if (settled >= 0.005) bookOpeningOperation(tab, generated, settled);
    return true;
}

void SaldosInicialesGeneration::bookOpeningOperation(int tab,
                                                     const std::vector<std::shared_ptr<model::clsDocument>>& generated,
                                                     double settled) {
    engine::Engine& eng = model::currentEngine();
    auto& db = eng.db();
    const bool issued = form_.TipoXML == 1;
    const bool ingresos = tab == 1;
    // Positive for issued income and received expense, negative for the other two. Amount stays
    // positive and only FinancialEntityAmount takes the sign: 1160 settled on received income is
    // stored there as -1160.
    const std::int16_t coef = (issued == ingresos) ? 1 : -1;
    const rt::Variant date = registration::satDate(cutOff);

    engine::Transaction transaction(db);
    // Inserted before the payments because each of them carries the operation's id.
    const std::int32_t operation = registration::insertSatRow(
        db, "docFinancialOperation",
        {{"OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
         {"ModuleID", rt::Variant(issued ? kGenerationCollectionModule : kGenerationPaymentModule)},
         {"DocumentTypeID",
          rt::Variant(static_cast<std::int16_t>(issued ? model::DocKind::Collection : model::DocKind::Payment))},
         {"DocRecipientID",
          rt::Variant(static_cast<std::int16_t>(issued ? model::Recipient::Customer : model::Recipient::Supplier))},
         {"DebitCreditCoef", rt::Variant(coef)},
         {"BusinessEntityID", rt::Variant(form_.BusinessEntityID)},
         {"DateOperation", date},
         {"FinancialEntityID", rt::Variant(std::int32_t{0})},
         {"CurrencyID", rt::Variant(kGenerationNationalCurrency)},
         {"PaymentMethodID", rt::Variant(std::int32_t{0})},
         {"Description", rt::Variant(kDescription)},
         {"Rate", rt::Variant(1.0)},
         {"Amount", rt::Variant(settled)},
         {"FinancialEntityAmount", rt::Variant(settled * coef)},
         {"AmountRate", rt::Variant(settled)}});
    for (const auto& doc : generated) {
        // Fully open documents were generated but have nothing to settle, so they get no payment,
        // mirror or log line.
        if (doc->Paid <= 0) continue;
        // Amount is in the document's currency and AmountPaidCurrency in national currency, for
        // example 58 and 1160 at rate 20.
        registration::SatColumns payment{
            {"DocumentID", rt::Variant(doc->DocumentID)}, {"DateOperation", date},
            {"Amount", rt::Variant(doc->Paid)},           {"AmountPaidCurrency", rt::Variant(doc->Paid * doc->PayRate)},
            {"Rate", rt::Variant(doc->PayRate)},          {"FinancialOperationID", rt::Variant(operation)}};
        const std::int32_t id = registration::insertSatRow(db, "docDocumentPayment", payment);
        // The mirror row must carry the same id as the payment, and that id is known only after
        // the first insert.
        payment.insert(payment.begin(), {"DocumentPaymentID", rt::Variant(id)});
        registration::insertSatRow(db, "docDocumentPaymentEspejo", payment);
        eng.WriteToTableLog("New", "docDocumentPayment.DocumentPaymentID=" + std::to_string(id), "Document",
                            "frmSaldosIniciales", "Generate");
    }
    transaction.commit();
    // Counted after the commit, so a failed booking never shows in the summary. The kind of XML
    // decides the counter, not the sign: issued expenses also count as Cobros.
    if (issued)
        ++Cobros;
    else
        ++Pagos;
}

}  // namespace accounting
