#include "SiblingWindows.h"

#include <memory>

#include "frmModuleRecord.h"
#include "frmModuleSearch.h"
#include "ModuleState.h"
#include "model/ShowInputBox.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/modules/SiblingModule.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace editor {

namespace {

std::string libraryOf(const modules::SiblingModule& m) {
    const std::string& progId = m.kind().progId;
    return progId.substr(0, progId.find('.'));
}

engine::Engine* moduleEngine(const modules::SiblingModule& m) {
    return dynamic_cast<engine::Engine*>(m.value("BaltrumLib").obj().get());
}

class SiblingWindows : public modules::SiblingScreens {
public:
    std::int32_t find(modules::SiblingModule& m, const std::string& text) override {
        engine::Engine* eng = moduleEngine(m);
        if (!eng || m.kind().listSql.empty()) return 0;
        std::vector<frmModuleSearch::Record> records;
        const std::string wanted = rt::LCase(rt::Trim(text));
        engine::RecordsetRef rs = eng->db().GetRecordset(m.kind().listSql);
        if (!rs || !rs->isOpen()) return 0;
        for (; !rs->eof(); rs->MoveNext()) {
            const std::string name = rt::Trim(engine::textOf(rs->Fields(1).Value()));
            if (rt::LCase(name).find(wanted) != std::string::npos)
                records.emplace_back(engine::toId(rs->Fields(0).Value()), name);
        }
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

    std::int32_t create(modules::SiblingModule& m) override {
        engine::Engine* eng = moduleEngine(m);
        if (!eng) return 0;
        const std::string library = libraryOf(m);
        const rt::Variant created(rt::isoDateTime(rt::Now()));
        const rt::Variant user(eng->UserID());
        if (rt::iequals(library, "Orvast")) {
            const std::string name = rt::Trim(model::ShowInputBox(
                "", "Nueva empresa: nombre", engine::textOf(m.value("BusinessEntityName"))));
            if (name.empty()) return 0;
            eng->db().ExecuteNonQuery("INSERT INTO orgBusinessEntity (OfficialName, CreatedOn, CreatedBy) VALUES (?, ?, ?)",
                                      {rt::Variant(name), created, user});
            return static_cast<std::int32_t>(eng->db().lastInsertId());
        }
        if (rt::iequals(library, "Contact")) {
            std::string typed = engine::textOf(m.value("ContactName"));
            for (const char* part : {"LastNameFather", "LastNameMother"}) {
                const std::string more = engine::textOf(m.value(part));
                if (!more.empty()) typed += " " + more;
            }
            const std::string name = rt::Trim(model::ShowInputBox("", "Nuevo contacto: nombre", typed));
            if (name.empty()) return 0;
            const std::size_t blank = name.find(' ');
            eng->db().ExecuteNonQuery(
                "INSERT INTO orgContact (FirstName, LastNameFather, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?)",
                {rt::Variant(name.substr(0, blank)),
                 rt::Variant(blank == std::string::npos ? std::string() : name.substr(blank + 1)), created, user});
            return static_cast<std::int32_t>(eng->db().lastInsertId());
        }
        // A customs entry: its number.
        if (rt::iequals(library, "Lumetra")) {
            const std::string number = rt::Trim(
                model::ShowInputBox("", "Nuevo pedimento: número", engine::textOf(m.value("ProductImport"))));
            if (number.empty()) return 0;
            eng->db().ExecuteNonQuery("INSERT INTO docProductImport (ProductImportNumber) VALUES (?)", {rt::Variant(number)});
            return static_cast<std::int32_t>(eng->db().lastInsertId());
        }
        // A tender: its number, which names it too, for the document's party when there is one.
        if (rt::iequals(library, "Tender")) {
            const std::string number = rt::Trim(
                model::ShowInputBox("", "Nueva licitación: número", engine::textOf(m.value("TenderNumber"))));
            if (number.empty()) return 0;
            const std::int32_t party = engine::toId(m.value("BusinessEntityID"));
            eng->db().ExecuteNonQuery(
                "INSERT INTO orgTender (TenderNumber, TenderName, BusinessEntityID, CreatedOn, CreatedBy) VALUES (?, ?, ?, "
                "?, ?)",
                {rt::Variant(number), rt::Variant(number), party > 0 ? rt::Variant(party) : rt::Variant::null(), created,
                 user});
            return static_cast<std::int32_t>(eng->db().lastInsertId());
        }
        // A financial entity (bank account, creditor, debtor): its name, of the kind the caller
        // gives, for the company.
        if (rt::iequals(library, "Drelmo")) {
            const std::string name = rt::Trim(model::ShowInputBox("", "Nueva entidad financiera: nombre",
                                                                  engine::textOf(m.value("FinancialEntityName"))));
            if (name.empty()) return 0;
            const std::int32_t type = engine::toId(m.value("FinancialEntityTypeID"));
            eng->db().ExecuteNonQuery(
                "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, CreatedOn, "
                "CreatedBy) VALUES (?, ?, ?, ?, ?)",
                {rt::Variant(name), rt::Variant(type), rt::Variant(eng->OwnedBusinessEntityID()), created, user});
            return static_cast<std::int32_t>(eng->db().lastInsertId());
        }
        return 0;
    }
};

}  // namespace

void useSiblingWindows() {
    modules::registerSiblingModules();
    if (!modules::siblingScreens()) modules::setSiblingScreens(std::make_shared<SiblingWindows>());
}

}  // namespace editor
