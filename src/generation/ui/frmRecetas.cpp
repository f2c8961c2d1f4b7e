/*
 * Captures a recipe in one pxqReceta record held by the dialog, which is stored only through
 * saveRecipe. onLoad creates that record and fills the combos; choosing a contract refills the
 * dependencies; adding or removing a product changes the record and the list together, joined by
 * the product's key. OK runs validateOk, which calls acceptCapture and, for a public customer,
 * takePayments before the save. The subdialogs and the save are called through std::function
 * members set in the constructor. Button and combo handlers run inside recetasGuard, so their
 * failures end in a message box.
 */
#include "generation/ui/frmRecetas.h"

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <exception>
#include <string>

#include "finance/clsDocumentPayment.h"
#include "generation/RecipeCapture.h"
#include "generation/RecipeModules.h"
#include "generation/ui/frmBusinessEntityFindOrCreate.h"
#include "generation/ui/frmPaymentExternal.h"
#include "generation/ui/frmRecetaProductos.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportListView.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace generation {

namespace {

constexpr const char* kRecetasTitle = "Receta";
// Put on each payment together with a Rate of 1, so Amount and AmountPaidCurrency hold the same
// number.
constexpr std::int32_t kRecetasNationalCurrency = 3;

// Runs a handler; its failure is told in a box titled with the dialog's name.
template <class F>
bool recetasGuard(F&& work) {
    // Qt does not support exceptions leaving a slot, so the handlers run in here. The result tells
    // a failure from a refusal: work that merely declines returns normally and gives true, and
    // validateOk relies on that difference.
    try {
        work();
        return true;
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), kRecetasTitle);
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kRecetasTitle);
    }
    return false;
}

QString recetasQs(const std::string& s) { return QString::fromStdString(s); }

// The dialog fills the caller's product in place through the shared pointer, so only the yes or no
// comes back. The context fields are copied in before init and exec, and later edits in the recipe
// window don't reach the product dialog.
bool recetasAskProduct(QWidget* owner, const std::shared_ptr<pxqRecetaProducto>& product,
                       const RecipeProductContext& context) {
    auto dlg = std::make_unique<frmRecetaProductos>(owner);
    dlg->pxqRecetaProducto = product;
    dlg->ContractNumber = context.ContractNumber;
    dlg->FechaElaboracion = context.FechaElaboracion;
    dlg->RecetaNo = context.RecetaNo;
    dlg->Medico = context.Medico;
    dlg->init();
    dlg->exec();
    return !dlg->Cancelled;
}

// The method and amount are read while the dialog object still exists; it is destroyed when this
// function returns. An empty result means cancelled, which differs from a payment of 0.
std::optional<RecipePaymentTaken> recetasAskPayment(QWidget* owner, double total) {
    auto dlg = std::make_unique<frmPaymentExternal>(owner);
    dlg->Total = total;
    dlg->init();
    dlg->exec();
    if (dlg->Cancelled) return std::nullopt;
    return RecipePaymentTaken{dlg->PaymentMethodID(), dlg->Amount()};
}

std::optional<std::int32_t> recetasFindOrCreate(QWidget* owner) {
    auto dlg = std::make_unique<frmBusinessEntityFindOrCreate>(owner);
    dlg->IsCustomer = true;
    dlg->init();
    dlg->exec();
    if (dlg->Cancelled) return std::nullopt;
    return dlg->BusinessEntityID;
}

}  // namespace

// Builds the window from top to bottom. The hooks get their defaults here, so a caller that wants
// others sets them after construction.
frmRecetas::frmRecetas(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmRecetas"));
    setWindowTitle(QStringLiteral("Receta"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    setFixedSizeTwips(9600, 7300);
    askProduct = [this](const std::shared_ptr<pxqRecetaProducto>& product, const RecipeProductContext& context) {
        return recetasAskProduct(this, product, context);
    };
    askPayment = [this](double total) { return recetasAskPayment(this, total); };
    findOrCreateCustomer = [this] { return recetasFindOrCreate(this); };
    saveRecipe = [](pxqReceta& recipe) { recipe.Save(); };

    // Running position of the next row, which the helpers below advance by 400 twips. Six rows
    // starting at 150 leave it at 2550, where the product frame begins, so a new row pushes the
    // frame and the buttons down and needs a taller window.
    int top = 150;
    const auto caption = [this](const char* text, int y) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        placeTwips(label, 150, y + 30, 1500, 255);
    };
    // combo and edit capture by reference because they move top; they must not outlive the
    // constructor.
    const auto combo = [&](const char* text, const char* name, ui::ItemDataCombo::Style style) {
        caption(text, top);
        auto* c = new ui::ItemDataCombo(this, style);
        c->setObjectName(QString::fromUtf8(name));
        placeTwips(c, 1700, top, 7700, 315);
        top += 400;
        return c;
    };
    const auto edit = [&](const char* text, const char* name) {
        caption(text, top);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        placeTwips(e, 1700, top, 7700, 315);
        top += 400;
        return e;
    };
    cboContract = combo("Contrato", "cboContract", ui::ItemDataCombo::DropDownList);
    cboBusinessEntity = combo("Dependencia", "cboBusinessEntity", ui::ItemDataCombo::DropDownList);
    txtNoReceta = edit("No. Receta", "txtNoReceta");
    caption("Fecha Receta", top);
    dtpFechaReceta = new QDateEdit(this);
    dtpFechaReceta->setObjectName(QStringLiteral("dtpFechaReceta"));
    dtpFechaReceta->setCalendarPopup(true);
    placeTwips(dtpFechaReceta, 1700, top, 1800, 315);
    top += 400;
    txtPaciente = edit("Paciente", "txtPaciente");
    cboMedico = combo("Médico", "cboMedico", ui::ItemDataCombo::Editable);

    // The list and buttons are children of the dialog, not of the frame, so their positions count
    // from the window's corner. They are created after the frame because Qt stacks later siblings
    // on top; created earlier they would lie behind it.
    auto* frame = new QGroupBox(QStringLiteral("Productos"), this);
    frame->setObjectName(QStringLiteral("fraProductos"));
    placeTwips(frame, 150, top, 9300, 3300);
    const int frameTop = top;
    lvProducts = new ui::ReportListView(this);
    lvProducts->setObjectName(QStringLiteral("lvProducts"));
    placeTwips(lvProducts, 250, frameTop + 300, 9100, 2400);
    const auto button = [this](const char* text, const char* name, int left, int y) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        placeTwips(b, left, y, 1500, 345);
        return b;
    };
    cmdPrintLabel = button("Reim&primir etiqueta", "cmdPrintLabel", 250, frameTop + 2820);
    cmdRemove = button("&Quitar", "cmdRemove", 6250, frameTop + 2820);
    cmdAdd = button("&Añadir", "cmdAdd", 7850, frameTop + 2820);

    ui::ButtonBandPlace place;
    place.okLeft = 6350;
    place.cancelLeft = 7950;
    place.top = frameTop + 3450;
    place.width = 1500;
    place.height = 375;
    place.okName = "cmdOk";
    const ui::ButtonBand band = addButtonBand(place);
    cmdOk = band.ok;
    cmdCancel = band.cancel;

    // Click handlers go through the guard here; OK has its own guard inside validateOk, which must
    // also clean up the payments.
    connect(cboContract, &ui::ItemDataCombo::Click, this, [this] { recetasGuard([this] { ContractChosen(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { recetasGuard([this] { AddProduct(); }); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { recetasGuard([this] { RemoveProduct(); }); });
}

frmRecetas::~frmRecetas() = default;

void frmRecetas::onLoad() {
    Cancelled = true;
    recetas_ = std::make_shared<pxqRecetas>();
    std::string key = "IDNew";
    recipe_ = recetas_->Add(key);
    lvProducts->addColumn(QStringLiteral("Forma"), 1500);
    lvProducts->addColumn(QStringLiteral("Envase"), 1500);
    lvProducts->addColumn(QStringLiteral("Vía administración"), 1500);
    lvProducts->addColumn(QStringLiteral("Caducidad"), 1500);
    lvProducts->addColumn(QStringLiteral("Etiqueta"), 1500);
    lvProducts->addColumn(QStringLiteral("Elaborador por"), 1500);
    const rt::DateParts today = rt::splitDate(rt::Today());
    dtpFechaReceta->setDate(QDate(today.year, today.month, today.day));
    // Both lists load under one guard: if the contracts fail, the doctors are not read either, the
    // message appears and the window still opens with what was loaded.
    recetasGuard([this] {
        for (const RecipeContractEntry& c : RecipeCapture::Contracts())
            cboContract->AddItem(recetasQs(c.ProjectName), c.ProjectID, -1);
        for (const std::string& doctor : RecipeCapture::Doctors()) cboMedico->AddItem(recetasQs(doctor));
    });
    // The doctor starts blank, so a name in the box is one the user picked or typed.
    cboMedico->setText(QString());
}

// Turns the picked day into the runtime's date number, built from year, month and day only, so no
// time of day comes along.
double frmRecetas::pickerDate() const {
    const QDate d = dtpFechaReceta->date();
    return rt::DateSerial(d.year(), d.month(), d.day());
}

void frmRecetas::ContractChosen() {
    // Cleared before anything can return, so the branches of the contract chosen earlier never
    // remain beside a new one.
    cboBusinessEntity->Clear();
    if (cboContract->ListIndex() < 0) return;
    // The contract is looked up by its displayed text. A CustomerID of 0 means that no customer
    // was found for it, and the dependency list then stays empty.
    const RecipeContract contract = RecipeCapture::ContractOf(cboContract->Text().toStdString());
    if (contract.CustomerID == 0) {
        ui::showInfo(kRecipeNoContractDocumentText, kRecipeNoContractDocumentTitle);
        return;
    }
    for (const RecipeDependency& d : RecipeCapture::Dependencies(contract.CustomerID))
        cboBusinessEntity->AddItem(recetasQs(d.OfficialName), d.BusinessEntityID, -1);
    // A single dependency leaves nothing to choose and is selected at once; with two or more the
    // user has to pick.
    if (cboBusinessEntity->ListCount() == 1) cboBusinessEntity->setListIndex(0);
}

// Adds the product to the recipe first, lets the dialog fill it, and takes it out again unless the
// dialog reports it filled. The list row comes last, so a cancelled product never shows.
void frmRecetas::AddProduct() {
    if (cboContract->ListIndex() < 0) {
        ui::showInfo("Debe de seleccionar un contrato para poder añadir productos", kRecetasTitle);
        return;
    }
    auto products = recipe_->pxqRecetaProductos();
    std::string key = "IDNew";
    const std::shared_ptr<pxqRecetaProducto> product = products->Add(key);
    RecipeProductContext context;
    context.ContractNumber = cboContract->Text().toStdString();
    context.FechaElaboracion = pickerDate();
    context.RecetaNo = txtNoReceta->text().toStdString();
    context.Medico = cboMedico->Text().toStdString();
    bool filled = false;
    try {
        // An unset hook counts as a cancelled dialog.
        filled = askProduct && askProduct(product, context);
    } catch (...) {
        // The half-filled product must leave the recipe before the error goes on to the guard;
        // otherwise it would be saved with the recipe without ever appearing in the list.
        products->Remove(rt::Variant(key));
        throw;
    }
    if (!filled) {
        products->Remove(rt::Variant(product->Key));
        return;
    }
    // The row takes the product's own key, which RemoveProduct later uses to find the record.
    QTreeWidgetItem* item = lvProducts->addItem(recetasQs(product->Key), recetasQs(product->FormaFarmaceutica));
    ui::ReportListView::setSubItem(item, 1, recetasQs(product->Envase));
    ui::ReportListView::setSubItem(item, 2, recetasQs(product->ViaAdministracion));
    ui::ReportListView::setSubItem(item, 3, recetasQs(rt::CStr(product->Caducidad)));
    // The record holds the label format as a number; the list shows the text that engRefcombo
    // keeps for it.
    ui::ReportListView::setSubItem(item, 4,
                                   recetasQs(engine::textOf(model::dataLayer().DLookup(
                                       "ItemValue", "engRefcombo", "cboGroupName='PXQRecetaEtiqueta' AND ItemData=?",
                                       {rt::Variant(product->FormatoEtiqueta)}))));
    ui::ReportListView::setSubItem(item, 5, recetasQs(product->ElaboradoPor));
}

void frmRecetas::RemoveProduct() {
    QTreeWidgetItem* selected = lvProducts->selectedItem();
    if (!selected) return;
    if (!ui::askYesNo("¿Está seguro de querer quitar este producto de la lista?", "Quitar producto")) return;
    // The key is copied before anything is removed, since it is needed for both. The record goes
    // first: if that throws, the row stays and still matches a product in the recipe.
    const QString key = lvProducts->key(selected);
    recipe_->pxqRecetaProductos()->Remove(rt::Variant(key.toStdString()));
    lvProducts->remove(key);
}

bool frmRecetas::validateOk() {
    // Stays false when acceptCapture throws, so a failure keeps the dialog from being accepted.
    bool ok = false;
    // A failure after the checks stored nothing: the capture stays for another try, without the
    // payments of this click.
    if (!recetasGuard([this, &ok] { ok = acceptCapture(); })) recipe_->DocumentPayments()->Clear();
    return ok;
}

// Checks the input, settles who the recipe is for, takes payments where needed, and only then
// copies the typed fields and saves. A false result means a refused check or a cancelled payment;
// failures leave as exceptions for validateOk.
bool frmRecetas::acceptCapture() {
    pxqReceta& recipe = *recipe_;
    RecipeCaptureInput input;
    input.ContractChosen = cboContract->ListIndex() >= 0;
    input.Contract = cboContract->Text().toStdString();
    input.DependencyChosen = cboBusinessEntity->ListIndex() >= 0;
    input.RecetaNo = txtNoReceta->text().toStdString();
    input.Paciente = txtPaciente->text().toStdString();
    input.Medico = cboMedico->Text().toStdString();
    // Rows stand for products here, which holds because AddProduct and RemoveProduct keep the list
    // and the record in step.
    input.Products = lvProducts->count();
    RecipeContract contract;
    // Check also fills contract, which is used below whether or not there is a refusal.
    const std::optional<RecipeCaptureRefusal> refusal = RecipeCapture::Check(input, contract);
    // Assigned anew on each click, so a customer put in by the invoice question of an earlier try
    // is replaced by the contract's.
    if (input.ContractChosen) {
        recipe.ProjectID = contract.ProjectID;
        recipe.BusinessEntityID = contract.CustomerID;
        recipe.ClientIsPublic = contract.ClientIsPublic;
    }
    if (refusal) {
        ui::showInfo(refusal->message, refusal->title);
        QWidget* focus = nullptr;
        switch (refusal->focus) {
            case RecipeCaptureField::Contract:
                focus = cboContract;
                break;
            case RecipeCaptureField::Dependency:
                focus = cboBusinessEntity;
                break;
            case RecipeCaptureField::RecipeNumber:
                focus = txtNoReceta;
                break;
            case RecipeCaptureField::Patient:
                focus = txtPaciente;
                break;
            case RecipeCaptureField::Doctor:
                focus = cboMedico;
                break;
            // The refusal belongs to no single field, so the focus stays where it was.
            case RecipeCaptureField::None:
                break;
        }
        if (focus) focus->setFocus();
        return false;
    }
    // For a customer other than the general public, the chosen dependency replaces the contract's
    // customer. The index is used untested, so Check must already have refused a missing
    // dependency.
    if (!recipe.ClientIsPublic) recipe.BusinessEntityID = cboBusinessEntity->ItemData(cboBusinessEntity->ListIndex());
    recipe.ContractDocumentID = contract.ContractDocumentID;
    // Clears a yes from an earlier try; only takePayments sets it again.
    recipe.CreateInvoice = false;
    if (recipe.ClientIsPublic && !takePayments()) return false;

    recipe.ContratoNo = input.Contract;
    recipe.RecetaNo = input.RecetaNo;
    recipe.Paciente = input.Paciente;
    recipe.Medico = input.Medico;
    recipe.FechaReceta = rt::Variant::date(pickerDate());
    if (saveRecipe) saveRecipe(recipe);
    ui::showInfo("Receta creada con éxito", kRecetasTitle);
    return true;
}

// Collects payments until the total is covered, then asks about the invoice. Returns false only
// when a payment dialog is cancelled; declining the invoice still counts as success.
bool frmRecetas::takePayments() {
    pxqReceta& recipe = *recipe_;
    auto payments = recipe.DocumentPayments();
    double remaining = recipe.GetTotalToPay();
    payments->FinancialOperationModuleID = RecipeModules::current().PaymentModuleID;
    const std::int32_t financialEntity = RecipeCapture::PaymentFinancialEntityID();
    // The dialog is asked at least once, even for a total of 0. With 250 due, a payment of 100
    // asks again for 150, and 150 or more ends the loop; a payment of 0 leaves the amount due and
    // asks again.
    do {
        const std::optional<RecipePaymentTaken> taken = askPayment ? askPayment(remaining) : std::nullopt;
        if (!taken) {
            // Cancelling drops the payments already taken in this run too, so the next OK starts
            // again from the full total.
            payments->Clear();
            return false;
        }
        std::string key = "IDNew";
        const auto payment = payments->Add(key);
        payment->PaymentMethodID = taken->PaymentMethodID;
        payment->Amount = taken->Amount;
        payment->AmountPaidCurrency = payment->Amount;
        payment->CurrencyID = kRecetasNationalCurrency;
        payment->DateOperation = rt::Variant::date(rt::Now());
        payment->DebitCreditCoef = 1;
        payment->Rate = 1;
        payment->FinancialEntityID = financialEntity;
        // Plain doubles would leave crumbs: 1.10 less 1.00 less 0.10 gives about 8e-17, still
        // above 0, and the user would be asked to pay it. Passing each difference through getValue
        // with 2 prevents that.
        remaining = engine::getValue(rt::Variant(remaining - payment->Amount), 2);
    } while (remaining > 0);

    if (ui::askYesNo("¿El cliente quiere factura?", "Facturación")) {
        // Cancelling this search keeps the contract's customer and no invoice; the payments stay.
        const std::optional<std::int32_t> party = findOrCreateCustomer ? findOrCreateCustomer() : std::nullopt;
        if (party) {
            recipe.BusinessEntityID = *party;
            recipe.CreateInvoice = true;
        }
    }
    return true;
}

}  // namespace generation
