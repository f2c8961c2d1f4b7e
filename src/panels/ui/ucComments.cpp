/*
 * Puts a text box under the side panel's title and chooses the table and key column by the
 * window's FinancialDoc member. The choice is made anew at each call, so it follows the window's
 * current state.
 */
#include "panels/ui/ucComments.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/ui/EngineForms.h"
#include "runtime/Convert.h"

namespace panels {

namespace {

constexpr const char* kCommentsPanelName = "ucComments";

}  // namespace

ucComments::ucComments(QWidget* parent)
    : SidePanel(QString::fromLatin1(kCommentsPanelName), {}, QStringLiteral("Comentarios"), parent) {
    txtComments = new QPlainTextEdit(this);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picTitle);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 28, 22);
    body->addWidget(txtComments, 1);
    layout->addLayout(body, 1);
}

// Must test the same flag as rowKeyColumn. If the two disagreed, a row would be sought by a key
// column belonging to the other table.
std::string ucComments::rowTable() const {
    if (rt::CBool(windowMember("FinancialDoc"))) return "docFinancialOperation";
    return SidePanel::rowTable();
}

std::string ucComments::rowKeyColumn() const {
    if (rt::CBool(windowMember("FinancialDoc"))) return "FinancialOperationID";
    return SidePanel::rowKeyColumn();
}

void registerCommentsPanel() {
    ui::registerOutsidePanel(kCommentsPanelName, [](QWidget* parent) { return new ucComments(parent); });
}

}  // namespace panels
