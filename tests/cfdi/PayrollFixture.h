// The readers' database with a payroll type booked on an expense, and the payroll data a reader
// put in a record, each as one text.
#pragma once

#include "cfdi/CfdiFixture.h"
#include "model/clsDocumentItems.h"
#include "model/clsPayrollItemHorasExtras.h"
#include "model/clsPayrollItemIncapacidades.h"

// Prepares the database for payroll reading and turns a record's payroll lists into single texts
// that a test can compare at once. SetUp() links payroll type 1 to an expense through a shared
// accounting account, which the reader needs to fill ExpenseTypeID. The static helpers only read
// the record they are given, so they can be called in any order after a read.
class PayrollDb : public CfdiDb {
protected:
    void SetUp() override {
        // The base has to run first, since the statements below use its tables and replace its
        // view.
        CfdiDb::SetUp();
        // Payroll type 1 (perception 001) is booked on catalogue account 500, expense 44.
        exec("INSERT INTO engRefExpense (ExpenseID, ItemName, AccountingCatalogID) VALUES (44, 'Sueldos', 500)");
        // The replacement view gives account 500 to ItemData 1 and 0 to the others, so a line of
        // type 1 leads to expense 44.
        exec("DROP VIEW vwcboPayrollType");
        exec(
            "CREATE VIEW vwcboPayrollType AS SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Codigo, "
            "Custom2 AS Description, CASE WHEN ItemData = 1 THEN 500 ELSE 0 END AS AccountingCatalogID, cboOrder "
            "FROM engRefCombo WHERE CboGroupName = 'PayrollType' AND DeletedOn IS NULL");
    }
    static std::string lines(model::clsDocument& doc) {
        std::string out;
        // The signs between the values are plain separators and nothing is calculated here, so a
        // deduction may print as 300+0=-300.
        for (const auto& l : *doc.DocumentItems())
            out += l->Key + ":" + std::to_string(l->PayrollTypeID) + "/" + l->ProductKey + "/" + l->Description + "/" +
                   rt::CStr(rt::Variant(l->Gravado)) + "+" + rt::CStr(rt::Variant(l->Exento)) + "=" +
                   rt::CStr(rt::Variant(l->UnitPrice)) + "/" + rt::CStr(rt::Variant(l->Total)) + "/" + l->Unit + "/" +
                   std::to_string(l->ExpenseTypeID) + "/" + rt::CStr(rt::Variant(l->Quantity)) + ";";
        return out;
    }
    static std::string overtime(model::clsDocument& doc) {
        auto list = std::dynamic_pointer_cast<model::clsPayrollItemHorasExtras>(doc.PayrollItemHorasExtras);
        std::string out;
        // A missing list gives the same empty text as a list without entries.
        if (list)
            for (const auto& h : *list)
                out += h->Key + ":" + std::to_string(h->Dias) + "x" + rt::CStr(rt::Variant(h->Horas)) + "/" +
                       h->TipoHoras + "/" + rt::CStr(rt::Variant(h->Total)) + "/" +
                       rt::CStr(rt::Variant(h->MontoUnitario)) + ";";
        return out;
    }
    static std::string disabilities(model::clsDocument& doc) {
        // One entry prints as key, days, type and amount: ID-1:2.5/1/150; stands for 2.5 days of
        // type 1 with 150.
        auto list = std::dynamic_pointer_cast<model::clsPayrollItemIncapacidades>(doc.PayrollItemIncapacidades);
        std::string out;
        if (list)
            for (const auto& i : *list)
                out += i->Key + ":" + rt::CStr(rt::Variant(i->Dias)) + "/" + std::to_string(i->TipoIncapacidad) + "/" +
                       rt::CStr(rt::Variant(i->Descuento)) + ";";
        return out;
    }
};
