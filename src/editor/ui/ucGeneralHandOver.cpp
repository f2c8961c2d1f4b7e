// The editor's hand-over of an order to the delivery generator (GenerateDocumentDelivery) and its
// part of the unsaved copy of the open document (ClearDataForDocumentCopy).
#include <QCheckBox>
#include <QLineEdit>
#include <exception>
#include <functional>

#include "HostHooks.h"
#include "Services.h"
#include "WindowMembers.h"
#include "logistics/DeliveryGenerationService.h"
#include "logistics/clsLots.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "ucGeneral.h"

namespace editor {

void ucGeneral::GenerateDocumentDelivery() {
    const rt::Variant window(Frm);
    if (rt::CBool(engine::getValue(rt::getProperty(window, "Cancelled")))) {
        ui::showInfo("No se puede generar la entrega desde un documento cancelado", "Generar entrega");
        return;
    }
    // The depot only when the editor shows its list.
    const QWidget* depotList = control(QStringLiteral("cboDepot"));
    const std::int32_t depotID = depotList && !depotList->isHidden() ? comboItemData("cboDepot") : 0;
    const std::int32_t salesRep = comboItemData("cboSalesRep");
    ui::RefreshGrid(&grid());
    logistics::DeliveryGenerationService* generator = document::services().get<logistics::DeliveryGenerationService>();
    if (!generator) {
        document::tellNotAvailable();
        return;
    }
    logistics::DeliveryRequest request;
    request.window = Frm;
    request.ModuleID = rt::CLng(rt::getProperty(window, "ModuleID"));
    request.ID = rt::CLng(rt::getProperty(window, "ID"));
    request.lines = binding_.sharedItems();
    request.DepotID = depotID;
    request.SalesRepContactID = salesRep;
    generator->GenerateDelivery(request);
}

void ucGeneral::ClearDataForDocumentCopy() {
    // Each step on its own: one that fails leaves its field as it was and the next one runs.
    const auto attempt = [](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const std::exception&) {
        }
    };
    const auto date = [this](const char* name) {
        return &ctl<ui::NullableDateTimeEdit>(name);
    };
    attempt([&] { Paid = 0; });
    attempt([&] {
        setWidgetText("txtFolio", QString());
        if (auto* series = qobject_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboFolioPrefix")))) {
            series->setListIndex(-1);
            if (series->isEditable()) series->setEditText(QString());  // a typed series too
        }
    });
    attempt([&] {
        date("dtpDateDocument")->setVariantValue(rt::Variant::date(rt::Now()));
        date("dtpDateDocDelivery")->setVariantValue(rt::Variant::null());
    });
    attempt([&] {
        if (auto* validated = qobject_cast<QCheckBox*>(control(QStringLiteral("chkValidated"))))
            validated->setChecked(false);
    });
    // Lines without ids are stored as new rows of the new document.
    attempt([&] {
        for (const auto& line : binding_.DocumentItems()) {
            line->DocumentID = 0;
            line->DocumentItemID = 0;
        }
    });
    attempt([&] { BindItemsToGrid(); });
    attempt([&] {
        if (binding_.Lots) binding_.Lots->Clear();
    });
    attempt([&] {
        controls_.at("lblUUID(1)").Caption.clear();
        setWidgetText("lblUUID(1)", QString());
    });
    const rt::Variant window(Frm);
    attempt([&] {
        const std::shared_ptr<engine::Engine> eng = engineInUse();
        if (eng && rt::CLng(rt::getProperty(window, "ID")) == 0)
            rt::letProperty(window, "CFDIAnexo20", rt::Variant(eng->GetDefaultValue("CFDIAnexo20")));
    });
    // A copy of a saved document keeps the CFDi choices loaded from it.
    attempt([&] {
        if (rt::CLng(rt::getProperty(window, "CopyOfID")) == 0 &&
            rt::CStr(rt::getProperty(window, "CFDIAnexo20")) == "3.3")
            SetControlsAnexo20v33();
    });
    // The header's series list, for the module and the depot.
    attempt([&] { rt::callMethod(rt::Variant(object()), "FillFolioPrefixCombo", {}); });
    attempt([&] { UpdateTotal(true); });
}

}  // namespace editor
