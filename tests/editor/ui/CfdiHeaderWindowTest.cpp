// The editor's CFDi header on the demo invoice window: the forms of payment and bank accounts of
// the tab "CFDI" (older documents), the CFDi 3.3 receiver fields, "SaveAndNew" and the XML total
// warning's buttons.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "EditorWindowTest.h"
#include "editor/ui/CfdiHeaderController.h"
#include "editor/ui/ucGeneral.h"
#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "platform/ui/ItemDataCombo.h"
#include "support/ServiceStandIns.h"

namespace {

using windowtest::kInvoices;

// Opens an invoice under a chosen CFDi version and works its header controls as a user would.
// Tests write names, accounts and stored codes to the database first, since loading reads them,
// then open the document through invoice(). Selecting a form of payment fills the account list,
// ticking forms and accounts makes up the choice, and the captions and p.cfdi() show the result.
class CfdiHeader : public editortest::EditorWindow {
protected:
    // The demo invoice 6 of a company with CFDi, loaded under the given version.
    editor::ucGeneral& invoice(const char* version, std::int32_t id = 6) {
        // The window is opened first and the version set afterwards, both as the default and on
        // the stored document; LoadData() then runs again so that the header is built from those
        // settings.
        editor::ucGeneral& p = open(id);
        document::moduleState().CFDIEnabled = true;
        eng->SaveDefaultValue("CFDIAnexo20", rt::Variant(version));
        exec("UPDATE docDocumentCFD SET Anexo20Ver = ? WHERE DocumentID = 6", {rt::Variant(version)});
        p.LoadData();
        return p;
    }
    // std::stoi throws when the invoice has no party, which ends the test at once.
    std::int32_t party() { return std::stoi(value("SELECT BusinessEntityID FROM docDocument WHERE DocumentID = 6")); }
    // An account of the invoice's party.
    void account(std::int32_t id, const char* name, const char* number, const char* serves) {
        // `serves` is the comma-separated list of form-of-payment codes the account can be used
        // for, as in "3,4".
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityName, "
            "FinancialEntityNumber, PaymentMethod) VALUES (?, ?, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(party()), rt::Variant(name), rt::Variant(number), rt::Variant(serves)});
    }
    static QListWidget* list(editor::ucGeneral& p, const char* name) {
        return static_cast<QListWidget*>(p.control(name));
    }
    // Entries are found by the key in their user data, so neither text nor order matters; -1 when
    // the key is not listed.
    static int rowOf(QListWidget* l, std::int32_t key) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toInt() == key) return i;
        return -1;
    }
    // The user selects a form of payment, or ticks / unticks one or an account.
    static void select(editor::ucGeneral& p, std::int32_t key) {
        // Makes the entry current without ticking it: this decides whose accounts lstBankAccount
        // lists, not what is chosen.
        list(p, "lstFormOfPayment")->setCurrentRow(rowOf(list(p, "lstFormOfPayment"), key));
    }
    static void tick(editor::ucGeneral& p, const char* name, std::int32_t key, bool on = true) {
        QListWidget* l = list(p, name);
        // The key must be in the list at this moment, since a missing one has no item to tick. For
        // an account that means selecting a form of payment it serves first.
        l->item(rowOf(l, key))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Keys come in list order, not in the order they were ticked.
    static std::vector<std::int32_t> ticked(editor::ucGeneral& p, const char* name) {
        std::vector<std::int32_t> keys;
        QListWidget* l = list(p, name);
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked) keys.push_back(l->item(i)->data(Qt::UserRole).toInt());
        return keys;
    }
    static std::vector<std::string> texts(editor::ucGeneral& p, const char* name) {
        std::vector<std::string> out;
        QListWidget* l = list(p, name);
        for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
        return out;
    }
    // Pure red only; the amber and green of the complement status do not count.
    static bool red(editor::ucGeneral& p, const char* name) {
        return p.control(name)->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
    }
    static ui::ItemDataCombo* combo(editor::ucGeneral& p, const char* name) {
        return static_cast<ui::ItemDataCombo*>(p.control(name));
    }
    static bool tabShown(editor::ucGeneral& p, int tab) {
        return static_cast<QTabWidget*>(p.control("SSTab1"))->isTabVisible(tab);
    }
    // Renames an entry of the forms of payment. Call it before invoice(), so that the load finds
    // the new name.
    void formName(std::int32_t code, const std::string& name) {
        exec("UPDATE engRefCombo SET ItemValue = ? WHERE CboGroupName = 'CFDPaymentmethod' AND ItemData = ?",
             {rt::Variant(name), rt::Variant(code)});
    }
};

// Key 0 is the exclusive entry: ticking it clears 2 and 3, and ticking 4 then clears 0. The ticks
// and the stored codes are compared after each step, because both must follow.
TEST_F(CfdiHeader, TheExclusiveEntryUnticksTheOthersBothWays) {
    editor::ucGeneral& p = invoice("3.2");
    ASSERT_TRUE(tabShown(p, 1));
    // Checked before any tick, since the test means nothing without the exclusive entry in the
    // list.
    ASSERT_GE(rowOf(list(p, "lstFormOfPayment"), 0), 0);
    tick(p, "lstFormOfPayment", 2);
    tick(p, "lstFormOfPayment", 3);
    EXPECT_EQ(ticked(p, "lstFormOfPayment"), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(p.cfdi().formsOfPayment().FormOfPaymentCodes, "2,3");
    tick(p, "lstFormOfPayment", 0);
    EXPECT_EQ(ticked(p, "lstFormOfPayment"), std::vector<std::int32_t>{0});
    EXPECT_EQ(p.cfdi().formsOfPayment().FormOfPaymentCodes, "0");
    tick(p, "lstFormOfPayment", 4);
    EXPECT_EQ(ticked(p, "lstFormOfPayment"), std::vector<std::int32_t>{4});
    EXPECT_EQ(p.cfdi().formsOfPayment().FormOfPaymentCodes, "4");
}

// A form of payment matches an account by a whole code of its list, with or without a leading
// zero: 3 finds "3", "3,4" and "03", while 2 does not find "12". Both captions hold one element
// per ticked account, so a form with three accounts is named three times.
TEST_F(CfdiHeader, AccountsAreListedByWholeCodeAndNamedOncePerAccount) {
    formName(3, "Transferencia electrónica");
    formName(4, "Transferencia");
    account(7101, "Banco Uno", "0011112222", "3");
    account(7102, "Banco Dos", "123", "3,4");
    account(7103, "Banco Tres", "99998888", "03");
    account(7104, "Banco Doce", "55554444", "12");
    account(7105, "Banco Cinco", "77776666", "4");
    editor::ucGeneral& p = invoice("3.2");

    // Code 3: the three accounts serving it, the three-character number without its digits.
    select(p, 3);
    // The last four digits identify an account: "0011112222" shows 2222, while "123" is too short
    // to show any.
    EXPECT_EQ(texts(p, "lstBankAccount"),
              (std::vector<std::string>{"Banco Uno (2222)", "Banco Dos (Sin número)", "Banco Tres (8888)"}));
    // Listing accounts chooses none of them.
    EXPECT_TRUE(ticked(p, "lstBankAccount").empty());
    tick(p, "lstFormOfPayment", 3);
    for (std::int32_t id : {7101, 7102, 7103}) tick(p, "lstBankAccount", id);
    // Code 4, whose name lies inside the name of code 3, with two accounts.
    select(p, 4);
    tick(p, "lstFormOfPayment", 4);
    // 7102 serves both codes and is ticked under each, so it has to be counted twice.
    for (std::int32_t id : {7102, 7105}) tick(p, "lstBankAccount", id);
    // Three accounts under code 3, then two under code 4. The shorter name must still be added
    // although the text already contains it.
    EXPECT_EQ(text(p, "lblFormOfPayment"),
              "Transferencia electrónica, Transferencia electrónica, Transferencia electrónica, Transferencia, "
              "Transferencia");
    // In the same order as the names above; 7102 appears as "No Identificado" once for each form,
    // where the list said "Sin número".
    EXPECT_EQ(text(p, "lblBankAccounts"), "2222, No Identificado, 8888, No Identificado, 6666");

    // Code 2: the account serving 12 is not listed; the placeholder stands for none.
    select(p, 2);
    EXPECT_EQ(texts(p, "lstBankAccount"), std::vector<std::string>{"No Identificado"});
    // The placeholder has key 0 and comes already ticked.
    EXPECT_EQ(ticked(p, "lstBankAccount"), std::vector<std::int32_t>{0});
    select(p, 12);
    // The account left out for code 2 is listed for its own code, 12.
    EXPECT_EQ(texts(p, "lstBankAccount"), std::vector<std::string>{"Banco Doce (4444)"});
}

// The stored text holds the forms before the slash and then form:account pairs, each closed by
// "&". Account 71 serves the same form and its number begins 712, so a match on part of the text
// would tick it as well.
TEST_F(CfdiHeader, TheStoredChoiceTicksOnlyTheAccountsItNames) {
    account(71, "Cuenta 71", "00000071", "3");
    account(712, "Cuenta 712", "00000712", "3");
    exec("UPDATE docDocumentCFD SET CFDFormOfPaymentIDs = '3/3:712&' WHERE DocumentID = 6");
    editor::ucGeneral& p = invoice("3.2");
    EXPECT_EQ(ticked(p, "lstFormOfPayment"), std::vector<std::int32_t>{3});
    select(p, 3);
    EXPECT_EQ(ticked(p, "lstBankAccount"), std::vector<std::int32_t>{712});
    // The last four digits of 00000712; a wrongly ticked account 71 would add 0071.
    EXPECT_EQ(text(p, "lblBankAccounts"), "0712");
}

// The limit counts characters, not bytes, and 64 still fits: the first two names stay in the
// normal colour and only the one of 65 turns red.
TEST_F(CfdiHeader, CaptionsLongerThanSixtyFourCharactersTurnRed) {
    formName(1, std::string(63, 'a') + "ó");  // 64 characters, 65 bytes
    formName(2, std::string(64, 'b'));
    formName(5, std::string(65, 'c'));
    editor::ucGeneral& p = invoice("3.2");
    tick(p, "lstFormOfPayment", 1);
    EXPECT_FALSE(red(p, "lblFormOfPayment"));
    // Unticked before the next tick, because two names joined in the caption would pass 64
    // together.
    tick(p, "lstFormOfPayment", 1, false);
    tick(p, "lstFormOfPayment", 2);
    EXPECT_FALSE(red(p, "lblFormOfPayment"));
    tick(p, "lstFormOfPayment", 2, false);
    tick(p, "lstFormOfPayment", 5);
    EXPECT_TRUE(red(p, "lblFormOfPayment"));
    // Each caption is measured by itself; the long name does not colour the one for the accounts.
    EXPECT_FALSE(red(p, "lblBankAccounts"));
}

TEST_F(CfdiHeader, SaveAndNewRunsTheEditorsStepsAndForgetsTheChoice) {
    editor::ucGeneral& p = invoice("3.2");
    tick(p, "lstFormOfPayment", 3);
    ASSERT_EQ(p.cfdi().formsOfPayment().FormOfPaymentCodes, "3");
    std::int32_t module = kInvoices;
    messages.clear();
    document::ExecuteFunction(current(), "SaveAndNew", module);
    // Other messages may appear; what must not is one saying that a step is not available yet.
    for (const auto& e : messages.entries())
        EXPECT_EQ(e.text.find("todavía no está disponible"), std::string::npos) << e.text;
    // The window now holds a new, unsaved document, and nothing of the old choice may carry over
    // into it: codes, ticks, listed accounts and caption are each checked.
    EXPECT_EQ(current()->ID, 0);
    EXPECT_EQ(p.cfdi().formsOfPayment().FormOfPaymentCodes, "");
    EXPECT_TRUE(ticked(p, "lstFormOfPayment").empty());
    EXPECT_EQ(list(p, "lstBankAccount")->count(), 0);
    EXPECT_EQ(text(p, "lblFormOfPayment"), "No Identificado");
}

TEST_F(CfdiHeader, TheWindowsSaveStoresTheChoiceInItsTransaction) {
    account(7101, "Banco Uno", "0011112222", "3");
    editor::ucGeneral& p = invoice("3.2");
    // Selecting comes before ticking the account, since 7101 is listed only once form 3 is
    // current.
    select(p, 3);
    tick(p, "lstFormOfPayment", 3);
    tick(p, "lstBankAccount", 7101);
    std::int32_t module = kInvoices;
    document::ExecuteFunction(current(), "Save", module);
    // Only the start of the IDs is compared here, the form codes up to the slash. The form caption
    // is stored as the window shows it, and the account as its last four digits.
    EXPECT_EQ(value("SELECT SUBSTR(CFDFormOfPaymentIDs, 1, 2) || '|' || CFDFormOfPayment || '|' || CFDBankAccounts "
                    "FROM docDocumentCFD WHERE DocumentID = 6"),
              "3/|" + text(p, "lblFormOfPayment") + "|2222");
    // The pair of form 3 and account 7101, in the notation a later load ticks the accounts from.
    EXPECT_NE(value("SELECT CFDFormOfPaymentIDs FROM docDocumentCFD WHERE DocumentID = 6").find("3:7101&"),
              std::string::npos);
}

// ---- CFDi 3.3 receiver fields ----------------------------------------------------------------

TEST_F(CfdiHeader, ANewInvoiceBeforeAPartyTakesTheFirstMethodAndNinetyNine) {
    // Set before opening, because a new document has no stored version and takes this default.
    eng->SaveDefaultValue("CFDIAnexo20", rt::Variant("3.3"));
    editor::ucGeneral& p = open(0);
    EXPECT_EQ(current()->CFDIAnexo20, "3.3");
    EXPECT_EQ(combo(p, "cboPaymentCondition")->ListIndex(), 0);
    EXPECT_EQ(text(p, "cboPaymentCondition"), "PUE - Pago en una sola exhibición");
    EXPECT_EQ(text(p, "cboFormaDePago"), "99 - Por definir");
    // Unlike the method and the form of payment, the use has no default and stays unselected.
    EXPECT_EQ(combo(p, "cboUsoCFDIReceptor")->ListIndex(), -1);
    EXPECT_EQ(p.state().CustomerID, 0);
    EXPECT_EQ(text(p, "lblPaymentCondition"), "Método Pago");
    EXPECT_FALSE(tabShown(p, 1));
}

// Types 9 and 39 carry the receiver fields and type 1 does not. The older tab, the legend and the
// partialities box stay hidden for all three under 3.3.
TEST_F(CfdiHeader, TheFieldsApplyToTheirDocumentTypesOnly) {
    editor::ucGeneral& p = open(6);
    document::moduleState().CFDIEnabled = true;
    eng->SaveDefaultValue("CFDIAnexo20", rt::Variant("3.3"));
    for (const auto& [type, applies] : std::vector<std::pair<std::int16_t, bool>>{{9, true}, {39, true}, {1, false}}) {
        SCOPED_TRACE(type);
        // Emptied first, so that entries found afterwards were put there by the call below and not
        // left by the previous type.
        combo(p, "cboUsoCFDIReceptor")->Clear();
        current()->DocumentTypeID = type;
        p.cfdi().SetControlsAnexo20v33();
        EXPECT_EQ(p.cfdi().paymentFields(), applies);
        EXPECT_EQ(combo(p, "cboUsoCFDIReceptor")->ListCount() > 0, applies);
        EXPECT_EQ(p.controls().at("cboFormaDePago").Visible, applies);
        EXPECT_FALSE(tabShown(p, 1));
        EXPECT_FALSE(p.controls().at("txtLegend").Visible);
        EXPECT_FALSE(p.controls().at("chkPartialities").Visible);
    }
}

// Only a missing (NULL) code takes a default. One that is present but names no entry leaves the
// method blank and the use unselected, as the third case shows, and its quotes are treated as
// ordinary text.
TEST_F(CfdiHeader, StoredCodesAreSelectedAndMissingOnesDefault) {
    struct Case {
        const char *metodo, *forma, *uso;
        const char *shownMetodo, *shownForma;
        int usoIndex;  // -1: none selected
    } const cases[] = {
        {nullptr, nullptr, nullptr, "PUE - Pago en una sola exhibición", "99 - Por definir", -1},
        {"PPD", "03", "G03", "PPD - Pago en parcialidades o diferido", "03 - Transferencia electrónica de fondos", 0},
        {"x' OR '1'='1", "28", "x' OR '1'='1", "", "28 - Tarjeta de débito", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownForma);
        // Written before invoice(), whose load selects the entries from these columns.
        exec("UPDATE docDocumentCFD SET MetodoPago = ?, FormaPago = ?, ReceptorUsoCFDI = ? WHERE DocumentID = 6",
             {c.metodo ? rt::Variant(c.metodo) : rt::Variant::null(),
              c.forma ? rt::Variant(c.forma) : rt::Variant::null(), c.uso ? rt::Variant(c.uso) : rt::Variant::null()});
        editor::ucGeneral& p = invoice("3.3");
        EXPECT_EQ(text(p, "cboPaymentCondition"), c.shownMetodo);
        EXPECT_EQ(text(p, "cboFormaDePago"), c.shownForma);
        // usoIndex only tells whether a use is expected; the entry itself is checked by its text,
        // not by its position.
        if (c.usoIndex < 0) {
            EXPECT_EQ(combo(p, "cboUsoCFDIReceptor")->ListIndex(), -1);
        } else {
            EXPECT_EQ(text(p, "cboUsoCFDIReceptor"), "G03 - Gastos en general");
        }
    }
    // No case may raise a message, not even the one with codes that match nothing.
    EXPECT_TRUE(messages.entries().empty());
}

// Uses marked FM serve both kinds of party, M only legal and F only natural persons. Type 1 gets
// FM and M; a party that cannot be found is treated as a natural person and gets FM and F.
TEST_F(CfdiHeader, TheUsesFollowTheKindOfParty) {
    editor::ucGeneral& p = invoice("3.3");
    const int legal = std::stoi(value("SELECT COUNT(*) FROM vwcboAnexo20v33_UsoCFDI WHERE FisicaMoral IN ('FM', 'M')"));
    const int natural =
        std::stoi(value("SELECT COUNT(*) FROM vwcboAnexo20v33_UsoCFDI WHERE FisicaMoral IN ('FM', 'F')"));
    // With equal counts the checks below could not tell one list from the other.
    ASSERT_NE(legal, natural);
    exec("UPDATE orgBusinessEntity SET BusinessEntityTypeID = 1 WHERE BusinessEntityID = ?", {rt::Variant(party())});
    p.cfdi().SetControlsAnexo20v33();
    EXPECT_EQ(combo(p, "cboUsoCFDIReceptor")->ListCount(), legal);
    current()->BusinessEntityID = 987654;  // a party without a row
    p.cfdi().SetControlsAnexo20v33();
    EXPECT_EQ(combo(p, "cboUsoCFDIReceptor")->ListCount(), natural);
}

// A text matches by its code alone or by the entry's full text, exactly as written. On a match the
// entry is selected and its full text shown, and the Sync methods return false when the text names
// no entry.
TEST_F(CfdiHeader, TypedTextsAreMatchedWithTheirEntries) {
    editor::ucGeneral& p = invoice("3.3");
    // The form of payment by its code, when its text is left; a text naming no entry stays as typed.
    ui::ItemDataCombo* forma = combo(p, "cboFormaDePago");
    forma->setEditText(QStringLiteral("03"));
    // Raised by hand in place of moving the focus, so the handler runs at a known point.
    emit forma->LostFocus();
    EXPECT_EQ(forma->ItemData(forma->ListIndex()), 3);
    EXPECT_EQ(forma->Text().left(5), QStringLiteral("03 - "));
    // Codes are compared as text: "3" is not "03", although the entry's number is 3.
    forma->setEditText(QStringLiteral("3"));
    emit forma->LostFocus();
    EXPECT_EQ(forma->Text(), QStringLiteral("3"));
    EXPECT_FALSE(p.cfdi().SyncFormaDePagoFromText());

    ui::ItemDataCombo* metodo = combo(p, "cboPaymentCondition");
    metodo->setListIndex(0);
    metodo->setEditText(QStringLiteral("ppd - pago en parcialidades o diferido"));  // letter case counts
    EXPECT_FALSE(p.cfdi().SyncPaymentConditionFromText());
    metodo->setEditText(QStringLiteral("PPD"));
    // The code alone is enough, and the text is completed to the full entry.
    EXPECT_TRUE(p.cfdi().SyncPaymentConditionFromText());
    EXPECT_EQ(metodo->Text(), QStringLiteral("PPD - Pago en parcialidades o diferido"));
    ui::ItemDataCombo* uso = combo(p, "cboUsoCFDIReceptor");
    uso->setListIndex(-1);
    uso->setText(QString());
    // An empty use counts as settled: true is returned and nothing gets selected.
    EXPECT_TRUE(p.cfdi().SyncUsoCFDIFromText());
    EXPECT_EQ(uso->ListIndex(), -1);
}

// Walks the label through its three states for form of payment 99: no complement, one covering
// part of the total, one covering all of it.
TEST_F(CfdiHeader, TheComplementStatusOfASavedDocumentToBeDefined) {
    // Set before loading, so that the document is already one to be defined when the label is
    // first worked out.
    exec("UPDATE docDocumentCFD SET FormaPago = '99' WHERE DocumentID = 6");
    editor::ucGeneral& p = invoice("3.3");
    auto* status = static_cast<QLabel*>(p.control("lblAdvertenciaComplementoDePago"));
    EXPECT_EQ(text(p, "lblAdvertenciaComplementoDePago"), "Pendiente generar complemento de recepción de pago");
    EXPECT_TRUE(red(p, "lblAdvertenciaComplementoDePago"));
    EXPECT_EQ(status->font().pointSize(), 11);

    // A stamped complement covering part of the total.
    exec("INSERT INTO docFinancialOperation (FinancialOperationID, Amount) VALUES (9001, 10)");
    exec("INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount) VALUES (6, 9001, 10)");
    // The complement hangs on the payment operation, not on the invoice: its DocumentID is 0 and
    // 9001 links it to the payment above.
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, "
        "CFDISelloDigitalSAT) VALUES (0, 9001, 3, '5F2A1C3E-0000-4000-8000-000000009001', '/cfdi/9001.xml', "
        "'sello-sat')");
    // The label is worked out again from the database without reloading the document.
    p.cfdi().ShowPaymentComplementStatus();
    EXPECT_EQ(text(p, "lblAdvertenciaComplementoDePago"), "Complemento de recepción de pago Parcial");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 192, 0));
    // Only the amount applied to the document grows; the operation itself still says 10. The
    // status therefore compares the document's payments with its total.
    exec("UPDATE docDocumentPayment SET Amount = ? WHERE FinancialOperationID = 9001", {rt::Variant(p.state().Total)});
    p.cfdi().ShowPaymentComplementStatus();
    EXPECT_EQ(text(p, "lblAdvertenciaComplementoDePago"), "Complemento de recepción de pago timbrado");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(133, 166, 68));
}

// Under 3.2 the call changes nothing. Under 3.3 it finds the party's customer, fills the three
// fields from it and turns a rate of 0 into 1, leaving 0.5 as it is.
TEST_F(CfdiHeader, TheCustomersDefaultsUnderCfdiThreeThreeOnly) {
    const std::int32_t customer =
        std::stoi(value("SELECT CustomerID FROM orgCustomer WHERE DeletedOn IS NULL AND OwnedBusinessEntityID = 1 AND "
                        "BusinessEntityID = ?",
                        {rt::Variant(party())}));
    // The form of payment is left NULL on purpose: the field must then show 99 while the other two
    // follow the customer.
    exec("UPDATE orgCustomer SET MetodoPago = 'PPD', FormaPago = NULL, ReceptorUsoCFDI = 'G01' WHERE CustomerID = ?",
         {rt::Variant(customer)});
    struct Case {
        const char* version;
        const char* rate;
        const char* rateAfter;
        bool applied;
    } const cases[] = {{"3.2", "0", "0", false}, {"3.3", "0", "1", true}, {"3.3", "0.5", "0.5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.rate);
        editor::ucGeneral& p = invoice(c.version);
        // Cleared after the load, so a customer found later was put there by the call under test.
        p.state().CustomerID = 0;
        static_cast<QLineEdit*>(p.control("txtCurrencyRate"))->setText(QString::fromUtf8(c.rate));
        p.cfdi().AssignCustomerDefaultValue();
        EXPECT_EQ(text(p, "txtCurrencyRate"), c.rateAfter);
        EXPECT_EQ(p.state().CustomerID, c.applied ? customer : 0);
        if (!c.applied) continue;
        EXPECT_EQ(text(p, "cboPaymentCondition"), "PPD - Pago en parcialidades o diferido");
        EXPECT_EQ(text(p, "cboFormaDePago"), "99 - Por definir");
        EXPECT_EQ(text(p, "cboUsoCFDIReceptor"), "G01 - Adquisición de mercancias");
    }
}

// ---- The XML total warning -------------------------------------------------------------------

TEST_F(CfdiHeader, ShowXmlPrintsTheRegisterRowAndCloseHidesTheWarning) {
    std::vector<std::pair<std::int32_t, std::string>> printed;
    // Takes the printing service's place while `print` lives: it records the calls and prints
    // nothing.
    auto print = testsupport::scoped<cfdi::PrintedRepresentationService, testsupport::PrintedRepresentationFn>(
        [&](std::int32_t& id, const std::string& file) { printed.emplace_back(id, file); });
    // A register total of 1 differs from the invoice's, which brings up the warning when the
    // document opens.
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, DocumentID, Total) VALUES (4455, 6, 1)");
    editor::ucGeneral& p = open(6);
    ASSERT_TRUE(shown(p, "picWarningTotalXML"));
    static_cast<QPushButton*>(p.control("cmdShowXML"))->click();
    // Removed with the window still open: the button looks the row up at each click, so the second
    // one passes 0.
    exec("DELETE FROM docDocumentCFDiSAT WHERE DocumentID = 6");
    static_cast<QPushButton*>(p.control("cmdShowXML"))->click();
    // The id passed is the register row's 4455, not document 6, and no file name goes with it.
    EXPECT_EQ(printed, (std::vector<std::pair<std::int32_t, std::string>>{{4455, ""}, {0, ""}}));
    // Showing the XML leaves the warning up, even with the row gone; only its close button hides
    // it.
    EXPECT_TRUE(shown(p, "picWarningTotalXML"));
    static_cast<QPushButton*>(p.control("cmdCloseWarningTotalXML"))->click();
    EXPECT_FALSE(shown(p, "picWarningTotalXML"));
}

}  // namespace
