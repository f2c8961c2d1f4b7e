/*
 * Shows the data of one product in a read-only window. A static initializer registers a callback
 * that creates the card, sets Baltrum and ProductID, and runs init before show, so a card that
 * fails to load never appears. onLoad reads everything in one readProductCard call and copies it
 * into the boxes and the stock grid. The callback returns without waiting for the window, which is
 * why the card lives on the heap and frees itself on closing.
 */
#include "platform/ui/frmProductCard.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "platform/engine/Engine.h"
#include "platform/engine/ProductCard.h"
#include "platform/modules/ProductLibrary.h"
#include "platform/ui/DisplayFormat.h"
#include "runtime/Error.h"

namespace ui {

namespace {

QString cardText(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

frmProductCard::frmProductCard(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmProductCard"));
    setWindowTitle(QStringLiteral("Producto"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSizeTwips(7200, 5400);
    useWhiteBackground();

    // Running top of the next row, shared with the lambda by reference. Each field call moves it
    // down 400 twips, so the order of the calls is the order on screen.
    int y = 120;
    auto field = [&](const char* name, const char* caption, int width) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        placeTwips(label, 120, y + 60, 1400, 225);
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        placeTwips(box, 1600, y, width, 315);
        y += 400;
        return box;
    };
    txtProductKey = field("txtProductKey", "Clave", 2400);
    txtDescription = field("txtDescription", "Descripción", 5400);
    txtUnit = field("txtUnit", "Unidad", 1500);
    txtPrice = field("txtPrice", "Precio", 2400);
    txtTaxes = field("txtTaxes", "Impuestos", 5400);

    auto* stockLabel = new QLabel(QStringLiteral("Existencia por almacén"), this);
    placeTwips(stockLabel, 120, y + 60, 3000, 225);
    grdStock = new QTableWidget(0, 2, this);
    grdStock->setObjectName(QStringLiteral("grdStock"));
    grdStock->setHorizontalHeaderLabels({QStringLiteral("Almacén"), QStringLiteral("Existencia")});
    grdStock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStock->verticalHeader()->hide();
    grdStock->horizontalHeader()->setStretchLastSection(true);
    // Fills the space left above the button. After five fields y = 120 + 5 * 400 = 2120, so the
    // grid starts at 2480 and is 5400 - 2480 - 600 = 2320 high, ending at 4800, 120 above
    // cmdClose.
    placeTwips(grdStock, 120, y + 360, 6880, 5400 - (y + 360) - 600);

    cmdClose = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    placeTwips(cmdClose, 5785, 4920, 1215, 345);
    connect(cmdClose, &QPushButton::clicked, this, &frmProductCard::cancel);
}

void frmProductCard::onLoad() {
    centerOnOwner();
    // Checked before the database is used; the callback's cast gives null for an object that is
    // not an Engine.
    if (!Baltrum) rt::raise(rt::err::ObjectVariableNotSet, {}, "frmProductCard");
    const engine::ProductCard card = engine::readProductCard(Baltrum->db(), ProductID);
    setWindowTitle(QStringLiteral("Producto ") + cardText(card.key));
    txtProductKey->setText(cardText(card.key));
    txtDescription->setText(cardText(card.description));
    txtUnit->setText(cardText(card.unit));
    QString price = formatDisplayQ(rt::Variant(card.price), "#,##0.00");
    // The currency follows the amount after a space; without one the amount stands alone.
    if (!card.currency.empty()) price += QLatin1Char(' ') + cardText(card.currency);
    txtPrice->setText(price);
    // Joins the tax type and the taxes: type "T" with taxes "A" and "B" gives "T: A, B", no type
    // gives "A, B", and no taxes gives just "T".
    QString taxes = cardText(card.taxType);
    QStringList items;
    for (const std::string& t : card.taxes) items << cardText(t);
    if (!items.isEmpty())
        taxes += (taxes.isEmpty() ? QString() : QStringLiteral(": ")) + items.join(QStringLiteral(", "));
    txtTaxes->setText(taxes);
    // The rows must exist before setItem can fill them. The table takes ownership of the items, so
    // they are not deleted here.
    grdStock->setRowCount(static_cast<int>(card.stock.size()));
    for (int i = 0; i < static_cast<int>(card.stock.size()); ++i) {
        grdStock->setItem(i, 0, new QTableWidgetItem(cardText(card.stock[i].depot)));
        auto* quantity = new QTableWidgetItem(formatDisplayQ(rt::Variant(card.stock[i].quantity), "#,##0.00"));
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdStock->setItem(i, 1, quantity);
    }
}

namespace {
// The product module's OpenForm shows this card.
const bool productCardInstalled = [] {
    product::setProductViewer([](const rt::Variant& baltrum, std::int32_t productID) {
        // Has no parent, so until the window is shown this callback alone is responsible for
        // freeing it.
        auto* card = new frmProductCard;
        card->Baltrum = std::dynamic_pointer_cast<engine::Engine>(baltrum.obj());
        card->ProductID = productID;
        try {
            card->init();
        } catch (...) {
            // The window was never shown and no close will free it; the error still goes on to the
            // caller.
            delete card;
            throw;
        }
        // Set only once init has succeeded; from here on, closing the window deletes the card.
        card->setAttribute(Qt::WA_DeleteOnClose);
        card->show();
    });
    return true;
}();
}  // namespace

}  // namespace ui
