// The recipe capture window with recording product, payment and find-or-create dialogs and a
// recording save: the dependencies a contract offers, a contract without its document, the checks
// of OK, the patient's payments and the invoice question of a public client, a failing save, the
// removal of a product and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "finance/clsDocumentPayment.h"
#include "generation/pxqRecetaProductoReceta.h"
#include "generation/ui/frmRecetas.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ReportListView.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

using generation::RecipePaymentTaken;

// What the save was handed.
struct SavedRecipe {
    std::int32_t ProjectID = 0;
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContractDocumentID = 0;
    // In the seed party 40 alone has CategoryTypeID 2, and its contract C-2 is the one whose saved
    // recipe is expected to have this set.
    bool ClientIsPublic = false;
    bool CreateInvoice = false;
    std::string RecetaNo;
    std::string Paciente;
    std::string Medico;
    std::string ContratoNo;
    int Products = 0;
    // Amounts in the order the payment passes were taken, so 60 followed by 40 stays
    // distinguishable from one payment of 100.
    std::vector<double> Payments;
    std::int32_t PaymentModule = 0;
    // One string per payment: method/amount/amount paid in currency/currency/debit-credit
    // coefficient/rate/financial entity. A cash pass of 60 under method 1 reads "1/60/60/3/1/1/8".
    std::vector<std::string> PaymentFields;
};

// The dialog reaches its sub-dialogs and the save through replaceable callables. The fixture fills
// them with lambdas that note what they were given and answer from queues held here. A test
// therefore queues its answers before the click that uses them and reads the recordings
// afterwards. The lambdas capture the fixture, so the dialog must not outlive it.
class RecipeCaptureDialog : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Parties and financial entities are emptied first, so the lists compared in full below
        // hold nothing but the rows inserted here.
        exec("DELETE FROM orgBusinessEntity");
        exec("DELETE FROM orgFinancialEntity");
        // Project 9 is named C-0 so that it would sort to the top of the contract list if deleted
        // rows were not filtered out. The doubled apostrophe is SQL escaping; the stored name is
        // C-5 O'Higgins.
        exec(
            "INSERT INTO orgProject (ProjectID, ProjectName) VALUES (5, 'C-1 Farmacia'), (6, 'C-2 Público'), "
            "(7, 'C-3 Sin documento'), (8, 'C-4 Hospital'), (9, 'C-0 Borrado'), (10, 'C-5 O''Higgins')");
        exec("UPDATE orgProject SET DeletedOn = '2025-01-01 00:00:00' WHERE ProjectID = 9");
        // Party 30 is the head of 31, 32 and 33 through CorporateID, which makes C-4 the contract
        // with several dependencies. 50 and 40 have no branches. Branch 33 is marked deleted next
        // and must not be offered.
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, CategoryTypeID, CorporateID) VALUES "
            "(50, 'FARMACIA UNICA', 1, NULL), (40, 'PUBLICO EN GENERAL', 2, NULL), (30, 'HOSPITAL CENTRAL', 1, NULL), "
            "(31, 'CLINICA NORTE', 1, 30), (32, 'ANEXO SUR', 1, 30), (33, 'ANEXO CERRADO', 1, 30)");
        exec("UPDATE orgBusinessEntity SET DeletedOn = '2025-01-01 00:00:00' WHERE BusinessEntityID = 33");
        // A contract document is one of module 1083. Project 7 has a document too, but of module
        // 1087, so it must still count as having none. Project 10 shares customer 50 with project
        // 5.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, ProjectID, BusinessEntityID) VALUES (100, 1083, 5, 50), "
            "(101, 1083, 6, 40), (102, 1083, 8, 30), (103, 1087, 7, 50), (104, 1083, 10, 50)");
        exec("INSERT INTO orgProduct (ProductID, ProductName, Unit, TaxPerc) VALUES (12, 'Glicerina', 'ml', 0)");
        // Glicerina costs 100 on the contracts C-1, C-2 and C-4, so the single millilitre billed
        // by the product hook makes a recipe total of 100. The payment tests calculate with that
        // figure.
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Unit, Description, "
            "UnitPrice) VALUES (1, 101, 1, 12, 'ml', 'Glicerina', 100), (2, 100, 1, 12, 'ml', 'Glicerina', 100), "
            "(3, 102, 1, 12, 'ml', 'Glicerina', 100)");
        // Both entities are flagged as default and differ in type. Payments are expected to carry
        // entity 8, the one of type 3, so the flag alone is not enough to choose it.
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, IsDefault) "
            "VALUES (8, 'Caja recetas', 3, -1), (9, 'Banco', 1, -1)");
        exec("INSERT INTO pxqReceta (RecetaID, RecetaNo) VALUES (1, 'R-9')");
        // The doctor list comes from Custom3 of module 1084 documents. Dr. Zapata appears on two
        // of them so that a list without duplicate removal would show him twice.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, Custom3) VALUES (200, 1084, 'Dr. Zapata'), "
            "(201, 1084, 'Dr. Álvarez'), (202, 1084, 'Dr. Zapata')");
    }
    void TearDown() override {
        // The dialog goes before the base fixture is torn down, so it is destroyed while what
        // ModelDb set up still exists.
        dlg.reset();
        ModelDb::TearDown();
    }

    // A shown dialog whose product dialog fills one product billing 1 ml of Glicerina (100).
    generation::frmRecetas& open() {
        // Calling this again within a test replaces the former dialog, as the loop over the checks
        // of OK does. The queues and recordings belong to the fixture and carry over from one
        // dialog to the next.
        dlg = std::make_unique<generation::frmRecetas>();
        dlg->askProduct = [this](const std::shared_ptr<generation::pxqRecetaProducto>& product,
                                 const generation::RecipeProductContext& context) {
            // The context is recorded before the answer is looked at, so a cancelled product
            // dialog leaves an entry here as well.
            contexts.push_back(context.ContractNumber + "|" + context.RecetaNo + "|" + context.Medico);
            // An empty queue means the product is accepted. A queued false cancels and returns
            // before the product is touched, while a queued true is used up and the product is
            // filled.
            if (!productAnswers.empty() && !productAnswers.front()) {
                productAnswers.pop_front();
                return false;
            }
            if (!productAnswers.empty()) productAnswers.pop_front();
            product->FormaFarmaceutica = "Solución";
            product->Envase = "Frasco";
            product->ViaAdministracion = "Oral";
            product->ElaboradoPor = "Ana";
            std::string key = "IDNew";
            // This is the line that gets billed: quantity 1 of product 12, which at the contract
            // price of 100 gives the total the payment dialog is asked for.
            auto billed = product->pxqRecetaProductoRecetas()->Add(key);
            billed->ProductID = 12;
            billed->Cantidad = 1;
            billed->Description = "Glicerina";
            return true;
        };
        dlg->askPayment = [this](double total) -> std::optional<RecipePaymentTaken> {
            // The amount is noted on each pass, cancelled ones included, so the recording shows
            // both how often the dialog asked and how much was still open each time.
            asked.push_back(total);
            // A test can cancel in two ways: by leaving the queue empty or by queueing nullopt
            // after real payments.
            if (payments.empty()) return std::nullopt;
            // Taken by value, because a reference to the front element would dangle after
            // pop_front.
            const std::optional<RecipePaymentTaken> p = payments.front();
            payments.pop_front();
            return p;
        };
        dlg->findOrCreateCustomer = [this]() -> std::optional<std::int32_t> {
            ++findOrCreateShown;
            // Unset unless a test assigns it, and unset stands for the customer dialog being
            // cancelled.
            return foundParty;
        };
        dlg->saveRecipe = [this](generation::pxqReceta& r) {
            // Raised before anything is recorded, so a failing save leaves the saved list empty.
            if (failSave) rt::raise(rt::err::ApplicationDefined, "Disco lleno");
            // The values are copied out at the moment of the save, so the assertions do not depend
            // on what the dialog does with its recipe afterwards. The recipe's own Save is not
            // called here, so this hook writes nothing to the database.
            SavedRecipe s;
            s.ProjectID = r.ProjectID;
            s.BusinessEntityID = r.BusinessEntityID;
            s.ContractDocumentID = r.ContractDocumentID;
            s.ClientIsPublic = r.ClientIsPublic;
            s.CreateInvoice = r.CreateInvoice;
            s.RecetaNo = r.RecetaNo;
            s.Paciente = r.Paciente;
            s.Medico = r.Medico;
            s.ContratoNo = r.ContratoNo;
            s.Products = r.pxqRecetaProductos()->Count();
            s.PaymentModule = r.DocumentPayments()->FinancialOperationModuleID;
            for (const auto& p : *r.DocumentPayments()) {
                s.Payments.push_back(p->Amount);
                s.PaymentFields.push_back(std::to_string(p->PaymentMethodID) + "/" + rt::CStr(rt::Variant(p->Amount)) +
                                          "/" + rt::CStr(rt::Variant(p->AmountPaidCurrency)) + "/" +
                                          std::to_string(p->CurrencyID) + "/" + std::to_string(p->DebitCreditCoef) +
                                          "/" + rt::CStr(rt::Variant(p->Rate)) + "/" +
                                          std::to_string(p->FinancialEntityID));
            }
            saved.push_back(s);
        };
        // The hooks are in place before init runs. The dialog is then really shown and pending
        // events are handled, because tests go on to check isVisible and the focus widget, which
        // mean little on a window that was never shown.
        dlg->init();
        dlg->show();
        QApplication::processEvents();
        return *dlg;
    }
    void chooseContract(const char* name) {
        const int at = dlg->cboContract->findText(QString::fromUtf8(name));
        // A fatal assertion in a helper leaves the helper alone, not the calling test. A misspelt
        // contract name therefore shows up here first, and the test continues without a contract
        // chosen.
        ASSERT_GE(at, 0) << name;
        dlg->cboContract->setListIndex(at);
    }
    // Contract, a number, patient, doctor and one product.
    void fill(const char* contract, const char* number = "R-1") {
        // The contract comes first because adding a product without one is refused. The number and
        // the doctor are set before the click because they are passed to the product dialog, as in
        // "C-4 Hospital|R-1|Dr. Luis Campos".
        chooseContract(contract);
        dlg->txtNoReceta->setText(QString::fromUtf8(number));
        dlg->txtPaciente->setText(QStringLiteral("Ana Torres"));
        dlg->cboMedico->setText(QStringLiteral("Dr. Luis Campos"));
        dlg->cmdAdd->click();
    }
    // Gives each entry as text:ItemData; so that order, wording and the id behind an entry are
    // checked in one comparison.
    static std::string entries(const ui::ItemDataCombo* combo) {
        std::string out;
        for (int i = 0; i < combo->ListCount(); ++i)
            out += combo->List(i).toStdString() + ":" + std::to_string(combo->ItemData(i)) + ";";
        return out;
    }
    // Joins the message boxes in order as "title: text" lines. Comparing the whole string also
    // proves that no further message appeared.
    std::string texts() const {
        std::string out;
        for (const auto& e : messages.entries()) out += e.title + ": " + e.text + "\n";
        return out;
    }

    std::unique_ptr<generation::frmRecetas> dlg;
    std::deque<bool> productAnswers;
    std::vector<std::string> contexts;
    std::deque<std::optional<RecipePaymentTaken>> payments;
    std::vector<double> asked;
    std::optional<std::int32_t> foundParty;
    int findOrCreateShown = 0;
    bool failSave = false;
    std::vector<SavedRecipe> saved;
};

TEST_F(RecipeCaptureDialog, LoadsLiveContractsAndDoctorsAndPreselectsNothing) {
    auto& d = open();
    // Sorted by name, without the deleted C-0. C-3 is listed although it has no contract document;
    // that is reported when it is chosen.
    EXPECT_EQ(entries(d.cboContract),
              "C-1 Farmacia:5;C-2 Público:6;C-3 Sin documento:7;C-4 Hospital:8;C-5 O'Higgins:10;");
    // Á has to sort with A. A plain byte comparison of the UTF-8 text would put Dr. Álvarez after
    // Dr. Zapata.
    EXPECT_EQ(entries(d.cboMedico), "Dr. Álvarez:0;Dr. Zapata:0;");
    EXPECT_EQ(d.cboContract->ListIndex(), -1);
    EXPECT_EQ(d.cboMedico->Text(), QString());
    EXPECT_EQ(d.cboBusinessEntity->ListCount(), 0);
    EXPECT_TRUE(d.Cancelled);
}

TEST_F(RecipeCaptureDialog, ContractWithoutBranchesPreselectsItsCustomerWithBranchesListsThemUnselected) {
    auto& d = open();
    chooseContract("C-1 Farmacia");
    EXPECT_EQ(entries(d.cboBusinessEntity), "FARMACIA UNICA:50;");
    EXPECT_EQ(d.cboBusinessEntity->ListIndex(), 0);
    chooseContract("C-4 Hospital");
    // The head office is offered along with its branches, sorted by name, and the deleted branch
    // 33 is absent. With several candidates nothing is preselected, so the user has to decide.
    EXPECT_EQ(entries(d.cboBusinessEntity), "ANEXO SUR:32;CLINICA NORTE:31;HOSPITAL CENTRAL:30;");
    EXPECT_EQ(d.cboBusinessEntity->ListIndex(), -1);
    // A name with an apostrophe is looked up as it is.
    chooseContract("C-5 O'Higgins");
    EXPECT_EQ(entries(d.cboBusinessEntity), "FARMACIA UNICA:50;");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(RecipeCaptureDialog, ContractWithoutDocumentIsToldAtTheChoiceAndRefusedAtOk) {
    auto& d = open();
    // Filling also clicks the add button, so more than one message may follow. Hence the lower
    // bound on the count and the look at the first entry, which comes from choosing the contract.
    fill("C-3 Sin documento");
    ASSERT_GE(messages.count(), 1u);
    EXPECT_EQ(messages.entries()[0].text, "No existe un documento de contrato para esta referencia");
    EXPECT_EQ(messages.entries()[0].title, "Contrato");
    EXPECT_EQ(d.cboBusinessEntity->ListCount(), 0);
    messages.clear();
    d.cmdOk->click();
    EXPECT_EQ(texts(), "Contrato: No existe un documento de contrato para esta referencia\n");
    EXPECT_TRUE(saved.empty());
    // The refusal comes before the payment dialog, so no money is asked for on a recipe that
    // cannot be saved.
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Cancelled);
}

// Each case starts from a new, completely valid capture and spoils one thing, so the message shown
// can come from that check alone. The save must not be reached, and the dialog stays open as
// cancelled.
TEST_F(RecipeCaptureDialog, TheSevenChecksOfOkInTheirOrder) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they receive the
        // dialog as an argument.
        void (*spoil)(generation::frmRecetas&);
        const char* message;
        const char* focus;  // object name, "" when the focus stays
    };
    const Case cases[] = {
        {"no contract", [](generation::frmRecetas& d) { d.cboContract->setListIndex(-1); },
         "Tiene que asignar un número de contrato", "cboContract"},
        {"no dependency", [](generation::frmRecetas& d) { d.cboBusinessEntity->setListIndex(-1); },
         "Tiene que seleccionar una dependencia", "cboBusinessEntity"},
        {"blank number", [](generation::frmRecetas& d) { d.txtNoReceta->setText(QStringLiteral("   ")); },
         "Tiene que asignar un número de receta válido", "txtNoReceta"},
        {"stored number", [](generation::frmRecetas& d) { d.txtNoReceta->setText(QStringLiteral("R-9")); },
         "Este número de receta ya existe", "txtNoReceta"},
        {"blank patient", [](generation::frmRecetas& d) { d.txtPaciente->setText(QStringLiteral(" ")); },
         "Tiene que asignar un nombre de paciente", "txtPaciente"},
        {"blank doctor", [](generation::frmRecetas& d) { d.cboMedico->setText(QString()); },
         "Tiene que asignar un nombre de médico", "cboMedico"},
        {"no product", [](generation::frmRecetas& d) { d.lvProducts->clearItems(); },
         "Debe de añadir productos a la lista para poder seguir", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& d = open();
        fill("C-4 Hospital");
        // C-4 preselects no dependency, so one has to be chosen or the dependency check would hide
        // the later ones. Index 1 is CLINICA NORTE.
        d.cboBusinessEntity->setListIndex(1);
        // Focus is parked on the patient box so that a jump to another field is visible. For the
        // blank patient itself it is already there, so that case shows only that it stays.
        d.txtPaciente->setFocus();
        c.spoil(d);
        // Cleared after the spoiling step, since changing a field such as the contract may produce
        // messages of its own.
        messages.clear();
        d.cmdOk->click();
        EXPECT_EQ(texts(), std::string("Validación: ") + c.message + "\n");
        if (*c.focus) {
            ASSERT_NE(d.focusWidget(), nullptr);
            QWidget* focus = d.focusWidget();
            // An editable combo's focus sits in its line edit.
            if (focus->parentWidget() == d.cboMedico) focus = d.cboMedico;
            EXPECT_EQ(focus->objectName().toStdString(), c.focus);
        }
        EXPECT_TRUE(saved.empty());
        EXPECT_TRUE(d.Cancelled);
        EXPECT_TRUE(d.isVisible());
    }
}

// Number R-9 is stored, yet " R-9 " is accepted because the comparison does not trim. Blanks
// matter only when nothing else was typed, which the blank number case above covers.
TEST_F(RecipeCaptureDialog, NumberWithBlanksIsComparedAndStoredAsTyped) {
    auto& d = open();
    fill("C-1 Farmacia", " R-9 ");
    d.cmdOk->click();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].RecetaNo, " R-9 ");
    EXPECT_FALSE(d.Cancelled);
}

TEST_F(RecipeCaptureDialog, ContractNotPublicTakesNoPaymentAsksNothingAndSavesForTheDependency) {
    auto& d = open();
    fill("C-4 Hospital");
    // The branch 31 is chosen rather than the head office 30, so the saved party shows that the
    // selection, not the contract's customer, decides.
    d.cboBusinessEntity->setListIndex(d.cboBusinessEntity->findText(QStringLiteral("CLINICA NORTE")));
    d.cmdOk->click();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(findOrCreateShown, 0);
    EXPECT_EQ(texts(), "Receta: Receta creada con éxito\n");
    ASSERT_EQ(saved.size(), 1u);
    const SavedRecipe& s = saved[0];
    EXPECT_EQ(s.BusinessEntityID, 31);
    EXPECT_EQ(s.ProjectID, 8);
    EXPECT_EQ(s.ContractDocumentID, 102);
    EXPECT_FALSE(s.ClientIsPublic);
    EXPECT_FALSE(s.CreateInvoice);
    EXPECT_TRUE(s.Payments.empty());
    EXPECT_EQ(s.ContratoNo, "C-4 Hospital");
    EXPECT_EQ(s.Paciente, "Ana Torres");
    EXPECT_EQ(s.Medico, "Dr. Luis Campos");
    EXPECT_EQ(s.Products, 1);
    EXPECT_EQ(contexts, std::vector<std::string>{"C-4 Hospital|R-1|Dr. Luis Campos"});
    EXPECT_FALSE(d.Cancelled);
    EXPECT_FALSE(d.isVisible());
}

// The total is 100 and the first pass pays 60, so the dialog asks again for the remaining 40. The
// second pass brings the rest to 0 and ends the loop. Then comes the invoice question, answered
// No, and the recipe is saved for the contract's customer 40.
TEST_F(RecipeCaptureDialog, PublicClientPaysInTwoPassesAndDeclinesTheInvoice) {
    auto& d = open();
    fill("C-2 Público");
    // A dependency chosen anyway is ignored.
    d.cboBusinessEntity->setListIndex(0);
    payments = {RecipePaymentTaken{1, 60}, RecipePaymentTaken{4, 40}};
    messages.queueAnswer(ui::MsgResult::No);
    d.cmdOk->click();
    EXPECT_EQ(asked, (std::vector<double>{100, 40}));
    EXPECT_EQ(findOrCreateShown, 0);
    EXPECT_EQ(texts(), "Facturación: ¿El cliente quiere factura?\nReceta: Receta creada con éxito\n");
    ASSERT_EQ(saved.size(), 1u);
    const SavedRecipe& s = saved[0];
    EXPECT_EQ(s.Payments, (std::vector<double>{60, 40}));
    EXPECT_EQ(s.PaymentFields, (std::vector<std::string>{"1/60/60/3/1/1/8", "4/40/40/3/1/1/8"}));
    EXPECT_EQ(s.PaymentModule, 248);
    EXPECT_TRUE(s.ClientIsPublic);
    EXPECT_FALSE(s.CreateInvoice);
    EXPECT_EQ(s.BusinessEntityID, 40);
}

TEST_F(RecipeCaptureDialog, PublicClientWantsAnInvoiceForTheFoundParty) {
    auto& d = open();
    fill("C-2 Público");
    payments = {RecipePaymentTaken{1, 100}};
    messages.queueAnswer(ui::MsgResult::Yes);
    // Party 77 is not among the seeded rows. The recording save does not look it up, so the value
    // can only have come from the customer dialog.
    foundParty = 77;
    d.cmdOk->click();
    EXPECT_EQ(asked, std::vector<double>{100});
    EXPECT_EQ(findOrCreateShown, 1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].CreateInvoice);
    EXPECT_EQ(saved[0].BusinessEntityID, 77);
}

TEST_F(RecipeCaptureDialog, FindOrCreateCancelledSavesWithoutInvoiceForTheContractCustomer) {
    auto& d = open();
    fill("C-2 Público");
    payments = {RecipePaymentTaken{1, 100}};
    // The answer is Yes but no party is set, so the customer dialog counts as cancelled. The
    // recipe is still saved, falling back to customer 40 and to no invoice.
    messages.queueAnswer(ui::MsgResult::Yes);
    d.cmdOk->click();
    EXPECT_EQ(findOrCreateShown, 1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].CreateInvoice);
    EXPECT_EQ(saved[0].BusinessEntityID, 40);
}

// The 60 from the first pass must not stay on the recipe once the second pass is cancelled, or a
// later click would count it again. The absence of messages shows that the invoice question is not
// reached either.
TEST_F(RecipeCaptureDialog, SecondPaymentPassCancelledKeepsNoPaymentAndTheDialogOpen) {
    auto& d = open();
    fill("C-2 Público");
    payments = {RecipePaymentTaken{1, 60}, std::nullopt};
    d.cmdOk->click();
    EXPECT_EQ(asked, (std::vector<double>{100, 40}));
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(d.Recipe().DocumentPayments()->Count(), 0);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Cancelled);
}

// With a price of 0 the total is 0, and the dialog still asks once. The payment of 0 is kept as a
// payment, and nothing remains open that would need a second pass.
TEST_F(RecipeCaptureDialog, PaymentDialogOpensOnceEvenForNothingToPay) {
    exec("UPDATE docDocumentItem SET UnitPrice = 0 WHERE DocumentID = 101");
    auto& d = open();
    fill("C-2 Público");
    payments = {RecipePaymentTaken{1, 0}};
    d.cmdOk->click();
    EXPECT_EQ(asked, std::vector<double>{0});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Payments, std::vector<double>{0});
}

TEST_F(RecipeCaptureDialog, FailingSaveIsToldKeepsTheCaptureAndDropsThatClicksPayments) {
    auto& d = open();
    fill("C-2 Público");
    payments = {RecipePaymentTaken{1, 100}};
    failSave = true;
    d.cmdOk->click();
    // The invoice question precedes the save, so it appears before the error. The text raised by
    // the save is shown under the title Receta, and no success message follows.
    EXPECT_EQ(texts(), "Facturación: ¿El cliente quiere factura?\nReceta: Disco lleno\n");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Cancelled);
    EXPECT_EQ(d.Recipe().DocumentPayments()->Count(), 0);
    EXPECT_EQ(d.lvProducts->count(), 1);
    EXPECT_EQ(d.txtNoReceta->text(), QStringLiteral("R-1"));

    // The next click takes the payment again and saves with it alone.
    failSave = false;
    // The first click used up the queued payment, so another is needed. A saved list of one 100
    // instead of two proves that the failed attempt left none behind.
    payments = {RecipePaymentTaken{1, 100}};
    messages.clear();
    d.cmdOk->click();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Payments, std::vector<double>{100});
    EXPECT_FALSE(d.Cancelled);
}

TEST_F(RecipeCaptureDialog, ProductsAddedCancelledAndRemovedStayInStepWithTheRecipe) {
    auto& d = open();
    d.cmdAdd->click();
    // Without a contract the click is refused before the product dialog opens, which is why no
    // context was recorded.
    EXPECT_EQ(texts(), "Receta: Debe de seleccionar un contrato para poder añadir productos\n");
    EXPECT_TRUE(contexts.empty());
    messages.clear();
    chooseContract("C-1 Farmacia");
    // Accept, cancel, accept: three clicks must give two rows and two products, with no empty
    // product left in the recipe by the cancelled one.
    productAnswers = {true, false, true};
    d.cmdAdd->click();
    d.cmdAdd->click();
    d.cmdAdd->click();
    ASSERT_EQ(d.lvProducts->count(), 2);
    EXPECT_EQ(d.Recipe().pxqRecetaProductos()->Count(), 2);
    // Rows of this list are numbered from 1. The first column shows the pharmaceutical form and
    // sub-item 5 who prepared it.
    EXPECT_EQ(d.lvProducts->item(1)->text(0), QStringLiteral("Solución"));
    EXPECT_EQ(ui::ReportListView::subItem(d.lvProducts->item(1), 5), QStringLiteral("Ana"));

    d.lvProducts->setCurrentItem(d.lvProducts->item(1));
    messages.queueAnswer(ui::MsgResult::No);
    d.cmdRemove->click();
    EXPECT_EQ(d.lvProducts->count(), 2);
    messages.queueAnswer(ui::MsgResult::Yes);
    d.cmdRemove->click();
    ASSERT_EQ(d.lvProducts->count(), 1);
    ASSERT_EQ(d.Recipe().pxqRecetaProductos()->Count(), 1);
    // The key of a list row is also the key of its product in the recipe's collection. Looking up
    // the survivor by it shows that the removal took the same entry out of both, not merely one
    // from each.
    const std::string left = d.lvProducts->key(d.lvProducts->item(1)).toStdString();
    EXPECT_TRUE(d.Recipe().pxqRecetaProductos()->item(left));
    // Another product after the removal stays in step too.
    d.cmdAdd->click();
    EXPECT_EQ(d.lvProducts->count(), 2);
    EXPECT_EQ(d.Recipe().pxqRecetaProductos()->Count(), 2);
    // Changing the contract keeps the products.
    chooseContract("C-4 Hospital");
    EXPECT_EQ(d.lvProducts->count(), 2);
}

TEST_F(RecipeCaptureDialog, CancelStoresNothing) {
    auto& d = open();
    // The recording save is replaced by the real one, so if Cancel saved anything, the row counts
    // would show it.
    d.saveRecipe = [](generation::pxqReceta& r) { r.Save(); };
    fill("C-1 Farmacia");
    // Counted before the click, so the comparison does not depend on how many documents the seed
    // holds. The single pxqReceta row expected below is the seeded R-9.
    const int documents = rt::CLng(scalar("SELECT COUNT(*) FROM docDocument"));
    d.cmdCancel->click();
    EXPECT_TRUE(d.Cancelled);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM pxqReceta")), 1);
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocument")), documents);
}

}  // namespace
