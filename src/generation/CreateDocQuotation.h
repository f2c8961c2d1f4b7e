// The hand-over of the editor's lines to the quotation plug-in: the plug-in gets the engine, the
// current and removed line lists (taking back what the arguments then hold), the party, the
// depot, the module and the window, in that order, runs the function, and hands back the two
// lists the editor is to keep. A list handed back that is not a line list fails with 13; errors
// of the plug-in pass through, the editor then keeps the lists taken back so far.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"

namespace model {
class clsDocumentItems;
}  // namespace model

namespace generation {

struct QuotationEditor {
    rt::Variant engineObject;
    rt::Variant window;
    std::int32_t BusinessEntityID = 0;
    std::int32_t DepotID = 0;  // 0: no depot chosen
    std::int32_t ModuleID = 0;
    std::shared_ptr<model::clsDocumentItems> items;    // the current lines (created when absent)
    std::shared_ptr<model::clsDocumentItems> removed;  // the lines removed since the load
    // The editor takes a list as its current or removed lines.
    std::function<void(std::shared_ptr<model::clsDocumentItems>)> setItems;
    std::function<void(std::shared_ptr<model::clsDocumentItems>)> setRemoved;
};

void CreateDocQuotation(const rt::ObjectRef& plugin, const std::string& functionName, QuotationEditor& editor);

}  // namespace generation
