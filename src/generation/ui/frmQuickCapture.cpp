/*
 * Offers four lists and returns the keys chosen in them, 0 standing for a list left alone. The
 * constructor builds the lists through one helper, onLoad fills them one after another, and
 * choice() gathers the keys. This form adds no check of its own on OK, so a choice of four zeros
 * is a possible result that callers must handle. showQuickCapture tells that case from a cancelled
 * dialog, for which it returns nothing.
 */
#include "generation/ui/frmQuickCapture.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <exception>
#include <string>

#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/Multilingual.h"
#include "runtime/DateTime.h"

namespace generation {

namespace {

std::int32_t chosenKey(const ui::ItemDataCombo* combo) {
    const int i = combo->ListIndex();
    return i < 0 ? 0 : combo->ItemData(i);
}

}  // namespace

frmQuickCapture::frmQuickCapture(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmQuickCapture"));
    setWindowTitle(QString::fromUtf8("Captura Rápida"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(5190, 2475);

    auto* band = new QFrame(this);
    band->setStyleSheet(QStringLiteral("background-color: #B0D7F0; border: 1px solid #999999;"));
    // Wider and taller than the window needs (7365 against 5190, 1770 + 1215 = 2985 against 2475),
    // so only the top border is seen.
    placeTwips(band, -60, 1770, 7365, 1215);
    int labels = 0;
    // Makes one captioned list. The labels are numbered in the order of the calls, from Label1 for
    // the depot to Label4 for the cost centre, so a list inserted in between renames those after
    // it.
    const auto list = [this, &labels](const char* caption, const char* name, int top) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(++labels));
        placeTwips(label, 120, top + 30, 1300, 255);
        auto* combo = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
        combo->setObjectName(QString::fromUtf8(name));
        placeTwips(combo, 1470, top, 3555, 315);
        return combo;
    };
    cboDepot = list("Sucursal", "cboDepot", 210);
    cboSalesRep = list("Vendedor", "cboSalesRep", 570);
    cboProject = list("Proyecto", "cboProject", 930);
    cboCostCenter = list("Centro de costo", "cboCostCenter", 1290);
    const ui::ButtonBand buttons =
        addButtonBand({.okLeft = 2760, .cancelLeft = 3930, .top = 1920, .width = 1110, .height = 360});
    setTabOrder(cboDepot, cboSalesRep);
    setTabOrder(cboSalesRep, cboProject);
    setTabOrder(cboProject, cboCostCenter);
    // Tab reaches the cancel button before OK.
    setTabOrder(cboCostCenter, buttons.cancel);
    setTabOrder(buttons.cancel, buttons.ok);
}

void frmQuickCapture::onLoad() {
    Cancelled = true;
    // Set before each query, so the handler can name the one that failed. If the project query
    // throws, the title reads "Load (Etapa 3)", the depot and sales lists are filled, and the cost
    // centres are not loaded.
    int stage = 0;
    try {
        ui::LoadMultilingual(model::currentEngine(), "frmQuickCapture", this);
        engine::DataLayer& db = model::dataLayer();
        const std::int32_t company = model::currentEngine().OwnedBusinessEntityID();
        stage = 1;
        ui::LoadCboValues(db, cboDepot, quickCaptureDepotSql(company));
        stage = 2;
        ui::LoadCboValues(db, cboSalesRep, quickCaptureSalesRepSql(company));
        stage = 3;
        ui::LoadCboValues(db, cboProject, quickCaptureProjectSql(rt::Today()));
        stage = 4;
        ui::LoadCboValues(db, cboCostCenter, quickCaptureCostCenterSql());
    } catch (const std::exception& e) {
        model::showFailure("Load (Etapa " + (stage > 0 ? std::to_string(stage) + ")" : std::string()), e);
    }
    // Outside the try, so a partial load also starts with nothing selected.
    for (ui::ItemDataCombo* combo : {cboDepot, cboSalesRep, cboProject, cboCostCenter}) combo->setCurrentIndex(-1);
}

QuickCaptureChoice frmQuickCapture::choice() const {
    // The values are matched by position, and here the cost centre comes before the project,
    // unlike on the form. All four are the same integer type, so the compiler would not notice a
    // swap.
    return {chosenKey(cboDepot), chosenKey(cboSalesRep), chosenKey(cboCostCenter), chosenKey(cboProject)};
}

std::optional<QuickCaptureChoice> showQuickCapture() {
    frmQuickCapture dialog;
    dialog.init();
    dialog.exec();
    if (dialog.Cancelled) return std::nullopt;
    return dialog.choice();
}

}  // namespace generation
