// The model's database fixture (an in-memory database with the suite's schema, user 7, a message
// recorder) for company 1, with helpers that write the payment terms, holidays and documents a
// case needs and read rows back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelFixture.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "support/OwnCompany.h"

class FinanceDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        workForCompany(*eng);
    }

    struct Instalment {
        std::int32_t unit;
        std::int32_t period;
        double perc;
    };
    // A payment term with its controls (direction 1: later days) and one detail row per instalment.
    std::int32_t term(const std::vector<Instalment>& detail, bool saturday = false, bool sunday = false,
                      bool holiday = false, std::int32_t direction = 1, const std::string& name = "Término") {
        exec(
            "INSERT INTO engPaymentTerm (PaymentTermName, ControlSaturday, ControlSunday, ControlHoliday, "
            "AdjustmentDirectionID) VALUES (?, ?, ?, ?, ?)",
            {rt::Variant(name), rt::Variant(saturday), rt::Variant(sunday), rt::Variant(holiday),
             rt::Variant(direction)});
        const std::int32_t id = static_cast<std::int32_t>(db->lastInsertId());
        for (const Instalment& d : detail)
            exec(
                "INSERT INTO engPaymentTermDetail (PaymentTermID, PaymentUnit, PaymentPeriodID, PaymentPerc) "
                "VALUES (?, ?, ?, ?)",
                {rt::Variant(id), rt::Variant(d.unit), rt::Variant(d.period), rt::Variant(d.perc)});
        return id;
    }
    void holiday(const std::string& date, bool annual, std::int32_t company = 1, bool deleted = false) {
        exec(
            "INSERT INTO orgBankHoliday (OwnedBusinessEntityID, BankHolidayName, BankHolidayDate, Annual, DeletedOn) "
            "VALUES (?, 'Feriado', ?, ?, ?)",
            {rt::Variant(company), rt::Variant(date + " 00:00:00"), rt::Variant(annual),
             deleted ? rt::Variant("2024-01-01 00:00:00") : rt::Variant::null()});
    }
    std::int32_t document(const std::string& date = "2024-01-10 00:00:00") {
        exec("INSERT INTO docDocument (DateDocument) VALUES (?)", {rt::Variant(date)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    static double date(int y, int m, int d) { return rt::DateSerial(y, m, d); }

    // A value as text: "Empty", "Null", or its text.
    static std::string text(const rt::Variant& v) {
        if (v.isEmpty()) return "Empty";
        if (v.isNull()) return "Null";
        return rt::CStr(v);
    }
    std::string value(const std::string& sql, const engine::Params& params = {}) { return text(scalar(sql, params)); }
    int count(const std::string& sql, const engine::Params& params = {}) { return rt::CLng(scalar(sql, params)); }
    // The rows of a query as text: columns joined with "/", rows with " ".
    std::string rows(const std::string& sql, const engine::Params& params = {}) {
        auto rs = db->GetRecordset(sql, params);
        std::string out;
        for (; !rs->eof(); rs->MoveNext()) {
            if (!out.empty()) out += " ";
            for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? "/" : "") + text(rs->value(i));
        }
        db->Dispose(rs);
        return out;
    }
};
