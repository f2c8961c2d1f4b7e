#include "HTMLReportSource.h"

#include "runtime/Error.h"

namespace model {

namespace {
HTMLReportSource& installedReportSource() {
    static HTMLReportSource source;
    return source;
}
}  // namespace

void setHTMLReportSource(HTMLReportSource source) { installedReportSource() = std::move(source); }

rt::ObjectRef sharedHTMLReport() {
    if (!installedReportSource()) rt::raise(rt::err::CannotCreateObject);
    return installedReportSource()();
}

}  // namespace model
