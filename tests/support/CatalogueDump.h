// Every row of the setup catalogue's tables as text, one line a row, for comparing a database
// before and after a catalogue is applied.
#pragma once

#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"

namespace testsupport {

inline std::string dumpCatalogueTables(engine::DataLayer& db) {
    std::string out;
    for (const char* table : {"engRibbonControl", "engRibbonTab", "engRibbonGroup", "engRibbonMenu",
                              "engRibbonMenuItem", "engModuleParameter"}) {
        engine::RecordsetRef rs = db.GetRecordset(std::string("SELECT * FROM ") + table + " ORDER BY 1");
        for (; !rs->eof(); rs->MoveNext()) {
            out += table;
            for (int i = 0; i < rs->fieldCount(); ++i) out += "|" + rs->value(i).toString();
            out += "\n";
        }
        db.Dispose(rs);
    }
    return out;
}

}  // namespace testsupport
