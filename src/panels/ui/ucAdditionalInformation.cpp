/*
 * Builds a form of captions and inputs in which the Tag on each input names the column it belongs
 * to. The class adds no load or save step of its own and leaves both to SidePanel. The constructor
 * passes each input through one local helper, so the order of those calls is the order on screen.
 * A separate function registers a factory for the panel under the name that the constructor also
 * gives to its base.
 */
#include "panels/ui/ucAdditionalInformation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "host/ui/frmMainWindow.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/Units.h"

namespace panels {

namespace {

constexpr const char* kAdditionalInformationName = "ucAdditionalInformation";

}  // namespace

// Creates the inputs first and the outer layout last. The title bar from SidePanel goes on top
// without margins, and the grid sits below it in an indented body.
ucAdditionalInformation::ucAdditionalInformation(QWidget* parent)
    : SidePanel(QString::fromLatin1(kAdditionalInformationName), QStringLiteral("18"),
                QString::fromUtf8("Información adicional"), parent) {
    auto* grid = new QGridLayout;
    int row = 0;
    // Caption, Tag and width (twips) of each field, top to bottom.
    auto addField = [&](const char* caption, const char* name, const char* tag, int widthTwips, QWidget* field) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        // Replaces the three-letter prefix of the input's name: "txtCita" gives "lblCita" and
        // "dtpFechaRemision" gives "lblFechaRemision". A new field needs a prefix of exactly that
        // length.
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
        field->setObjectName(QString::fromLatin1(name));
        ui::setControlTag(field, tag);
        field->setFixedWidth(ui::twipsToPixels(widthTwips));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, Qt::AlignLeft);
        // The counter is captured by reference, so the next field lands one row lower without
        // passing row numbers around.
        ++row;
    };
    auto text = [&](const char* caption, const char* name, const char* tag, int width) {
        auto* edit = new QLineEdit(this);
        addField(caption, name, tag, width, edit);
        return edit;
    };
    txtOrdenCompra = text("Orden de compra", "txtOrdenCompra", "OrdenCompra@", 1515);
    txtLugarEntrega = text("Lugar de entrega", "txtLugarEntrega", "LugarEntrega@", 2895);
    txtCodigo = text("Código", "txtCodigo", "Codigo@", 2895);
    txtCodigo2 = text("Código 2", "txtCodigo2", "Codigo2@", 2895);
    // The date field calls addField directly, since the text helper can only create a QLineEdit.
    dtpFechaRemision = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
    addField("Fecha remisión", "dtpFechaRemision", "FechaRemision@", 1515, dtpFechaRemision);
    txtNumeroRemision = text("No. remisión", "txtNumeroRemision", "NumeroRemision@", 1515);
    txtCita = text("Cita", "txtCita", "Cita@", 1515);
    txtTipoBulto = text("Tipo bulto", "txtTipoBulto", "TipoBulto@", 1515);
    txtCantidadBultos = text("Cantidad bultos", "txtCantidadBultos", "CantidadBultos@", 1515);
    txtDescuentoCEDIS = text("Descuento CEDIS", "txtDescuentoCEDIS", "DescuentoCEDIS@", 645);
    txtDescuentoPublicidad = text("Descuento publicidad", "txtDescuentoPublicidad", "DescuentoPublicidad@", 645);
    // Column 2 holds no widget. It absorbs the spare width, which keeps captions and inputs
    // together at the left when the panel is widened.
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picTitle);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addLayout(grid);
    body->addStretch(1);
    layout->addLayout(body, 1);
}

// The lambda builds a new panel at each call. A non-null parent owns the widget under Qt's rules,
// so nothing here deletes it.
void registerAdditionalInformationPanel() {
    document::registerWindowPanel(kAdditionalInformationName,
                                  [](QWidget* parent) { return new ucAdditionalInformation(parent); });
}

}  // namespace panels
