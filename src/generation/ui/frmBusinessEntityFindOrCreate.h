// "Empresa/Contacto": finds a party by part of its official name (the list follows the typed
// filter once it rests for a moment) or takes a new one, shows and lets the user complete its
// names, RFC and fiscal address, and on OK writes the party, with the customer or supplier row the
// caller asked for, and hands its id back. Picking a party empties every field before showing it.
#pragma once

#include <cstdint>

#include "generation/BusinessEntityFindOrCreate.h"
#include "platform/ui/DialogBase.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QWidget;

namespace ui {
class ItemDataCombo;
}

namespace generation {

class frmBusinessEntityFindOrCreate : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmBusinessEntityFindOrCreate(QWidget* owner = nullptr);

    // Set by the caller before showing; the party gets a customer or supplier row of the company.
    bool IsCustomer = false;
    bool IsSupplier = false;
    // The party picked (0: a new one); after OK the party written.
    std::int32_t BusinessEntityID = 0;

    // How long the filter must rest before the list follows it (35 ticks of 10 ms).
    static constexpr int kFilterDelayMs = 350;

    QLineEdit* txtFilter = nullptr;
    QListWidget* lstBusinessEntities = nullptr;
    QCheckBox* chkBusinessEntityType = nullptr;
    QWidget* picContact = nullptr;
    QWidget* picCompany = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtLastNameFather = nullptr;
    QLineEdit* txtLastNameMother = nullptr;
    QLineEdit* txtOfficialName = nullptr;
    QLineEdit* txtCommercialName = nullptr;
    QLineEdit* txtRFC = nullptr;
    QLineEdit* txtStreet = nullptr;
    QLineEdit* txtExtNumber = nullptr;
    QLineEdit* txtIntNumber = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtMunicipality = nullptr;
    ui::ItemDataCombo* cboState = nullptr;
    QLineEdit* txtZipCode = nullptr;
    QLineEdit* txtComments = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* Timer1 = nullptr;

    // The filter has rested: the list follows it (an emptied filter empties the list and the fields).
    void FilterRested();
    void LoadBusinessEntityList();
    void LoadBusinessEntity(std::int32_t id);
    void SaveBusinessEntity();

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    BusinessEntityFields fields() const;
    void showFields(const BusinessEntityFields& f);
    void showKind();
    QWidget* fieldControl(BusinessEntityField field) const;

    std::string lastFilter_;
};

}  // namespace generation
