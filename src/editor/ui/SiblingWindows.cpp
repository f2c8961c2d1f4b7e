/*
 * Runs the dialogs for the suite's other modules on behalf of the module objects themselves. A
 * call arrives with the module, from which the library name, the title and, where the database is
 * needed, the engine are taken; one dialog is then run to its end and its result goes back as a
 * number. Nothing is kept between calls.
 */
#include "editor/ui/SiblingWindows.h"

#include <memory>
#include <optional>

#include "editor/NewModuleRecord.h"
#include "editor/ui/frmModuleRecord.h"
#include "editor/ui/frmModuleSearch.h"
#include "editor/ui/frmNewModuleRecord.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/modules/SiblingModule.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// The part of the progId before its first dot, so "Lib.Class" gives "Lib"; without a dot the whole
// progId comes back.
std::string libraryOf(const modules::SiblingModule& m) {
    const std::string& progId = m.kind().progId;
    return progId.substr(0, progId.find('.'));
}

// Null when the member holds no engine, since the pointer cast does not raise; callers test the
// result before use.
engine::Engine* moduleEngine(const modules::SiblingModule& m) {
    return dynamic_cast<engine::Engine*>(m.value("BaltrumLib").obj().get());
}

class SiblingWindows : public modules::SiblingScreens {
public:
    // The id of the chosen record, 0 when there is no engine, no list or no match, and -1 when the
    // user cancels.
    std::int32_t find(modules::SiblingModule& m, const std::string& text) override {
        engine::Engine* eng = moduleEngine(m);
        if (!eng || m.kind().listSql.empty()) return 0;
        std::vector<frmModuleSearch::Record> records;
        const std::string wanted = rt::LCase(rt::Trim(text));
        engine::RecordsetRef rs = eng->db().GetRecordset(m.kind().listSql);
        if (!rs || !rs->isOpen()) return 0;
        for (; !rs->eof(); rs->MoveNext()) {
            const std::string name = rt::Trim(engine::textOf(rs->Fields(1).Value()));
            // Both sides are in lower case, so case does not count. Blank text is found in each
            // name and so offers the whole list.
            if (rt::LCase(name).find(wanted) != std::string::npos)
                records.emplace_back(engine::toId(rs->Fields(0).Value()), name);
        }
        // Closed before the dialog opens, so that no recordset stays open while the user chooses.
        rs->Close();
        if (records.empty()) return 0;
        frmModuleSearch dialog(libraryOf(m), m.kind().title, records);
        dialog.init();
        dialog.exec();
        return dialog.Cancelled ? -1 : dialog.chosen();
    }

    void view(modules::SiblingModule& m, std::int32_t id) override {
        frmModuleRecord dialog(libraryOf(m), m.kind().title, id, "");
        dialog.init();
        dialog.exec();
    }

    // The window of the module's new record, prefilled with the fields the caller preset.
    std::int32_t create(modules::SiblingModule& m) override {
        engine::Engine* eng = moduleEngine(m);
        if (!eng) return 0;
        std::optional<NewModuleRecord> record =
            NewModuleRecord::forModule(libraryOf(m), [&m](const std::string& name) { return m.value(name); });
        if (!record) return 0;
        // The record moves into the dialog; the optional must not be read after this.
        frmNewModuleRecord dialog(*eng, std::move(*record));
        dialog.init();
        dialog.exec();
        return dialog.Cancelled ? 0 : dialog.created();
    }
};

}  // namespace

void useSiblingWindows() {
    modules::registerSiblingModules();
    // Screens set earlier stay in place, so a repeated call does not replace them.
    if (!modules::siblingScreens()) modules::setSiblingScreens(std::make_shared<SiblingWindows>());
}

}  // namespace editor
