#include "editor/CfdiDefaults.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"

namespace editor {

namespace {

constexpr int kEgresoKind = 2;  // vwcboDocumentType.CFDIDocumentTypeID of an egreso

std::string text(engine::DataLayer& db, const char* column, const char* table, const char* key, std::int32_t id) {
    if (id <= 0) return {};
    return engine::textOf(db.DLookup(column, table, std::string(key) + "=?", {rt::Variant(id)}));
}

}  // namespace

bool IsEgreso(engine::DataLayer& db, std::int32_t DocumentTypeID) {
    return engine::toNumber(engine::getValue(db.DLookup("CFDIDocumentTypeID", "vwcboDocumentType", "ID=?",
                                                        {rt::Variant(DocumentTypeID)}))) == kEgresoKind;
}

CfdiDefaults CfdiDefaultsFor(engine::DataLayer& db, std::int32_t DocumentTypeID, std::int32_t CustomerID,
                             std::int32_t RelatedDocumentID) {
    CfdiDefaults d;
    d.MetodoPago = text(db, "MetodoPago", "orgCustomer", "CustomerID", CustomerID);
    d.FormaPago = text(db, "FormaPago", "orgCustomer", "CustomerID", CustomerID);
    d.UsoCFDI = text(db, "ReceptorUsoCFDI", "orgCustomer", "CustomerID", CustomerID);
    if (IsEgreso(db, DocumentTypeID)) {
        d.UsoCFDI = "G02";
        // The method and the form go together, as the related CFDi was paid: a credit note never
        // pairs a single payment (PUE) with a form still to be defined (99).
        const std::string metodo = text(db, "MetodoPago", "docDocumentCFD", "DocumentID", RelatedDocumentID);
        if (!metodo.empty()) {
            d.MetodoPago = metodo;
            d.FormaPago = text(db, "FormaPago", "docDocumentCFD", "DocumentID", RelatedDocumentID);
        }
    }
    if (d.FormaPago.empty()) d.FormaPago = "99";
    return d;
}

}  // namespace editor
