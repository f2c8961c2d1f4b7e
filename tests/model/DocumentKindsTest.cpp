// The named document kinds, recipients and cheque statuses against the catalogue rows of the demo
// database.
#include <cstdint>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "model/DocumentKinds.h"
#include "platform/db/Demo.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Values.h"

namespace {

// Checks the C++ constants for document kinds, recipients and cheque statuses against a database
// filled with demo data. Three tables pair each constant with its Spanish catalogue text; the
// fixture reads the same groups back from engRefCombo sorted by id, and the first test compares
// the two sides position by position. The tables must therefore stay in ascending id order and be
// as long as their catalogue group. The other tests look up single values: one shows that a kind
// is absent from the catalogue, the other that demo modules are configured with the expected kind
// and recipient.
struct Named {
    std::int32_t id;
    const char* name;
};

namespace kind = model::DocKind;
namespace to = model::Recipient;

// Entries are matched by position with rows sorted by ItemData, so a new kind goes where its
// number falls, not at the end by habit. An entry out of order fails at its own index and at those
// it displaces. CustomsEntry is left out on purpose, because an extra entry would break the size
// check.
const std::vector<Named> kKinds = {
    {kind::Quote, "Cotización"},
    {kind::Order, "Pedido"},
    {kind::Delivery, "Entrega"},
    {kind::Invoice, "Factura"},
    {kind::CreditNote, "Nota de crédito"},
    {kind::LeaseReceipt, "Recibo de arrendamiento"},
    {kind::FeeReceipt, "Recibo de honorarios"},
    {kind::Expense, "Gasto"},
    {kind::SupplierDocument, "Documento de proveedor"},
    {kind::FinancialMovement, "Movimiento financiero"},
    {kind::DebitNote, "Nota de cargo"},
    {kind::Return, "Devolución"},
    {kind::Transfer, "Traspaso"},
    {kind::BranchTransfer, "Traspaso entre sucursales"},
    {kind::PhysicalInventory, "Inventario físico"},
    {kind::InventoryAdjustment, "Ajuste de inventario"},
    {kind::OrderWithDeliveries, "Pedido con entregas"},
    {kind::Reception, "Recepción"},
    {kind::MaterialsIssue, "Salida de insumos"},
    {kind::FinishedGoodsEntry, "Entrada de producto terminado"},
    {kind::LoanGranted, "Préstamo otorgado"},
    {kind::CashMovement, "Movimiento de caja"},
    {kind::BankMovement, "Movimiento bancario"},
    {kind::BankDeposit, "Ingreso bancario"},
    {kind::Collection, "Cobro"},
    {kind::Payment, "Pago"},
    {kind::LoanReceived, "Préstamo recibido"},
    {kind::BankWithdrawal, "Egreso bancario"},
    {kind::Opportunity, "Oportunidad"},
    {kind::ExpenseToVerify, "Gasto por comprobar"},
    {kind::PurchaseOrder, "Orden de compra"},
    {kind::CommissionPayment, "Pago de comisiones"},
    {kind::EmployeePayment, "Pago a empleado"},
    {kind::BalancedDocument, "Documento balanceado"},
    {kind::CorrectiveInvoice, "Factura correctiva"},
    {kind::ProductionOrder, "Orden de producción"},
    {kind::GroupedDocument, "Documento agrupado"},
    {kind::PurchaseRequest, "Solicitud de compra"},
    {kind::Creditor, "Acreedor"},
    {kind::Debtor, "Deudor"},
    {kind::LoadDocument, "Documento de carga"},
    {kind::PayrollReceipt, "Recibo de nómina"},
    {kind::ExpenseReport, "Comprobación de gastos"},
    {kind::PayrollDispersion, "Dispersión de nómina"},
    {kind::Refund, "Reintegro"},
    {kind::BulkCollection, "Cobro masivo"},
    {kind::BulkPayment, "Pago masivo"},
    {kind::SupplyContract, "Contrato de suministro"},
    {kind::Recipe, "Receta"},
    {kind::ContractSale, "Venta por contrato"},
    {kind::PublicContractSale, "Venta por contrato a público en general"},
    {kind::ProductRequest, "Solicitud de producto"},
    {kind::PeriodicTemplate, "Plantilla periódica"},
};

// Read row by row, left to right, this list too must follow ascending ids. Creditor and Debtor
// also exist as document kinds with the same texts, so the namespace prefix decides which number
// is meant.
const std::vector<Named> kRecipients = {
    {to::Company, "Empresa"},   {to::Customer, "Cliente"},        {to::Supplier, "Proveedor"},
    {to::Depot, "Almacén"},     {to::TwoDepots, "Dos almacenes"}, {to::Account, "Cuenta"},
    {to::Contact, "Contacto"},  {to::Employee, "Empleado"},       {to::Vehicle, "Vehículo"},
    {to::Creditor, "Acreedor"}, {to::Debtor, "Deudor"},
};

namespace check = engine::checkStatus;

// "Devuelto" appears twice because two statuses, one for issued and one for received cheques,
// share the text. Only the id tells them apart, which is why the test compares ids as well as
// names.
const std::vector<Named> kCheckStatuses = {
    {check::kIssued, "Emitido"},
    {check::kCashed, "Cobrado"},
    {check::kHandedOver, "Entregado"},
    {check::kReturnedIssued, "Devuelto"},
    {check::kCancelled, "Cancelado"},
    {check::kReceived, "Recibido"},
    {check::kReturnedReceived, "Devuelto"},
    {check::kDeposited, "Depositado"},
};

class DocumentKindsTest : public ModelDb {
protected:
    // The base set-up runs first, then the demo rows are added through the handle of the fixture's
    // db. The tests below depend on those rows.
    void SetUp() override {
        ModelDb::SetUp();
        platform::db::addDemoData(db->nativeHandle());
    }

    // Every row of one catalogue group, in the order of its ids.
    std::vector<std::pair<std::int32_t, std::string>> catalogue(const std::string& group) {
        std::vector<std::pair<std::int32_t, std::string>> rows;
        // The count fixes how many single-row queries follow. An unknown group gives 0 and an
        // empty result, which the size check in the test then reports.
        const auto count = engine::toId(scalar("SELECT Count(*) FROM engRefCombo WHERE CboGroupName=?", {group}));
        for (std::int32_t i = 0; i < count; ++i) {
            // scalar yields one value, so the group is walked one row at a time: offset 0 gives
            // the lowest id, offset 1 the next. Without ORDER BY the offsets would have no fixed
            // meaning.
            const auto id = engine::toId(
                scalar("SELECT ItemData FROM engRefCombo WHERE CboGroupName=? ORDER BY ItemData LIMIT 1 OFFSET ?",
                       {group, L(i)}));
            // The name is fetched by the id just found, so this relies on an id occurring once
            // within its group.
            const std::string name =
                scalar("SELECT ItemValue FROM engRefCombo WHERE CboGroupName=? AND ItemData=?", {group, L(id)})
                    .toString();
            rows.emplace_back(id, name);
        }
        return rows;
    }

    // Looks up one setting of a module by its key and converts the stored value to an id, so it
    // can be compared directly with the kind and recipient constants.
    std::int32_t moduleParameter(std::int32_t moduleID, const char* key) {
        return engine::toId(scalar("SELECT Value FROM engModuleParameter WHERE ModuleID=? AND ParameterKey=?",
                                   {L(moduleID), rt::Variant(std::string(key))}));
    }
};

// Each name stands for the catalogue row of its number, and every row has its name: the document
// types, the recipients and the cheque statuses.
TEST_F(DocumentKindsTest, NamesMatchTheCatalogueRows) {
    // The literals decay to const char* and the tables are passed by address, so the three pairs
    // have one type, as the braced list requires, and no table is copied.
    for (const auto& [group, named] : {std::pair{"DocumentType", &kKinds}, std::pair{"DocRecipient", &kRecipients},
                                       std::pair{"CheckStatus", &kCheckStatuses}}) {
        const auto rows = catalogue(group);
        // This must be an ASSERT: the loop below indexes the table with the row number, and a
        // table shorter than the catalogue would be read past its end. A mismatch ends the test,
        // leaving later groups unchecked.
        ASSERT_EQ(rows.size(), named->size()) << group;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].first, (*named)[i].id) << group << " row " << i;
            // The row's side is a std::string, so this compares the text itself and not two
            // pointers. Accents and capitals have to match too.
            EXPECT_EQ(rows[i].second, (*named)[i].name) << group << " id " << rows[i].first;
        }
    }
}

// The customs-entry kind is the one number the code uses that the catalogue leaves out.
TEST_F(DocumentKindsTest, CustomsEntryHasNoCatalogueRow) {
    // Count(*) returns a row even when nothing matches, so 0 here really means that the kind is
    // absent.
    EXPECT_EQ(engine::toId(scalar("SELECT Count(*) FROM engRefCombo WHERE CboGroupName='DocumentType' AND ItemData=?",
                                  {L(kind::CustomsEntry)})),
              0);
}

// The demo modules carry the kind and recipient their names say.
TEST_F(DocumentKindsTest, DemoModulesUseTheNamedKindsAndRecipients) {
    struct Case {
        std::int32_t module;
        std::int32_t kind;
        std::int32_t recipient;
    };
    // Some pairs share a kind and differ only in recipient: modules 21 and 32 are both invoices,
    // to a customer and from the supplier side, and 40 and 41 are both transfers, with two depots
    // and with one. Checking the kind alone would not tell them apart.
    for (const Case& c : {Case{21, kind::Invoice, to::Customer}, Case{32, kind::Invoice, to::Supplier},
                          Case{40, kind::Transfer, to::TwoDepots}, Case{41, kind::Transfer, to::Depot},
                          Case{42, kind::PhysicalInventory, to::Depot}, Case{294, kind::ProductionOrder, to::Company},
                          Case{45, kind::PayrollDispersion, to::Employee}, Case{51, kind::Creditor, to::Creditor},
                          Case{52, kind::Debtor, to::Debtor}}) {
        EXPECT_EQ(moduleParameter(c.module, "DocumentTypeID"), c.kind) << "module " << c.module;
        EXPECT_EQ(moduleParameter(c.module, "DocRecipient"), c.recipient) << "module " << c.module;
    }
}

}  // namespace
