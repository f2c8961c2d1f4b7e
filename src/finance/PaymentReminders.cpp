/*
 * Mails a reminder for each receivable instalment and marks the ones mailed. The run collects the
 * whole work list first, then handles one instalment at a time: fill the template, find the
 * addresses, send, update the status. Customers without an address record are gathered on the way
 * and shown in one message after the loop. Whatever is thrown inside the run ends in the single
 * catch at the bottom, so the tool's caller sees no standard exception.
 */
#include "finance/PaymentReminders.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"
#include "platform/report/HtmlTemplateFile.h"
#include "platform/ui/SendMailBT.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Text.h"

namespace finance {

namespace {

// Serves both as the title of the messages and as the name the tool is registered under, so
// changing it changes both.
constexpr const char* kReminderTitle = "AlertsForPaymentReceivable";
constexpr const char* kReminderSubject = "Su pago está próximo a vencer";

struct ReminderRow {
    std::int32_t agenda = 0;
    std::int32_t customer = 0;
    std::string name;
};

// A byte-order mark, as it stands and as it reads when taken for single-byte text.
std::string reminderWithoutMark(std::string html) {
    // Replace works on the whole text, so marks in the middle of the body go as well as one at its
    // start.
    html = rt::Replace(html, "\xC3\xAF\xC2\xBB\xC2\xBF", "");
    return rt::Replace(html, "\xEF\xBB\xBF", "");
}

}  // namespace

void AlertsForPaymentReceivable() {
    try {
        const std::string templ = report::readHtmlTemplate(report::applicationDataFile("PaymentReminder.htm"), "\n");
        const std::string bcc = model::engineDefaultValue("DocumentInfoBCC");
        engine::DataLayer& db = model::dataLayer();

        // The list is copied out and its recordset closed before the loop, which runs queries of
        // its own and updates the agenda.
        std::vector<ReminderRow> due;
        {
            model::RecordsetGuard rows{
                db, db.GetRecordset("SELECT DocumentPaymentAgendaID, BusinessEntityID, OfficialName FROM "
                                    "vwQTVDocPaymentReceivable")};
            for (; !rows->eof(); rows->MoveNext())
                due.push_back(
                    {engine::toId(rows->value(0)), engine::toId(rows->value(1)), engine::textOf(rows->value(2))});
        }
        std::vector<std::string> skipped;
        for (const ReminderRow& r : due) {
            const rt::Variant filled =
                rt::callMethod(rt::Variant(document::GetHTMLReport()), "GetHtml3",
                               {rt::Variant("SELECT * FROM vwQTVDocPaymentReceivable WHERE DocumentPaymentAgendaID=" +
                                            std::to_string(r.agenda)),
                                rt::Variant(templ)});
            std::string to;
            std::string cc;
            {
                model::RecordsetGuard address{
                    db, db.GetRecordset("SELECT RecipientList, CCList FROM vwQTVDocEmailAddressList WHERE "
                                        "BusinessEntityID = ?",
                                        {rt::Variant(r.customer)})};
                if (address->eof()) {
                    // Without a name the customer's number stands in: customer 42 is listed as
                    // "42".
                    const std::string who = r.name.empty() ? std::to_string(r.customer) : r.name;
                    bool listed = false;
                    // A customer with three instalments comes by here three times but is named
                    // once.
                    for (const std::string& s : skipped) listed = listed || s == who;
                    if (!listed) skipped.push_back(who);
                    continue;
                }
                to = engine::textOf(address->value(0));
                cc = engine::textOf(address->value(1));
            }
            // A recipient list of blanks counts as empty.
            if (rt::Trim(to).empty()) continue;
            ui::SendMailBT(db, to, kReminderSubject, reminderWithoutMark(engine::textOf(filled)), cc, bcc);
            // Marked only after the mail call has returned: if that call throws, this update is
            // not reached and the instalment keeps its status.
            db.ExecuteNonQuery("UPDATE docDocumentPaymentAgenda SET StatusID = " +
                                   engine::idText(engine::paymentAgendaStatus::kReminderSent) +
                                   " WHERE DocumentPaymentAgendaID = ?",
                               {rt::Variant(r.agenda)});
        }
        if (!skipped.empty())
            model::showInformation(kReminderTitle, "Clientes sin dirección de correo, no se les envió recordatorio: " +
                                                       rt::Join(skipped, ", "));
    } catch (const std::exception& e) {
        // An exception also skips the message about customers without an address, since that
        // stands at the end of the try block.
        model::showFailure(kReminderTitle, e);
    }
}

void installPaymentReminders() {
    document::commands::registerTool(kReminderTitle,
                                     [](const document::commands::ToolRequest&) { AlertsForPaymentReceivable(); });
}

}  // namespace finance
