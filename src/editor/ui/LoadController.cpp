// The editor's load, its new-document defaults, the clearing and the change snapshot.
#include "editor/ui/LoadController.h"

#include <dlfcn.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPalette>

#include "editor/EditorLoad.h"
#include "editor/EditorSnapshot.h"
#include "editor/NewDocumentDefaults.h"
#include "editor/ui/AddendaController.h"
#include "editor/ui/CfdiHeaderController.h"
#include "editor/ui/DepotController.h"
#include "editor/ui/ItemsGridController.h"
#include "editor/ui/LayoutController.h"
#include "editor/ui/LineToolsController.h"
#include "editor/ui/LogisticsTabsController.h"
#include "editor/ui/LotsSerialsController.h"
#include "editor/ui/PartyHeaderController.h"
#include "editor/ui/PaymentTermsController.h"
#include "editor/ui/PayrollController.h"
#include "editor/ui/SearchController.h"
#include "editor/ui/StatusController.h"
#include "editor/ui/TextWidths.h"
#include "editor/ui/WindowMembers.h"
#include "editor/ui/ucGeneral.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "logistics/clsSerialNumbers.h"
#include "model/DocumentKinds.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

#include <QTabWidget>

namespace editor {

LoadController::LoadController(ucGeneral& panel) : p_(panel) {}

namespace {

constexpr const char* kLoadTitle = "Documento";

std::int32_t idValue(const rt::Variant& v) { return rt::CLng(engine::getValue(v)); }
std::string textValue(const rt::Variant& v) { return engine::textOf(v); }
std::string criteria(const char* column, std::int32_t id) { return std::string(column) + "=" + std::to_string(id); }

// The title bar of a locked document.
const QColor kLockedBack(255, 128, 128);

void setTextColour(QWidget* w, const QColor& c) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

}  // namespace

// ---- Statements and small helpers ------------------------------------------------------------

void LoadController::step(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kLoadTitle);
    }
}

void LoadController::log(const char* text) {
    if (eng_) eng_->WriteToLog(text);
}

// ---- The load --------------------------------------------------------------------------------

void LoadController::LoadData() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.Frm) {
        p_.ui::PanelBase::LoadData();
        return;
    }
    eng_ = eng.get();
    p_.readFailed_ = false;
    const rt::Variant w(p_.Frm);
    auto stored = [&] { return windowId(p_.Frm, "ID") > 0; };
    auto hasRow = [&] { return row_ && !row_->eof(); };

    // ---- LoadData 1: module shaping, CFDi version, status icons.
    p_.Loading_ = true;
    log("LoadData 1");
    step([&] { ui::LoadMultilingual(*eng, "ucGeneral", &p_); });
    step([&] {
        setWindowMember(p_.Frm, "ModeloDocumentoID",
                        rt::Variant(document::GetNumericModuleParameter("ModeloDocumentoID", w)));
        p_.search().SetStudentColumns();
    });
    step([&] {
        setWindowMember(p_.Frm, "TableExtraFields",
                        rt::Variant(document::GetModuleParameterValue("TableExtraFields", w)));
    });
    step([&] {
        const std::int32_t id = windowId(p_.Frm, "ID");
        const std::string installed = eng->GetDefaultValue("CFDIAnexo20");
        std::int32_t status = 0;
        std::string version;
        if (id > 0) {
            status = idValue(eng->Dlookupvalue("CFDStatusID", "docDocumentCFD", criteria("DocumentID", id)));
            version = textValue(eng->DLookup("Anexo20Ver", "docDocumentCFD", criteria("DocumentID", id)));
        }
        setWindowMember(p_.Frm, "CFDIAnexo20", rt::Variant(cfdiVersion(id > 0, installed, status, version)));
    });
    step([&] {
        if (rt::CStr(windowMember(p_.Frm, "CFDIAnexo20")) == "3.3") {
            p_.controls_.at("cboPaymentCondition").Bound = false;
            p_.controls_.at("cboFormaDePago").Bound = false;
            p_.push();
            ui::setControlTag(p_.control(QStringLiteral("cboCurrency")),
                              "SELECT CurrencyID, IntlSymbol & ' - ' & Currency FROM engRefCurrency WHERE DeletedOn Is "
                              "Null|2CurrencyID@");
        } else {
            p_.controls_.at("cboFormaDePago").Visible = false;
            p_.controls_.at("lblFormaDePago").Visible = false;
            p_.push();
        }
    });
    step([&] {
        p_.cfdi().DefaultMetodoDePagoNoIdentificado = eng->GetDefaultValue("MetodoDePagoNoIdentificado");
        p_.cfdi().DefaultMetodoDePagoNoIdentificadoMP = eng->GetDefaultValue("MetodoDePagoNoIdentificadoMP");
        if (p_.cfdi().DefaultMetodoDePagoNoIdentificado.empty())
            p_.cfdi().DefaultMetodoDePagoNoIdentificado = "No Identificado";
        if (p_.cfdi().DefaultMetodoDePagoNoIdentificadoMP.empty())
            p_.cfdi().DefaultMetodoDePagoNoIdentificadoMP = "No Identificado";
    });
    step([&] { p_.status().LoadStatusIcons(); });
    step([&] { p_.layout().SetUnitPriceFormat(); });
    step([&] { p_.layout().SetTabsVisibility(); });

    // ---- LoadData 2: the document row.
    log("LoadData 2");
    step([&] {
        p_.items_.at("ProductKey").Width = 1600;
        p_.pushItemColumns();
        p_.grid().setRedraw(false);
    });
    step([&] {
        if (windowId(p_.Frm, "DocumentTypeID") != 3) return;
        p_.controls_.at("cmdFindBusinessEntity").Visible = false;
        // The list takes the find button's place; the address button, when shown, stays beside it.
        p_.controls_.at("cboBusinessEntity").Width =
            p_.controls_.at("txtTitle").Width -
            (p_.controls_.visible("cmdAddressDelivery") ? p_.controls_.at("cmdAddressDelivery").Width : 0);
        p_.push();
    });
    // The move of Custom1 to docDocument is a database migration: the load changes no schema.
    row_.reset();
    p_.status().StoredStatusDelivery = 0;
    step([&] { readRow(*eng); });
    step([&] {
        if (p_.readFailed_) return;
        if (row_) p_.layout().SetCombosSource(ui::RowAccess(*row_));
    });
    // Payroll receipts (type 63): their columns, types, overtime and disabilities.
    step([&] {
        if (windowId(p_.Frm, "DocumentTypeID") == 63) p_.payrollGrids().SetPayrollControls();
    });

    // ---- LoadData 3: the header of the row, or the currency and date of a new document.
    log("LoadData 3");
    if (!p_.DataLoaded) step([&] { p_.ClearData(); });
    step([&] {
        if (stored() && hasRow())
            fillStoredHeader(*eng, *row_);
        else
            newDocumentCurrencyAndDate(*eng);
    });
    step([&] {
        if (auto* c = &p_.ctl<QCheckBox>(QStringLiteral("chkPartialities"))) c->setChecked(false);
        if (row_) ui::FillDataForm(&p_, ui::RowAccess(*row_), &eng->db());
    });
    step([&] {
        // A party the combo does not list yet (its list comes with the combo sources) is shown
        // as its one entry.
        auto* party = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboBusinessEntity"));
        if (!hasRow() || !party || party->ListIndex() != -1 || p_.BusinessEntityID <= 0) return;
        party->AddItem(
            QString::fromStdString(textValue(eng->db().DLookup(
                "OfficialName", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(p_.BusinessEntityID)}))),
            p_.BusinessEntityID, -1);
        party->setListIndex(party->NewIndex());
    });

    // ---- LoadData 4: new-row values and the module's extra line columns.
    log("LoadData 4");
    step([&] { p_.logistics().LoadTransportAndAppointmentData(hasRow() ? row_.get() : nullptr); });
    step([&] { p_.lotsSerials().LoadLots(); });
    step([&] { SetDefaultValues(*eng); });
    if (!p_.DataLoaded) step([&] { p_.layout().LoadItemExtraFields(); });

    // ---- LoadData 5: the stored document's block, or the header of a new one.
    log("LoadData 5");
    step([&] { p_.grid().setRedraw(true); });
    if (stored() && hasRow())
        storedDocument(*eng, *row_);
    else
        newDocumentHeader(*eng);
    step([&] {
        if (rt::CStr(windowMember(p_.Frm, "CFDIAnexo20")) == "3.3")
            p_.cfdi().SetControlsAnexo20v33();
        else
            p_.controls_.at("lblPaymentCondition").Caption = "Forma de Pago", p_.push();
    });
    step([&] {
        // Older documents list their forms of payment and accounts on the tab "CFDI".
        auto* tabs = &p_.ctl<QTabWidget>("SSTab1");
        if (rt::CStr(windowMember(p_.Frm, "CFDIAnexo20")) != "3.3" && tabs->isTabVisible(1)) p_.cfdi().SetDataCFDI();
    });
    step([&] {
        if (row_) eng->db().Dispose(row_);
        row_.reset();
        p_.itemsGrid().SetSubGrids(*eng);
    });
    step([&] { p_.lineTools().LoadColorMixProducts(); });

    // ---- LoadData 6: date and rate.
    log("LoadData 6");
    step([&] {
        auto* date = &p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocument");
        setWindowMember(p_.Frm, "DateDocument", date->Value());
    });
    step([&] {
        if (engine::toNumber(engine::getValue(rt::Variant(p_.widgetText("txtCurrencyRate").toStdString()))) == 0)
            p_.setWidgetText("txtCurrencyRate", QStringLiteral("1"));
        p_.DocumentRate =
            engine::toNumber(engine::getValue(rt::Variant(p_.widgetText("txtCurrencyRate").toStdString())));
        PreviousRate = p_.DocumentRate;
    });

    // ---- LoadData 7: lock state.
    log("LoadData 7");
    step([&] { applyLock(*eng); });
    step([&] { p_.grid().columnByKey(QStringLiteral("DeductiblePerc"))->DefaultValue = rt::Variant(std::int32_t{1}); });

    // ---- LoadData 8: serial numbers and customs entries.
    log("LoadData 8");
    if (windowId(p_.Frm, "DocumentTypeID") == 63) step([&] { p_.UpdateTotalPayroll(true); });
    step([&] {
        p_.binding_.SerialNumbers = std::make_shared<logistics::clsSerialNumbers>();
        if (stored()) p_.binding_.SerialNumbers->Load(windowId(p_.Frm, "ID"));
    });
    step([&] {
        if (!windowFlag(p_.Frm, "UseProductImport")) return;
        if (p_.Pedimentos)
            p_.Pedimentos->Clear();
        else
            p_.Pedimentos = std::make_shared<model::clsProducts>();
        p_.Pedimentos->LoadPedimentos(p_.BusinessEntityID);
    });

    // ---- LoadData 9: loaded.
    log("LoadData 9");
    p_.DataLoaded = true;
    p_.Loading_ = false;
    step([&] { p_.UpdateTotal(true); });
    step([&] { p_.status().SetStatusDelivered(); });

    // ---- LoadData 10: the module's rules, the XML total warning.
    log("LoadData 10");
    step([&] { p_.layout().ApplyModuleParametersToControls(); });
    step([&] { p_.paymentTerms().loadPaymentTermState(); });
    step([&] { p_.layout().UserControl_Resize(); });
    step([&] {
        const std::int32_t id = windowId(p_.Frm, "ID");
        if (id <= 0) return;
        const double xml =
            engine::toNumber(eng->Dlookupvalue("Total", "docDocumentCFDISAT", criteria("DocumentID", id)));
        p_.controls_.at("picWarningTotalXML").Visible = xmlTotalDiffers(xml, p_.Total);
        p_.push();
    });

    // The header's addenda flag; then the line addenda values of a stored document.
    step([&] { p_.addenda().SetShowAddenda(); });
    step([&] {
        p_.AddendaValores = std::make_shared<model::clsAddendaValores>();
        p_.AddendaValores->Baltrum = document::engineObject();
        if (!stored()) return;
        if (idValue(eng->Dlookupvalue("AddendaValorID", "orgAddendaValor", "ModuleTypeID=4")) > 0)
            for (const auto& line : p_.binding_.DocumentItems()) p_.AddendaValores->Load(4, line->DocumentItemID);
    });
    step([&] { p_.addenda().SetShowAddendaPreview(); });
    step([&] { p_.addenda().SetAddendaItemColumns(); });

    // ---- LoadData 11: default party, snapshot.
    log("LoadData 11");
    if (!stored() && !p_.readFailed_) defaultParty(*eng);
    step([&] {
        if (auto* combo = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboBusinessEntity")))
            if (combo->lineEdit()) combo->lineEdit()->deselect();
        p_.setSnapshot(p_.cadena());
    });
    eng_ = nullptr;
}

// Steps 14 and 15: the row, "Este documento ya no existe" only when the query ran and found
// none; a read that failed closes the window without saving anything.
void LoadController::readRow(engine::Engine& eng) {
    const std::int32_t id = windowId(p_.Frm, "ID");
    DocumentRow read = readDocumentRow(eng.db(), id);
    switch (read.status) {
        case DocumentRow::Status::Found:
            row_ = read.rs;
            break;
        case DocumentRow::Status::Missing:
            row_ = read.rs;  // no row: the lists and the form fill without values
            if (id > 0) {
                ui::showInfo("Este documento ya no existe", kLoadTitle);
                setWindowMember(p_.Frm, "ID", rt::Variant(std::int32_t{0}));
            }
            break;
        case DocumentRow::Status::Failed:
            closeWithoutSaving(read.failure);
            break;
    }
}

void LoadController::closeWithoutSaving(const std::string& failure) {
    ui::showInfo(failure, kLoadTitle);
    p_.readFailed_ = true;
    if (QWidget* window = p_.window(); window && window != &p_)
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

void LoadController::fillStoredHeader(engine::Engine& eng, engine::Recordset& row) {
    const std::int32_t id = windowId(p_.Frm, "ID");
    step([&] { setWindowMember(p_.Frm, "ProductImportID", rt::Variant(idValue(row.value("ProductImportID")))); });
    step([&] {
        std::int32_t currency = idValue(row.value("CurrencyID"));
        if (currency == 0) currency = idValue(rt::Variant(eng.GetDefaultValue("CurrencyID")));
        setWindowMember(p_.Frm, "CurrencyID", rt::Variant(currency));
    });
    step([&] {
        setWindowMember(p_.Frm, "CancellationReasonID",
                        rt::Variant(idValue(rt::Variant(textValue(row.value("CancellationReasonID"))))));
    });
    step([&] {
        p_.BusinessEntityID = idValue(row.value("BusinessEntityID"));
        p_.ContactID = idValue(rt::Variant(textValue(row.value("ContactID"))));
        setWindowMember(p_.Frm, "BusinessEntityID", rt::Variant(p_.BusinessEntityID));
        setWindowMember(p_.Frm, "ContactID", rt::Variant(p_.ContactID));
    });
    step([&] {
        const std::string uuid =
            textValue(eng.DLookup("CFDIFolioFiscal", "docDocumentCFD", criteria("DocumentID", id)));
        if (uuid.empty()) return;
        p_.controls_.at("lblUUID(0)").Visible = true;
        p_.controls_.at("lblUUID(1)").Visible = true;
        p_.controls_.at("lblUUID(1)").Caption = rt::UCase(uuid);
        p_.push();
    });
    step([&] {
        // The window's caption is its title; the stored document's key follows it.
        if (QWidget* window = p_.window(); window && window != &p_)
            window->setWindowTitle(window->windowTitle() + QStringLiteral(" - ID") + QString::number(id));
    });
}

void LoadController::newDocumentCurrencyAndDate(engine::Engine& eng) {
    step([&] {
        std::int32_t currency = windowId(p_.Frm, "CurrencyID");
        if (currency == 0) currency = eng.CurrencyID();
        setWindowMember(p_.Frm, "CurrencyID", rt::Variant(currency));
    });
    step([&] {
        auto* date = &p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocument");
        date->setVariantValue(rt::Variant::date(rt::Now()));
    });
}

// New-row values of the grid, on every load; a stored document keeps its currency and rate.
void LoadController::SetDefaultValues(engine::Engine& eng) {
    auto* currency = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboCurrency"));
    if (currency && currency->ListIndex() == -1) {
        p_.setComboByItemData("cboCurrency", idValue(rt::Variant(eng.GetDefaultValue("CurrencyID"))));
        p_.setComboByItemData("cboLanguage", idValue(rt::Variant(eng.GetDefaultValue("LanguageID"))));
        p_.setWidgetText("txtCurrencyRate", QStringLiteral("1.00"));
    }
    p_.setWidgetText("lblUnits(1)", QStringLiteral("0"));
    p_.setWidgetText("lblVolume(1)", QStringLiteral("0"));
    ui::UnboundGrid& g = p_.grid();
    auto column = [&](const char* key) -> ui::GridColumn& { return *g.columnByKey(QString::fromUtf8(key)); };
    column("DateItem").DefaultValue = rt::Variant(rt::Format(rt::Variant::date(rt::Today()), "Medium Date"));
    column("Quantity").DefaultValue = rt::Variant(std::int32_t{1});
    p_.DefaultTaxTypeID_ = editor::defaultTaxTypeID(eng.db());
    column("TaxTypeID").DefaultValue = rt::Variant(p_.DefaultTaxTypeID_);
    column("TaxPerc").DefaultValue = rt::Variant(taxTypeRate(eng.db(), p_.DefaultTaxTypeID_));
    const rt::Variant w(p_.Frm);
    if (engine::toNumber(engine::getValue(rt::Variant(document::GetModuleParameterValue("IsConsigned", w)))) == 1)
        column("IsConsigned").DefaultValue = rt::Variant(true);
    if (engine::toNumber(engine::getValue(rt::Variant(document::GetModuleParameterValue("AlwaysDeliver", w)))) == 1)
        column("MustBeDelivered").DefaultValue = rt::Variant(true);
    column("IsBusinessOperation").DefaultValue = rt::Variant(true);
    if (windowId(p_.Frm, "DocumentTypeID") == 19) {
        column("Quantity").Selectable = false;
        column("Quantity").DefaultValue = rt::Variant(std::string());
    }
}

// The stored document's block (load step 24).
void LoadController::storedDocument(engine::Engine& eng, engine::Recordset& row) {
    const std::int32_t id = windowId(p_.Frm, "ID");
    const std::int32_t recipient = windowId(p_.Frm, "DocRecipient");
    step([&] { p_.addenda().SetShowAddendaByModuleType(); });
    step([&] { p_.depot().LoadBusinessEntityDepots(); });
    step([&] {
        if (!textValue(row.value("DateDocument")).empty()) p_.DocumentDateTime = row.value("DateDocument");
    });
    step([&] {
        setWindowMember(p_.Frm, "DocIsAuthorized",
                        rt::Variant(!row.value("AuthorizedOn").isNull() || !row.value("Authorized2On").isNull()));
    });
    step([&] {
        const std::int32_t createdBy = idValue(row.value("CreatedBy"));
        const bool allowEdit = windowFlag(p_.Frm, "AllowEdit");
        const bool allowed = creatorAllowsEdit(allowEdit, windowFlag(p_.Frm, "AllowAnyUserEdit"),
                                               windowFlag(p_.Frm, "LockCFDData"), eng.UserID(), createdBy);
        if (allowed == allowEdit) return;
        setWindowMember(p_.Frm, "AllowEdit", rt::Variant(allowed));
        ui::showInfo("Este documento solo lo puede modificar el usuario: " +
                         textValue(eng.DLookup("UserName", "engUser", criteria("UserID", createdBy))),
                     kLoadTitle);
    });
    step([&] {
        p_.PaymentTermInterestPerc = engine::toNumber(engine::getValue(eng.DLookup(
            "InterestPerc", "engPaymentTerm", criteria("PaymentTermID", idValue(row.value("PaymentTermID"))))));
        p_.Total = engine::toNumber(engine::getValue(row.value("Total")));
        p_.DiscountGlobalPerc = engine::toNumber(engine::getValue(row.value("DiscountGlobalPerc")));
    });
    step([&] {
        if (!textValue(row.value("DateDocument")).empty())
            p_.paymentTerms().PaymentAgendas().DateDocument = row.value("DateDocument");
        p_.paymentTerms().PaymentAgendas().Total = engine::toNumber(engine::getValue(row.value("Total")));
        p_.paymentTerms().PaymentAgendas().PaymentTermID = idValue(row.value("PaymentTermID"));
    });
    step([&] { p_.status().StoredStatusDelivery = static_cast<std::int16_t>(idValue(row.value("StatusDeliveryID"))); });
    step([&] {
        p_.DeliverToAddressID = idValue(row.value("DeliverToAddressID"));
        p_.SourceDocumentID = idValue(row.value("SourceDocumentID"));
    });
    step([&] {
        setWindowMember(p_.Frm, "Cancelled", rt::Variant(!row.value("CancelledOn").isNull()));
        setWindowMember(p_.Frm, "CancelledOn", row.value("CancelledOn"));
        setWindowMember(p_.Frm, "Deleted", rt::Variant(!row.value("DeletedOn").isNull()));
    });
    step([&] { p_.layout().SetBackColorControlsBasedOnCancelledStatus(); });
    // The depot's series, and the stored one even when the depot no longer lists it.
    step([&] {
        p_.depot().FillFolioPrefixCombo();
        const std::string stored = textValue(row.value("FolioPrefix"));
        if (!stored.empty()) p_.depot().SelectFolioPrefix(stored);
    });
    step([&] {
        if (auto* c = &p_.ctl<QCheckBox>(QStringLiteral("chkValidated")))
            c->setChecked(!row.value("ValidatedOn").isNull());
    });
    step([&] {
        model::clsDocumentItems& lines = p_.binding_.DocumentItems();
        lines.Clear();
        lines.setModuleID(windowId(p_.Frm, "ModuleID"));
        lines.Load(id);
        p_.ItemsUseInterest = lines.UseInterest;
        p_.itemsGrid().BindItemsToGrid();
    });
    step([&] {
        if (!windowFlag(p_.Frm, "ShowProductStock")) return;
        const std::int32_t depot = idValue(row.value("DepotID"));
        for (const auto& line : p_.binding_.DocumentItems())
            line->ProductStock = eng.GetProductStock(line->ProductID, depot > 0 ? depot : 0, line->Unit);
    });
    step([&] {
        p_.paymentTerms().PaymentAgendas().Clear();
        p_.paymentTerms().PaymentAgendas().Load(id);
    });
    step([&] {
        const std::int32_t company = eng.OwnedBusinessEntityID();
        const std::int32_t party = windowId(p_.Frm, "BusinessEntityID");
        auto selected = [&](const char* combo) {
            auto* c = &p_.ctl<ui::ItemDataCombo>(QString::fromUtf8(combo));
            return c && c->ListIndex() != -1;
        };
        switch (recipient) {
            case model::Recipient::Customer:
                if (selected("cboBusinessEntity")) p_.CustomerID = partyRoleID(eng.db(), 1, company, party);
                break;
            case model::Recipient::Supplier:
                if (selected("cboBusinessEntity")) p_.SupplierID = partyRoleID(eng.db(), 2, company, party);
                break;
            case model::Recipient::Creditor:
            case model::Recipient::Debtor:
                if (selected("cboBusinessEntity"))
                    p_.FinancialEntityID = partyRoleID(eng.db(), recipient, company, party);
                break;
            default:
                break;
        }
    });
    step([&] {
        p_.Paid = engine::getValue(row.value("TotalPaid"), 2);
        if (document::GetNumericModuleParameter("Payment", rt::Variant(p_.Frm)) == 0) p_.Paid = 0;
    });
    step([&] { p_.setWidgetText("lblSourceDocument", QString::fromStdString(sourceDocumentLabel(eng.db(), id))); });
    step([&] {
        if (!windowFlag(p_.Frm, "AddFromExternalModule")) return;
        p_.controls_.at("cboBusinessEntity").Enabled =
            windowId(p_.Frm, "BusinessEntityID") == 0 ||
            document::GetNumericModuleParameter("AllowChangeBusinessEntity", rt::Variant(p_.Frm)) == 1;
        p_.push();
    });
    step([&] {
        setWindowMember(p_.Frm, "BusinessEntityName", rt::Variant(p_.widgetText("cboBusinessEntity").toStdString()));
    });
    step([&] {
        if (auto* c = &p_.ctl<QCheckBox>(QStringLiteral("chkInvoiceRequested")))
            c->setChecked(!row.value("InvoiceRequestedOn").isNull());
    });
    step([&] {
        if (engine::toNumber(engine::getValue(rt::Variant(eng.GetDefaultValue("CreditLimitValidationID")))) <= 0)
            return;
        // The stored document's own balance is already among the customer's open balances.
        if (!eng.VerifyCreditLimit(p_.CustomerID, windowId(p_.Frm, "ModuleID"), windowId(p_.Frm, "CreditLimitCoef"), 0))
            ui::showInfo("El cliente ha excedido el límite de crédito", kLoadTitle);
    });
}

// The header of a new document (load step 24).
void LoadController::newDocumentHeader(engine::Engine& eng) {
    step([&] { p_.DocumentDateTime = rt::Variant::date(rt::Now()); });
    step([&] { p_.ctl<ui::NullableDateTimeEdit>("dtpDateDelivery").setValue(std::nullopt); });
    step([&] {
        const std::string legend =
            newDocumentLegend(windowId(p_.Frm, "DocRecipient"), windowId(p_.Frm, "DocumentTypeID"), eng.CountryID());
        if (!legend.empty()) p_.setWidgetText("txtLegend", QString::fromStdString(legend));
    });
    step([&] { p_.setComboByItemData("cboPaymentTerms", 1); });
    step([&] {
        p_.DiscountGlobalPerc = 0;
        p_.paymentTerms().PaymentAgendas().DateDocument = rt::Variant::date(rt::Now());
        p_.paymentTerms().PaymentAgendas().Total = 0;
    });
    step([&] {
        p_.setComboByItemData("cboCostCenter", parameterID(document::GetModuleParameterValue("DefaultCostCenterID",
                                                                                             rt::Variant(p_.Frm))));
    });
    step([&] {
        const std::int32_t configured =
            parameterID(document::GetModuleParameterValue("DefaultDepotID", rt::Variant(p_.Frm)));
        p_.setComboByItemData("cboDepot", newDocumentDepot(eng.db(), configured, eng.OwnedBusinessEntityID(),
                                                           eng.UserID(), p_.ContactID));
    });
    step([&] { p_.setWidgetText("lblSourceDocument", QString()); });
    step([&] { p_.setComboByItemData("cboProject", windowId(p_.Frm, "ProjectID")); });
    step([&] { p_.depot().FillFolioPrefixCombo(); });
}

// Load step 28: the first reason that applies locks the stored document.
void LoadController::applyLock(engine::Engine& eng) {
    p_.DocumentLocked = false;
    p_.LockReason.clear();
    const std::int32_t id = windowId(p_.Frm, "ID");
    if (id <= 0 || p_.readFailed_) return;
    LockFacts facts;
    facts.allowEdit = windowFlag(p_.Frm, "AllowEdit");
    facts.lockCFDData = windowFlag(p_.Frm, "LockCFDData");
    if (facts.allowEdit && facts.lockCFDData)
        facts.cadenaOriginal =
            textValue(eng.DLookup("CFDCadenaOriginal", "docDocumentCFD", criteria("DocumentID", id)));
    if (facts.allowEdit && !facts.lockCFDData)
        step([&] {
            facts.closedPolizaID =
                idValue(eng.Dlookupvalue("PolizaID", "vwAccPolizas", "Closed<>0 AND " + criteria("DocumentID", id)));
        });
    p_.LockReason = lockCaption(facts);
    p_.DocumentLocked = !p_.LockReason.empty();
    if (!p_.DocumentLocked) return;
    ui::setBackColor(p_.control(QStringLiteral("picTitle(0)")), kLockedBack);
    ui::setBackColor(p_.control(QStringLiteral("chkValidated")), kLockedBack);
    setTextColour(p_.control(QStringLiteral("lblTitleGeneral")), Qt::white);
    p_.controls_.at("lblTitleGeneral").Caption = p_.LockReason;
    p_.push();
    if (const auto& lock = ui::panelBindings().lockAll) lock(&p_);
    lockLines(true);
    p_.layout().SetControlLockStatus();
}

// The grids of a locked document take no edit, add and remove no line and keep their line
// buttons disabled; unlocking gives each grid back what it allowed before.
void LoadController::lockLines(bool locked) {
    static const char* const kAllowed = "allowedBeforeLock";
    for (const char* name : {"jgdItems", "jgdItemsHorasExtra", "jgdItemsIncapacidades"}) {
        auto* g = &p_.ctl<ui::UnboundGrid>(QString::fromUtf8(name));
        if (!g) continue;
        if (locked) {
            if (!g->property(kAllowed).isValid())
                g->setProperty(kAllowed,
                               (g->AllowEdit() ? 1 : 0) | (g->AllowAddNew() ? 2 : 0) | (g->AllowDelete() ? 4 : 0));
            if (g->EditMode()) g->CancelEdit();
            g->setAllowEdit(false);
            g->setAllowAddNew(false);
            g->setAllowDelete(false);
        } else {
            const QVariant before = g->property(kAllowed);
            if (!before.isValid()) continue;
            g->setProperty(kAllowed, QVariant());
            g->setAllowEdit((before.toInt() & 1) != 0);
            g->setAllowAddNew((before.toInt() & 2) != 0);
            g->setAllowDelete((before.toInt() & 4) != 0);
        }
        g->viewport()->update();
    }
}

// Load step 37: the module's default party, applied before the snapshot.
void LoadController::defaultParty(engine::Engine& eng) {
    step([&] {
        const std::int32_t party =
            parameterID(document::GetModuleParameterValue("DefaultBusinessEntityID", rt::Variant(p_.Frm)));
        if (party <= 0) return;
        auto* combo = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboBusinessEntity"));
        combo->Clear();
        setWindowMember(p_.Frm, "BusinessEntityID", rt::Variant(party));
        p_.BusinessEntityID = party;
        combo->AddItem(QString::fromStdString(textValue(eng.db().DLookup("OfficialName", "orgBusinessEntity",
                                                                         "BusinessEntityID=?", {rt::Variant(party)}))),
                       party, -1);
        ui::setControlTag(combo, "");
        p_.controls_.at("cboBusinessEntity").Bound = false;
        combo->setListIndex(0);
        p_.party().ApplyBusinessEntitySelection();
    });
}

// ---- Snapshot and clearing -------------------------------------------------------------------

std::string LoadController::cadena() {
    EditorSnapshot s;
    s.addLines(p_.binding_.DocumentItems());
    s.add(rt::Variant(p_.DiscountGlobalPerc));
    s.add(rt::Variant(p_.DeliverToAddressID));
    s.add(rt::Variant(p_.SourceDocumentID));
    s.add(p_.widgetText("cboFolioPrefix").toStdString());
    s.add(p_.widgetText("txtFolio").toStdString());
    s.add(rt::Variant(p_.DeliveredBy));
    s.add(rt::Variant(p_.DeliveredFrom));
    s.add(rt::Variant(p_.DeliveredTo));
    s.add(p_.widgetText("txtTitle").toStdString());
    s.add(p_.widgetText("lblTotal").toStdString());
    if (const auto& snapshot = ui::panelBindings().snapshot) s.add(snapshot(&p_));
    return s.take();
}

bool LoadController::DataHasChanged() {
    const bool changed = p_.DataLoaded && !p_.readFailed_ && p_.cadena() != p_.snapshot();
    if (p_.Frm) {
        const bool before = rt::CBool(engine::getValue(windowMember(p_.Frm, "DataHasChanged")));
        setWindowMember(p_.Frm, "DataHasChanged", rt::Variant(changed || before));
    }
    return changed;
}

void LoadController::ClearData() {
    const bool wasLoading = p_.Loading_;
    p_.Loading_ = true;
    if (auto* combo = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboBusinessEntity"))) combo->Clear();
    if (const auto& clear = ui::panelBindings().clear) clear(&p_);
    p_.setComboByItemData("cboCurrency", 3);
    p_.setComboByItemData("cboPaymentTerms", 1);
    p_.binding_.clear();
    p_.paymentTerms().PaymentAgendas().Clear();
    p_.grid().setItemCount(0);
    ui::RefreshGrid(&p_.grid());
    p_.CustomerID = p_.SupplierID = p_.BusinessEntityID = p_.EmployeeID = p_.DepotIDFrom = p_.DepotIDTo = 0;
    p_.Balance = p_.Paid = 0;
    p_.setWidgetText("txtCurrencyRate", QStringLiteral("1.00"));
    p_.setWidgetText("lblSourceDocument", QString());
    p_.Loading_ = wasLoading;
    // The depot's change handler (header) runs here.
    if (const auto& unlock = ui::panelBindings().unlockAll) unlock(&p_);
    lockLines(false);
    p_.layout().ResetPicTitle();
    p_.DocumentLocked = false;
    p_.LockReason.clear();
    p_.DiscountGlobalPerc = 0;
    p_.SourceDocumentID = 0;
    if (p_.Frm) setWindowMember(p_.Frm, "PriceListID", rt::Variant(std::int32_t{0}));
    p_.setWidgetText("lblUUID(1)", QString());
    for (const char* name : {"cboSalesRep", "cboProject", "cboProductImport", "cboCampaign", "cboCostCenter"})
        if (auto* combo = &p_.ctl<ui::ItemDataCombo>(QString::fromUtf8(name))) combo->Clear();
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (p_.Frm && eng && windowId(p_.Frm, "ID") == 0)
        setWindowMember(p_.Frm, "CFDIAnexo20", rt::Variant(eng->GetDefaultValue("CFDIAnexo20")));
    if (p_.DataLoaded && p_.Frm && eng) {
        const std::int32_t depot = clearedDocumentDepot(eng->db(), windowId(p_.Frm, "DocRecipient"),
                                                        eng->OwnedBusinessEntityID(), eng->UserID(), p_.ContactID);
        if (depot >= 0) p_.setComboByItemData("cboDepot", depot);
        p_.LoadData();
        p_.UpdateTotal(true);
    }
    p_.setSnapshot(p_.cadena());
    if (QWidget* folio = p_.control(QStringLiteral("txtFolio")); folio && folio->isVisible()) folio->setFocus();
}

}  // namespace editor
