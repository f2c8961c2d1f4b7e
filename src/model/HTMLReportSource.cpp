/*
 * Looks the report service up on each call and keeps no pointer, so a service installed later is
 * found.
 */
#include "model/HTMLReportSource.h"

#include "model/Services.h"
#include "model/services/HTMLReportService.h"
#include "runtime/Error.h"

namespace model {

rt::ObjectRef sharedHTMLReport() {
    document::HTMLReportService* report = document::services().get<document::HTMLReportService>();
    if (!report) rt::raise(rt::err::CannotCreateObject);
    return report->SharedHTMLReport();
}

}  // namespace model
