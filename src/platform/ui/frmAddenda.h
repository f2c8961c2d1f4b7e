// The addenda entry window (the engine's ShowAddendaForm): one line per field of the addenda the
// party requires for the kind of owner (2 document, 4 line), each with the value the given list
// holds. Aceptar puts the texts into the list (adding the values it lacks); Cancelar and the close
// box leave the list as it was. The window never writes the database: the list's owner saves it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/AddendaEntry.h"
#include "platform/ui/DialogBase.h"
#include "runtime/Variant.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace engine {
class DataLayer;
}

namespace ui {

class frmAddenda : public DialogBase {
    Q_OBJECT
public:
    frmAddenda(engine::DataLayer& db, std::int32_t businessEntityID, std::int16_t moduleTypeID, std::int32_t ownerID,
               rt::Variant values, QWidget* owner = nullptr);

    // One caption and one edit per field: lblCampo(i), txtValor(i), i from 1.
    const std::vector<AddendaField>& fields() const noexcept { return fields_; }
    QLabel* lblEmpty = nullptr;  // shown when the party requires no addenda
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool validateOk() override;

private:
    std::int16_t moduleTypeID_;
    std::int32_t ownerID_;
    rt::Variant values_;
    std::vector<AddendaField> fields_;
    std::vector<QLineEdit*> edits_;
};

// ShowAddendaForm(BusinessEntityID, ModuleTypeID, ID, AddendaValores[, DocumentTypeID, DocRecipient]):
// the window shown modally over the list (the document type and recipient change nothing here).
void ShowAddendaForm(engine::DataLayer& db, std::int32_t businessEntityID, std::int16_t moduleTypeID,
                     std::int32_t ownerID, const rt::Variant& values);

}  // namespace ui
