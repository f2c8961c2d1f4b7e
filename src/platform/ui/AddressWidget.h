// The suite's address control: the street, numbers, city and other details of one address,
// laid out for a country. Its owner gives it the engine and the country and asks it to rebuild,
// then moves values in and out through its field list, whose names are the columns of the
// address records (Street, ExtNumber, IntNumber, Municipality, ZipCode, City, StateProvince,
// Region, GLN, Comments), and asks it to display what it wrote there. What the user types
// reaches the field list at once.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class QLineEdit;
class QComboBox;
class QGridLayout;

namespace engine {
class Engine;
}

namespace ui {

class AddressWidget : public QWidget {
    Q_OBJECT
public:
    struct Field {
        std::string Name;
        rt::Variant Value;
    };

    explicit AddressWidget(QWidget* parent = nullptr);

    // The engine whose catalogues the control reads (the states of the country); may be null.
    engine::Engine* Engine = nullptr;
    // The kind of address the control edits ("Address").
    std::string Kind;
    std::int32_t CountryID = 0;

    // Lays the fields out again for Engine and CountryID; the values in the field list stay.
    void Rebuild();
    // The field list, in the order shown.
    std::vector<Field>& Fields() { return fields_; }
    // Shows the values of the field list in the editors.
    void Display();
    // The editor of a field (null for a name the control does not have).
    QWidget* editor(const std::string& name) const;

private:
    void typed(std::size_t i, const QString& text);

    std::vector<Field> fields_;
    std::vector<QWidget*> editors_;
    QGridLayout* grid_ = nullptr;
    bool displaying_ = false;
};

}  // namespace ui
