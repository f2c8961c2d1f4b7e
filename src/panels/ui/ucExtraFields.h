// The extra-fields panel (Tag 19): the fields the module's configuration defines
// (BaltrumLib.clsModuleExtraFields), built as controls at run time in sections, filled from the
// record's row of the module's own extra-fields table (TableExtraFields, created when missing),
// validated, shown or hidden by other fields' values, and written back inside the window's save.
//
// Control arrays as the configuration numbers them: lbl(n) and the input txt(n), cbo(n), dtp(n)
// or chk(n) of field n, lblSection(k) for the k-th run of a section; element 0 is never used.
// Both controls of a field carry its FieldName as their Tag. A second load reuses the controls
// and empties a combo's list before filling it.
//
// The change snapshot is the panel's own value text; a mandatory field left empty by the load
// marks the panel changed ("DataHasChanged"). A failing write fails the window's save (which
// rolls back) and keeps the snapshot; the snapshot is taken once the save is committed. The
// window's own change flag is never touched.
#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/ExtraFieldInputs.h"
#include "panels/ui/SidePanel.h"

class QCheckBox;
class QLabel;
class QScrollArea;

namespace engine {
class clsModuleExtraField;
class clsModuleExtraFields;
class clsValores;
}  // namespace engine

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
}  // namespace ui

namespace panels {

class ucExtraFields : public SidePanel, private ExtraFieldInputs {
    Q_OBJECT
public:
    explicit ucExtraFields(QWidget* parent = nullptr);
    ~ucExtraFields() override;

    QScrollArea* Resizer = nullptr;

    void LoadData() override;
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    bool ValidData() override;
    bool DataHasChanged() override;
    std::string cadena() override;

    // The definitions of the last load (null before it) and the values read for the record.
    const std::shared_ptr<engine::clsModuleExtraFields>& FieldDefinitions() const { return definitions_; }
    const std::shared_ptr<engine::clsValores>& FieldValues() const { return values_; }

    // The controls of field n (nullptr when it has none) and of the k-th section header.
    QLabel* lbl(int n) const;
    QWidget* input(int n) const;
    QLabel* lblSection(int k) const;
    // The scroll area's content height and a control's place, in twips.
    int contentHeightTwips() const;
    static int topTwips(const QWidget* w);
    static int widthTwips(const QWidget* w);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // ExtraFieldInputs
    bool hasInput(int n) const override { return input(n) != nullptr; }
    ExtraFieldReading reading(int n) const override;
    bool inputVisible(int n) const override;
    void setFieldVisible(int n, bool visible) override;
    void emptyInput(int n) override;
    void refillCombo(int n, const ExtraListQuery& query) override;
    void arrange() override { ArrangeControls(); }

    void CreateControls();
    QWidget* CreateFieldControls(const engine::clsModuleExtraField& def, int n, QLabel*& label);
    void ArrangeControls();
    void fillText(const engine::clsModuleExtraField& def, int n, const std::string& v);
    void fillCombo(const engine::clsModuleExtraField& def, int n, const std::string& v);
    void fillDate(const engine::clsModuleExtraField& def, int n, const std::string& v);
    void fillCheck(const engine::clsModuleExtraField& def, int n, const std::string& v);
    void applyBuildCondition(const engine::clsModuleExtraField& def, int n);
    void inputChanged(int n);
    int fieldOfInput(const QObject* w) const;
    const engine::clsModuleExtraField* definition(int n) const;
    std::string tableName() const;
    bool newRecord() const { return window().ID == 0; }
    void tellNotices();

    QWidget* content_ = nullptr;
    std::map<int, QLabel*> labels_, sections_;
    std::map<int, QWidget*> inputs_;
    std::map<int, int> inputHeights_;  // twips
    std::shared_ptr<engine::clsModuleExtraFields> definitions_;
    std::shared_ptr<engine::clsValores> values_;
    std::vector<std::string> notices_;
    int quiet_ = 0;  // the panel is changing its own controls
};

void registerExtraFieldsPanel();

}  // namespace panels
