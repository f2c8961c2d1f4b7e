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
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/TextWidths.h"
#include "editor/ui/WindowMembers.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "logistics/clsSerialNumbers.h"
#include "model/DocumentKinds.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "platform/engine/CatalogueIds.h"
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

LoadController::LoadController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

namespace {

constexpr const char* kLoadTitle = "Documento";

// For single ids read from the row, a lookup or a default value.
std::int32_t idValue(const rt::Variant& v) { return rt::CLng(engine::getValue(v)); }
std::string textValue(const rt::Variant& v) { return engine::textOf(v); }
// Builds a condition for the domain lookups: criteria("DocumentID", 42) gives "DocumentID=42". The
// id is a 32-bit integer, so no quoting is needed.
std::string criteria(const char* column, std::int32_t id) { return std::string(column) + "=" + std::to_string(id); }

// The title bar of a locked document.
const QColor kLockedBack(255, 128, 128);

// Changes the text colour alone, on a copy of the widget's palette, so its other colours stay. A
// null widget is ignored.
void setTextColour(QWidget* w, const QColor& c) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

}  // namespace

// ---- Statements and small helpers ------------------------------------------------------------

void LoadController::step(const std::function<void()>& statement) {
    // A step that throws is reported and the load goes on with the next one; the rest of the
    // failed step is skipped. Statements that depend on each other therefore belong in one step,
    // and those that must run regardless need one of their own. Exceptions not derived from
    // std::exception are not caught here.
    try {
        statement();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kLoadTitle);
    }
}

// Writes only while LoadData runs, since eng_ is null at other times.
void LoadController::log(const char* text) {
    if (eng_) eng_->WriteToLog(text);
}

// ---- The load --------------------------------------------------------------------------------

void LoadController::LoadData() {
    // The local shared pointer keeps the engine alive for the whole load. Without an engine or a
    // window the base class's load runs instead, and none of the steps below.
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) {
        p_.panel().ui::PanelBase::LoadData();
        return;
    }
    // A raw pointer for log(), valid because the shared pointer above outlives its use; it is
    // cleared at the end of the load.
    eng_ = eng.get();
    // Cleared at the start so that an earlier failure does not block this load; readRow sets it
    // again if the read fails.
    s_.ReadFailed = false;
    const rt::Variant w(p_.form());
    // Evaluated at each call on purpose: readRow sets the ID to 0 when the document is gone, and
    // the later steps then treat the load as that of a new document.
    auto stored = [&] { return windowId(p_.form(), "ID") > 0; };
    // Also changes during the load: it is false once the row has been released after LoadData 5.
    auto hasRow = [&] { return row_ && !row_->eof(); };

    // ---- LoadData 1: module shaping, CFDi version, status icons.
    s_.Loading = true;
    log("LoadData 1");
    step([&] { ui::LoadMultilingual(*eng, "ucGeneral", &p_.panel()); });
    step([&] {
        setWindowMember(p_.form(), "ModeloDocumentoID",
                        rt::Variant(document::GetNumericModuleParameter("ModeloDocumentoID", w)));
        c_.SetStudentColumns();
    });
    step([&] {
        setWindowMember(p_.form(), "TableExtraFields",
                        rt::Variant(document::GetModuleParameterValue("TableExtraFields", w)));
    });
    step([&] {
        const std::int32_t id = windowId(p_.form(), "ID");
        const std::string installed = eng->GetDefaultValue("CFDIAnexo20");
        std::int32_t status = 0;
        std::string version;
        // A new document has no stored version, so status and version keep 0 and an empty text,
        // and the installed version is what remains to decide by.
        if (id > 0) {
            status = idValue(eng->Dlookupvalue("CFDStatusID", "docDocumentCFD", criteria("DocumentID", id)));
            version = textValue(eng->DLookup("Anexo20Ver", "docDocumentCFD", criteria("DocumentID", id)));
        }
        setWindowMember(p_.form(), "CFDIAnexo20", rt::Variant(cfdiVersion(id > 0, installed, status, version)));
    });
    step([&] {
        // This depends on the version stored in the window by the step before. Both branches run
        // before the form is filled from the row in LoadData 3.
        if (rt::CStr(windowMember(p_.form(), "CFDIAnexo20")) == "3.3") {
            p_.controls().at("cboPaymentCondition").Bound = false;
            p_.controls().at("cboFormaDePago").Bound = false;
            // Settings changed through p_.controls() are followed by one push(), which brings them
            // to the widgets.
            p_.push();
            ui::setControlTag(p_.control(QStringLiteral("cboCurrency")),
                              "SELECT CurrencyID, IntlSymbol & ' - ' & Currency FROM engRefCurrency WHERE DeletedOn Is "
                              "Null|2CurrencyID@");
        } else {
            p_.controls().at("cboFormaDePago").Visible = false;
            p_.controls().at("lblFormaDePago").Visible = false;
            p_.push();
        }
    });
    step([&] { c_.loadMetodoDePagoDefaults(*eng); });
    step([&] { c_.LoadStatusIcons(); });
    step([&] { c_.SetUnitPriceFormat(); });
    step([&] { c_.SetTabsVisibility(); });

    // ---- LoadData 2: the document row.
    log("LoadData 2");
    step([&] {
        p_.itemColumns().at("ProductKey").Width = 1600;
        p_.pushItemColumns();
        // Redraw is off from here until the start of LoadData 5, where a step of its own turns it
        // on again, so a failed step in between cannot leave the grid frozen.
        p_.grid().setRedraw(false);
    });
    step([&] {
        if (windowId(p_.form(), "DocumentTypeID") != engine::documentType::kDelivery) return;
        p_.controls().at("cmdFindBusinessEntity").Visible = false;
        // The list takes the find button's place; the address button, when shown, stays beside it.
        p_.controls().at("cboBusinessEntity").Width =
            p_.controls().at("txtTitle").Width -
            (p_.controls().visible("cmdAddressDelivery") ? p_.controls().at("cmdAddressDelivery").Width : 0);
        p_.push();
    });
    // The move of Custom1 to docDocument is a database migration: the load changes no schema.
    row_.reset();
    // Starts from 0 so that a new document does not inherit the delivery status of the one loaded
    // before; storedDocument sets the stored value.
    c_.setStoredStatusDelivery(0);
    // Must come before the steps that use row_. A row found sets it, a missing document may leave
    // an empty recordset in it, and a failed read leaves it null.
    step([&] { readRow(*eng); });
    step([&] {
        if (s_.ReadFailed) return;
        // An existing but empty recordset is still passed on, so a new document gets its list
        // sources too.
        if (row_) c_.SetCombosSource(ui::RowAccess(*row_));
    });
    // Payroll receipts (type 63): their columns, types, overtime and disabilities.
    step([&] {
        if (windowId(p_.form(), "DocumentTypeID") == engine::documentType::kPayrollReceipt) c_.SetPayrollControls();
    });

    // ---- LoadData 3: the header of the row, or the currency and date of a new document.
    log("LoadData 3");
    // Clearing belongs to the first load only. ClearData calls LoadData only on a loaded panel,
    // and LoadData calls ClearData only on one not yet loaded, so the two cannot call each other
    // endlessly.
    if (!p_.dataLoaded()) step([&] { ClearData(); });
    step([&] {
        // Both conditions are needed: after a failed read the ID is still set but there is no row
        // to read from.
        if (stored() && hasRow())
            fillStoredHeader(*eng, *row_);
        else
            newDocumentCurrencyAndDate(*eng);
    });
    step([&] {
        auto& c = p_.ctl<QCheckBox>(QStringLiteral("chkPartialities"));
        // The box is unticked before the form is filled, so a load without a row does not keep the
        // tick of the previous document.
        c.setChecked(false);
        if (row_) ui::FillDataForm(&p_.panel(), ui::RowAccess(*row_), &eng->db());
    });
    step([&] {
        // A party the combo does not list yet (its list comes with the combo sources) is shown
        // as its one entry.
        auto* party = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboBusinessEntity"));
        // Nothing to do when there is no row, when the list already has a selection, or when the
        // document names no party.
        if (!hasRow() || party->ListIndex() != -1 || s_.BusinessEntityID <= 0) return;
        party->AddItem(
            QString::fromStdString(textValue(eng->db().DLookup(
                "OfficialName", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(s_.BusinessEntityID)}))),
            s_.BusinessEntityID, -1);
        // NewIndex is the entry just added, so the selection is right whether or not the list held
        // others.
        party->setListIndex(party->NewIndex());
    });

    // ---- LoadData 4: new-row values and the module's extra line columns.
    log("LoadData 4");
    // Null tells the callee that there is no stored row to read.
    step([&] { c_.LoadTransportAndAppointmentData(hasRow() ? row_.get() : nullptr); });
    step([&] { c_.LoadLots(); });
    // Comes after the form has been filled, because it supplies a currency only when none has been
    // selected by then.
    step([&] { SetDefaultValues(*eng); });
    // The extra columns are set up on the first load only; a reload started by ClearData finds
    // them in place.
    if (!p_.dataLoaded()) step([&] { c_.LoadItemExtraFields(); });

    // ---- LoadData 5: the stored document's block, or the header of a new one.
    log("LoadData 5");
    step([&] { p_.grid().setRedraw(true); });
    // Not wrapped in a step, because both functions wrap their own parts and a failure in one part
    // must not skip the others.
    if (stored() && hasRow())
        storedDocument(*eng, *row_);
    else
        newDocumentHeader(*eng);
    step([&] {
        if (rt::CStr(windowMember(p_.form(), "CFDIAnexo20")) == "3.3")
            c_.SetControlsAnexo20v33();
        else
            p_.controls().at("lblPaymentCondition").Caption = "Forma de Pago", p_.push();
    });
    step([&] {
        // Older documents list their forms of payment and accounts on the tab "CFDI".
        auto* tabs = &p_.ctl<QTabWidget>("SSTab1");
        if (rt::CStr(windowMember(p_.form(), "CFDIAnexo20")) != "3.3" && tabs->isTabVisible(1)) c_.SetDataCFDI();
    });
    step([&] {
        // The last use of the row is behind us, so it is disposed and the member reset. Later
        // steps have to take their values from the window, the state or the controls.
        if (row_) eng->db().Dispose(row_);
        row_.reset();
        c_.SetSubGrids(*eng);
    });
    step([&] { c_.LoadColorMixProducts(); });

    // ---- LoadData 6: date and rate.
    log("LoadData 6");
    step([&] {
        // Read back from the control, since the stored and the new branch have both written the
        // date there by now.
        auto* date = &p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocument");
        setWindowMember(p_.form(), "DateDocument", date->Value());
    });
    step([&] {
        // The rate must not be 0. A text that reads as 0 is replaced by 1, while "18.5" stays;
        // DocumentRate is then read from the corrected text.
        if (engine::toNumber(engine::getValue(rt::Variant(p_.widgetText("txtCurrencyRate").toStdString()))) == 0)
            p_.setWidgetText("txtCurrencyRate", QStringLiteral("1"));
        s_.DocumentRate =
            engine::toNumber(engine::getValue(rt::Variant(p_.widgetText("txtCurrencyRate").toStdString())));
        // Starts equal to the document's rate, so the load itself does not look like a change of
        // rate.
        PreviousRate = s_.DocumentRate;
    });

    // ---- LoadData 7: lock state.
    log("LoadData 7");
    // Runs after storedDocument, which may have lowered AllowEdit for a user who is not the
    // creator.
    step([&] { applyLock(*eng); });
    step([&] { p_.grid().columnByKey(QStringLiteral("DeductiblePerc"))->DefaultValue = rt::Variant(std::int32_t{1}); });

    // ---- LoadData 8: serial numbers and customs entries.
    log("LoadData 8");
    if (windowId(p_.form(), "DocumentTypeID") == engine::documentType::kPayrollReceipt)
        step([&] { c_.UpdateTotalPayroll(true); });
    step([&] {
        // A fresh collection for each load, so a new document starts without the serial numbers of
        // the one before.
        p_.items().SerialNumbers = std::make_shared<logistics::clsSerialNumbers>();
        if (stored()) p_.items().SerialNumbers->Load(windowId(p_.form(), "ID"));
    });
    step([&] {
        if (!windowFlag(p_.form(), "UseProductImport")) return;
        if (s_.Pedimentos)
            s_.Pedimentos->Clear();
        else
            s_.Pedimentos = std::make_shared<model::clsProducts>();
        // Filtered by the party taken from the row, which is why this follows the header steps.
        s_.Pedimentos->LoadPedimentos(s_.BusinessEntityID);
    });

    // ---- LoadData 9: loaded.
    log("LoadData 9");
    // From here the panel counts as loaded. DataHasChanged answers no before this point, and the
    // steps below run as they would after a user's action, with Loading off.
    p_.panel().DataLoaded = true;
    s_.Loading = false;
    step([&] { c_.UpdateTotal(true); });
    step([&] { c_.SetStatusDelivered(); });

    // ---- LoadData 10: the module's rules, the XML total warning.
    log("LoadData 10");
    step([&] { c_.ApplyModuleParametersToControls(); });
    step([&] { c_.loadPaymentTermState(); });
    step([&] { c_.UserControl_Resize(); });
    step([&] {
        const std::int32_t id = windowId(p_.form(), "ID");
        if (id <= 0) return;
        const double xml =
            engine::toNumber(eng->Dlookupvalue("Total", "docDocumentCFDISAT", criteria("DocumentID", id)));
        // Visible is written in both cases, so a reload also hides a warning that no longer
        // applies. The comparison runs after UpdateTotal so that it uses the current total.
        p_.controls().at("picWarningTotalXML").Visible = xmlTotalDiffers(xml, s_.Total);
        p_.push();
    });

    // The header's addenda flag; then the line addenda values of a stored document.
    step([&] { c_.SetShowAddenda(); });
    step([&] {
        // Created for new documents too, so later code finds an empty collection instead of null.
        s_.AddendaValores = std::make_shared<model::clsAddendaValores>();
        s_.AddendaValores->Baltrum = document::engineObject();
        if (!stored()) return;
        // One lookup first: if no addenda value exists for module type 4, the query for each line
        // is spared. The same 4 is passed to Load.
        if (idValue(eng->Dlookupvalue("AddendaValorID", "orgAddendaValor", "ModuleTypeID=4")) > 0)
            for (const auto& line : p_.items().DocumentItems()) s_.AddendaValores->Load(4, line->DocumentItemID);
    });
    step([&] { c_.SetShowAddendaPreview(); });
    step([&] { c_.SetAddendaItemColumns(); });

    // ---- LoadData 11: default party, snapshot.
    log("LoadData 11");
    // After a failed read the ID may still be set or the window about to close, so the default
    // party is applied only to a new document that was read without failure.
    if (!stored() && !s_.ReadFailed) defaultParty(*eng);
    step([&] {
        auto& combo = p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboBusinessEntity"));
        if (combo.lineEdit()) combo.lineEdit()->deselect();
        // Last of the steps, because whatever the load changed must be inside the snapshot; a step
        // added after it would make an untouched document look changed.
        p_.panel().setSnapshot(cadena());
    });
    eng_ = nullptr;
}

// Steps 14 and 15: the row, "Este documento ya no existe" only when the query ran and found
// none; a read that failed closes the window without saving anything.
void LoadController::readRow(engine::Engine& eng) {
    const std::int32_t id = windowId(p_.form(), "ID");
    DocumentRow read = readDocumentRow(eng.db(), id);
    switch (read.status) {
        case DocumentRow::Status::Found:
            row_ = read.rs;
            break;
        case DocumentRow::Status::Missing:
            row_ = read.rs;  // no row: the lists and the form fill without values
            if (id > 0) {
                ui::showInfo("Este documento ya no existe", kLoadTitle);
                // With the ID at 0 the remaining steps take the branches of a new document.
                setWindowMember(p_.form(), "ID", rt::Variant(std::int32_t{0}));
            }
            break;
        case DocumentRow::Status::Failed:
            // row_ stays null and the ID is kept; steps that must not act on such a document test
            // ReadFailed.
            closeWithoutSaving(read.failure);
            break;
    }
}

void LoadController::closeWithoutSaving(const std::string& failure) {
    ui::showInfo(failure, kLoadTitle);
    // DataHasChanged answers no while this is set, so the closing window finds nothing to save.
    s_.ReadFailed = true;
    // The close is queued, so it runs once control is back in the event loop and not in the middle
    // of the load. A panel that is its own top-level window is left open.
    if (QWidget* window = p_.panel().window(); window && window != &p_.panel())
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

// Copies the row's header values to the window and the state. Each group is a step of its own, so
// one bad column does not cost the others.
void LoadController::fillStoredHeader(engine::Engine& eng, engine::Recordset& row) {
    const std::int32_t id = windowId(p_.form(), "ID");
    step([&] { setWindowMember(p_.form(), "ProductImportID", rt::Variant(idValue(row.value("ProductImportID")))); });
    step([&] {
        std::int32_t currency = idValue(row.value("CurrencyID"));
        // A row without a currency falls back to the configured default, so the window gets a
        // usable id whenever one is configured.
        if (currency == 0) currency = idValue(rt::Variant(eng.GetDefaultValue("CurrencyID")));
        setWindowMember(p_.form(), "CurrencyID", rt::Variant(currency));
    });
    step([&] {
        setWindowMember(p_.form(), "CancellationReasonID",
                        rt::Variant(idValue(rt::Variant(textValue(row.value("CancellationReasonID"))))));
    });
    step([&] {
        // The party and contact are kept both in the state and in the window, because later steps
        // read either place; the two must be changed together.
        s_.BusinessEntityID = idValue(row.value("BusinessEntityID"));
        s_.ContactID = idValue(rt::Variant(textValue(row.value("ContactID"))));
        setWindowMember(p_.form(), "BusinessEntityID", rt::Variant(s_.BusinessEntityID));
        setWindowMember(p_.form(), "ContactID", rt::Variant(s_.ContactID));
    });
    step([&] {
        const std::string uuid =
            textValue(eng.DLookup("CFDIFolioFiscal", "docDocumentCFD", criteria("DocumentID", id)));
        // Without a fiscal folio the labels are left as they are.
        if (uuid.empty()) return;
        p_.controls().at("lblUUID(0)").Visible = true;
        p_.controls().at("lblUUID(1)").Visible = true;
        p_.controls().at("lblUUID(1)").Caption = rt::UCase(uuid);
        p_.push();
    });
    // A document with ID 42 and no folio, in a window titled "Pedido", becomes "Pedido - ID42".
    step([&] {
        // The window's caption is its title, which names the folio; the stored document's key
        // follows it only for a document without a folio.
        if (QWidget* window = p_.panel().window();
            window && window != &p_.panel() && rt::Trim(textValue(row.value("Folio"))).empty())
            window->setWindowTitle(window->windowTitle() + QStringLiteral(" - ID") + QString::number(id));
    });
}

void LoadController::newDocumentCurrencyAndDate(engine::Engine& eng) {
    step([&] {
        // A currency already given to the window wins; the engine's own currency is used only when
        // that one is 0.
        std::int32_t currency = windowId(p_.form(), "CurrencyID");
        if (currency == 0) currency = eng.CurrencyID();
        setWindowMember(p_.form(), "CurrencyID", rt::Variant(currency));
    });
    step([&] {
        auto* date = &p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocument");
        date->setVariantValue(rt::Variant::date(rt::Now()));
    });
}

// New-row values of the grid, on every load; a stored document keeps its currency and rate.
void LoadController::SetDefaultValues(engine::Engine& eng) {
    auto* currency = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboCurrency"));
    // A currency already selected from the row is respected, and with it the language and the
    // rate; the three defaults are set together or not at all.
    if (currency->ListIndex() == -1) {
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
    // The type is looked up once and kept in the state, so that the default type and the default
    // rate below belong to the same tax.
    s_.DefaultTaxTypeID = editor::defaultTaxTypeID(eng.db());
    column("TaxTypeID").DefaultValue = rt::Variant(s_.DefaultTaxTypeID);
    column("TaxPerc").DefaultValue = rt::Variant(taxTypeRate(eng.db(), s_.DefaultTaxTypeID));
    const rt::Variant w(p_.form());
    // Only the value 1 sets the default; with another value the column is left as it is.
    if (engine::toNumber(engine::getValue(rt::Variant(document::GetModuleParameterValue("IsConsigned", w)))) == 1)
        column("IsConsigned").DefaultValue = rt::Variant(true);
    if (engine::toNumber(engine::getValue(rt::Variant(document::GetModuleParameterValue("AlwaysDeliver", w)))) == 1)
        column("MustBeDelivered").DefaultValue = rt::Variant(true);
    column("IsBusinessOperation").DefaultValue = rt::Variant(true);
    if (windowId(p_.form(), "DocumentTypeID") == engine::documentType::kInventoryCount) {
        // In an inventory count this replaces the quantity of 1 set above with an empty text, so
        // the order of these statements matters. The user then has to enter what was counted.
        column("Quantity").Selectable = false;
        column("Quantity").DefaultValue = rt::Variant(std::string());
    }
}

// The stored document's block (load step 24).
void LoadController::storedDocument(engine::Engine& eng, engine::Recordset& row) {
    // The steps below build on one another: ids read early are used by later ones, and the row
    // stays valid only until LoadData releases it after this call.
    const std::int32_t id = windowId(p_.form(), "ID");
    const std::int32_t recipient = windowId(p_.form(), "DocRecipient");
    step([&] { c_.SetShowAddendaByModuleType(); });
    step([&] { c_.LoadBusinessEntityDepots(); });
    step([&] {
        // A row without a date leaves the date control as it is.
        if (!textValue(row.value("DateDocument")).empty()) c_.setDocumentDateTime(row.value("DateDocument"));
    });
    step([&] {
        // Either of the two authorisations is enough.
        setWindowMember(p_.form(), "DocIsAuthorized",
                        rt::Variant(!row.value("AuthorizedOn").isNull() || !row.value("Authorized2On").isNull()));
    });
    step([&] {
        const std::int32_t createdBy = idValue(row.value("CreatedBy"));
        const bool allowEdit = windowFlag(p_.form(), "AllowEdit");
        const bool allowed = creatorAllowsEdit(allowEdit, windowFlag(p_.form(), "AllowAnyUserEdit"),
                                               windowFlag(p_.form(), "LockCFDData"), eng.UserID(), createdBy);
        // The window is changed and the user told only when the rule gives a different answer from
        // the current AllowEdit. This must happen before applyLock, which reads AllowEdit.
        if (allowed == allowEdit) return;
        setWindowMember(p_.form(), "AllowEdit", rt::Variant(allowed));
        ui::showInfo("Este documento solo lo puede modificar el usuario: " +
                         textValue(eng.DLookup("UserName", "engUser", criteria("UserID", createdBy))),
                     kLoadTitle);
    });
    step([&] {
        c_.setPaymentTermInterest(engine::toNumber(engine::getValue(eng.DLookup(
            "InterestPerc", "engPaymentTerm", criteria("PaymentTermID", idValue(row.value("PaymentTermID")))))));
        // The stored figures serve until UpdateTotal runs near the end of the load.
        s_.Total = engine::toNumber(engine::getValue(row.value("Total")));
        s_.DiscountGlobalPerc = engine::toNumber(engine::getValue(row.value("DiscountGlobalPerc")));
    });
    step([&] {
        if (!textValue(row.value("DateDocument")).empty()) c_.PaymentAgendas().DateDocument = row.value("DateDocument");
        c_.PaymentAgendas().Total = engine::toNumber(engine::getValue(row.value("Total")));
        c_.PaymentAgendas().PaymentTermID = idValue(row.value("PaymentTermID"));
    });
    step([&] { c_.setStoredStatusDelivery(static_cast<std::int16_t>(idValue(row.value("StatusDeliveryID")))); });
    step([&] {
        s_.DeliverToAddressID = idValue(row.value("DeliverToAddressID"));
        s_.SourceDocumentID = idValue(row.value("SourceDocumentID"));
    });
    step([&] {
        // The row keeps dates, not flags: a date that is present means cancelled or deleted, and
        // null means not. The colours in the next step depend on the flag set here.
        setWindowMember(p_.form(), "Cancelled", rt::Variant(!row.value("CancelledOn").isNull()));
        setWindowMember(p_.form(), "CancelledOn", row.value("CancelledOn"));
        setWindowMember(p_.form(), "Deleted", rt::Variant(!row.value("DeletedOn").isNull()));
    });
    step([&] { c_.SetBackColorControlsBasedOnCancelledStatus(); });
    // The depot's series, and the stored one even when the depot no longer lists it.
    step([&] {
        // The list is filled first, because selecting the stored series needs the filled list to
        // look in.
        c_.FillFolioPrefixCombo();
        const std::string stored = textValue(row.value("FolioPrefix"));
        if (!stored.empty()) c_.SelectFolioPrefix(stored);
    });
    step([&] {
        auto& c = p_.ctl<QCheckBox>(QStringLiteral("chkValidated"));
        c.setChecked(!row.value("ValidatedOn").isNull());
    });
    step([&] {
        model::clsDocumentItems& lines = p_.items().DocumentItems();
        // The order matters: old lines are removed, the module is set before the lines are read,
        // and UseInterest is taken after Load. The grid is bound last, to the finished collection.
        lines.Clear();
        lines.setModuleID(windowId(p_.form(), "ModuleID"));
        lines.Load(id);
        c_.setLinesUseInterest(lines.UseInterest);
        c_.BindItemsToGrid();
    });
    step([&] {
        if (!windowFlag(p_.form(), "ShowProductStock")) return;
        // The depot comes from the stored row, and a null or negative one is passed as 0. The
        // figure goes to the line itself, in the line's own unit.
        const std::int32_t depot = idValue(row.value("DepotID"));
        for (const auto& line : p_.items().DocumentItems())
            line->ProductStock = eng.GetProductStock(line->ProductID, depot > 0 ? depot : 0, line->Unit);
    });
    step([&] {
        // Emptied before the load so that a reload does not list the instalments twice.
        c_.PaymentAgendas().Clear();
        c_.PaymentAgendas().Load(id);
    });
    step([&] {
        const std::int32_t company = eng.OwnedBusinessEntityID();
        const std::int32_t party = windowId(p_.form(), "BusinessEntityID");
        // Ids are taken only from a list that has a selection; otherwise the state keeps the value
        // it had.
        auto selected = [&](const char* combo) {
            auto* c = &p_.ctl<ui::ItemDataCombo>(QString::fromUtf8(combo));
            return c->ListIndex() != -1;
        };
        // The recipient kind decides which state id is filled. Customers and suppliers are looked
        // up by role 1 or 2 from the company and the party, depots and accounts are read directly
        // from their lists, and creditors and debtors use the recipient number itself as the role.
        switch (recipient) {
            case model::Recipient::Customer:
                if (selected("cboBusinessEntity")) s_.CustomerID = partyRoleID(eng.db(), 1, company, party);
                break;
            case model::Recipient::Supplier:
                if (selected("cboBusinessEntity")) s_.SupplierID = partyRoleID(eng.db(), 2, company, party);
                break;
            case model::Recipient::Depot:
                if (selected("cboDepotFrom")) s_.DepotIDFrom = p_.comboItemData("cboDepotFrom");
                break;
            case model::Recipient::TwoDepots:
                if (selected("cboDepotFrom")) s_.DepotIDFrom = p_.comboItemData("cboDepotFrom");
                if (selected("cboDepotTo")) s_.DepotIDTo = p_.comboItemData("cboDepotTo");
                break;
            case model::Recipient::Account:
                if (selected("cboFinancialEntity")) s_.FinancialEntityID = p_.comboItemData("cboFinancialEntity");
                break;
            case model::Recipient::Creditor:
            case model::Recipient::Debtor:
                if (selected("cboBusinessEntity"))
                    s_.FinancialEntityID = partyRoleID(eng.db(), recipient, company, party);
                break;
            default:
                break;
        }
    });
    step([&] {
        s_.Paid = engine::getValue(row.value("TotalPaid"), 2);
        // A module without the Payment parameter shows nothing as paid, whatever the row says.
        if (document::GetNumericModuleParameter("Payment", rt::Variant(p_.form())) == 0) s_.Paid = 0;
    });
    step([&] { p_.setWidgetText("lblSourceDocument", QString::fromStdString(sourceDocumentLabel(eng.db(), id))); });
    step([&] {
        if (!windowFlag(p_.form(), "AddFromExternalModule")) return;
        // Applies to documents opened from another module. With party 15 and the parameter not 1
        // the list is disabled; with party 0 it stays enabled so that one can be chosen.
        p_.controls().at("cboBusinessEntity").Enabled =
            windowId(p_.form(), "BusinessEntityID") == 0 ||
            document::GetNumericModuleParameter("AllowChangeBusinessEntity", rt::Variant(p_.form())) == 1;
        p_.push();
    });
    step([&] {
        // Takes the text shown in the list, so it has to follow the steps that select the party.
        setWindowMember(p_.form(), "BusinessEntityName", rt::Variant(p_.widgetText("cboBusinessEntity").toStdString()));
    });
    step([&] {
        auto& c = p_.ctl<QCheckBox>(QStringLiteral("chkInvoiceRequested"));
        c.setChecked(!row.value("InvoiceRequestedOn").isNull());
    });
    step([&] {
        // A setting of 0 or less turns the check off. When it is on, an exceeded limit is only
        // reported and the document stays open; the customer id comes from the role step above.
        if (engine::toNumber(engine::getValue(rt::Variant(eng.GetDefaultValue("CreditLimitValidationID")))) <= 0)
            return;
        // The stored document's own balance is already among the customer's open balances.
        if (!eng.VerifyCreditLimit(s_.CustomerID, windowId(p_.form(), "ModuleID"),
                                   windowId(p_.form(), "CreditLimitCoef"), 0))
            ui::showInfo("El cliente ha excedido el límite de crédito", kLoadTitle);
    });
}

// The header of a new document (load step 24).
void LoadController::newDocumentHeader(engine::Engine& eng) {
    step([&] { c_.setDocumentDateTime(rt::Variant::date(rt::Now())); });
    // A new document starts without a delivery date, not with today's.
    step([&] { p_.ctl<ui::NullableDateTimeEdit>("dtpDateDelivery").setValue(std::nullopt); });
    step([&] {
        const std::string legend = newDocumentLegend(windowId(p_.form(), "DocRecipient"),
                                                     windowId(p_.form(), "DocumentTypeID"), eng.CountryID());
        // An empty legend means that none is configured for this case, and the text box is then
        // not touched.
        if (!legend.empty()) p_.setWidgetText("txtLegend", QString::fromStdString(legend));
    });
    step([&] { p_.setComboByItemData("cboPaymentTerms", 1); });
    step([&] {
        // Resets what a previously loaded document may have left behind.
        s_.DiscountGlobalPerc = 0;
        c_.PaymentAgendas().DateDocument = rt::Variant::date(rt::Now());
        c_.PaymentAgendas().Total = 0;
    });
    step([&] {
        p_.setComboByItemData("cboCostCenter", parameterID(document::GetModuleParameterValue("DefaultCostCenterID",
                                                                                             rt::Variant(p_.form()))));
    });
    step([&] {
        const std::int32_t configured =
            parameterID(document::GetModuleParameterValue("DefaultDepotID", rt::Variant(p_.form())));
        // The configured depot is one candidate; the company, the user and the contact go along so
        // that another can be chosen when it does not apply.
        p_.setComboByItemData("cboDepot", newDocumentDepot(eng.db(), configured, eng.OwnedBusinessEntityID(),
                                                           eng.UserID(), s_.ContactID));
    });
    step([&] { p_.setWidgetText("lblSourceDocument", QString()); });
    step([&] { p_.setComboByItemData("cboProject", windowId(p_.form(), "ProjectID")); });
    // Comes after the depot has been chosen, because the series listed are those of the depot.
    step([&] { c_.FillFolioPrefixCombo(); });
}

// Load step 28: the first reason that applies locks the stored document.
void LoadController::applyLock(engine::Engine& eng) {
    // The previous lock is dropped first, so a document that needs none does not inherit it. A new
    // document or one whose read failed then leaves here unlocked.
    s_.unlock();
    const std::int32_t id = windowId(p_.form(), "ID");
    if (id <= 0 || s_.ReadFailed) return;
    LockFacts facts;
    facts.allowEdit = windowFlag(p_.form(), "AllowEdit");
    facts.lockCFDData = windowFlag(p_.form(), "LockCFDData");
    // The lookups run only where they can matter. Without AllowEdit neither is needed; with
    // AllowEdit and LockCFDData the original string is read; with AllowEdit alone a closed
    // accounting entry is searched for.
    if (facts.allowEdit && facts.lockCFDData)
        facts.cadenaOriginal =
            textValue(eng.DLookup("CFDCadenaOriginal", "docDocumentCFD", criteria("DocumentID", id)));
    if (facts.allowEdit && !facts.lockCFDData)
        step([&] {
            // In a step of its own: if this lookup fails, the fact keeps its initial value and the
            // decision below is still made.
            facts.closedPolizaID =
                idValue(eng.Dlookupvalue("PolizaID", "vwAccPolizas", "Closed<>0 AND " + criteria("DocumentID", id)));
        });
    s_.LockReason = lockCaption(facts);
    // The caption doubles as the decision: an empty one means unlocked, so a reason to lock must
    // always have a text.
    s_.DocumentLocked = !s_.LockReason.empty();
    if (!s_.DocumentLocked) return;
    ui::setBackColor(p_.control(QStringLiteral("picTitle(0)")), kLockedBack);
    ui::setBackColor(p_.control(QStringLiteral("chkValidated")), kLockedBack);
    setTextColour(p_.control(QStringLiteral("lblTitleGeneral")), Qt::white);
    p_.controls().at("lblTitleGeneral").Caption = s_.LockReason;
    p_.push();
    // The general lock of the panel is optional and may not be registered. The grids need their
    // own treatment after it, and the status marks come last.
    if (const auto& lock = ui::panelBindings().lockAll) lock(&p_.panel());
    lockLines(true);
    c_.SetControlLockStatus();
}

// The grids of a locked document take no edit, add and remove no line and keep their line
// buttons disabled; unlocking gives each grid back what it allowed before.
void LoadController::lockLines(bool locked) {
    // Name of the dynamic property in which each grid remembers its permissions while it is
    // locked.
    static const char* const kAllowed = "allowedBeforeLock";
    for (const char* name : {"jgdItems", "jgdItemsHorasExtra", "jgdItemsIncapacidades"}) {
        auto* g = &p_.ctl<ui::UnboundGrid>(QString::fromUtf8(name));
        if (locked) {
            // Recorded on the first lock only, because a second lock would otherwise record the
            // locked state. Edit is 1, add 2 and delete 4: a grid that allows edit and delete
            // stores 5 and gets exactly these two back.
            if (!g->property(kAllowed).isValid())
                g->setProperty(kAllowed,
                               (g->AllowEdit() ? 1 : 0) | (g->AllowAddNew() ? 2 : 0) | (g->AllowDelete() ? 4 : 0));
            // An edit still open is discarded before editing is switched off.
            if (g->EditMode()) g->CancelEdit();
            g->setAllowEdit(false);
            g->setAllowAddNew(false);
            g->setAllowDelete(false);
        } else {
            const QVariant before = g->property(kAllowed);
            // No record means that the grid was not locked, so its permissions are left alone.
            if (!before.isValid()) continue;
            // An invalid QVariant removes the dynamic property, so the next lock records the
            // permissions afresh.
            g->setProperty(kAllowed, QVariant());
            g->setAllowEdit((before.toInt() & 1) != 0);
            g->setAllowAddNew((before.toInt() & 2) != 0);
            g->setAllowDelete((before.toInt() & 4) != 0);
        }
        // Repaints the grid so that its line buttons show the new state.
        g->viewport()->update();
    }
}

// Load step 37: the module's default party, applied before the snapshot.
void LoadController::defaultParty(engine::Engine& eng) {
    step([&] {
        const std::int32_t party =
            parameterID(document::GetModuleParameterValue("DefaultBusinessEntityID", rt::Variant(p_.form())));
        if (party <= 0) return;
        auto* combo = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboBusinessEntity"));
        // The list is emptied so that the default party is its single entry, which index 0 selects
        // below.
        combo->Clear();
        setWindowMember(p_.form(), "BusinessEntityID", rt::Variant(party));
        // The window and the state have to agree on the party before ApplyBusinessEntitySelection
        // runs.
        s_.BusinessEntityID = party;
        combo->AddItem(QString::fromStdString(textValue(eng.db().DLookup("OfficialName", "orgBusinessEntity",
                                                                         "BusinessEntityID=?", {rt::Variant(party)}))),
                       party, -1);
        ui::setControlTag(combo, "");
        // Taken out of the data binding before the entry is selected.
        p_.controls().at("cboBusinessEntity").Bound = false;
        combo->setListIndex(0);
        c_.ApplyBusinessEntitySelection();
    });
}

// ---- Snapshot and clearing -------------------------------------------------------------------

std::string LoadController::cadena() {
    // Joins the values whose change counts as an edit into one text. It is compared with the text
    // stored by the load, so a value that should trigger the question to save must be added here,
    // and one that changes by itself must not.
    EditorSnapshot s;
    s.addLines(p_.items().DocumentItems());
    s.add(rt::Variant(s_.DiscountGlobalPerc));
    s.add(rt::Variant(s_.DeliverToAddressID));
    s.add(rt::Variant(s_.SourceDocumentID));
    s.add(p_.widgetText("cboFolioPrefix").toStdString());
    s.add(p_.widgetText("txtFolio").toStdString());
    s.add(rt::Variant(s_.DeliveredBy));
    s.add(rt::Variant(s_.DeliveredFrom));
    s.add(rt::Variant(s_.DeliveredTo));
    s.add(p_.widgetText("txtTitle").toStdString());
    // The total is taken as displayed, so a recalculation after the snapshot was stored can make
    // the document count as changed.
    s.add(p_.widgetText("lblTotal").toStdString());
    // The bound controls of the panel join in through this hook when it is registered.
    if (const auto& snapshot = ui::panelBindings().snapshot) s.add(snapshot(&p_.panel()));
    return s.take();
}

bool LoadController::DataHasChanged() {
    // Typing still open in the lines is a change too.
    if (p_.dataLoaded() && !s_.Loading) c_.finishLineTyping();
    // Before the end of the load, and after a failed read, there is nothing valid to compare, so
    // the answer is no.
    const bool changed = p_.dataLoaded() && !s_.ReadFailed && cadena() != p_.panel().snapshot();
    if (p_.form()) {
        // The window's flag is sticky: once true it stays true here, even if the user types the
        // old value back. The return value describes the present comparison alone.
        const bool before = rt::CBool(engine::getValue(windowMember(p_.form(), "DataHasChanged")));
        setWindowMember(p_.form(), "DataHasChanged", rt::Variant(changed || before));
    }
    return changed;
}

// Serves the first load, where it only empties the editor, and a request on a loaded panel, where
// it also reloads through LoadData.
void LoadController::ClearData() {
    // The flag is restored, not simply cleared, because this also runs inside LoadData, which
    // still needs it set.
    const bool wasLoading = s_.Loading;
    s_.Loading = true;
    auto& combo = p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboBusinessEntity"));
    combo.Clear();
    if (const auto& clear = ui::panelBindings().clear) clear(&p_.panel());
    p_.setComboByItemData("cboCurrency", 3);
    p_.setComboByItemData("cboPaymentTerms", 1);
    p_.items().clear();
    c_.PaymentAgendas().Clear();
    p_.grid().setItemCount(0);
    ui::RefreshGrid(&p_.grid());
    s_.clearParties();
    p_.setWidgetText("txtCurrencyRate", QStringLiteral("1.00"));
    p_.setWidgetText("lblSourceDocument", QString());
    s_.Loading = wasLoading;
    // The depot's change handler (header) runs here.
    if (const auto& unlock = ui::panelBindings().unlockAll) unlock(&p_.panel());
    // Gives the grids back the permissions recorded by the lock; the lock's other marks are reset
    // in the next statements.
    lockLines(false);
    c_.ResetPicTitle();
    s_.unlock();
    s_.DiscountGlobalPerc = 0;
    s_.SourceDocumentID = 0;
    if (p_.form()) setWindowMember(p_.form(), "PriceListID", rt::Variant(std::int32_t{0}));
    p_.setWidgetText("lblUUID(1)", QString());
    for (const char* name : {"cboSalesRep", "cboProject", "cboProductImport", "cboCampaign", "cboCostCenter"})
        p_.ctl<ui::ItemDataCombo>(QString::fromUtf8(name)).Clear();
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    // Only a window without a document takes the installed version here; a stored document's
    // version is worked out by LoadData.
    if (p_.form() && eng && windowId(p_.form(), "ID") == 0)
        setWindowMember(p_.form(), "CFDIAnexo20", rt::Variant(eng->GetDefaultValue("CFDIAnexo20")));
    // True only for a panel already loaded, so the call made from within the first load does not
    // start another one.
    if (p_.dataLoaded() && p_.form() && eng) {
        const std::int32_t depot = clearedDocumentDepot(eng->db(), windowId(p_.form(), "DocRecipient"),
                                                        eng->OwnedBusinessEntityID(), eng->UserID(), s_.ContactID);
        // A negative result means that the list is to stay as it is; 0 is a value to apply.
        if (depot >= 0) p_.setComboByItemData("cboDepot", depot);
        LoadData();
        c_.UpdateTotal(true);
    }
    // Taken again after the totals, because the displayed total is part of the text being
    // compared.
    p_.panel().setSnapshot(cadena());
    // A hidden folio box is skipped and the focus stays where it was.
    if (QWidget* folio = p_.control(QStringLiteral("txtFolio")); folio->isVisible()) folio->setFocus();
}

}  // namespace editor
