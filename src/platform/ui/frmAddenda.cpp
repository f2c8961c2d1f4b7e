/*
 * Builds a modal window with one row per addenda field and copies the typed texts back into the
 * caller's value list. The constructor loads the fields, then lays out rows and buttons from top
 * to bottom; validateOk later walks the same fields to store the texts. Both address a value by
 * its field's item ID together with the module type and owner ID.
 */
#include "platform/ui/frmAddenda.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/QtConvert.h"
#include "runtime/Error.h"

namespace ui {

namespace {
constexpr int kRowTwips = 420;
}  // namespace

frmAddenda::frmAddenda(engine::DataLayer& db, std::int32_t businessEntityID, std::int16_t moduleTypeID,
                       std::int32_t ownerID, rt::Variant values, QWidget* owner)
    : DialogBase(owner), moduleTypeID_(moduleTypeID), ownerID_(ownerID), values_(std::move(values)) {
    // Raised before the fields are loaded, since each row reads its text from this list.
    if (!values_.isObject() || values_.isNothing()) rt::raise(rt::err::ObjectVariableNotSet);
    setObjectName(QStringLiteral("frmAddenda"));
    setWindowTitle(QStringLiteral("Addenda"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();

    fields_ = addendaFields(db, businessEntityID, moduleTypeID);
    // Running top of the next row, in twips; the buttons and the window height follow from it.
    int y = 210;
    if (fields_.empty()) {
        lblEmpty = new QLabel(QStringLiteral("El cliente no tiene una addenda definida."), this);
        lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
        placeTwips(lblEmpty, 210, y, 5400, 345);
        y += kRowTwips;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const AddendaField& f = fields_[i];
        const QString index = QString::number(static_cast<int>(i) + 1);
        auto* caption = new QLabel(qs(f.NombreCampo + (f.CampoObligatorio ? " *" : "")), this);
        caption->setObjectName(QStringLiteral("lblCampo(") + index + QStringLiteral(")"));
        placeTwips(caption, 210, y + 30, 2400, 345);
        auto* edit =
            new QLineEdit(qs(addendaValueText(values_, f.AddendaDefinicionItemID, moduleTypeID_, ownerID_)), this);
        edit->setObjectName(QStringLiteral("txtValor(") + index + QStringLiteral(")"));
        placeTwips(edit, 2700, y, 2910, 345);
        // Must stay in step with fields_, because validateOk pairs the two by index. The window
        // owns the edits as their Qt parent.
        edits_.push_back(edit);
        y += kRowTwips;
    }
    const ui::ButtonBand band =
        addButtonBand({.okLeft = 3060, .cancelLeft = 4425, .top = y + 90, .width = 1185, .height = 405});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
    // The 705 covers the 90 gap, the 405 button and 210 below: two fields leave y at 1050, so the
    // height is 1755.
    setFixedSizeTwips(5820, y + 705);
    centerOnOwner();
}

bool frmAddenda::validateOk() {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        setAddendaValue(values_, fields_[i].AddendaDefinicionItemID, moduleTypeID_, ownerID_, ss(edits_[i]->text()));
    return true;
}

void ShowAddendaForm(engine::DataLayer& db, std::int32_t businessEntityID, std::int16_t moduleTypeID,
                     std::int32_t ownerID, const rt::Variant& values) {
    // The exec result is dropped, so the caller sees the outcome only in the list.
    frmAddenda form(db, businessEntityID, moduleTypeID, ownerID, values, QApplication::activeWindow());
    form.init();
    form.exec();
}

}  // namespace ui
