// The tax cells of the editor's current line (the product's, the party's or the default tax; the
// empty tax of a tax-free depot) and the footer labels that open the tax and retention detail.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "CurrentGridRow.h"
#include "WindowMembers.h"
#include "editor/LineTax.h"
#include "model/TaxDetailView.h"
#include "model/TotalsCalculator.h"
#include "model/ui/frmTaxDetail.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/UnboundGrid.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// A click on a footer label opens its detail.
class TaxLabelClick : public QObject {
public:
    TaxLabelClick(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

void ucGeneral::ApplyDefaultTax() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return;
    CurrentGridRow row(grid());
    DefaultTaxParty party;
    party.DocRecipient = static_cast<std::int16_t>(engine::toId(engine::getValue(windowMember(Frm, "DocRecipient"))));
    party.CustomerID = CustomerID;
    party.SupplierID = SupplierID;
    editor::ApplyDefaultTax(*eng, row, party);
}

void ucGeneral::ApplyDepotTaxFree() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return;
    CurrentGridRow row(grid());
    editor::ApplyDepotTaxFree(*eng, row, comboItemData("cboDepot"), grid().Row(), binding_.count());
}

void ucGeneral::OpenTaxDetail(std::int16_t kind) {
    // A payroll receipt keeps no calculation: its detail is empty, with a total of 0.
    model::TaxDetailLines lines;
    if (Calculator) {
        const model::TotalsTaxDetails& details = kind == 1 ? Calculator->TaxDetails() : Calculator->RetentionDetails();
        for (const model::TotalsTaxDetail& d : details) lines.Lines.push_back({d.Key, d.Name, d.Retention, d.Amount});
        lines.Total = details.Total;
    }
    model::frmTaxDetail dialog(this);
    dialog.TaxType = kind;
    dialog.setDocumentTaxDetails(std::move(lines));
    dialog.init();
    dialog.exec();
}

void ucGeneral::connectTaxLabels() {
    const std::pair<const char*, std::int16_t> labels[] = {{"lblLabelTax", 1}, {"lblLabelRetention", 2}};
    for (const auto& [name, kind] : labels)
        if (QWidget* label = control(QString::fromLatin1(name))) {
            const std::int16_t k = kind;
            label->installEventFilter(new TaxLabelClick(label, [this, k] { OpenTaxDetail(k); }));
            label->setCursor(Qt::PointingHandCursor);
        }
}

}  // namespace editor
