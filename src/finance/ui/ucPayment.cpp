/*
 * Keeps a list of payment rows, shows it in an unbound grid and carries it through the window's
 * save. LoadData fills the list from the window's properties; the grid then reads and writes it
 * through cellValue and setCellValue, and an accepted edit leads to UpdateTotal, which refreshes
 * the footer and passes the paid sum to the "ucGeneral" panel. Both the window and that panel are
 * reached by property name at run time. A save runs SaveStarting, then SaveData one or more times,
 * then SaveCommitted or SaveRolledBack; held_, removalsWritten_ and vouchers_ carry its state
 * between those calls.
 */
#include "finance/ui/ucPayment.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "finance/PayingBalances.h"
#include "finance/PaymentColumnWidth.h"
#include "finance/PaymentFormRules.h"
#include "finance/PaymentTabRules.h"
#include "finance/clsBankTransfer.h"
#include "finance/clsBankTransfers.h"
#include "finance/clsCheck.h"
#include "finance/clsChecks.h"
#include "finance/clsPaymentTransaction.h"
#include "finance/clsPaymentTransactions.h"
#include "finance/ui/frmPaymentNew.h"
#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/SameAmount.h"
#include "runtime/Text.h"

namespace finance {

namespace {

// Serves as the panel's name in the base class, the key for its translations, the source in raised
// errors and the name it is registered under, so those uses must stay equal.
constexpr const char* kPanelName = "ucPayment";

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* label(QWidget* parent, const char* name, const QString& text, int points = 9, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Segoe UI"), points);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// Runs a step whose failure the tab passes over, as the grid and totals do.
template <class F>
void skippable(F&& step) {
    // Only exceptions derived from std::exception are swallowed. Whatever the step did before it
    // threw stays done: if the load step in LoadData fails at Load, the fields already set on the
    // list keep their values and loading goes on with the rows the list has.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// Null and empty values become empty text before conversion, so a label or symbol read from a
// missing value is blank.
std::string shownText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

}  // namespace

// Every widget gets this panel, or a container inside it, as parent, so Qt deletes them with the
// panel and the raw pointers need no cleanup. Only the frame is built here; rows and amounts
// arrive with LoadData.
ucPayment::ucPayment(QWidget* parent) : ui::PanelBase(QString::fromLatin1(kPanelName), QStringLiteral("2"), parent) {
    picTitle = label(this, "picTitle", QStringLiteral("Pagos"), 12, true);
    lblStatusAuth =
        label(this, "lblStatusAuth",
              QString::fromUtf8("Se necesita autorización del documento para modificar los pagos"), 10, true);
    lblStatusAuth->setStyleSheet(QStringLiteral("color: #FF0000"));
    lblStatusAuth->hide();

    jgdItems = new ui::UnboundGrid(this);
    jgdItems->setObjectName(QStringLiteral("jgdItems"));
    jgdItems->setMultiSelect(true);
    jgdItems->setRowHeaders(true);
    jgdItems->setHeaderHeightTwips(285);
    // One row of the table below: the key doubles as the name of the row's value, shown and
    // editable drive the grid, style names a cell style and width is in pixels.
    struct Column {
        const char* key;
        const char* caption;
        bool shown;
        bool editable;
        const char* style;
        int width;
    };
    // Keys are a contract: cellValue passes them unchanged to the row's Value, and columnByKey
    // looks some up again here, in LoadData and in ResizePaymentGridColumn without testing the
    // result. Renaming one means changing all those places. Only DocPayAmount and PartialityNumber
    // accept typing, and setCellValue has a stamped-row check for just these two.
    static const Column columns[] = {
        {"Key", "Key", false, false, "", 100},
        {"DocumentTypeID", "DocumentTypeID", false, false, "", 100},
        {"DocTransDocID", "DocTransDocID", false, false, "", 100},
        {"DocTransDate", "Fecha", true, false, "ColumnCellsBlue", 80},
        {"DocTransName", "Documento", true, false, "ColumnCellsBlue", 100},
        {"DocTransTotalFormated", "Total", true, false, "ColumnCellsBlue", 80},
        {"DocTransPaidFormated", "Pagado", true, false, "ColumnCellsBlue", 80},
        {"DocTransBalanceFormated", "Saldo", true, false, "ColumnCellsBlue", 80},
        {"AmountBaseCurrency", "Disponible", true, false, "ColumnCellsGreen", 80},
        {"DocPayRate", "T.C.", true, false, "ColumnCellsGreen", 53},
        {"DocPayAmount", "Aplicar", true, true, "", 80},
        {"DocPayAmountTransCurrency", "DocPayAmountTransCurrency", false, false, "", 100},
        {"PartialityNumber", "Parcialidad", true, true, "", 67},
    };
    for (const Column& c : columns) {
        // Captions are read as Latin-1, so an accented caption written in UTF-8 would show garbled
        // here; the texts that need accents elsewhere in this constructor use fromUtf8.
        ui::GridColumn& col = jgdItems->addColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.key),
                                                  c.editable ? ui::GridEditType::Text : ui::GridEditType::None);
        col.DataField = col.Key();
        col.setVisible(c.shown);
        col.setWidth(c.width);
        col.CellStyle = QString::fromLatin1(c.style);
    }
    jgdItems->columnByKey(QStringLiteral("DocTransDate"))->Format = "Medium Date";
    jgdItems->columnByKey(QStringLiteral("DocTransDate"))->DataType = ui::GridDataType::Date;
    for (const char* key : {"DocPayAmount", "PartialityNumber", "AmountBaseCurrency", "DocPayRate"}) {
        ui::GridColumn* col = jgdItems->columnByKey(QString::fromLatin1(key));
        col->DataType = ui::GridDataType::Number;
        col->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    jgdItems->addFormatStyle(QStringLiteral("OddRow")).backColor = QColor(0xFF, 0xFF, 0xBF);
    jgdItems->addFormatStyle(QStringLiteral("EvenRow")).backColor = QColor(0xB0, 0xD7, 0xC1);
    jgdItems->setRowStyles(QStringLiteral("OddRow"), QStringLiteral("EvenRow"));
    // From here on the grid asks this object for its cells, so it holds a pointer that the
    // destructor has to take back.
    jgdItems->setRowSource(this);

    auto* captions = new QWidget(this);
    captions->setObjectName(QStringLiteral("picActions"));
    lblFinancialEntity = label(captions, "lblFinancialEntity", {});
    lblFormOfPayment = label(captions, "lblFormOfPayment", {});
    lblComments = label(captions, "lblComments", {});
    lblComments->setWordWrap(true);
    auto* actions = new QVBoxLayout(captions);
    for (auto [caption, value] :
         {std::pair{"Cuenta:", lblFinancialEntity}, std::pair{"Forma de pago:", lblFormOfPayment},
          std::pair{"Comentarios:", lblComments}}) {
        auto* line = new QHBoxLayout;
        line->addWidget(label(captions, "lblCaption", QString::fromUtf8(caption), 9, true));
        line->addWidget(value, 1);
        actions->addLayout(line);
    }
    auto* totals = new QWidget(this);
    totals->setObjectName(QStringLiteral("picBalance"));
    lblTotal = label(totals, "lblTotal", QStringLiteral("$0.00"), 14, true);
    lblPaid = label(totals, "lblPaid", QStringLiteral("$0.00"), 9, true);
    lblBalance = label(totals, "lblBalance", QStringLiteral("$0.00"), 14, true);
    auto* sums = new QVBoxLayout(totals);
    // The size also decides the weight of the caption: 14 points gives bold "Total" and "Saldo",
    // while 9 leaves "Pagado" plain.
    for (auto [caption, value, points] :
         {std::tuple{"Total", lblTotal, 14}, std::tuple{"Pagado", lblPaid, 9}, std::tuple{"Saldo", lblBalance, 14}}) {
        auto* line = new QHBoxLayout;
        line->addWidget(label(totals, "lblCaption", QString::fromLatin1(caption), points, points > 9), 1,
                        Qt::AlignRight);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(value);
        sums->addLayout(line);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(picTitle, 1);
    top->addWidget(lblStatusAuth);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(captions, 3);
    bottom->addWidget(totals, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(jgdItems, 1);
    layout->addLayout(bottom);

    // A failure is swallowed inside the handler because Qt does not support exceptions leaving a
    // slot.
    connect(jgdItems, &ui::UnboundGrid::ColumnUpdated, this, [this](int) { skippable([this] { UpdateTotal(); }); });
    // Moving between columns of one row changes nothing in the details, so the database lookups in
    // showRowDetails run only when the row differs.
    connect(jgdItems, &ui::UnboundGrid::CurrentCellChanged, this, [this](int previousRow, int) {
        if (previousRow != jgdItems->Row()) skippable([this] { showRowDetails(); });
    });
}

// The grid is a child widget and outlives this destructor: it is deleted later, by the QWidget
// base, when the row source part of this object is already gone. Detaching it first keeps it from
// calling cellValue on a destroyed object.
ucPayment::~ucPayment() { jgdItems->setRowSource(nullptr); }

const std::shared_ptr<clsPaymentTransactions>& ucPayment::PaymentTransactions() {
    // Created on first use, so callers need no null test. The result refers to the member itself,
    // and ClearData puts a new list in that member; a reference kept across ClearData therefore
    // sees the new list, while a copied shared_ptr keeps the old one.
    if (!rows_) rows_ = std::make_shared<clsPaymentTransactions>();
    return rows_;
}

const std::shared_ptr<clsPaymentTransactions>& ucPayment::PaymentTransactionsDeleted() {
    // Kept apart from the shown rows so that a removal disappears from the grid at once but is
    // written only by SaveData. SaveCommitted empties it; after a rollback it stays filled and the
    // next save writes it again.
    if (!removed_) removed_ = std::make_shared<clsPaymentTransactions>();
    return removed_;
}

// ---- The window and the editor ---------------------------------------------------------------

rt::Variant ucPayment::frmValue(const char* member) const {
    // Without a window the result is an empty value rather than an error, unlike editor(), which
    // raises.
    if (!Frm) return {};
    return rt::getProperty(rt::Variant(Frm), member);
}

std::int32_t ucPayment::windowNumber(const char* member) const {
    // Reads the property afresh on each call, so a value the window changes after loading, such as
    // its ID, is seen by the next caller.
    return engine::toId(engine::getValue(frmValue(member)));
}

rt::ObjectRef ucPayment::generalPanel() const {
    // The editor is a panel of the same window.
    for (ui::PanelBase* p : QWidget::window()->findChildren<ui::PanelBase*>())
        if (p != this && p->objectName() == QStringLiteral("ucGeneral")) return p->object();
    // No match is a normal result: UpdateTotal then skips handing over the paid amount, and
    // editor() turns it into an error.
    return nullptr;
}

rt::Variant ucPayment::editor(const char* member) const {
    const rt::ObjectRef general = generalPanel();
    // Callers rely on this being an exception: refund() answers false on it, and UpdateTotal and
    // ValidData pass over it and keep the total they already had.
    if (!general) rt::raise(rt::err::ObjectVariableNotSet, "El documento no tiene editor", kPanelName);
    return rt::getProperty(rt::Variant(general), member);
}

bool ucPayment::refund() const {
    try {
        return rt::CBool(editor("Refund"));
    } catch (const std::exception&) {
        // A missing editor or an unreadable value counts as an ordinary document, which gives
        // CoefRefund 1 in LoadData.
        return false;
    }
}

std::string ucPayment::format(double amount, std::int32_t currencyID) const {
    return model::currentEngine().FormatCurrency(amount, currencyID);
}

std::string ucPayment::currencyFormat(std::int32_t currencyID, std::string symbol, std::string alignment) const {
    // The symbol and alignment passed in are fallbacks, overwritten when the currency has a row.
    // With no row and "$" passed in, the format is built from "$"; with no row and both texts
    // empty, the rules are told that no currency was found.
    engine::DataLayer& db = model::dataLayer();
    auto rs =
        db.GetRecordset("SELECT Symbol, Alignment FROM engRefCurrency WHERE CurrencyID = ?", {rt::Variant(currencyID)});
    const bool found = !rs->eof();
    if (found) {
        symbol = shownText(rs->value("Symbol"));
        alignment = shownText(rs->value("Alignment"));
    }
    db.Dispose(rs);
    // A currency without a row takes the symbol and alignment given (those of the document).
    return PaymentTabRules::currencyFormat(found || !symbol.empty() || !alignment.empty(), symbol, alignment);
}

// ---- Loading -------------------------------------------------------------------------------

void ucPayment::LoadData() {
    ui::BusyCursor busy;
    // Must come before PaymentTransactions() is called below, since it replaces the list; rows
    // loaded earlier would be thrown away.
    ClearData();
    engine::Engine& eng = model::currentEngine();
    skippable([&] { ui::LoadMultilingual(eng, kPanelName, this); });
    // Called directly because resizeEvent ignores sizes until DataLoaded is set at the end of the
    // first load.
    skippable([this] { ResizePaymentGridColumn(); });
    // Not wrapped in skippable, unlike most steps here: a failure leaves LoadData before any row
    // is loaded. The value is also copied to Coef, which the list receives as its sign.
    FinancialAffectation = static_cast<std::int16_t>(
        rt::CDbl(engine::getValue(eng.DLookup("FinancialAffectation", "vwQTVModuleDocumentTypeName", "ModuleID=?",
                                              {rt::Variant(windowNumber("ModuleID"))}))));
    const std::int32_t id = windowNumber("ID");
    // Locking applies only to a stored document (ID above 0) whose window forbids editing; a new
    // one stays open whatever AllowEdit says.
    skippable([&] {
        if (id > 0 && !rt::CBool(frmValue("AllowEdit")))
            if (const auto& lock = ui::panelBindings().lockAll) lock(this);
    });
    Coef = FinancialAffectation;
    // The stored contact is written to the window first because the next step reads ContactID back
    // from it when the recipient is a contact.
    skippable([&] {
        if (id != 0)
            rt::letProperty(rt::Variant(Frm), "ContactID",
                            rt::Variant(engine::toId(engine::getValue(
                                eng.DLookup("ContactID", "docDocument", "DocumentID=?", {rt::Variant(id)})))));
    });
    const auto& rows = PaymentTransactions();
    skippable([&] {
        rows->DocumentID = id;
        // Exactly one party id is passed on and the other is set to 0. Recipient 6 or 7 selects
        // ContactID; for example, 6 with contact 40 gives BusinessEntityID 0 and ContactID 40,
        // while 1 with the same contact gives the window's BusinessEntityID and ContactID 0.
        const std::int16_t recipient = static_cast<std::int16_t>(windowNumber("DocRecipient"));
        const bool contact = recipient == 6 || recipient == 7;
        rows->BusinessEntityID = contact ? 0 : windowNumber("BusinessEntityID");
        rows->ContactID = contact ? windowNumber("ContactID") : 0;
        rows->Coef = Coef;
        rows->CurrencyID = windowNumber("CurrencyID");
        rows->DocRecipient = recipient;
        rows->CoefRefund = refund() ? -1 : 1;
        rows->Load();
    });
    // Runs even when the load step failed, so the grid's row count matches what the list really
    // holds.
    jgdItems->setItemCount(rows->Count());
    // Two currencies meet in the grid: "Aplicar" is formatted in the document's, "Disponible" in
    // the engine's own currency with the document's symbol and alignment as fallback. If the
    // document's currency has no row, both columns get the format for an unknown currency.
    skippable([&] {
        std::string symbol, alignment;
        engine::DataLayer& db = model::dataLayer();
        auto rs = db.GetRecordset("SELECT Symbol, Alignment FROM engRefCurrency WHERE CurrencyID = ?",
                                  {rt::Variant(windowNumber("CurrencyID"))});
        const bool found = !rs->eof();
        if (found) {
            symbol = shownText(rs->value("Symbol"));
            alignment = shownText(rs->value("Alignment"));
        }
        db.Dispose(rs);
        jgdItems->columnByKey(QStringLiteral("DocPayAmount"))->Format =
            PaymentTabRules::currencyFormat(found, symbol, alignment);
        jgdItems->columnByKey(QStringLiteral("AmountBaseCurrency"))->Format =
            found ? currencyFormat(eng.CurrencyID(), symbol, alignment)
                  : PaymentTabRules::currencyFormat(false, {}, {});
    });
    jgdItems->refetch();
    skippable([this] { UpdateTotal(); });
    skippable([this] {
        lblStatusAuth->setVisible(rt::CBool(frmValue("UseAuthorization")) && !rt::CBool(frmValue("DocIsAuthorized")));
    });
    // Taken after the rows and totals are in place, so that loading itself does not count as a
    // change. Anything that alters the rows after this point makes cadena() differ from the
    // snapshot.
    setSnapshot(cadena());
    DataLoaded = true;
}

void ucPayment::resizeEvent(QResizeEvent* event) {
    ui::PanelBase::resizeEvent(event);
    // Before the first load the column keeps its initial width, since LoadData does the first
    // stretch itself.
    if (DataLoaded) skippable([this] { ResizePaymentGridColumn(); });
}

// Adds up the visible columns other than "Documento" and lets PaymentDocumentColumnWidth work out
// that column's width from the grid's. With the initial widths the others take 600 pixels (six of
// 80, one of 53, one of 67), which is 9000 twips at 96 dpi, where a pixel is 15 twips. Hidden
// columns must be left out or their 100 pixels each would be counted as used space.
void ucPayment::ResizePaymentGridColumn() {
    const double dpi = logicalDpiX();
    ui::GridColumn* document = jgdItems->columnByKey(QStringLiteral("DocTransName"));
    int others = 0;
    // The grid numbers its columns from 1.
    for (int i = 1; i <= jgdItems->columnCount(); ++i) {
        const ui::GridColumn& c = jgdItems->column(i);
        if (c.Visible() && &c != document) others += ui::pixelsToTwips(c.Width(), dpi);
    }
    document->setWidthTwips(PaymentDocumentColumnWidth(ui::pixelsToTwips(jgdItems->width(), dpi), others));
}

void ucPayment::ClearData() {
    // A new list is made instead of emptying the old one, so whoever still shares the old list
    // keeps its rows. The grid count is set to 0 right after, before the refetch, so that no cell
    // of the former rows is requested.
    rows_ = std::make_shared<clsPaymentTransactions>();
    jgdItems->setItemCount(0);
    jgdItems->refetch();
    if (const auto& clear = ui::panelBindings().clear) clear(this);
    lblFinancialEntity->clear();
    lblFormOfPayment->clear();
    lblComments->clear();
    // The emptied tab becomes the new baseline and does not count as changed.
    setSnapshot(cadena());
}

void ucPayment::ClearDataForDocumentCopy() {
    // LoadData would replace the list anyway; emptying it first also clears it for any other
    // holder of the same list.
    PaymentTransactions()->Clear();
    LoadData();
}

// Counts the rows shown, whether or not an amount is applied from them.
bool ucPayment::ExistPayments() const { return jgdItems->ItemCount() > 0; }

// Built from the list and not from the grid's cells, so a value is part of the snapshot only once
// setCellValue has stored it.
std::string ucPayment::cadena() { return PaymentTabRules::gridSnapshot(*PaymentTransactions()); }

rt::Variant ucPayment::GetValueCurrency(const std::string& amount, std::int32_t currencyID) {
    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset("SELECT Symbol FROM engRefCurrency WHERE CurrencyID = ?", {rt::Variant(currencyID)});
    // An unknown currency has no symbol to strip, so the text goes back untouched.
    if (rs->eof()) {
        db.Dispose(rs);
        return rt::Variant(amount);
    }
    const std::string symbol = shownText(rs->value("Symbol"));
    db.Dispose(rs);
    std::string bare = amount;
    // Removes each occurrence, not just the first; the search resumes where the last one was cut.
    // "$1,250.00" with symbol "$" becomes "1,250.00". An empty symbol must be skipped, because an
    // empty text is found at every position and the loop would never end.
    if (!symbol.empty())
        for (std::size_t at = bare.find(symbol); at != std::string::npos; at = bare.find(symbol, at))
            bare.erase(at, symbol.size());
    return engine::getValue(rt::Variant(bare));
}

// ---- The grid's rows -----------------------------------------------------------------------

rt::Variant ucPayment::cellValue(int row, int, const std::string& key) const {
    // Rows count from 1, matching the list's own numbering. A row outside it gives an empty cell,
    // which covers moments when the grid and the list differ in length.
    if (!rows_ || row < 1 || row > rows_->Count()) return {};
    const auto item = rows_->Item(rt::Variant(row));
    return item ? item->Value(rt::Variant(key)) : rt::Variant();
}

bool ucPayment::setCellValue(int row, int, const std::string& key, const rt::Variant& value) {
    // Returning false tells the grid that the value was not stored; the row is left as it was in
    // each of those cases.
    if (!rows_ || row < 1 || row > rows_->Count()) return false;
    const auto item = rows_->Item(rt::Variant(row));
    if (!item) return false;
    // Checked before the text is read, so a stamped payment is refused with one message whatever
    // was typed.
    if ((key == "DocPayAmount" || key == "PartialityNumber") && stampedRow(*item)) {
        ui::showExclamation("El pago de este movimiento está timbrado: su aplicación no puede modificarse.", "Pagos");
        return false;
    }
    if (key == "DocPayAmount") {
        const auto amount = typedApplication(*item, value);
        if (!amount) return false;
        // The amount does not go through setValue like other columns: applyAmount receives the
        // document's currency and a formatter so that it can update the row as a whole.
        PaymentTabRules::applyAmount(*item, *amount, windowNumber("CurrencyID"),
                                     [this](double a, std::int32_t c) { return format(a, c); });
        return true;
    }
    item->setValue(rt::Variant(key), value);
    return true;
}

bool ucPayment::stampedRow(const clsPaymentTransaction& row) const {
    // The stamp is looked up last, only for an operation row with a stored id. A new operation (id
    // 0) and a document row answer false without that lookup.
    return row.DocumentTypeID == finance::paymentRow::kOperation && row.DocTransDocID > 0 &&
           PayingBalances::operationStamped(row.DocTransDocID);
}

std::optional<double> ucPayment::typedApplication(const clsPaymentTransaction& row, const rt::Variant& value) {
    // An emptied cell keeps the amount the row applies.
    if (value.isNull() || value.isEmpty() || (value.isString() && rt::Trim(value.str()).empty())) return std::nullopt;
    const std::int32_t currency = windowNumber("CurrencyID");
    double amount = 0;
    PaymentFormRules::TypedAmount kind = PaymentFormRules::TypedAmount::Positive;
    std::string typed;
    // Typed text is parsed with the document's currency symbol, while a value that is already a
    // number is classified by size below. Both paths end with the same kinds, so the refusals that
    // follow serve both.
    if (value.isString()) {
        typed = value.str();
        kind = PaymentFormRules::readTypedAmount(typed, currencySymbol(currency), amount);
    } else if (!engine::readNumber(value, amount)) {
        kind = PaymentFormRules::TypedAmount::NotANumber;
    } else {
        // Half a cent is the border: -0.01 is negative, 0.004 and -0.004 are zero, and 0.005 is
        // already positive.
        kind = amount <= -0.005 ? PaymentFormRules::TypedAmount::Negative
               : amount < 0.005 ? PaymentFormRules::TypedAmount::Zero
                                : PaymentFormRules::TypedAmount::Positive;
        typed = shownText(value);
    }
    // Each later test runs only while the refusal is still empty, so the user sees one message,
    // the first that applies: not readable as an amount, not positive, not acceptable, more than
    // the record holds.
    std::string refusal = PaymentFormRules::typedAmountRefusal(kind, rt::Trim(typed));
    // Zero (or less than a cent) is no application: a link of nothing is never stored; a row's
    // application is taken back by removing the row.
    if (refusal.empty() && kind != PaymentFormRules::TypedAmount::Positive)
        refusal = "El importe a aplicar debe ser mayor que cero.";
    if (refusal.empty() && !PaymentTabRules::acceptableAmount(amount)) refusal = "El importe a aplicar no es válido.";
    // A value comes back only when the amount goes beyond what the record holds. If 500 is held
    // and 600 typed, the message names both figures and the row keeps its previous amount.
    if (refusal.empty())
        if (const auto held = PaymentTabRules::heldBeyond(row, amount, currency))
            refusal = heldText(row) + " solo tiene " + format(*held, currency) +
                      " disponibles; no se le pueden aplicar " + format(amount, currency) + ".";
    if (refusal.empty()) return amount;
    ui::showExclamation(refusal, "Pagos");
    return std::nullopt;
}

// How a refusal names the row's record: the stored operation or document, else the row's name.
std::string ucPayment::heldText(const clsPaymentTransaction& row) const {
    if (row.DocTransDocID > 0 && row.DocumentTypeID == finance::paymentRow::kOperation)
        return "El " + PayingBalances::operationName(row.DocTransDocID);
    if (row.DocTransDocID > 0 && row.DocumentTypeID == finance::paymentRow::kDocument)
        return "El documento " + PayingBalances::documentName(row.DocTransDocID);
    return "El movimiento " + (row.DocTransName.empty() ? std::string("nuevo") : row.DocTransName);
}

std::string ucPayment::currencySymbol(std::int32_t currencyID) const {
    // A currency with no symbol gives empty text.
    return shownText(model::dataLayer().DLookup("Symbol", "engRefCurrency", "CurrencyID=?", {rt::Variant(currencyID)}));
}

void ucPayment::refreshRows(bool lastRowCurrent) {
    // The count is set before the refetch so the grid asks for exactly the rows now in the list;
    // selecting the last row comes after, when that row exists.
    jgdItems->setItemCount(PaymentTransactions()->Count());
    jgdItems->refetch();
    if (lastRowCurrent && jgdItems->ItemCount() > 0) jgdItems->setRow(jgdItems->ItemCount());
    skippable([this] { UpdateTotal(); });
}

void ucPayment::showRowDetails() {
    if (jgdItems->ItemCount() == 0) return;
    const auto row = PaymentTransactions()->Item(rt::Variant(jgdItems->Row()));
    if (!row) return;
    // A row that is not an operation uses a blank one, so the labels are refreshed from it instead
    // of keeping the details of the row visited before.
    const std::shared_ptr<clsFinancialOperation> op = row->DocumentTypeID == finance::paymentRow::kOperation
                                                          ? row->FinancialOperation()
                                                          : std::make_shared<clsFinancialOperation>();
    engine::DataLayer& db = model::dataLayer();
    lblFinancialEntity->setText(qs(shownText(db.DLookup("FinancialEntityName", "orgFinancialEntity",
                                                        "FinancialEntityID=?", {rt::Variant(op->FinancialEntityID)}))));
    lblFormOfPayment->setText(
        qs(shownText(db.DLookup("ItemValue", "EngRefCombo", "cboGroupName = 'FormOfPayment' AND ItemData=?",
                                {rt::Variant(op->PaymentMethodID)}))));
    lblComments->setText(qs(op->Comments));
}

// ---- Totals and validation -------------------------------------------------------------------

void ucPayment::UpdateTotal() {
    // The current cell is remembered and redrawing is switched off while the totals and the editor
    // are updated; both are put back at the end.
    const int row = jgdItems->Row();
    const int col = jgdItems->Col();
    jgdItems->setRedraw(false);
    const std::int32_t currency = windowNumber("CurrencyID");
    // If the editor cannot give its total, the last known Total and its label stay and the balance
    // is worked out from that.
    skippable([&] {
        Total = engine::toNumber(engine::getValue(editor("Total")));
        lblTotal->setText(qs(format(Total, currency)));
    });
    // The refund flag goes into the sum, so the same rows can yield a different paid amount for a
    // refund. With a total of 1000 and 400 paid, the balance is 600.
    Paid = PaymentTabRules::paidSum(*PaymentTransactions(), refund());
    lblPaid->setText(qs(format(Paid, currency)));
    Balance = Total - Paid;
    lblBalance->setText(qs(format(Balance, currency)));
    // Paid has to be set before the editor's UpdateTotal is called, so that its recalculation can
    // use the new amount.
    skippable([&] {
        const rt::ObjectRef general = generalPanel();
        if (!general) return;
        rt::letProperty(rt::Variant(general), "Paid", rt::Variant(Paid));
        rt::callMethod(rt::Variant(general), "UpdateTotal");
    });
    if (col > 0) jgdItems->setCol(col);
    // The row is restored only if it still exists, as the list may have become shorter.
    if (row > 0 && row <= jgdItems->ItemCount()) jgdItems->setRow(row);
    jgdItems->setRedraw(true);
}

bool ucPayment::ValidData() {
    jgdItems->Update();
    // Starts from the footer's total so the check still works when the editor cannot be read;
    // otherwise the editor's current total wins.
    double total = Total;
    skippable([&] { total = engine::toNumber(engine::getValue(editor("Total"))); });
    // Compares the applied sum, not the Paid figure of the footer. Going over the total is a
    // warning only: the user can accept it and the save goes on.
    if (!PaymentTabRules::overpaid(PaymentTabRules::appliedSum(*PaymentTransactions()), total)) return true;
    return ui::askYesNo("Los pagos son más elevados que el total de la factura. ¿Desea continuar?", "Documento",
                        ui::MsgIcon::Information);
}

// ---- Saving ----------------------------------------------------------------------------------

void ucPayment::SaveStarting() {
    // Besides opening a save, this is called by SaveCommitted and SaveRolledBack, so nothing from
    // one save leaks into the next.
    held_.reset();
    removalsWritten_ = false;
    vouchers_.clear();
}

void ucPayment::SaveData() {
    jgdItems->Update();
    const auto& rows = PaymentTransactions();
    // Ids are captured on the first SaveData of a save only. A second call would find ids already
    // assigned by the first, and restoring those after a rollback would point rows at records that
    // no longer exist.
    if (!held_) {
        std::vector<HeldIds> ids;
        for (const auto& row : *rows) ids.push_back({row->DocTransDocID, row->FinancialOperation()->savedIds()});
        held_ = std::move(ids);
    }
    const std::int32_t id = windowNumber("ID");
    // The editor's CFDi step may run this first within the same save: the removals go once.
    if (!removalsWritten_) {
        // The vouchers are only remembered here. Removing them waits for SaveCommitted, because
        // the transaction can still be rolled back.
        vouchers_ = PaymentTabSave::writeRemovals(*PaymentTransactionsDeleted(), id);
        removalsWritten_ = true;
    }
    // Read again at save time, since a new document may have received its ID after the tab was
    // loaded.
    rows->DocumentID = id;
    rows->Save();
    // The payments are written by now, so failing to set this flag on the window must not make the
    // save fail.
    skippable([this] { rt::letProperty(rt::Variant(Frm), "DataHasChanged", rt::Variant(true)); });
}

void ucPayment::SaveCommitted() {
    // The removals are emptied only now that they are permanent.
    PaymentTransactionsDeleted()->Clear();
    // Moved out before SaveStarting, which clears the member; in the other order there would be
    // nothing left to remove.
    const std::vector<PaymentTabSave::Voucher> vouchers = std::move(vouchers_);
    SaveStarting();
    PaymentTabSave::removeOutsideVouchers(vouchers);
    jgdItems->refetch();
    // The saved rows, with their new ids, become the baseline for later changes.
    setSnapshot(cadena());
}

void ucPayment::SaveRolledBack() {
    // No held ids means SaveData never got as far as writing, so the rows need no repair.
    if (held_) {
        std::size_t i = 0;
        // Ids are matched to rows by position, which holds as long as rows are not added, removed
        // or reordered between SaveData and this call. For instance, a new row held with id 0 and
        // given 25 during the save goes back to 0, and the next save treats it as new again.
        for (const auto& row : *PaymentTransactions()) {
            if (i >= held_->size()) break;
            row->DocTransDocID = (*held_)[i].docTransDocID;
            row->FinancialOperation()->restoreIds((*held_)[i].operation);
            ++i;
        }
    }
    SaveStarting();
}

// ---- Late binding --------------------------------------------------------------------------

const rt::MemberTable& ucPayment::extraMembers() const {
    using rt::CallKind;
    // Wraps a member function without arguments or result as a callable entry; the panel is found
    // from the object at call time, so the shared table holds no pointer to any one tab.
    auto method = [](const char* name, void (ucPayment::*m)()) {
        return rt::Member{name, CallKind::Method, [m](rt::Object& self, rt::Args&) {
                              (ui::panelOf<ucPayment>(self).*m)();
                              return rt::Variant();
                          }};
    };
    // Built once and shared by every instance. The texts are the names that late-bound callers
    // use, so renaming a C++ method does not affect them but changing a text does.
    static const rt::MemberTable table{
        method("UpdateTotal", &ucPayment::UpdateTotal),
        method("ClearDataForDocumentCopy", &ucPayment::ClearDataForDocumentCopy),
        method("NewPayment", &ucPayment::NewPayment),
        method("EditPayment", &ucPayment::EditPayment),
        method("DeletePayment", &ucPayment::DeletePayment),
        rt::Member{
            "ExistPayments", CallKind::Get,
            [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucPayment>(self).ExistPayments()); }},
        rt::Member{
            "ExistPayments", CallKind::Method,
            [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucPayment>(self).ExistPayments()); }},
        rt::Member{"GetValueCurrency", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       // Exactly two arguments are required, the text and then the currency id;
                       // any other count raises before the arguments are read.
                       if (args.size() != 2) rt::raise(rt::err::WrongArguments);
                       return ui::panelOf<ucPayment>(self).GetValueCurrency(rt::CStr(args[0]), rt::CLng(args[1]));
                   }},
    };
    return table;
}

void registerPaymentsPanel() {
    // Stores a factory, so the tab is created when the window asks for it, and the parent passed
    // in then owns it.
    document::registerWindowPanel(kPanelName, [](QWidget* parent) { return new ucPayment(parent); });
}

}  // namespace finance
