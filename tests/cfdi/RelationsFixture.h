// A small database for CFDi relations: parties 3 and 4 of company 1 and the documents a case
// needs, each with its kind, folio, total, stamp UUID and cancelled or deleted mark.
#pragma once

#include <optional>
#include <string>

#include "finance/FinanceFixture.h"

// Gives the relation tests short calls to build documents and read back what a save stored. add()
// writes a document and, when it has a UUID, its stamped CFDi row; relate() links two ids, and
// cfdRow() gives an unstamped document a CFDi row. related() and cfdColumns() then return the
// stored relation rows and the two relation columns as texts. SetUp() has to run the base first,
// because the parties go into its tables.
class RelationsDb : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (3, 'CONSTRUCCIONES'), (4, 'OTRA')");
    }

public:
    // Only the id has to be given. Cases name just the fields they change, and C++ requires those
    // names to follow the order of declaration here.
    struct Doc {
        int id;
        int type = 5;
        int party = 3;
        std::string folio{};  // "" gives the id
        double total = 1160;
        std::string uuid{};  // "" leaves the document unstamped
        bool cancelled = false;
        bool deleted = false;
        std::string prefix = "F";
        std::string date = "2024-03-10 10:00:00";
    };
    void add(const Doc& d) {
        // The recipient is fixed at 1 and the module at 21. A cancelled or deleted document gets a
        // fixed date in its column, any other gets Null.
        exec(
            "INSERT INTO docDocument (DocumentID, DocumentTypeID, DocRecipientID, ModuleID, BusinessEntityID, "
            "FolioPrefix, "
            "Folio, Total, DateDocument, CancelledOn, DeletedOn) VALUES (?, ?, 1, 21, ?, ?, ?, ?, ?, ?, ?)",
            {rt::Variant(d.id), rt::Variant(d.type), rt::Variant(d.party), rt::Variant(d.prefix),
             rt::Variant(d.folio.empty() ? std::to_string(d.id) : d.folio), rt::Variant(d.total), rt::Variant(d.date),
             d.cancelled ? rt::Variant("2024-03-20 00:00:00") : rt::Variant::null(),
             d.deleted ? rt::Variant("2024-03-21 00:00:00") : rt::Variant::null()});
        // A stamped document gets its CFDi row here with status 3, so cfdRow() is meant for
        // documents added without a UUID.
        if (!d.uuid.empty())
            exec(
                "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, "
                "CFDFileXML, "
                "CFDISelloDigitalSAT) VALUES (?, 0, 3, ?, '/cfdi/prueba.xml', 'sello-sat')",
                {rt::Variant(d.id), rt::Variant(d.uuid)});
    }
    void relate(int id, int source) {
        // Only the two ids are written, so a test can relate documents it never added.
        exec("INSERT INTO docDocumentCFDIRelacionados (DocumentID, SourceDocumentID) VALUES (?, ?)",
             {rt::Variant(id), rt::Variant(source)});
    }
    // The document's own CFDi row with a status.
    void cfdRow(int id, int status = 0) {
        exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (?, 0, ?)",
             {rt::Variant(id), rt::Variant(status)});
    }
    std::string related(int id) {
        // Sorted by source id, so the text does not depend on the order of insertion.
        return rows("SELECT SourceDocumentID FROM docDocumentCFDIRelacionados WHERE DocumentID=? ORDER BY 1",
                    {rt::Variant(id)});
    }
    std::string cfdColumns(int id) {
        return rows("SELECT CFDTipoRelacion, CFDUUIDRelacionados FROM docDocumentCFD WHERE DocumentID=?",
                    {rt::Variant(id)});
    }
};
