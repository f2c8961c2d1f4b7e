// The Excel import dialog (column pairing and the import run), as the area that builds it
// installs it. While none is installed the import says that it is not available and adds nothing.
#pragma once

#include <memory>

#include "editor/ImportFromExcel.h"

namespace model {
class clsDocumentItems;
}

namespace editor {

class ExcelImportDialogService {
public:
    virtual ~ExcelImportDialogService() = default;
    // Shows the dialog and gives its lines (nullptr or an empty list: none, as after Cancel).
    virtual std::shared_ptr<model::clsDocumentItems> ImportLines(const ExcelImportRequest& request) = 0;
};

}  // namespace editor
