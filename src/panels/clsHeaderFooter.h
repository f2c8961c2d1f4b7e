// One named pair of header and footer texts: a docDocumentHeaderFooterTemplate row, shared by
// every module and user. The id -1 stands for "(Ninguno)", the entry that is no template and never
// reaches the database; 0 marks a template not stored yet. Value takes a column by its position 1
// to 8 or by its exact name (case counts); empty texts read back Null, dates in the engine's form.
// Save writes a new row (id 0 or less) and takes its id at once, or updates the row of the id:
// after a Load (or a list's Load) only the columns that differ from the row as read, else all. SaveDelete marks the row
// deleted now, by the current user, and fails when it has no row.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace panels {

class clsHeaderFooter : public model::RecordOf<clsHeaderFooter> {
public:
    static constexpr const char* kTable = "docDocumentHeaderFooterTemplate";
    static constexpr const char* kKeyColumn = "DocumentHeaderFooterTemplateID";
    static constexpr std::int32_t kNone = -1;

    std::int32_t DocumentHeaderFooterTemplateID = 0;
    std::string TemplateName;
    std::string Header;
    std::string Footer;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;

    void Save();
    // Reads the row of the id (nothing for 0 or less).
    void Load();
    // Removes the row for good (nothing in the system calls it: templates are soft-deleted).
    void Delete();
    // DeletedOn := now as "YYYY-MM-DD HH:NN:SS", DeletedBy := the user; this record stays as it is.
    void SaveDelete();

    static const model::Columns<clsHeaderFooter>& columns();
    std::string className() const override { return "clsHeaderFooter"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace panels
