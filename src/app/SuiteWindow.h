// The suite's window: the modules of the database on the left and the list window of the chosen
// module on the right (its records, several may be selected), with New, Open, Delete and the
// module's list commands. Records open through the module's "Document.clsMain", created by ProgID
// as a host does; the window stands as the host's main form (RefreshGrid) for the module.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ModuleListQuery.h"
#include "runtime/Object.h"

class QLabel;
class QMenu;
class QListWidget;
class QStandardItemModel;
class QTableView;
class QToolBar;

namespace engine {
class Engine;
}

namespace suite {

class ModuleListWindow;

// The host's main form as the module reaches it (frmCorvane, the engine's frmMainBT):
// RefreshGrid(grid, text) reloads the list window.
class HostMainForm : public rt::Object {
public:
    explicit HostMainForm(ModuleListWindow* list) : list_(list) {}
    void RefreshGrid(std::int32_t grid, const std::string& text);
    int refreshCount() const noexcept { return refreshes_; }
    std::string className() const override { return "frmCorvane"; }
    const rt::MemberTable& memberTable() const override;

private:
    QPointer<ModuleListWindow> list_;
    int refreshes_ = 0;
};

// The records of one module's table: the rows not deleted, newest first.
class ModuleListWindow : public QWidget {
public:
    ModuleListWindow(std::shared_ptr<engine::Engine> engine, QWidget* parent = nullptr);

    // Shows the records of the module (0: none).
    void setModule(std::int32_t moduleID);
    std::int32_t moduleID() const noexcept { return moduleID_; }
    void reload();

    // The ids of the selected rows, in list order ("" when none), as AllIDs carries them.
    std::string selectedIDs() const;
    std::vector<std::int32_t> selectedIDList() const;
    void selectRows(const std::vector<int>& rows);
    int rowCount() const;
    // Whether the record belongs to the module, live or deleted (a deleted one opens marked as such).
    bool hasRecord(std::int32_t id) const;
    // The "Comandos" menu: one action per list command, its data the command's name.
    QMenu* commandMenu() const { return commands_; }
    QTableView* table() const { return table_; }
    QToolBar* toolBar() const { return tools_; }

    // The host's actions. Failures are told to the user.
    void newRecord();
    void openRecord(std::int32_t id);
    void openSelected();
    void deleteSelected();
    void runListCommand(const std::string& command);

    const rt::ObjectRef& hostForm() const noexcept { return hostForm_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The module's entry object with the engine, the module, the selection and the host form;
    // Nothing (after telling the user) when the documents module is not installed.
    rt::Variant documentMain(const std::string& ids);
    void afterModuleCall(const rt::Variant& main);
    void nameCommands();
    // Whether the list's rows are records the document window opens; when not, refusedHere tells
    // the user so and gives true.
    bool opensRecords() const;
    bool refusedHere() const;
    // Columns as wide as their texts on one line; when they do not fit, long names and titles give
    // up width down to their room, never the state or a folio fiscal, and the list scrolls.
    void fitColumns();

    std::shared_ptr<engine::Engine> engine_;
    std::vector<ListColumnKind> kinds_;
    int statusColumn_ = -1;  // the query's state column, kept whole
    std::int32_t moduleID_ = 0;
    std::string table_name_;
    std::string key_;
    QToolBar* tools_;
    QMenu* commands_;
    QTableView* table_;
    QStandardItemModel* model_;
    QLabel* status_;
    rt::ObjectRef hostForm_;
};

class SuiteWindow : public QMainWindow {
public:
    explicit SuiteWindow(std::shared_ptr<engine::Engine> engine, QWidget* parent = nullptr);

    // Selects a module in the list (and shows its records); false when it is not listed.
    bool selectModule(std::int32_t moduleID);
    ModuleListWindow* listWindow() const { return list_; }
    QListWidget* moduleList() const { return modules_; }

private:
    std::shared_ptr<engine::Engine> engine_;
    QListWidget* modules_;
    ModuleListWindow* list_;
};

// The host's list commands (the module's commands that work on the selection without a window).
const std::vector<std::string>& listCommands();

}  // namespace suite
