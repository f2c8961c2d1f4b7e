/*
 * Builds four fixed pages of caption and data labels, then shows the one that suits the window.
 * summaryData() stores the column name on each data label as a property, and fill(), ClearData()
 * and cadena() find the labels again through that property, so a new label needs no further
 * wiring. LoadData() reads one row through the window's summary query, formats it with
 * summaryText(), takes the snapshot, sets the colour and finally picks the page. The pages hold
 * their own labels for shared columns, and a load writes to the hidden pages too.
 */
#include "panels/ui/ucSummary.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "host/PanelProtocol.h"
#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "panels/SummaryLayout.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace panels {

namespace {

constexpr const char* kSummaryPanelName = "ucSummary";
// The bytes run blue, green, red: 0xC0C0FF is blue C0, green C0, red FF, a light red, while
// 0xFFEFE3 has its blue highest and gives a pale blue. They need rgbFromVbColor() before they
// reach a QColor.
constexpr std::int32_t kSummaryCancelledColour = 0xC0C0FF;
constexpr std::int32_t kSummaryNormalColour = 0xFFEFE3;
// Captions lack this property, and its absence is how the loops over all child labels, which also
// meet the captions and lblCancelled, tell what to leave alone.
constexpr const char* kSummaryDataField = "dataField";
constexpr const char* kSummaryAmount = "amount";

QLabel* summaryCaption(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A data label of the column; the amounts are large and right-aligned.
QLabel* summaryData(const char* column, QWidget* parent) {
    // The comparison is case-sensitive, so the column must be spelled here as in the constructor's
    // rows: "srcAmount" begins with a small letter, "DstAmount" with a capital. A mismatch would
    // drop both the large font and the money format.
    const bool amount = std::string_view(column) == "Total" || std::string_view(column) == "Balance" ||
                        std::string_view(column) == "srcAmount" || std::string_view(column) == "DstAmount";
    auto* l = new QLabel(amount ? QStringLiteral("$0.00") : QString(), parent);
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(column));
    l->setProperty(kSummaryDataField, QString::fromLatin1(column));
    if (amount) {
        QFont f(QStringLiteral("Segoe UI"), 14);
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Kept on the label so that fill() and ClearData() need not test the column name again.
        l->setProperty(kSummaryAmount, true);
    }
    return l;
}

// Null and empty come first, so a missing amount reads "$0.00" and any other missing value is
// blank. An amount of 1234.5 becomes "$1,234.50"; a date that is not an amount shows day first.
QString summaryText(const rt::Variant& v, bool amount) {
    if (v.isNull() || v.isEmpty()) return amount ? QStringLiteral("$0.00") : QString();
    if (amount) return QString::fromStdString(rt::Format(v, "$#,##0.00"));
    if (v.type() == rt::VarType::Date) return QString::fromStdString(rt::Format(v, "dd/mm/yyyy"));
    return QString::fromStdString(rt::CStr(v));
}

}  // namespace

ucSummary::ucSummary(QWidget* parent)
    : SidePanel(QString::fromLatin1(kSummaryPanelName), {}, QStringLiteral("Resumen"), parent) {
    // A child of the title bar placed by coordinates, not by a layout, so it stays where move()
    // puts it. It is hidden until LoadData() finds a cancelled record.
    lblCancelled = new QLabel(QStringLiteral("CANCELADO"), picTitle);
    lblCancelled->setObjectName(QStringLiteral("lblCancelled"));
    QFont f(QStringLiteral("Segoe UI"), 12);
    f.setBold(true);
    lblCancelled->setFont(f);
    QPalette red = lblCancelled->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    lblCancelled->setPalette(red);
    lblCancelled->move(ui::twipsToPixels(6600), ui::twipsToPixels(30));
    lblCancelled->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picTitle);
    picTitle->setMinimumHeight(ui::twipsToPixels(375));
    auto* general = addLayout(1,
                              {{"ID", "DocumentID"},
                               {"Folio", "DocFolio"},
                               {"Fecha", "DateDocument"},
                               {"Empresa", "BusinessEntityName"},
                               {"Título", "Title"},
                               {"Total", "Total"},
                               {"Saldo", "Balance"}},
                              {{"Vendedor", "SalesRep"},
                               {"Sucursal", "DepotName"},
                               {"Centro de Costo", "CostCenterName"},
                               {"Idioma", "LanguageName"},
                               {"Divisa", "Currency"},
                               {"T. Cambio", "Rate"},
                               {"Término de Pago", "PaymentTermName"}});
    // Named because layouts 2 and 4 use the same rows. Each addLayout() call still creates
    // separate labels from them.
    const std::vector<std::array<const char*, 2>> financial{{"ID", "DocumentID"},      {"Folio", "DocFolio"},
                                                            {"Fecha", "DateDocument"}, {"Persona", "PersonName"},
                                                            {"Título", "Title"},       {"Monto", "Total"}};
    const std::vector<std::array<const char*, 2>> financialSide{{"Cuenta", "FinancialEntityName"},
                                                                {"Divisa", "Currency"},
                                                                {"T. Cambio", "Rate"},
                                                                {"Forma de Pago", "PaymentMethod"}};
    auto* financialDocs = addLayout(2, financial, financialSide);
    auto* transfers = addLayout(3,
                                {{"ID", "DocumentID"},
                                 {"Folio", "DocFolio"},
                                 {"Fecha", "DateDocument"},
                                 {"Título", "Title"},
                                 {"Forma de Pago", "PaymentMethod"}},
                                {});
    // The transfer's two sides.
    auto* sides = new QGridLayout;
    sides->addWidget(summaryCaption("Origen", transfers), 0, 1);
    sides->addWidget(summaryCaption("Destino", transfers), 0, 2);
    const std::array<std::array<const char*, 3>, 3> sideRows{
        {{"Fecha Afectación", "SrcDateAffectation", "DstDateAffectation"},
         {"Cuenta", "SrcFinancialEntity", "DstFinancialEntity"},
         {"Monto", "srcAmount", "DstAmount"}}};
    for (int r = 0; r < 3; ++r) {
        sides->addWidget(summaryCaption(sideRows[r][0], transfers), r + 1, 0);
        sides->addWidget(summaryData(sideRows[r][1], transfers), r + 1, 1);
        sides->addWidget(summaryData(sideRows[r][2], transfers), r + 1, 2);
    }
    // The cast holds because addLayout() gives each page a QVBoxLayout as its outer layout.
    // Changing that type there would make this cast invalid.
    static_cast<QVBoxLayout*>(transfers->layout())->addLayout(sides);
    auto* payments = addLayout(4, financial, financialSide);
    for (QWidget* page : {general, financialDocs, transfers, payments}) layout->addWidget(page);
    // The stretch takes the spare height, which keeps the visible page directly under the title.
    layout->addStretch(1);
}

// Puts the rows in grid columns 0 and 1 and the side entries in columns 2 and 3, both starting at
// the top row. The index must be 1 to 4: it becomes the slot in picSummary and part of the object
// name. The page starts hidden.
QWidget* ucSummary::addLayout(int index, const std::vector<std::array<const char*, 2>>& rows,
                              const std::vector<std::array<const char*, 2>>& side) {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("picSummary%1").arg(index));
    page->setFixedWidth(ui::twipsToPixels(10665));
    auto* grid = new QGridLayout;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        grid->addWidget(summaryCaption(rows[r][0], page), static_cast<int>(r), 0);
        grid->addWidget(summaryData(rows[r][1], page), static_cast<int>(r), 1);
    }
    for (std::size_t r = 0; r < side.size(); ++r) {
        grid->addWidget(summaryCaption(side[r][0], page), static_cast<int>(r), 2);
        grid->addWidget(summaryData(side[r][1], page), static_cast<int>(r), 3);
    }
    auto* v = new QVBoxLayout(page);
    v->addLayout(grid);
    page->hide();
    picSummary[static_cast<std::size_t>(index)] = page;
    return page;
}

// Tests isHidden() and not isVisible(), because a page inside a window not yet on screen is not
// visible although it has been chosen.
int ucSummary::shownLayout() const {
    for (int i = 1; i <= 4; ++i)
        if (!picSummary[static_cast<std::size_t>(i)]->isHidden()) return i;
    return 0;
}

// Joins "column=text;" for the data labels of all four pages, for example "DocFolio=A1;", so a
// column used on several pages appears several times. It works from the displayed text, not from
// the record's values.
std::string ucSummary::cadena() {
    std::string out;
    for (QLabel* l : findChildren<QLabel*>()) {
        const QString column = l->property(kSummaryDataField).toString();
        if (!column.isEmpty()) out += column.toStdString() + "=" + l->text().toStdString() + ";";
    }
    return out;
}

void ucSummary::ClearData() {
    // Uses the same "$0.00" and blank as summaryText() gives for Null, so a cleared panel looks
    // like a row without values.
    for (QLabel* l : findChildren<QLabel*>())
        if (!l->property(kSummaryDataField).toString().isEmpty())
            l->setText(l->property(kSummaryAmount).toBool() ? QStringLiteral("$0.00") : QString());
    setSnapshot(cadena());
}

// Copies the current row only. A column that the query does not return is skipped, so one set of
// labels serves sources with different columns.
void ucSummary::fill(engine::Recordset& rs) {
    if (rs.eof()) return;
    for (QLabel* l : findChildren<QLabel*>()) {
        const std::string column = l->property(kSummaryDataField).toString().toStdString();
        if (column.empty() || !rs.hasField(column)) continue;
        l->setText(summaryText(rs.value(column), l->property(kSummaryAmount).toBool()));
    }
}

void ucSummary::LoadData() {
    ui::LoadMultilingual(model::currentEngine(), objectName().toStdString(), this);
    const PanelWindow w = window();
    if (w.ID > 0) {
        const std::string query = rt::CStr(windowMember("QuerySummary"));
        if (query.empty()) {
            QApplication::processEvents();
            ui::showInfo("Falta definir la consulta de documento en los parámetros del módulo", "Documento");
            return;
        }
        engine::DataLayer& db = model::dataLayer();
        // The record's ID travels as a parameter; the source and the key column become part of the
        // statement text.
        auto rs = db.GetRecordset(rowStatement(summarySource(db, query), rowKeyColumn()), {rt::Variant(w.ID)});
        fill(*rs);
        rs->Close();
        // Taken after fill(), so that the snapshot holds the loaded texts.
        setSnapshot(cadena());
        const bool cancelled = rt::CBool(windowMember("Cancelled"));
        BackColor = cancelled ? kSummaryCancelledColour : kSummaryNormalColour;
        const ui::Rgb c = ui::rgbFromVbColor(BackColor);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(c.red, c.green, c.blue));
        setPalette(pal);
        lblCancelled->setVisible(cancelled);
    } else {
        ClearData();
        if (w.AllowEdit)
            if (const auto& lock = ui::panelBindings().lockAll) lock(this);
    }
    const int shown = summaryLayout(document::GetGeneralPanelName(rt::Variant(Frm)));
    // Runs for new and saved records alike. A layout number outside 1 to 4 hides all the pages,
    // and shownLayout() then returns 0.
    for (int i = 1; i <= 4; ++i) picSummary[static_cast<std::size_t>(i)]->setVisible(i == shown);
    DataLoaded = true;
}

void registerSummaryPanel() {
    // Registered under the same name the constructor gives SidePanel. The parent widget owns the
    // panel that the function creates.
    document::registerWindowPanel(kSummaryPanelName, [](QWidget* parent) { return new ucSummary(parent); });
}

}  // namespace panels
