// The copier's database with a quotation to convert (document 10, module 920, customer 5 of
// entity 44, two lines of products 7 and 9), stand-in folio service and windows, and what the
// conversions showed and opened.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CopierFixture.h"
#include "editor/ConversionSource.h"
#include "editor/GetCopyToModuleID.h"
#include "support/ServiceStandIns.h"

class ConversionDb : public CopierDb {
protected:
    void SetUp() override {
        CopierDb::SetUp();
        module(920, "Cotizaciones", 1, 1);
        exec(
            "INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, CreditLimit) VALUES (5, 0, "
            "44, 0)");
        document(10, 920);
        exec(
            "UPDATE docDocument SET DocumentTypeID = 1, DocRecipientID = 1, Folio = '125', CurrencyID = 3, "
            "DateDocDelivery = '2024-03-01 10:00:00', Title = 'Obra' WHERE DocumentID = 10");
        line(10, 1, {.product = rt::Variant(7), .quantity = 2, .price = 10, .total = 20, .deliver = false});
        line(10, 2, {.product = rt::Variant(9), .quantity = 1, .price = 5, .total = 5, .deliver = false});
        document::services().set<editor::ModuleChooserService>(std::make_shared<testsupport::ModuleChooserFn>(
            [](const editor::ModuleChoiceRequest&) { return editor::ModuleChoiceAnswer{}; }));
        folioPrefix = "A";
        nextFolio = "8";
    }
    void TearDown() override {
        document::services().set<editor::ModuleChooserService>(nullptr);
        CopierDb::TearDown();
        messages.clear();
        opened.clear();
    }
    editor::ConversionSource source(std::int32_t recipient = 1) {
        editor::ConversionSource s;
        s.DocumentID = 10;
        s.ModuleID = 920;
        s.DocRecipient = recipient;
        s.DocumentTypeID = 1;
        s.CurrencyID = 3;
        editor::readEditorValues(s);
        return s;
    }
    // The folio service and windows of the tests.
    void stand(editor::ConversionServices& services) {
        services.folioPrefix = [this](std::int32_t, std::int32_t) { return folioPrefix; };
        services.nextFolio = [this](std::int32_t, std::string&, std::int32_t) { return nextFolio; };
        services.openDocument = [this](std::int32_t moduleID, std::int32_t id) { opened.emplace_back(moduleID, id); };
    }
    // The documents the conversions made (the fixture's own rows have no CreatedBy).
    int made() { return count("SELECT COUNT(*) FROM docDocument WHERE CreatedBy = 7"); }
    std::int32_t last() {
        return rt::CLng(scalar("SELECT IFNULL(MAX(DocumentID), 0) FROM docDocument WHERE CreatedBy = 7"));
    }
    // Every message and question shown, "title: text", joined by " | ".
    std::string shown() {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }
    // Rows of every table a conversion writes, to see that nothing was.
    int written() {
        return count(
            "SELECT (SELECT COUNT(*) FROM docDocument) + (SELECT COUNT(*) FROM docDocumentItem) + (SELECT "
            "COUNT(*) FROM docDocumentCFD) + (SELECT COUNT(*) FROM docDocumentExtra) + (SELECT COUNT(*) FROM "
            "docDocumentPayment) + (SELECT COUNT(*) FROM orgProductKardex)");
    }
    void stock(std::int32_t product, double quantity, std::int32_t depot = 0) {
        exec("INSERT INTO orgProductKardex (ProductID, DepotID, Quantity, Cancelled) VALUES (?, ?, ?, 0)",
             {rt::Variant(product), rt::Variant(depot), rt::Variant(quantity)});
    }

    std::string folioPrefix;
    std::string nextFolio;
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
};
