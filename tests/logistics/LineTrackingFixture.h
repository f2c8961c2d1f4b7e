// The lot and serial tools of document lines on a small database: product 10 tracked by lot,
// depots A (1) and B (2), documents of the installation's modules with their kind, and the lines
// of the open document as the editor holds them (new lines under ID-1, ID-2 ...).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "logistics/TrackedDocument.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

class LineTracking : public LogisticsDb {
protected:
    static constexpr std::int32_t kA = 1, kB = 2, kProduct = 10;
    // Modules of the installation: customer invoices, receptions, transfers, depot exits, counts.
    static constexpr std::int32_t kSales = 21, kReceptions = 31, kTransfers = 40, kExits = 41, kCounts = 42;

    void SetUp() override {
        LogisticsDb::SetUp();
        exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'A'), (2, 'B')");
        exec("UPDATE orgProduct SET UseLot = -1 WHERE ProductID = 10");
        eng->SaveDefaultValue("UseLot", rt::Variant("1"));
        eng->SaveDefaultValue("UseProductSerialNumber", rt::Variant("1"));
        // Lines saved here take ids above the stock rows' line 1.
        exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID) VALUES (100, 0)");
    }

    // A stored document of a module, dated `date`, with the kind the module's parameters give it.
    std::int32_t stored(std::int32_t module, const std::string& date = "2025-06-10 00:00:00") {
        exec(
            "INSERT INTO docDocument (ModuleID, DocumentTypeID, DocRecipientID, DateDocument) SELECT ModuleID, "
            "DocumentTypeID, DocRecipient, ? FROM vwQTVDocumentMainParameters WHERE ModuleID = ?",
            {rt::Variant(date), rt::Variant(module)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The open document of a module as its tools see it (stored first: the save has written the row).
    logistics::TrackedDocument opened(std::int32_t module, std::int32_t depot = kA) {
        logistics::TrackedDocument doc;
        doc.ID = stored(module);
        doc.ModuleID = module;
        auto rs =
            db->GetRecordset("SELECT DocumentTypeID, DocRecipient FROM vwQTVDocumentMainParameters WHERE ModuleID = ?",
                             {rt::Variant(module)});
        doc.DocumentTypeID = rt::CLng(rs->value(0));
        doc.DocRecipient = static_cast<std::int16_t>(rt::CLng(rs->value(1)));
        db->Dispose(rs);
        doc.UseLot = doc.UseSerialNumber = true;
        if (doc.DocRecipient == 3 || doc.DocRecipient == 4)
            doc.DepotFrom = depot;
        else
            doc.Depot = depot;
        if (doc.DocRecipient == 4) doc.DepotTo = kB;
        doc.DateDocument = rt::Variant("2025-06-10 00:00:00");
        return doc;
    }
    // A new line of the open document (its DocumentItemID is the negative number of its key).
    std::shared_ptr<model::clsDocumentItem> line(model::clsDocumentItems& lines, double quantity,
                                                 std::int32_t product = kProduct,
                                                 const std::string& description = "Cemento") {
        std::string key = "IDNew";
        auto l = lines.Add(key);
        l->ProductID = product;
        l->Quantity = quantity;
        l->Description = description;
        return l;
    }
    // A lot captured in the dialog for a line (quantity signed as the dialog signs it).
    std::shared_ptr<logistics::clsLot> captured(logistics::clsLots& lots, const model::clsDocumentItem& l,
                                                const char* lotName, double quantity, const char* expiry = "") {
        std::string key = "IDNew";
        auto lot = lots.Add(key);
        lot->DocumentItemID = l.DocumentItemID;
        lot->ProductID = l.ProductID;
        lot->Lot = lotName;
        lot->Quantity = quantity;
        if (*expiry) lot->ExpirationDate = rt::Variant(expiry);
        return lot;
    }
    // A stored lot row of another document (stock), by depot.
    void stock(std::int32_t document, const char* lotName, double quantity, std::int32_t depot = kA,
               const char* expiry = "") {
        lot({document, kProduct, lotName, expiry, depot, quantity});
    }
    // The lot rows of a document as "Lot@depot:quantity", sorted.
    std::string lotRows(std::int32_t document) {
        auto rs = db->GetRecordset("SELECT Lot, DepotID, Quantity FROM docDocumentLot WHERE DocumentID = ?",
                                   {rt::Variant(document)});
        std::vector<std::string> parts;
        for (; !rs->eof(); rs->MoveNext())
            parts.push_back(text(rs->value(0)) + "@" + text(rs->value(1)) + ":" + number(rt::CDbl(rs->value(2))));
        db->Dispose(rs);
        std::sort(parts.begin(), parts.end());
        std::string out;
        for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
        return out;
    }
};
