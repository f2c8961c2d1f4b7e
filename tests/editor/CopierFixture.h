// The model's in-memory database with what the copier and the module chooser read: documents with
// their lines, CFDi rows and agendas, products, modules and their main parameters.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "model/ModelFixture.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"

class CopierDb : public ModelDb {
protected:
    std::int32_t document(std::int32_t id, std::int32_t moduleID = 5, const std::string& comments = "Notas") {
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, FolioPrefix, Comments, Total) "
            "VALUES (?, ?, 44, 'A', ?, 123.45)",
            {rt::Variant(id), rt::Variant(moduleID), rt::Variant(comments)});
        return id;
    }
    struct Line {
        rt::Variant product = rt::Variant(7);
        double quantity = 1;
        double price = 10;
        double total = 10;
        const char* serial = "";
        bool deliver = true;
        bool deleted = false;
        std::int32_t taxType = 1;
        const char* description = "Producto";
    };
    void line(std::int32_t documentID, std::int32_t lineNumber, const Line& l) {
        exec(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, UnitPrice, Total, SerialNumber, "
            "MustBeDelivered, DeletedOn, TaxTypeID, Description, DiscountPerc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, 0)",
            {rt::Variant(documentID), rt::Variant(lineNumber), l.product, rt::Variant(l.quantity), rt::Variant(l.price),
             rt::Variant(l.total), *l.serial ? rt::Variant(l.serial) : rt::Variant::null(),
             rt::Variant(l.deliver ? -1 : 0), l.deleted ? rt::Variant("2024-01-01 00:00:00") : rt::Variant::null(),
             rt::Variant(l.taxType), rt::Variant(l.description)});
    }
    // The rows of a query as their values joined with ":" ("null" for Null), rows joined with " ";
    // "" when there is none.
    std::string rows(const std::string& sql, std::int32_t id) {
        std::string out;
        const auto rs = db->GetRecordset(sql, {rt::Variant(id)});
        for (; !rs->eof(); rs->MoveNext()) {
            if (!out.empty()) out += " ";
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                out += (i ? ":" : "") + (v.isNull() ? std::string("null") : rt::CStr(v));
            }
        }
        db->Dispose(rs);
        return out;
    }
    // The lines of a document as "number:product:quantity:total" in line-number order.
    std::string lines(std::int32_t documentID) {
        return rows(
            "SELECT LineNumber, ProductID, Quantity, Total FROM docDocumentItem WHERE DocumentID = ? ORDER BY "
            "LineNumber",
            documentID);
    }
    std::string text(const std::string& sql, std::int32_t id) {
        const rt::Variant v = scalar(sql, {rt::Variant(id)});
        return v.isNull() ? std::string("NULL") : rt::CStr(v);
    }
    int count(const std::string& sql) { return rt::CLng(scalar(sql)); }
    // Runs DDL on the raw connection (triggers the data layer's dialect has no form for); on the
    // server as the fixture writes a trigger there.
    void raw(const std::string& sql) {
        if (db->server()) return exec(sql);
        ASSERT_EQ(sqlite3_exec(db->nativeHandle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // A module with its main parameters (document type and recipient).
    void module(std::int32_t id, const std::string& name, std::int32_t type, std::int32_t recipient,
                const char* dll = "Document", bool deleted = false) {
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL, DeletedOn) VALUES (?, ?, ?, ?)",
             {rt::Variant(id), rt::Variant(name), rt::Variant(dll),
              deleted ? rt::Variant("2024-01-01 00:00:00") : rt::Variant::null()});
        parameter(id, "DocumentTypeID", std::to_string(type));
        parameter(id, "DocRecipient", std::to_string(recipient));
    }
    void parameter(std::int32_t moduleID, const std::string& key, const std::string& value,
                   const std::string& section = "General", const std::string& caption = "") {
        exec(
            "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES (?, ?, "
            "?, ?, ?)",
            {rt::Variant(moduleID), rt::Variant(section), rt::Variant(key), rt::Variant(caption), rt::Variant(value)});
    }
    void setDefault(const char* key, const rt::Variant& value) { eng->SaveDefaultValue(key, value); }
};
