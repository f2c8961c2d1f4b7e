/*
 * Passes two line lists to a late-bound plug-in object and takes them back twice: after each
 * setter call, through the by-reference argument, and again after the function has run. lineList
 * checks each list before it reaches the editor's setters, so the editor is not given a null or
 * foreign object.
 */
#include "generation/CreateDocQuotation.h"

#include "model/clsDocumentItems.h"
#include "runtime/Error.h"
#include "runtime/Object.h"

namespace generation {

namespace {

std::shared_ptr<model::clsDocumentItems> lineList(const rt::Variant& v, const char* member) {
    // A value that is no object, an empty reference and an object of another class all become a
    // null list here, so one check covers the three.
    auto list = v.isObject() ? std::dynamic_pointer_cast<model::clsDocumentItems>(v.obj()) : nullptr;
    if (!list)
        rt::raise(rt::err::TypeMismatch,
                  std::string("El cotizador no devolvió una lista de partidas (") + member + ").",
                  "CreateDocQuotation");
    return list;
}

// Calls a member with the list by reference and takes back what the argument then holds.
std::shared_ptr<model::clsDocumentItems> handOver(const rt::Variant& plugin, const char* member,
                                                  std::shared_ptr<model::clsDocumentItems> list) {
    // An absent list goes out as an empty one, so the plug-in receives a list object in either
    // case.
    if (!list) list = std::make_shared<model::clsDocumentItems>();
    rt::Args args{rt::Variant(std::static_pointer_cast<rt::Object>(list))};
    rt::callMethod(plugin, member, args);
    return lineList(args.at(0), member);
}

}  // namespace

void CreateDocQuotation(const rt::ObjectRef& plugin, const std::string& functionName, QuotationEditor& editor) {
    const rt::Variant object(plugin);
    rt::setProperty(object, "BaltrumLib", editor.engineObject);
    editor.setItems(handOver(object, "SetDocumentItems", editor.items));
    editor.setRemoved(handOver(object, "SetDocumentItemsDelete", editor.removed));
    rt::letProperty(object, "BusinessEntityID", rt::Variant(editor.BusinessEntityID));
    rt::letProperty(object, "DepotID", rt::Variant(editor.DepotID));
    rt::letProperty(object, "ModuleID", rt::Variant(editor.ModuleID));
    rt::setProperty(object, "frmCorvane", editor.window);
    rt::callMethod(object, "ExecuteFunction", {rt::Variant(functionName)});
    // Read after ExecuteFunction, so the lists include what the function did; they replace those
    // set before the run.
    editor.setItems(lineList(rt::callMethod(object, "GetDocumentItems"), "GetDocumentItems"));
    editor.setRemoved(lineList(rt::callMethod(object, "GetDocumentItemsDelete"), "GetDocumentItemsDelete"));
}

}  // namespace generation
