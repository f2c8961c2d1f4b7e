/*
 * Composes one compounded product: the user adds ingredient lots, and the dialog derives from them
 * the list of billed products and the earliest expiry date. Ingredient rows live in lvInsumos with
 * their raw dates in rowExpiry_, and the billed lines live in billed_, which RefreshRecipeList
 * mirrors in lvReceta. Adding a row extends these, while removing one rebuilds the billed lines
 * and the expiry from the rows that remain. ValidData guards both ways out: validateOk copies the
 * screen into the product object, and PrintLabel sends it to the label printer. Choosing a
 * container also decides the label format that both of them use.
 */
#include "generation/ui/frmRecetaProductos.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <exception>
#include <vector>

#include "generation/RecipeIngredientCode.h"
#include "generation/RecipeLabel.h"
#include "generation/pxqRecetaProductoInsumo.h"
#include "generation/pxqRecetaProductoReceta.h"
#include "generation/ui/frmRecetaInsumos.h"
#include "generation/ui/frmRecetasProductSelection.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportListView.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

namespace generation {

namespace {

constexpr const char* kProductosTitle = "Producto de receta";

// Year, month and day in fixed width make text comparison the same as date comparison, with the
// time of day ignored: "20250307" sorts before "20250401".
std::string productosDayKey(double date) { return rt::Format(rt::Variant::date(date), "yyyymmdd"); }

std::string productosNumberText(double value) { return rt::CStr(rt::Variant(value)); }

// Text that is not a number counts as 0. The temporary string behind the view lives until the
// return statement is complete, so the view stays valid during the call.
double productosNumber(const QString& text) {
    double value = 0;
    return engine::readNumber(std::string_view(text.toStdString()), value) ? value : 0;
}

// Exceptions are shown here because they must not travel through Qt's signal handling. The work
// stops at the failing statement, and what it had already changed stays changed.
template <class F>
void productosGuard(F&& work) {
    try {
        work();
    } catch (const rt::Error& e) {
        ui::showInfo(e.description(), kProductosTitle);
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), kProductosTitle);
    }
}

// The parameters text and data are column names: the first gives the shown entry, the second the
// number kept with it as item data. Entries are appended, so a list that is refilled has to be
// cleared by the caller.
void productosFill(ui::ItemDataCombo* combo, const std::string& sql, const char* text, const char* data,
                   const engine::Params& params = {}) {
    engine::DataLayer& db = model::dataLayer();
    const auto rs = db.GetRecordset(sql, false, false, params);
    for (; !rs->eof(); rs->MoveNext())
        combo->AddItem(QString::fromStdString(engine::textOf(rs->value(text))),
                       rt::CLng(engine::getValue(rs->value(data))), -1);
    db.Dispose(rs);
}

// The choice is read from the dialog's members after exec, while the dialog still exists. The
// braces fill RecipeIngredientChoice by position, so its field order and this list must change
// together.
std::optional<RecipeIngredientChoice> productosAskIngredient(QWidget* owner) {
    auto dlg = std::make_unique<frmRecetaInsumos>(owner);
    dlg->init();
    dlg->exec();
    if (dlg->Cancelled) return std::nullopt;
    return RecipeIngredientChoice{dlg->ProductID, dlg->ProductName, dlg->Quantity,
                                  dlg->Unit,      dlg->Lote,        dlg->Caducidad};
}

std::optional<std::string> productosChooseLine(QWidget* owner, const engine::RecordsetRef& lines) {
    auto dlg = std::make_unique<frmRecetasProductSelection>(owner);
    // The lines are handed over before init, so they are in place when the dialog loads.
    dlg->rst = lines;
    dlg->init();
    dlg->exec();
    if (dlg->Cancelled) return std::nullopt;
    return dlg->cboProduct->Text().toStdString();
}

}  // namespace

// billed_ starts with an empty contract and no chooser so that the pointer is not null before
// loading; onLoad replaces it with the real one.
frmRecetaProductos::frmRecetaProductos(QWidget* owner)
    : ui::DialogBase(owner), billed_(std::make_unique<RecipeBilledProducts>(std::string(), nullptr)) {
    setObjectName(QStringLiteral("frmRecetaProductos"));
    setWindowTitle(QStringLiteral("Producto de receta"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(11400, 8400);
    // Both questions to the user go through replaceable functions, so a caller can supply the
    // answers without the dialogs being shown.
    askIngredient = [this] { return productosAskIngredient(this); };
    chooseLine = [this](const engine::RecordsetRef& lines) { return productosChooseLine(this, lines); };

    // The running top in twips starts at 150; four lists of 400 bring it to 1750 for the expiry
    // date, then come the ingredients at 2530, the recipe list at 4930 and the buttons at 6780.
    int top = 150;
    const auto caption = [this](const char* text, int left, int y, int width = 2000) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        placeTwips(label, left, y + 30, width, 255);
        return label;
    };
    const auto list = [&](const char* text, const char* name) {
        caption(text, 150, top);
        auto* combo = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
        combo->setObjectName(QString::fromUtf8(name));
        placeTwips(combo, 2200, top, 3400, 315);
        top += 400;
        return combo;
    };
    cboElaboradoPor = list("Elaborado por", "cboElaboradoPor");
    cboFormaFarmaceutica = list("Forma Farmacéutica", "cboFormaFarmaceutica");
    cboEnvase = list("Envase", "cboEnvase");
    cboViaAdministracion = list("Vía de administración", "cboViaAdministracion");
    caption("Indicaciones especiales:", 5800, 150);
    txtIndicaciones = new QPlainTextEdit(this);
    txtIndicaciones->setObjectName(QStringLiteral("txtIndicaciones"));
    placeTwips(txtIndicaciones, 5800, 450, 5400, 900);
    caption("Etiqueta:", 5800, 1450, 900);
    lblEtiqueta = new QLabel(this);
    lblEtiqueta->setObjectName(QStringLiteral("lblEtiqueta"));
    placeTwips(lblEtiqueta, 6700, 1480, 4500, 255);
    caption("Fecha de caducidad:", 150, top, 2000);
    // The starting date lies in the past, so the warning shows and ValidData refuses the product
    // until an ingredient or the user sets a later date.
    dtpFechaCaducidad = new QDateEdit(QDate(2014, 6, 27), this);
    dtpFechaCaducidad->setObjectName(QStringLiteral("dtpFechaCaducidad"));
    dtpFechaCaducidad->setCalendarPopup(true);
    placeTwips(dtpFechaCaducidad, 2200, top, 1800, 315);
    lblWarningCaducado = new QLabel(QStringLiteral("CADUCADO"), this);
    lblWarningCaducado->setObjectName(QStringLiteral("lblWarningCaducado"));
    lblWarningCaducado->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    placeTwips(lblWarningCaducado, 4100, top + 30, 1500, 255);
    lblWarningCaducado->setVisible(false);
    top += 450;
    caption("Insumos", 150, top);
    cmdRemove = new QPushButton(QStringLiteral("&Quitar"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    placeTwips(cmdRemove, 8700, top - 60, 1200, 345);
    cmdAdd = new QPushButton(QStringLiteral("&Añadir"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    placeTwips(cmdAdd, 10000, top - 60, 1200, 345);
    top += 330;
    lvInsumos = new ui::ReportListView(this);
    lvInsumos->setObjectName(QStringLiteral("lvInsumos"));
    placeTwips(lvInsumos, 150, top, 11050, 2000);
    top += 2100;
    caption("Receta", 150, top);
    top += 300;
    lvReceta = new ui::ReportListView(this);
    lvReceta->setObjectName(QStringLiteral("lvReceta"));
    placeTwips(lvReceta, 150, top, 11050, 1700);
    top += 1850;
    cmdPrintLabel = new QPushButton(QStringLiteral("Im&primir etiqueta"), this);
    cmdPrintLabel->setObjectName(QStringLiteral("cmdPrintLabel"));
    placeTwips(cmdPrintLabel, 150, top, 1800, 375);
    ui::ButtonBandPlace place;
    place.okLeft = 8700;
    place.cancelLeft = 10000;
    place.top = top;
    place.width = 1200;
    place.height = 375;
    place.okName = "cmdOk";
    const ui::ButtonBand band = addButtonBand(place);
    cmdOk = band.ok;
    cmdCancel = band.cancel;

    // The two list handlers query the database and have no guard of their own, so it is added
    // here. Adding, removing and printing guard themselves.
    connect(cboFormaFarmaceutica, &ui::ItemDataCombo::Click, this,
            [this] { productosGuard([this] { FormaFarmaceuticaChosen(); }); });
    connect(cboEnvase, &ui::ItemDataCombo::Click, this, [this] { productosGuard([this] { EnvaseChosen(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddIngredient(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { RemoveIngredient(); });
    connect(cmdPrintLabel, &QPushButton::clicked, this, [this] { PrintLabel(); });
    // Covers dates changed by the user as well as those set by takeEarlierExpiry.
    connect(dtpFechaCaducidad, &QDateEdit::dateChanged, this, [this] { ShowExpiredWarning(); });
}

void frmRecetaProductos::onLoad() {
    Cancelled = true;
    Caducidad = 0;
    // Built here rather than in the constructor so that a ContractNumber assigned after
    // construction is used. The lambda looks up chooseLine when it is called, so a replacement set
    // later still takes effect.
    billed_ = std::make_unique<RecipeBilledProducts>(
        ContractNumber, [this](const engine::RecordsetRef& lines) { return chooseLine(lines); });
    // Column order is a contract: the other methods address quantity, unit, name, lot and expiry
    // as 0 to 4. The recipe list uses 0 to 2 in the same order.
    lvInsumos->addColumn(QStringLiteral("Cantidad"), 915, ui::ReportListView::Right);
    lvInsumos->addColumn(QStringLiteral("Unidad"), 810);
    lvInsumos->addColumn(QStringLiteral("Insumo"), 1665);
    lvInsumos->addColumn(QStringLiteral("Lote"), 1200);
    lvInsumos->addColumn(QStringLiteral("Caducidad"), 1005);
    lvReceta->addColumn(QStringLiteral("Cantidad"), 915, ui::ReportListView::Right);
    lvReceta->addColumn(QStringLiteral("Unidad"), 810);
    lvReceta->addColumn(QStringLiteral("Insumo"), 3200);
    // cboEnvase is not filled here, because its entries depend on the pharmaceutical form.
    productosGuard([this] {
        productosFill(cboViaAdministracion,
                      "SELECT * FROM engrefcombo WHERE cboGroupname='PXQRecetaViaAdministracion' ORDER BY cboOrder",
                      "ItemValue", "ComboID");
        productosFill(cboFormaFarmaceutica,
                      "SELECT * FROM engrefcombo WHERE cboGroupname='PXQRecetaFormaFarmaceutica' ORDER BY ItemValue",
                      "ItemValue", "ComboID");
        productosFill(cboElaboradoPor, "SELECT ContactID, Employee FROM vwQTVEmployeeList ORDER BY Employee",
                      "Employee", "ContactID");
    });
    // Called directly because no date change has happened yet that would trigger it.
    ShowExpiredWarning();
}

// Custom1 of the chosen form is the key that ties it to its containers: entries of the container
// group with the same Custom1 are offered.
void frmRecetaProductos::FormaFarmaceuticaChosen() {
    // Containers of the previous form are removed first, even if no form is selected now.
    cboEnvase->Clear();
    const int at = cboFormaFarmaceutica->ListIndex();
    if (at < 0) return;
    const std::string key = engine::textOf(model::dataLayer().DLookup(
        "Custom1", "engRefCombo", "ComboID=?", {rt::Variant(cboFormaFarmaceutica->ItemData(at))}));
    // IIf replaces a null Custom1 before the comparison, since in SQL a null does not equal any
    // parameter value.
    productosFill(
        cboEnvase,
        "SELECT * FROM engrefcombo WHERE cboGroupname='PXQRecetaEnvase' AND IIf(IsNull(Custom1),'',Custom1)=? "
        "ORDER BY cboOrder",
        "ItemValue", "ComboID", {rt::Variant(key)});
}

// Follows two links: Custom2 of the container gives the label number, and the label entry whose
// ItemData has that number gives the name to show.
void frmRecetaProductos::EnvaseChosen() {
    const int at = cboEnvase->ListIndex();
    if (at < 0) return;
    engine::DataLayer& db = model::dataLayer();
    etiquetaID_ = rt::CLng(
        engine::getValue(db.DLookup("Custom2", "engrefcombo", "ComboID=?", {rt::Variant(cboEnvase->ItemData(at))})));
    lblEtiqueta->setText(QString::fromStdString(engine::textOf(db.DLookup(
        "ItemValue", "engrefcombo", "cboGroupName='PXQRecetaEtiqueta' AND ItemData=?", {rt::Variant(etiquetaID_)}))));
    // The number is kept twice, in etiquetaID_ for PrintLabel and in the Tag for validateOk, so
    // both have to be set together.
    lblEtiqueta->setProperty("Tag", QString::number(etiquetaID_));
}

// Rebuilds the date from its parts, giving a whole day without a time.
double frmRecetaProductos::pickerDate() const {
    const QDate d = dtpFechaCaducidad->date();
    return rt::DateSerial(d.year(), d.month(), d.day());
}

void frmRecetaProductos::ShowExpiredWarning() {
    // The day itself already counts as expired: on 7 March 2025 a date of 7 March shows the
    // warning and 8 March hides it. ValidData applies the same test.
    lblWarningCaducado->setVisible(productosDayKey(pickerDate()) <= productosDayKey(rt::Today()));
}

// Lowers the product's expiry to that of the ingredient that expires first. Caducidad holds the
// earliest ingredient date so far, apart from the picker, which the user may change by hand.
void frmRecetaProductos::takeEarlierExpiry(double expiry) {
    if (expiry == 0) return;
    // With 20250601 held, 20250301 replaces it, while 20250601 or 20250901 changes nothing. A held
    // 0 means no date yet, so the first real one is taken.
    if (Caducidad != 0 && productosDayKey(expiry) >= productosDayKey(Caducidad)) return;
    Caducidad = expiry;
    const rt::DateParts p = rt::splitDate(expiry);
    dtpFechaCaducidad->setDate(QDate(p.year, p.month, p.day));
    // QDateEdit does not signal dateChanged when the date stays the same, so the warning is
    // refreshed explicitly.
    ShowExpiredWarning();
}

// Billing comes first, then the row, its raw expiry, the product's expiry and the recipe list.
// Cancelling the question, or having no function to ask with, changes nothing.
void frmRecetaProductos::AddIngredient() {
    productosGuard([this] {
        const std::optional<RecipeIngredientChoice> choice = askIngredient ? askIngredient() : std::nullopt;
        if (!choice) return;
        // The billed products first: a component cycle stops here with nothing changed.
        billed_->AddBilledProduct(choice->ProductID,
                                  RecipeBilledProducts::UnitFactor(choice->ProductID, choice->Unit) * choice->Quantity);
        // Product and lot together identify a row: product 57 with lot A12 gives "ID57-A12". Two
        // lots of one product get separate rows, and the product number can later be read back
        // from the key.
        const QString key = QString::fromStdString("ID" + std::to_string(choice->ProductID) + "-" + choice->Lote);
        QTreeWidgetItem* row = lvInsumos->item(key);
        if (!row)
            row = lvInsumos->addItem(key, QString::fromStdString(productosNumberText(choice->Quantity)));
        else
            row->setText(0,
                         QString::fromStdString(productosNumberText(productosNumber(row->text(0)) + choice->Quantity)));
        ui::ReportListView::setSubItem(row, 1, QString::fromStdString(choice->Unit));
        ui::ReportListView::setSubItem(row, 2, QString::fromStdString(choice->ProductName));
        ui::ReportListView::setSubItem(row, 3, QString::fromStdString(choice->Lote));
        ui::ReportListView::setSubItem(
            row, 4,
            choice->Caducidad == 0
                ? QString()
                : QString::fromStdString(rt::Format(rt::Variant::date(choice->Caducidad), "Medium Date")));
        // The row shows the date as formatted text, so the raw value is kept under the same key
        // for the recalculation and for saving.
        rowExpiry_[key.toStdString()] = choice->Caducidad;
        takeEarlierExpiry(choice->Caducidad);
        RefreshRecipeList();
    });
}

// Redraws the list from billed_, which is the source; nothing typed or set in lvReceta itself
// would survive the next call.
void frmRecetaProductos::RefreshRecipeList() {
    lvReceta->clearItems();
    for (const auto& entry : billed_->Products) {
        // The key starts with the product number, which validateOk extracts from it with
        // RecipeRowProductID.
        const std::string key = "ID" + std::to_string(entry->ProductID) + "-" + entry->ProductName;
        QTreeWidgetItem* row = lvReceta->item(QString::fromStdString(key));
        if (!row) row = lvReceta->addItem(QString::fromStdString(key), QString());
        row->setText(0, QString::fromStdString(productosNumberText(entry->Quantity)));
        ui::ReportListView::setSubItem(row, 1, QString::fromStdString(entry->Unit));
        ui::ReportListView::setSubItem(row, 2, QString::fromStdString(entry->ProductName));
    }
}

// Billed lines may combine several ingredients, so the removed share is not subtracted; the list
// is emptied and built again from the remaining rows.
void frmRecetaProductos::RemoveIngredient() {
    productosGuard([this] {
        QTreeWidgetItem* selected = lvInsumos->selectedItem();
        if (!selected) return;
        if (!ui::askYesNo("¿Está seguro de querer quitar este producto de la lista?", "Quitar producto")) return;
        // The key is copied before the row goes, since it is still needed to erase the stored
        // expiry.
        const QString key = lvInsumos->key(selected);
        lvInsumos->remove(key);
        rowExpiry_.erase(key.toStdString());
        // Without this reset a later date could not be taken. If the lots of 1 March and 1 June
        // are listed and March is removed, the old March value would turn June away.
        Caducidad = 0;
        billed_->Products.Clear();
        // Rows are numbered from 1 in this list view, so the loop runs up to and including count.
        for (int i = 1; i <= lvInsumos->count(); ++i) {
            QTreeWidgetItem* row = lvInsumos->item(i);
            const std::string rowKey = lvInsumos->key(row).toStdString();
            takeEarlierExpiry(rowExpiry_[rowKey]);
            const std::int32_t productID = RecipeRowProductID(rowKey);
            const std::string unit = ui::ReportListView::subItem(row, 1).toStdString();
            // The quantity shown in the row is converted with the factor of its unit, as when it
            // was added: a factor of 0.5 and a quantity of 3 bill 1.5.
            billed_->AddBilledProduct(
                productID, RecipeBilledProducts::UnitFactor(productID, unit) * productosNumber(row->text(0)));
        }
        RefreshRecipeList();
    });
}

// Stops at the first failing check, shows it and moves the focus where a single field can be
// corrected. Saving and printing share it, so a new rule here applies to both.
bool frmRecetaProductos::ValidData() {
    const auto refuse = [](const char* message, QWidget* focus) {
        ui::showInfo(message, "Validación");
        if (focus) focus->setFocus();
        return false;
    };
    if (productosDayKey(pickerDate()) <= productosDayKey(rt::Today()))
        return refuse("Fecha de caducidad incorrecta", nullptr);
    if (cboElaboradoPor->Text().isEmpty())
        return refuse("Tiene que especificar quien elaboró la receta", cboElaboradoPor);
    if (cboFormaFarmaceutica->Text().isEmpty())
        return refuse("Tiene que seleccionar la forma farmacéutica en la lista", cboFormaFarmaceutica);
    if (cboEnvase->Text().isEmpty()) return refuse("Tiene que seleccionar el envase", cboEnvase);
    if (cboViaAdministracion->Text().isEmpty())
        return refuse("Tiene que seleccionar la vía de administración en la lista", cboViaAdministracion);
    if (lvInsumos->count() == 0) return refuse("Tiene que añadir insumos", nullptr);
    // Separate from the ingredient check, because the billed lines are derived and could be empty
    // although ingredients are listed.
    if (lvReceta->count() == 0) return refuse("No hay productos en la receta", nullptr);
    return true;
}

// Copies the screen into pxqRecetaProducto, which the caller can read afterwards. The result turns
// true after the last line has been copied, so an exception on the way reports failure.
bool frmRecetaProductos::validateOk() {
    bool ok = false;
    productosGuard([this, &ok] {
        if (!ValidData()) return;
        // An object supplied beforehand is filled in place, otherwise one is made. The namespace
        // is spelled out because the member of the same name hides the class inside this method.
        if (!pxqRecetaProducto) pxqRecetaProducto = std::make_shared<generation::pxqRecetaProducto>();
        generation::pxqRecetaProducto& product = *pxqRecetaProducto;
        product.ElaboradoPor = cboElaboradoPor->Text().toStdString();
        product.FormaFarmaceutica = cboFormaFarmaceutica->Text().toStdString();
        product.Envase = cboEnvase->Text().toStdString();
        product.ViaAdministracion = cboViaAdministracion->Text().toStdString();
        product.IndicacionesEspeciales = txtIndicaciones->toPlainText().toStdString();
        product.FormatoEtiqueta = static_cast<std::int16_t>(lblEtiqueta->property("Tag").toString().toInt());
        // The stored date is the one in the picker, so a date set by the user takes precedence
        // over the one worked out from the ingredients.
        product.Caducidad = rt::Variant::date(pickerDate());
        for (int i = 1; i <= lvInsumos->count(); ++i) {
            QTreeWidgetItem* row = lvInsumos->item(i);
            const std::string rowKey = lvInsumos->key(row).toStdString();
            // Declared inside the loop so that each Add starts from "IDNew", whatever the call
            // does with its argument.
            std::string key = "IDNew";
            const auto insumo = product.pxqRecetaProductoInsumos()->Add(key);
            insumo->Cantidad = productosNumber(row->text(0));
            // The row has no column for the product number; the key is where it is kept.
            insumo->ProductID = RecipeRowProductID(rowKey);
            insumo->Unidad = ui::ReportListView::subItem(row, 1).toStdString();
            insumo->Lote = ui::ReportListView::subItem(row, 3).toStdString();
            const double expiry = rowExpiry_[rowKey];
            // A 0 is the mark for no expiry, so it is not passed on as a date, where it would
            // stand for a real day.
            insumo->Caducidad = expiry == 0 ? rt::Variant(std::string()) : rt::Variant::date(expiry);
        }
        // The billed lines are stored beside the ingredients: the first loop records which lots
        // went in, this one what is charged.
        for (int i = 1; i <= lvReceta->count(); ++i) {
            QTreeWidgetItem* row = lvReceta->item(i);
            std::string key = "IDNew";
            const auto billed = product.pxqRecetaProductoRecetas()->Add(key);
            billed->Cantidad = productosNumber(row->text(0));
            billed->ProductID = RecipeRowProductID(lvReceta->key(row).toStdString());
            billed->Unidad = ui::ReportListView::subItem(row, 1).toStdString();
            billed->Description = ui::ReportListView::subItem(row, 2).toStdString();
        }
        ok = true;
    });
    return ok;
}

// Prints from what is on the screen, without storing anything, so a label can be made before OK.
// The same checks as for saving run first.
void frmRecetaProductos::PrintLabel() {
    productosGuard([this] {
        if (!ValidData()) return;
        RecipeLabelData data;
        data.FechaElaboracion = FechaElaboracion;
        data.RecetaNo = RecetaNo;
        data.Medico = Medico;
        data.ElaboradoPor = cboElaboradoPor->Text().toStdString();
        data.FormaFarmaceutica = cboFormaFarmaceutica->Text().toStdString();
        data.ViaAdministracion = cboViaAdministracion->Text().toStdString();
        data.Indicaciones = txtIndicaciones->toPlainText().toStdString();
        data.FechaCaducidad = pickerDate();
        data.DepotID = RecipeLabelExitDepot();
        // The label lists the billed lines, not the ingredient lots, and takes quantity, unit and
        // name as the text shown.
        for (int i = 1; i <= lvReceta->count(); ++i) {
            QTreeWidgetItem* row = lvReceta->item(i);
            data.Receta.push_back({row->text(0).toStdString(), ui::ReportListView::subItem(row, 1).toStdString(),
                                   ui::ReportListView::subItem(row, 2).toStdString()});
        }
        // etiquetaID_ was set when the container was chosen, and ValidData has already refused a
        // product without a container.
        PrintRecipeLabel(etiquetaID_, data);
    });
}

}  // namespace generation
