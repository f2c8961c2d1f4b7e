// The editor's load, its new-document defaults, the clearing and the change snapshot.
#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QCheckBox>
#include <QPalette>

#include "ModuleParameterAccess.h"
#include "ModuleState.h"
#include "editor/EditorLoad.h"
#include "editor/EditorSnapshot.h"
#include "editor/NewDocumentDefaults.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "logistics/clsSerialNumbers.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "WindowMembers.h"
#include "TextWidths.h"
#include "DepotController.h"
#include "ItemsGridController.h"
#include "LineToolsController.h"
#include "ucGeneral.h"
#include "LotsSerialsController.h"
#include "LogisticsTabsController.h"
#include "CfdiHeaderController.h"
#include "PartyHeaderController.h"
#include "PaymentTermsController.h"
#include "PayrollController.h"
#include "SearchController.h"

#include <QTabWidget>

namespace editor {

namespace {

// Loads a document into the editor, prepares a new one, locks or clears the panel and tells
// whether the user changed anything. LoadData runs a fixed sequence: window settings, the document
// row, header and lines, lock state, totals and layout, and last the snapshot that DataHasChanged
// compares with. Almost every piece runs inside step, which reports a failure and lets the next
// piece go on. DataLoaded, Loading_, readFailed_ and row_ are the shared state: they separate a
// first load from a reload and a stored document from a new or unreadable one.
constexpr const char* kLoadTitle = "Documento";


// Reduces a database or window value to a whole number through getValue first, so that the callers
// can compare the result with 0 for "none".
std::int32_t idValue(const rt::Variant& v) { return rt::CLng(engine::getValue(v)); }
std::string textValue(const rt::Variant& v) { return engine::textOf(v); }
// Builds a lookup condition from a column name and a number: criteria("DocumentID", 15) gives
// "DocumentID=15".
std::string criteria(const char* column, std::int32_t id) { return std::string(column) + "=" + std::to_string(id); }

// The title bar of a locked document.
const QColor kLockedBack(255, 128, 128);

void setTextColour(QWidget* w, const QColor& c) {
    // A panel without this widget is accepted, so callers can pass the result of control()
    // straight in.
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

}  // namespace

// ---- Statements and small helpers ------------------------------------------------------------

void ucGeneral::step(const std::function<void()>& statement) {
    // An exception ends this statement only. It is shown to the user and the caller carries on
    // with its next step, so a step must not count on an earlier one having finished.
    try {
        statement();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kLoadTitle);
    }
}

void ucGeneral::log(const char* text) {
    // LoadData sets eng_ at its start and clears it at its end; without it the text is dropped.
    if (eng_) eng_->WriteToLog(text);
}

void ucGeneral::setComboByItemData(const char* name, std::int32_t id) {
    // The selection goes by the key kept with each entry, not by its position. A name that is
    // missing or is not such a combo is ignored.
    auto* combo = qobject_cast<ui::ItemDataCombo*>(control(QString::fromUtf8(name)));
    if (combo) combo->setListIndex(combo->findItemData(id));
}

std::int32_t ucGeneral::comboItemData(const char* name) const {
    auto* combo = qobject_cast<ui::ItemDataCombo*>(control(QString::fromUtf8(name)));
    // Returns 0 both when the combo is missing and when nothing is selected, so callers cannot
    // tell the two apart.
    if (!combo || combo->ListIndex() < 0) return 0;
    return combo->ItemData(combo->ListIndex());
}

QString ucGeneral::widgetText(const char* name) const {
    QWidget* w = control(QString::fromUtf8(name));
    // The kinds of widget are tried in turn; a missing widget or one of another kind gives an
    // empty text.
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<ui::ItemDataCombo*>(w)) return c->Text();
    return {};
}

void ucGeneral::setWidgetText(const char* name, const QString& text) {
    QWidget* w = control(QString::fromUtf8(name));
    // Only line edits and labels are written; a combo is readable through widgetText but must be
    // set by its key instead.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
        // A label's width depends on its text, so it is measured again for the next layout,
        // provided controls_ knows the name.
        if (controls_.has(name)) measureTextWidth(controls_.at(name), l);
    }
}

QIcon ucGeneral::statusIcon(int statusID) const {
    // Status ids start at 1 and the icons at 0: status 1 takes the first icon and 4 the fourth. If
    // loading stopped after two icons, status 3 gives an empty icon.
    if (statusID < 1 || statusID > static_cast<int>(statusIcons_.size())) return {};
    return statusIcons_[static_cast<std::size_t>(statusID - 1)];
}

// The four icons of the paid and delivered displays, from the Icons folder beside the library.
// A missing file stops here: the icons before it stay.
void ucGeneral::LoadStatusIcons() {
    // LoadData may run again on the same panel; without the clearing a second load would add four
    // more icons behind the first four.
    statusIcons_.clear();
    Dl_info info{};
    // The address of windowMember serves as a marker: dladdr names the binary that contains it,
    // and the Icons folder is looked for beside that file.
    if (::dladdr(reinterpret_cast<const void*>(&windowMember), &info) == 0 || !info.dli_fname)
        rt::raise(rt::err::PathFileAccess, "No se pudo determinar la carpeta de la biblioteca.");
    const QDir dir(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath());
    // The order matters, because statusIcon picks by position: OK is status 1, Partial 2, No 3 and
    // Extra 4.
    for (const char* file : {"StatusOK.ico", "StatusPartial.ico", "StatusNo.ico", "StatusExtra.ico"}) {
        const QString path = dir.filePath(QStringLiteral("Icons/") + QString::fromUtf8(file));
        if (!QFileInfo::exists(path))
            rt::raise(rt::err::PathFileAccess, "No se encontró el archivo " + path.toStdString());
        statusIcons_.emplace_back(path);
    }
}

finance::clsDocumentPaymentAgendas& ucGeneral::PaymentAgendas() {
    // Created on first use and then kept, so callers get a usable object without testing for null.
    if (!agendas_) agendas_ = std::make_shared<finance::clsDocumentPaymentAgendas>();
    return *agendas_;
}

// ---- The load --------------------------------------------------------------------------------

void ucGeneral::LoadData() {
    // Without an engine or a window there is nothing to load from, and only the base panel's load
    // runs.
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) {
        ui::PanelBase::LoadData();
        return;
    }
    // A plain pointer borrowed from eng, which keeps the engine alive until this method returns;
    // it is cleared on the last line for that reason.
    eng_ = eng.get();
    readFailed_ = false;
    const rt::Variant w(Frm);
    // Asked anew at each use instead of being stored once, because readRow can set the window's ID
    // to 0 halfway, and the later steps must then treat the document as new.
    auto stored = [&] { return windowId(Frm, "ID") > 0; };
    auto hasRow = [&] { return row_ && !row_->eof(); };

    // ---- LoadData 1: module shaping, CFDi version, status icons.
    Loading_ = true;
    log("LoadData 1");
    step([&] { ui::LoadMultilingual(*eng, "ucGeneral", this); });
    step([&] {
        setWindowMember(Frm, "ModeloDocumentoID", rt::Variant(document::GetNumericModuleParameter("ModeloDocumentoID", w)));
        search_->SetStudentColumns();
    });
    step([&] { setWindowMember(Frm, "TableExtraFields", rt::Variant(document::GetModuleParameterValue("TableExtraFields", w))); });
    step([&] {
        const std::int32_t id = windowId(Frm, "ID");
        // The version depends on the installed setting and, for a stored document, on its own
        // status and version; a new document passes 0 and an empty text for these. The steps below
        // branch on the result.
        const std::string installed = eng->GetDefaultValue("CFDIAnexo20");
        std::int32_t status = 0;
        std::string version;
        if (id > 0) {
            status = idValue(eng->Dlookupvalue("CFDStatusID", "docDocumentCFD", criteria("DocumentID", id)));
            version = textValue(eng->DLookup("Anexo20Ver", "docDocumentCFD", criteria("DocumentID", id)));
        }
        setWindowMember(Frm, "CFDIAnexo20", rt::Variant(cfdiVersion(id > 0, installed, status, version)));
    });
    step([&] {
        // Version 3.3 stops binding the two payment combos and gives the currency combo a list
        // showing symbol and name. Other versions hide the form of payment and its label instead.
        if (rt::CStr(windowMember(Frm, "CFDIAnexo20")) == "3.3") {
            controls_.at("cboPaymentCondition").Bound = false;
            controls_.at("cboFormaDePago").Bound = false;
            push();
            ui::setControlTag(control(QStringLiteral("cboCurrency")),
                              "SELECT CurrencyID, IntlSymbol & ' - ' & Currency FROM engRefCurrency WHERE DeletedOn Is "
                              "Null|2CurrencyID@");
        } else {
            controls_.at("cboFormaDePago").Visible = false;
            controls_.at("lblFormaDePago").Visible = false;
            push();
        }
    });
    step([&] {
        DefaultMetodoDePagoNoIdentificado = eng->GetDefaultValue("MetodoDePagoNoIdentificado");
        DefaultMetodoDePagoNoIdentificadoMP = eng->GetDefaultValue("MetodoDePagoNoIdentificadoMP");
        // A setting left empty falls back to this fixed text, so neither default is blank once the
        // step has finished.
        if (DefaultMetodoDePagoNoIdentificado.empty()) DefaultMetodoDePagoNoIdentificado = "No Identificado";
        if (DefaultMetodoDePagoNoIdentificadoMP.empty()) DefaultMetodoDePagoNoIdentificadoMP = "No Identificado";
    });
    step([&] { LoadStatusIcons(); });
    step([&] { SetUnitPriceFormat(); });
    step([&] { SetTabsVisibility(); });

    // ---- LoadData 2: the document row.
    log("LoadData 2");
    step([&] {
        items_.at("ProductKey").Width = 1600;
        pushItemColumns();
        // Drawing stays off while the row and the header load, and is turned on again just before
        // the lines are bound.
        grid().setRedraw(false);
    });
    step([&] {
        if (windowId(Frm, "DocumentTypeID") != 3) return;
        // The freed space goes to the list: with a title width of 6000 and a visible address
        // button of 400 the list gets 5600, and without that button the full 6000.
        controls_.at("cmdFindBusinessEntity").Visible = false;
        // The list takes the find button's place; the address button, when shown, stays beside it.
        controls_.at("cboBusinessEntity").Width =
            controls_.at("txtTitle").Width -
            (controls_.visible("cmdAddressDelivery") ? controls_.at("cmdAddressDelivery").Width : 0);
        push();
    });
    // The move of Custom1 to docDocument is a database migration: the load changes no schema.
    row_.reset();
    // Reset before the read, so a status from a document loaded earlier does not stay behind when
    // this one has none.
    StoredStatusDelivery_ = 0;
    step([&] { readRow(*eng); });
    step([&] {
        // After a failed read there is no row and the window is about to close, so the lists are
        // not filled.
        if (readFailed_) return;
        if (row_) SetCombosSource(ui::RowAccess(*row_));
    });
    // Payroll receipts (type 63): their columns, types, overtime and disabilities.
    step([&] {
        if (windowId(Frm, "DocumentTypeID") == 63) payrollGrids_->SetPayrollControls();
    });

    // ---- LoadData 3: the header of the row, or the currency and date of a new document.
    log("LoadData 3");
    // Done on the first load only. ClearData itself calls LoadData once DataLoaded is set, so
    // clearing on a reload as well would make the two call each other without end.
    if (!DataLoaded) step([&] { ClearData(); });
    step([&] {
        // Both tests are needed: a positive ID alone says nothing about whether the row was really
        // read.
        if (stored() && hasRow()) fillStoredHeader(*eng, *row_);
        else newDocumentCurrencyAndDate(*eng);
    });
    step([&] {
        // Unchecked before the form is filled, so that a tick from an earlier document does not
        // survive if the fill leaves the box alone.
        if (auto* c = qobject_cast<QCheckBox*>(control(QStringLiteral("chkPartialities")))) c->setChecked(false);
        if (row_) ui::FillDataForm(this, ui::RowAccess(*row_), &eng->db());
    });
    step([&] {
        // A party the combo does not list yet (its list comes with the combo sources) is shown
        // as its one entry.
        auto* party = qobject_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboBusinessEntity")));
        // Needs BusinessEntityID, which fillStoredHeader has set by now. A party already selected
        // is left as it is.
        if (!hasRow() || !party || party->ListIndex() != -1 || BusinessEntityID <= 0) return;
        party->AddItem(QString::fromStdString(textValue(eng->db().DLookup(
                           "OfficialName", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(BusinessEntityID)}))),
                       BusinessEntityID, -1);
        party->setListIndex(party->NewIndex());
    });

    // ---- LoadData 4: new-row values and the module's extra line columns.
    log("LoadData 4");
    step([&] { logistics_->LoadTransportAndAppointmentData(hasRow() ? row_.get() : nullptr); });
    step([&] { lotsSerials_->LoadLots(); });
    // Comes after the form has been filled, because it takes an unselected currency combo as the
    // sign that default currency, language and rate are wanted.
    step([&] { SetDefaultValues(*eng); });
    // The module's extra columns are set up once; a reload finds DataLoaded set and keeps them.
    if (!DataLoaded) step([&] { LoadItemExtraFields(); });

    // ---- LoadData 5: the stored document's block, or the header of a new one.
    log("LoadData 5");
    step([&] { grid().setRedraw(true); });
    // Called without a surrounding step, as both methods divide their own work into steps.
    if (stored() && hasRow()) storedDocument(*eng, *row_);
    else newDocumentHeader(*eng);
    step([&] {
        // The comma operator makes the caption and the push one statement, so both belong to the
        // else branch.
        if (rt::CStr(windowMember(Frm, "CFDIAnexo20")) == "3.3") SetControlsAnexo20v33();
        else controls_.at("lblPaymentCondition").Caption = "Forma de Pago", push();
    });
    step([&] {
        // Older documents list their forms of payment and accounts on the tab "CFDI".
        auto* tabs = &ctl<QTabWidget>("SSTab1");
        if (rt::CStr(windowMember(Frm, "CFDIAnexo20")) != "3.3" && tabs->isTabVisible(1)) cfdi_->SetDataCFDI();
    });
    step([&] {
        // The row is released here, and from this point hasRow() is false. Anything that reads the
        // document row has to come earlier; later steps can rely on stored() alone.
        if (row_) eng->db().Dispose(row_);
        row_.reset();
        itemsGrid_->SetSubGrids(*eng);
    });
    step([&] { lineTools_->LoadColorMixProducts(); });

    // ---- LoadData 6: date and rate.
    log("LoadData 6");
    step([&] {
        auto* date = &ctl<ui::NullableDateTimeEdit>("dtpDateDocument");
        setWindowMember(Frm, "DateDocument", date->Value());
    });
    step([&] {
        // A rate that reads as 0, for example from an empty field, becomes 1, so DocumentRate is
        // not 0 when amounts are converted with it.
        if (engine::toNumber(engine::getValue(rt::Variant(widgetText("txtCurrencyRate").toStdString()))) == 0)
            setWidgetText("txtCurrencyRate", QStringLiteral("1"));
        DocumentRate = engine::toNumber(engine::getValue(rt::Variant(widgetText("txtCurrencyRate").toStdString())));
        // Both rates start out equal, so the load itself does not look like a change of rate.
        PreviousRate = DocumentRate;
    });

    // ---- LoadData 7: lock state.
    log("LoadData 7");
    // Runs after storedDocument, which may have changed the window's AllowEdit according to who
    // created the document.
    step([&] { applyLock(*eng); });
    step([&] { grid().columnByKey(QStringLiteral("DeductiblePerc"))->DefaultValue = rt::Variant(std::int32_t{1}); });

    // ---- LoadData 8: serial numbers and customs entries.
    log("LoadData 8");
    if (windowId(Frm, "DocumentTypeID") == 63) step([&] { UpdateTotalPayroll(true); });
    step([&] {
        // A new collection on each load keeps numbers of an earlier document out; a new document
        // leaves it empty.
        binding_.SerialNumbers = std::make_shared<logistics::clsSerialNumbers>();
        if (stored()) binding_.SerialNumbers->Load(windowId(Frm, "ID"));
    });
    step([&] {
        if (!windowFlag(Frm, "UseProductImport")) return;
        // The list is emptied and reused if it exists. It is filled for the current party, so it
        // has to follow the steps that set BusinessEntityID.
        if (Pedimentos) Pedimentos->Clear();
        else Pedimentos = std::make_shared<model::clsProducts>();
        Pedimentos->LoadPedimentos(BusinessEntityID);
    });

    // ---- LoadData 9: loaded.
    log("LoadData 9");
    // Must be set before the steps below: UserControl_Resize returns at once while it is false,
    // and DataHasChanged would report no change.
    DataLoaded = true;
    Loading_ = false;
    step([&] { UpdateTotal(true); });
    step([&] { SetStatusDelivered(); });

    // ---- LoadData 10: the module's rules, the XML total warning.
    log("LoadData 10");
    step([&] { ApplyModuleParametersToControls(); });
    step([&] { paymentTerms_->loadPaymentTermState(); });
    step([&] { UserControl_Resize(); });
    step([&] {
        const std::int32_t id = windowId(Frm, "ID");
        if (id <= 0) return;
        const double xml = engine::toNumber(eng->Dlookupvalue("Total", "docDocumentCFDISAT", criteria("DocumentID", id)));
        // The warning compares the total kept for the stored XML with Total as it stands after
        // UpdateTotal, so it has to come after that call.
        controls_.at("picWarningTotalXML").Visible = xmlTotalDiffers(xml, Total);
        push();
    });

    // The header's addenda flag; then the line addenda values of a stored document.
    step([&] { SetShowAddenda(); });
    step([&] {
        AddendaValores = std::make_shared<model::clsAddendaValores>();
        AddendaValores->Baltrum = document::engineObject();
        if (!stored()) return;
        // The lines are asked for their addenda values only when at least one definition of this
        // type exists, which saves a load per line otherwise.
        if (idValue(eng->Dlookupvalue("AddendaValorID", "orgAddendaValor", "ModuleTypeID=4")) > 0)
            for (const auto& line : binding_.DocumentItems()) AddendaValores->Load(4, line->DocumentItemID);
    });
    step([&] { SetShowAddendaPreview(); });
    step([&] { SetAddendaItemColumns(); });

    // ---- LoadData 11: default party, snapshot.
    log("LoadData 11");
    // Put before the snapshot so that a party filled in by the module does not count as a change
    // made by the user. A failed read gets no default party.
    if (!stored() && !readFailed_) defaultParty(*eng);
    step([&] {
        if (auto* combo = qobject_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboBusinessEntity"))))
            if (combo->lineEdit()) combo->lineEdit()->deselect();
        // Taken last, so whatever the load and its defaults have written is the starting point
        // that DataHasChanged compares with.
        setSnapshot(cadena());
    });
    eng_ = nullptr;
}

// Steps 14 and 15: the row, "Este documento ya no existe" only when the query ran and found
// none; a read that failed closes the window without saving anything.
void ucGeneral::readRow(engine::Engine& eng) {
    // An ID of 0 is read too; finding no row is then the normal case of a new document.
    const std::int32_t id = windowId(Frm, "ID");
    DocumentRow read = readDocumentRow(eng.db(), id);
    switch (read.status) {
    case DocumentRow::Status::Found:
        row_ = read.rs;
        break;
    case DocumentRow::Status::Missing:
        row_ = read.rs;  // no row: the lists and the form fill without values
        if (id > 0) {
            ui::showInfo("Este documento ya no existe", kLoadTitle);
            // With the ID at 0 the rest of the load treats the window as a new document, and
            // nothing further is looked up under the missing key.
            setWindowMember(Frm, "ID", rt::Variant(std::int32_t{0}));
        }
        break;
    case DocumentRow::Status::Failed:
        // row_ stays empty and the window's ID is left as it is, unlike in the missing case, since
        // the document may well exist.
        closeWithoutSaving(read.failure);
        break;
    }
}

void ucGeneral::closeWithoutSaving(const std::string& failure) {
    ui::showInfo(failure, kLoadTitle);
    // This flag makes DataHasChanged return false and keeps the lock check and the default party
    // from running.
    readFailed_ = true;
    // The close is queued, so the window shuts after the running load has returned to the event
    // loop and not underneath it. A panel that is its own window is not closed.
    if (QWidget* window = this->window(); window && window != this)
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

void ucGeneral::fillStoredHeader(engine::Engine& eng, engine::Recordset& row) {
    const std::int32_t id = windowId(Frm, "ID");
    step([&] { setWindowMember(Frm, "ProductImportID", rt::Variant(idValue(row.value("ProductImportID")))); });
    step([&] {
        std::int32_t currency = idValue(row.value("CurrencyID"));
        // A row without a currency takes the configured default, so the window gets 0 only if that
        // is missing too.
        if (currency == 0) currency = idValue(rt::Variant(eng.GetDefaultValue("CurrencyID")));
        setWindowMember(Frm, "CurrencyID", rt::Variant(currency));
    });
    step([&] { setWindowMember(Frm, "CancellationReasonID", rt::Variant(idValue(rt::Variant(textValue(row.value("CancellationReasonID")))))); });
    step([&] {
        BusinessEntityID = idValue(row.value("BusinessEntityID"));
        // The contact is read through its text form before it becomes a number, so an empty value
        // passes through textValue first.
        ContactID = idValue(rt::Variant(textValue(row.value("ContactID"))));
        setWindowMember(Frm, "BusinessEntityID", rt::Variant(BusinessEntityID));
        setWindowMember(Frm, "ContactID", rt::Variant(ContactID));
    });
    step([&] {
        const std::string uuid = textValue(eng.DLookup("CFDIFolioFiscal", "docDocumentCFD", criteria("DocumentID", id)));
        // Without a fiscal folio the two labels are left as they are; otherwise it is shown in
        // capitals.
        if (uuid.empty()) return;
        controls_.at("lblUUID(0)").Visible = true;
        controls_.at("lblUUID(1)").Visible = true;
        controls_.at("lblUUID(1)").Caption = rt::UCase(uuid);
        push();
    });
    step([&] {
        // The window's caption is its title; the stored document's key follows it.
        if (QWidget* window = this->window(); window && window != this)
            window->setWindowTitle(window->windowTitle() + QStringLiteral(" - ID") + QString::number(id));
    });
}

void ucGeneral::newDocumentCurrencyAndDate(engine::Engine& eng) {
    step([&] {
        std::int32_t currency = windowId(Frm, "CurrencyID");
        // A currency already set on the window wins; the engine's currency is used only when that
        // one is 0.
        if (currency == 0) currency = eng.CurrencyID();
        setWindowMember(Frm, "CurrencyID", rt::Variant(currency));
    });
    step([&] {
        auto* date = &ctl<ui::NullableDateTimeEdit>("dtpDateDocument");
        date->setVariantValue(rt::Variant::date(rt::Now()));
    });
}

// New-row values of the grid, on every load; a stored document keeps its currency and rate.
void ucGeneral::SetDefaultValues(engine::Engine& eng) {
    auto* currency = qobject_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboCurrency")));
    // An index of -1 means that filling the form selected no currency. A stored document whose
    // currency was found therefore keeps it, along with its rate and language.
    if (currency && currency->ListIndex() == -1) {
        setComboByItemData("cboCurrency", idValue(rt::Variant(eng.GetDefaultValue("CurrencyID"))));
        setComboByItemData("cboLanguage", idValue(rt::Variant(eng.GetDefaultValue("LanguageID"))));
        setWidgetText("txtCurrencyRate", QStringLiteral("1.00"));
    }
    setWidgetText("lblUnits(1)", QStringLiteral("0"));
    setWidgetText("lblVolume(1)", QStringLiteral("0"));
    ui::UnboundGrid& g = grid();
    // The column is used without a test, so each key named below must exist in the grid; a new key
    // has to be added there first.
    auto column = [&](const char* key) -> ui::GridColumn& { return *g.columnByKey(QString::fromUtf8(key)); };
    column("DateItem").DefaultValue = rt::Variant(rt::Format(rt::Variant::date(rt::Today()), "Medium Date"));
    column("Quantity").DefaultValue = rt::Variant(std::int32_t{1});
    // The tax type is remembered in DefaultTaxTypeID_, and the rate set below is looked up for
    // that same type, so a new row starts with a matching pair.
    DefaultTaxTypeID_ = editor::defaultTaxTypeID(eng.db());
    column("TaxTypeID").DefaultValue = rt::Variant(DefaultTaxTypeID_);
    column("TaxPerc").DefaultValue = rt::Variant(taxTypeRate(eng.db(), DefaultTaxTypeID_));
    const rt::Variant w(Frm);
    if (engine::toNumber(engine::getValue(rt::Variant(document::GetModuleParameterValue("IsConsigned", w)))) == 1)
        column("IsConsigned").DefaultValue = rt::Variant(true);
    if (engine::toNumber(engine::getValue(rt::Variant(document::GetModuleParameterValue("AlwaysDeliver", w)))) == 1)
        column("MustBeDelivered").DefaultValue = rt::Variant(true);
    column("IsBusinessOperation").DefaultValue = rt::Variant(true);
    // For this type the quantity cannot be selected, and the empty text replaces the default of 1
    // set above, so the order of these lines matters.
    if (windowId(Frm, "DocumentTypeID") == 19) {
        column("Quantity").Selectable = false;
        column("Quantity").DefaultValue = rt::Variant(std::string());
    }
}

// The stored document's block (load step 24).
void ucGeneral::storedDocument(engine::Engine& eng, engine::Recordset& row) {
    const std::int32_t id = windowId(Frm, "ID");
    const std::int32_t recipient = windowId(Frm, "DocRecipient");
    step([&] { SetShowAddendaByModuleType(); });
    step([&] { LoadBusinessEntityDepots(); });
    step([&] {
        // A row without a date leaves DocumentDateTime as it was instead of overwriting it with an
        // empty value.
        if (!textValue(row.value("DateDocument")).empty()) DocumentDateTime = row.value("DateDocument");
    });
    step([&] {
        setWindowMember(Frm, "DocIsAuthorized",
               rt::Variant(!row.value("AuthorizedOn").isNull() || !row.value("Authorized2On").isNull()));
    });
    step([&] {
        const std::int32_t createdBy = idValue(row.value("CreatedBy"));
        const bool allowEdit = windowFlag(Frm, "AllowEdit");
        const bool allowed = creatorAllowsEdit(allowEdit, windowFlag(Frm, "AllowAnyUserEdit"), windowFlag(Frm, "LockCFDData"),
                                               eng.UserID(), createdBy);
        // The window is changed and the user told only when the creator rule alters the outcome.
        // applyLock reads the resulting AllowEdit later on.
        if (allowed == allowEdit) return;
        setWindowMember(Frm, "AllowEdit", rt::Variant(allowed));
        ui::showInfo("Este documento solo lo puede modificar el usuario: " +
                         textValue(eng.DLookup("UserName", "engUser", criteria("UserID", createdBy))),
                     kLoadTitle);
    });
    step([&] {
        PaymentTermInterestPerc = engine::toNumber(engine::getValue(
            eng.DLookup("InterestPerc", "engPaymentTerm", criteria("PaymentTermID", idValue(row.value("PaymentTermID"))))));
        // The stored total is taken over here and UpdateTotal runs on it near the end of the load.
        Total = engine::toNumber(engine::getValue(row.value("Total")));
        DiscountGlobalPerc = engine::toNumber(engine::getValue(row.value("DiscountGlobalPerc")));
    });
    step([&] {
        if (!textValue(row.value("DateDocument")).empty()) PaymentAgendas().DateDocument = row.value("DateDocument");
        PaymentAgendas().Total = engine::toNumber(engine::getValue(row.value("Total")));
        PaymentAgendas().PaymentTermID = idValue(row.value("PaymentTermID"));
    });
    step([&] { StoredStatusDelivery_ = static_cast<std::int16_t>(idValue(row.value("StatusDeliveryID"))); });
    step([&] {
        DeliverToAddressID = idValue(row.value("DeliverToAddressID"));
        SourceDocumentID = idValue(row.value("SourceDocumentID"));
    });
    step([&] {
        // Cancelled and Deleted are derived from whether their dates are filled. They must be set
        // before the next step, which colours the controls by the cancelled state.
        setWindowMember(Frm, "Cancelled", rt::Variant(!row.value("CancelledOn").isNull()));
        setWindowMember(Frm, "CancelledOn", row.value("CancelledOn"));
        setWindowMember(Frm, "Deleted", rt::Variant(!row.value("DeletedOn").isNull()));
    });
    step([&] { SetBackColorControlsBasedOnCancelledStatus(); });
    // The depot's series, and the stored one even when the depot no longer lists it.
    step([&] {
        // The list is filled first, because the stored prefix is selected in it afterwards.
        FillFolioPrefixCombo();
        const std::string stored = textValue(row.value("FolioPrefix"));
        if (!stored.empty()) depot_->SelectFolioPrefix(stored);
    });
    step([&] {
        if (auto* c = qobject_cast<QCheckBox*>(control(QStringLiteral("chkValidated"))))
            c->setChecked(!row.value("ValidatedOn").isNull());
    });
    step([&] {
        model::clsDocumentItems& lines = binding_.DocumentItems();
        // The order counts: old lines go first, the module is set before Load, UseInterest is read
        // after it, and the grid is bound once the collection is complete.
        lines.Clear();
        lines.setModuleID(windowId(Frm, "ModuleID"));
        lines.Load(id);
        ItemsUseInterest = lines.UseInterest;
        BindItemsToGrid();
    });
    step([&] {
        if (!windowFlag(Frm, "ShowProductStock")) return;
        const std::int32_t depot = idValue(row.value("DepotID"));
        // Works on the loaded line objects, so it has to follow the step above. A missing or
        // negative depot is passed as 0.
        for (const auto& line : binding_.DocumentItems())
            line->ProductStock = eng.GetProductStock(line->ProductID, depot > 0 ? depot : 0, line->Unit);
    });
    step([&] {
        PaymentAgendas().Clear();
        PaymentAgendas().Load(id);
    });
    step([&] {
        const std::int32_t company = eng.OwnedBusinessEntityID();
        const std::int32_t party = windowId(Frm, "BusinessEntityID");
        auto selected = [&](const char* combo) {
            auto* c = qobject_cast<ui::ItemDataCombo*>(control(QString::fromUtf8(combo)));
            return c && c->ListIndex() != -1;
        };
        // The recipient decides which role the party plays, and only that one id is looked up: 1
        // gives a customer, 2 a supplier, 9 and 10 a financial entity. Any other value leaves all
        // three ids unchanged, as does an unselected party.
        switch (recipient) {
        case 1:
            if (selected("cboBusinessEntity")) CustomerID = partyRoleID(eng.db(), 1, company, party);
            break;
        case 2:
            if (selected("cboBusinessEntity")) SupplierID = partyRoleID(eng.db(), 2, company, party);
            break;
        case 9:
        case 10:
            if (selected("cboBusinessEntity")) FinancialEntityID = partyRoleID(eng.db(), recipient, company, party);
            break;
        default:
            break;
        }
    });
    step([&] {
        Paid = engine::getValue(row.value("TotalPaid"), 2);
        // A module whose Payment parameter is 0 shows nothing as paid, whatever the row says.
        if (document::GetNumericModuleParameter("Payment", rt::Variant(Frm)) == 0) Paid = 0;
    });
    step([&] {
        setWidgetText("lblSourceDocument", QString::fromStdString(sourceDocumentLabel(eng.db(), id)));
    });
    step([&] {
        if (!windowFlag(Frm, "AddFromExternalModule")) return;
        // A document opened from another module keeps its party fixed, unless it has none yet or
        // the module allows the change.
        controls_.at("cboBusinessEntity").Enabled =
            windowId(Frm, "BusinessEntityID") == 0 ||
            document::GetNumericModuleParameter("AllowChangeBusinessEntity", rt::Variant(Frm)) == 1;
        push();
    });
    // The name is taken from the combo's text, which the load has filled before this method is
    // called.
    step([&] { setWindowMember(Frm, "BusinessEntityName", rt::Variant(widgetText("cboBusinessEntity").toStdString())); });
    step([&] {
        if (auto* c = qobject_cast<QCheckBox*>(control(QStringLiteral("chkInvoiceRequested"))))
            c->setChecked(!row.value("InvoiceRequestedOn").isNull());
    });
    step([&] {
        // The check is made only when a validation is configured. It uses CustomerID, so it must
        // stay behind the step that looks up the party's role.
        if (engine::toNumber(engine::getValue(rt::Variant(eng.GetDefaultValue("CreditLimitValidationID")))) <= 0) return;
        // The stored document's own balance is already among the customer's open balances.
        if (!eng.VerifyCreditLimit(CustomerID, windowId(Frm, "ModuleID"), windowId(Frm, "CreditLimitCoef"), 0))
            ui::showInfo("El cliente ha excedido el límite de crédito", kLoadTitle);
    });
}

// The header of a new document (load step 24).
void ucGeneral::newDocumentHeader(engine::Engine& eng) {
    step([&] { DocumentDateTime = rt::Variant::date(rt::Now()); });
    step([&] {
        // Leaves the delivery date empty instead of showing today's date.
        ctl<ui::NullableDateTimeEdit>("dtpDateDelivery").setValue(std::nullopt);
    });
    step([&] {
        const std::string legend = newDocumentLegend(windowId(Frm, "DocRecipient"), windowId(Frm, "DocumentTypeID"), eng.CountryID());
        // An empty legend does not overwrite text that is already in the field.
        if (!legend.empty()) setWidgetText("txtLegend", QString::fromStdString(legend));
    });
    step([&] { setComboByItemData("cboPaymentTerms", 1); });
    step([&] {
        DiscountGlobalPerc = 0;
        PaymentAgendas().DateDocument = rt::Variant::date(rt::Now());
        // The agendas are set to today and a total of 0, so they start level with the document,
        // which has no lines yet.
        PaymentAgendas().Total = 0;
    });
    step([&] {
        setComboByItemData("cboCostCenter",
                           parameterID(document::GetModuleParameterValue("DefaultCostCenterID", rt::Variant(Frm))));
    });
    step([&] {
        const std::int32_t configured = parameterID(document::GetModuleParameterValue("DefaultDepotID", rt::Variant(Frm)));
        // The configured depot is handed over together with company, user and contact, and
        // newDocumentDepot settles which one is selected.
        setComboByItemData("cboDepot", newDocumentDepot(eng.db(), configured, eng.OwnedBusinessEntityID(), eng.UserID(), ContactID));
    });
    step([&] { setWidgetText("lblSourceDocument", QString()); });
    step([&] { setComboByItemData("cboProject", windowId(Frm, "ProjectID")); });
    // Follows the choice of the depot, since the series offered are those of the depot.
    step([&] { FillFolioPrefixCombo(); });
}

// Load step 28: the first reason that applies locks the stored document.
void ucGeneral::applyLock(engine::Engine& eng) {
    // Reset before the early return, so a new document or one that could not be read ends up
    // unlocked even if the last one was locked.
    DocumentLocked = false;
    LockReason.clear();
    const std::int32_t id = windowId(Frm, "ID");
    if (id <= 0 || readFailed_) return;
    LockFacts facts;
    facts.allowEdit = windowFlag(Frm, "AllowEdit");
    facts.lockCFDData = windowFlag(Frm, "LockCFDData");
    // The lookups are made only when their answer can matter: the original string if CFD data
    // locks, the closed entry below if it does not. Without the right to edit, neither is needed.
    if (facts.allowEdit && facts.lockCFDData)
        facts.cadenaOriginal = textValue(eng.DLookup("CFDCadenaOriginal", "docDocumentCFD", criteria("DocumentID", id)));
    if (facts.allowEdit && !facts.lockCFDData)
        step([&] {
            facts.closedPolizaID = idValue(eng.Dlookupvalue("PolizaID", "vwAccPolizas", "Closed<>0 AND " + criteria("DocumentID", id)));
        });
    LockReason = lockCaption(facts);
    // The caption doubles as the decision: an empty one means that no reason applied and the panel
    // stays open.
    DocumentLocked = !LockReason.empty();
    if (!DocumentLocked) return;
    ui::setBackColor(control(QStringLiteral("picTitle(0)")), kLockedBack);
    ui::setBackColor(control(QStringLiteral("chkValidated")), kLockedBack);
    setTextColour(control(QStringLiteral("lblTitleGeneral")), Qt::white);
    controls_.at("lblTitleGeneral").Caption = LockReason;
    push();
    if (const auto& lock = ui::panelBindings().lockAll) lock(this);
    // The grids are handled apart from the general lock above because they must remember what they
    // allowed before.
    lockLines(true);
    SetControlLockStatus();
}

// The grids of a locked document take no edit, add and remove no line and keep their line
// buttons disabled; unlocking gives each grid back what it allowed before.
void ucGeneral::lockLines(bool locked) {
    static const char* const kAllowed = "allowedBeforeLock";
    for (const char* name : {"jgdItems", "jgdItemsHorasExtra", "jgdItemsIncapacidades"}) {
        auto* g = qobject_cast<ui::UnboundGrid*>(control(QString::fromUtf8(name)));
        // The grids for overtime and disabilities may be absent from the panel; a missing one is
        // passed over.
        if (!g) continue;
        if (locked) {
            // What the grid allowed is kept as bits: edit 1, add 2, delete 4, so edit and delete
            // without add gives 5. It is recorded on the first lock only; a second lock would
            // otherwise store 0 and unlocking would restore nothing.
            if (!g->property(kAllowed).isValid())
                g->setProperty(kAllowed, (g->AllowEdit() ? 1 : 0) | (g->AllowAddNew() ? 2 : 0) | (g->AllowDelete() ? 4 : 0));
            // A cell still being edited is abandoned, so half-typed text is not written into a
            // document that has just been locked.
            if (g->EditMode()) g->CancelEdit();
            g->setAllowEdit(false);
            g->setAllowAddNew(false);
            g->setAllowDelete(false);
        } else {
            const QVariant before = g->property(kAllowed);
            // A grid that was never locked has nothing recorded and keeps its present settings.
            if (!before.isValid()) continue;
            // Setting an invalid value removes the property, so the next lock records the settings
            // afresh.
            g->setProperty(kAllowed, QVariant());
            g->setAllowEdit((before.toInt() & 1) != 0);
            g->setAllowAddNew((before.toInt() & 2) != 0);
            g->setAllowDelete((before.toInt() & 4) != 0);
        }
        g->viewport()->update();
    }
}

// The copy to a new document unlocks the panel: the copy is no longer the locked document.
void ucGeneral::UnlockFields() {
    // The base panel frees its controls first; the grids and the lock state kept by this class
    // follow.
    PanelBase::UnlockFields();
    lockLines(false);
    DocumentLocked = false;
    LockReason.clear();
}

// Load step 37: the module's default party, applied before the snapshot.
void ucGeneral::defaultParty(engine::Engine& eng) {
    step([&] {
        const std::int32_t party = parameterID(document::GetModuleParameterValue("DefaultBusinessEntityID", rt::Variant(Frm)));
        // Without a configured party the combo and its list stay as they are.
        if (party <= 0) return;
        auto* combo = qobject_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboBusinessEntity")));
        // The list is cut down to this one party, which is why index 0 selects it below.
        combo->Clear();
        setWindowMember(Frm, "BusinessEntityID", rt::Variant(party));
        BusinessEntityID = party;
        combo->AddItem(QString::fromStdString(textValue(eng.db().DLookup("OfficialName", "orgBusinessEntity",
                                                                        "BusinessEntityID=?", {rt::Variant(party)}))),
                       party, -1);
        // The tag and the binding are removed so that the combo keeps its single entry instead of
        // being tied to its former source.
        ui::setControlTag(combo, "");
        controls_.at("cboBusinessEntity").Bound = false;
        combo->setListIndex(0);
        // Called directly after the selection, so that the data depending on the party is applied
        // before the snapshot is taken.
        party_->ApplyBusinessEntitySelection();
    });
}

// ---- Snapshot and clearing -------------------------------------------------------------------

std::string ucGeneral::cadena() {
    EditorSnapshot s;
    // Both the snapshot and the later comparison are built by this one method, so the order of the
    // parts is free but must not depend on anything that varies between calls. A field left out
    // here can change without DataHasChanged noticing, unless the panel hook adds it.
    s.addLines(binding_.DocumentItems());
    s.add(rt::Variant(DiscountGlobalPerc));
    s.add(rt::Variant(DeliverToAddressID));
    s.add(rt::Variant(SourceDocumentID));
    // These texts are compared as displayed, so a value written in another format counts as a
    // change as well.
    s.add(widgetText("cboFolioPrefix").toStdString());
    s.add(widgetText("txtFolio").toStdString());
    s.add(rt::Variant(DeliveredBy));
    s.add(rt::Variant(DeliveredFrom));
    s.add(rt::Variant(DeliveredTo));
    s.add(widgetText("txtTitle").toStdString());
    s.add(widgetText("lblTotal").toStdString());
    if (const auto& snapshot = ui::panelBindings().snapshot) s.add(snapshot(this));
    return s.take();
}

bool ucGeneral::DataHasChanged() {
    // The tests run from left to right, so the costly text is not built for a panel that has not
    // loaded or whose read failed; both count as unchanged.
    const bool changed = DataLoaded && !readFailed_ && cadena() != snapshot();
    if (Frm) {
        const bool before = rt::CBool(engine::getValue(windowMember(Frm, "DataHasChanged")));
        // The window's flag is only ever raised here: if it was already true it stays true,
        // although the return value speaks for this comparison alone.
        setWindowMember(Frm, "DataHasChanged", rt::Variant(changed || before));
    }
    return changed;
}

void ucGeneral::ClearData() {
    // The flag is saved because the first load calls this method while Loading_ is already true;
    // setting it to false at the end would announce the load as finished too early.
    const bool wasLoading = Loading_;
    Loading_ = true;
    if (auto* combo = qobject_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboBusinessEntity")))) combo->Clear();
    if (const auto& clear = ui::panelBindings().clear) clear(this);
    setComboByItemData("cboCurrency", 3);
    setComboByItemData("cboPaymentTerms", 1);
    binding_.clear();
    PaymentAgendas().Clear();
    // The lines are gone from the binding by now, so the grid's count is brought to 0 to match
    // before it is redrawn.
    grid().setItemCount(0);
    ui::RefreshGrid(&grid());
    CustomerID = SupplierID = BusinessEntityID = EmployeeID = DepotIDFrom = DepotIDTo = 0;
    Balance = Paid = 0;
    setWidgetText("txtCurrencyRate", QStringLiteral("1.00"));
    setWidgetText("lblSourceDocument", QString());
    Loading_ = wasLoading;
    // The depot's change handler (header) runs here.
    if (const auto& unlock = ui::panelBindings().unlockAll) unlock(this);
    // Gives the grids back what they allowed before a lock; on grids that were not locked it
    // changes nothing.
    lockLines(false);
    ResetPicTitle();
    DocumentLocked = false;
    LockReason.clear();
    DiscountGlobalPerc = 0;
    SourceDocumentID = 0;
    if (Frm) setWindowMember(Frm, "PriceListID", rt::Variant(std::int32_t{0}));
    setWidgetText("lblUUID(1)", QString());
    for (const char* name : {"cboSalesRep", "cboProject", "cboProductImport", "cboCampaign", "cboCostCenter"})
        if (auto* combo = qobject_cast<ui::ItemDataCombo*>(control(QString::fromUtf8(name)))) combo->Clear();
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    // Only a document without an ID takes the installed version; a stored one keeps the version
    // worked out for it.
    if (Frm && eng && windowId(Frm, "ID") == 0) setWindowMember(Frm, "CFDIAnexo20", rt::Variant(eng->GetDefaultValue("CFDIAnexo20")));
    // False during the first load, which has called this method itself. On a loaded panel,
    // clearing goes on to load again with the window's present ID, and that load does not come
    // back here.
    if (DataLoaded && Frm && eng) {
        const std::int32_t depot = clearedDocumentDepot(eng->db(), windowId(Frm, "DocRecipient"),
                                                        eng->OwnedBusinessEntityID(), eng->UserID(), ContactID);
        // A negative answer means the depot is to stay as it is, while 0 is still passed on to the
        // combo.
        if (depot >= 0) setComboByItemData("cboDepot", depot);
        LoadData();
        UpdateTotal(true);
    }
    // The cleared state becomes the new starting point, so an emptied panel does not ask to be
    // saved.
    setSnapshot(cadena());
    // A folio field on a hidden tab is not given the focus, since the user could not see where the
    // typing goes.
    if (QWidget* folio = control(QStringLiteral("txtFolio")); folio && folio->isVisible()) folio->setFocus();
}

}  // namespace editor
