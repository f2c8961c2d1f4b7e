// A window with the members the record bookkeeping of the form services reads (`ID`, `TableName`,
// `PrimaryKey`, `AllowEdit`), on a document of docDocument by default.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/MemberHelpers.h"
#include "runtime/Object.h"

namespace testsupport {

class RecordWindow : public rt::Object {
public:
    std::int32_t ID = 0;
    std::string TableName = "docDocument";
    std::string PrimaryKey = "DocumentID";
    bool AllowEdit = true;

    std::string className() const override { return "frmMain"; }
    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable table{
            rt::field("ID", &RecordWindow::ID),
            rt::field("TableName", &RecordWindow::TableName),
            rt::field("PrimaryKey", &RecordWindow::PrimaryKey),
            rt::field("AllowEdit", &RecordWindow::AllowEdit),
        };
        return table;
    }
};

}  // namespace testsupport
