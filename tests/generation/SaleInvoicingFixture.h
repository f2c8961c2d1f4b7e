// Sales notes (module 22 of the catalogue) of customer entity 44 and the customer-invoice module 21
// (the catalogue's only one), with the
// editor's copier, a stand-in folio service ("F", "77") and a record of the windows opened.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "CopierFixture.h"
#include "editor/CopyDocument.h"
#include "generation/GenerateCFD.h"

class SaleInvoicingDb : public CopierDb {
protected:
    void SetUp() override {
        CopierDb::SetUp();
        // The company issues no CFDi unless a test says so.
        exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 0");
        services.copyDocument = [](std::int32_t from, std::int32_t* last) {
            return editor::CopyDocument(from, true, false, 0, last);
        };
        services.folioPrefix = [](std::int32_t, std::int32_t) { return std::string("F"); };
        services.nextFolio = [](std::int32_t, const std::string&, std::int32_t, std::int32_t) {
            return std::string("77");
        };
        services.openDocument = [this](std::int32_t moduleID, std::int32_t id) { opened.emplace_back(moduleID, id); };
        services.stamp = [this](std::int16_t type, const std::string& ids, bool force) {
            stamped.push_back(std::to_string(type) + ":" + ids + (force ? ":force" : ""));
            return true;
        };
    }
    // A sale of 600 (two lines: 2 x 150 and 1 x 300, no taxes), series R folio `folio`, already
    // paid 50.
    void sale(std::int32_t id, const char* folio = "2") {
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FolioPrefix, Folio, Title, DateDocument, Total, SubTotal, CurrencyID, TotalPaid, Balance) VALUES (?, 22, "
            "3, 1, 44, 'R', ?, 'Obra', '2024-03-05 10:00:00', 600, 600, 3, 50, 550)",
            {rt::Variant(id), rt::Variant(folio)});
        line(id, 1, {.quantity = 2, .price = 150, .total = 300, .taxType = 0});
        line(id, 2, {.product = rt::Variant(9), .quantity = 1, .price = 300, .total = 300, .taxType = 0});
    }
    // The sale's payment agenda, partialities numbered from 1.
    void agenda(std::int32_t saleID, std::initializer_list<double> amounts) {
        int n = 0;
        for (double amount : amounts) {
            ++n;
            exec(
                "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, Total, PartialityNumber) "
                "VALUES (?, ?, ?, ?, ?)",
                {rt::Variant(saleID), rt::Variant("2024-0" + std::to_string(3 + n) + "-01 00:00:00"),
                 rt::Variant(amount), rt::Variant(amount), rt::Variant(n)});
        }
    }
    // An invoice already made from the sale.
    std::int32_t invoice(std::int32_t id, std::int32_t saleID, double total, const char* cancelledOn = nullptr) {
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, SourceDocumentID, Total, "
            "CancelledOn) VALUES (?, 21, 5, 1, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(saleID), rt::Variant(total),
             cancelledOn ? rt::Variant(cancelledOn) : rt::Variant::null()});
        return id;
    }
    int documents() { return count("SELECT COUNT(*) FROM docDocument"); }
    // Rows of every table an invoice writes.
    int written() {
        return count(
            "SELECT (SELECT COUNT(*) FROM docDocument) + (SELECT COUNT(*) FROM docDocumentItem) + (SELECT COUNT(*) "
            "FROM docDocumentCFD) + (SELECT COUNT(*) FROM docDocumentPaymentAgenda) + (SELECT COUNT(*) FROM "
            "docDocumentPayment)");
    }
    std::string shown() {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }

    generation::GenerateCFDServices services;
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
    std::vector<std::string> stamped;
};
