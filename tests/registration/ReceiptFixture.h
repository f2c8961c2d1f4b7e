// The payment-receipt test database: the register's fixture with the company's payment-receipt
// folder in the test's folder, a customer (RFC CLI010101AAA) with three stamped invoices, the
// company's BBVA account, and small receipt files written into the folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "RegisterFixture.h"
#include "model/clsDocuments.h"
#include "platform/engine/Values.h"

// Adds to the register's database what a payment-receipt test needs, and builds the receipts as
// text. SetUp stores rows whose keys and numbers match what the text builders print, so a receipt
// made from bbva() and paying(uuid(600), ...) refers to an account and an invoice that exist. The
// attribute strings from header() and bbva() and the concepts from paying() go into receipt(), and
// putReceipt() writes the result to the folder. files() then makes the record list naming those
// files, while waiting() and processed() tell by name whether a file lies in the folder or in its
// Procesado subfolder.
class ReceiptDb : public RegisterDb {
protected:
    static constexpr std::int32_t kCustomer = 50;
    static constexpr std::int32_t kBankAccount = 20;

    void SetUp() override {
        // The base goes first: it sets up the database and the test folder `dir` that the lines
        // below use.
        RegisterDb::SetUp();
        // The closing slash matters, since put(), waiting() and processed() join folder and file
        // name by plain concatenation.
        receipts = (dir / "cobros").string() + "/";
        std::filesystem::create_directories(receipts);
        exec("UPDATE orgBusinessEntityCFD SET RutaXMLCobros=? WHERE BusinessEntityID=1", {rt::Variant(receipts)});
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, 'Cliente Uno')",
             {rt::Variant(kCustomer)});
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, 'CLI010101AAA')",
             {rt::Variant(kCustomer)});
        const char* dates[] = {"2021-05-03 00:00:00", "2021-05-10 00:00:00", "2021-05-17 00:00:00"};
        // Invoices 600, 601 and 602 differ only in date and UUID; each is wholly unpaid, with a
        // balance of 1000.
        for (int i = 0; i < 3; ++i) {
            const int id = 600 + i;
            exec(
                "INSERT INTO docDocument (DocumentID, BusinessEntityID, Total, DateDocument, TotalPaid, Balance, "
                "StatusPaidID) VALUES (?, ?, 1000, ?, 0, 1000, 3)",
                {rt::Variant(id), rt::Variant(kCustomer), rt::Variant(dates[i])});
            exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal) VALUES (?, 0, ?)",
                 {rt::Variant(id), rt::Variant(uuid(id))});
        }
        // The number and bank name are the ones bbva() prints as cuenta and banco; change both
        // together.
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityTypeID, "
            "FinancialEntityNumber, FinancialEntityName, BankName, CurrencyID) VALUES (?, 1, 1, '0123456789', "
            "'BBVA cuenta', 'BBVA BANCOMER', 3)",
            {rt::Variant(kBankAccount)});
    }

    // Nine zeros and a three-digit id fill the last group's twelve characters: 601 ends in
    // 000000000601. A longer id would make the group too long.
    static std::string uuid(int document) { return "AAAAAAAA-0000-0000-0000-000000000" + std::to_string(document); }

    // A concept paying `applied` of the invoice (document 600 to 602, or any other UUID).
    static std::string paying(const std::string& uuid, const std::string& applied, const std::string& rate = "1",
                              const std::string& partiality = "1") {
        // MontoDocumento stays 1000 whatever is applied. Values go in unescaped, so one holding a
        // quote or an ampersand would break the XML.
        return R"(<Concepto UUID=")" + uuid +
               R"(" Serie="F" Folio="9" MontoDocumento="1000" DivisaDocumento="MXN" )"
               R"(MontoAplicado=")" +
               applied + R"(" DivisaMontoAplicado="MXN" TipoDeCambio=")" + rate + R"(" NumParcialidad=")" + partiality +
               R"("/>)";
    }
    // A receipt of the customer with these header attributes, receiving party and concepts.
    static std::string receipt(const std::string& header, const std::string& receiver, const std::string& concepts) {
        return R"(<?xml version="1.0" encoding="UTF-8"?>)"
               "\n<Pago " +
               header + R"(><Emisor rfc="CLI010101AAA" nombre="Cliente Uno" banco="BANORTE" cuenta="555"/>)" +
               "<Receptor " + receiver + "/><Conceptos>" + concepts + "</Conceptos></Pago>\n";
    }
    static std::string bbva() {
        return R"(rfc="AAA010101AAA" nombre="Mi Empresa" banco="BBVA BANCOMER" cuenta="0123456789" CLABE="0123")";
    }
    // `more` goes in as further attributes of Pago. It must not repeat one already given here,
    // because XML refuses a duplicate attribute.
    static std::string header(const std::string& total = "1000", const std::string& more = {}) {
        return R"(tipo="Cobro" Folio="77" fecha="2021-06-01T12:30:00Z" Total=")" + total +
               R"(" Moneda="MXN" referencia="REF-1" MetodoDePago="Transferencia electrónica de fondos" )" + more;
    }
    std::string putReceipt(const std::string& name, const std::string& bytes) { return put(receipts, name, bytes); }

    // The record list the window receives: one record per file name.
    static std::shared_ptr<model::clsDocuments> files(const std::vector<std::string>& names) {
        auto list = std::make_shared<model::clsDocuments>();
        for (const std::string& name : names) {
            std::string key = "IDNew";
            list->Add(key)->XMLFileName = name;
        }
        return list;
    }

    // The table name becomes part of the SQL itself, so it has to be a plain identifier.
    std::int32_t count(const char* table) { return rt::CLng(scalar(std::string("SELECT COUNT(*) FROM ") + table)); }
    std::string text(const std::string& sql, const engine::Params& params = {}) {
        return engine::textOf(scalar(sql, params));
    }
    bool waiting(const std::string& name) { return exists(receipts + name); }
    // Expects the file under its unchanged name. It is independent of waiting(): a file copied
    // instead of moved would make both true.
    bool processed(const std::string& name) { return exists(receipts + "Procesado/" + name); }

    std::string receipts;
};
