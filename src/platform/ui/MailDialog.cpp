/*
 * Builds a mail form, writes its message to an outbox folder and then tries to deliver that file.
 * SendModuleMessage fills a dialog from the database and runs it; pressing the send button enters
 * send(), which validates, writes, and only then delivers, so a failed delivery never loses the
 * message. The address helpers choose sender and recipient, falling back from the more specific
 * source to the more general one. Inputs such as OutboxFolder and LoadSettings must be set before
 * the user can press send, since send() reads them at that moment.
 */
#include "platform/ui/MailDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/office/MailMessage.h"
#include "platform/office/MailOutbox.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/ScriptedUser.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace ui {

namespace {

constexpr const char* kTitle = "Enviar correo";

// Null and empty database values both become "", so callers need a single test for a missing
// address.
std::string textOf(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toString(); }

}  // namespace

MailDialog::MailDialog(QWidget* owner) : DialogBase(owner) {
    setWindowTitle(QString::fromUtf8(kTitle));
    setObjectName("frmMail");

    txtTo = new QLineEdit(this);
    txtTo->setObjectName("txtTo");
    txtCc = new QLineEdit(this);
    txtCc->setObjectName("txtCc");
    txtSubject = new QLineEdit(this);
    txtSubject->setObjectName("txtSubject");
    txtBody = new QPlainTextEdit(this);
    txtBody->setObjectName("txtBody");
    txtHtml = new QTextBrowser(this);
    txtHtml->setObjectName("txtHtml");
    // A clicked link must not make the browser load another page in place of the message being
    // previewed.
    txtHtml->setOpenLinks(false);
    txtHtml->setVisible(false);
    lstAttachments = new QListWidget(this);
    lstAttachments->setObjectName("lstAttachments");
    lstAttachments->setSelectionMode(QAbstractItemView::NoSelection);
    lstAttachments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstAttachments->setMaximumHeight(90);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Para:"), txtTo);
    form->addRow(QStringLiteral("CC:"), txtCc);
    form->addRow(QStringLiteral("Asunto:"), txtSubject);

    cmdSend = new QPushButton(QStringLiteral("&Enviar"), this);
    cmdSend->setObjectName("cmdSend");
    cmdSend->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName("cmdCancel");
    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps the button box from emitting accepted, so a click only runs send(), which
    // may leave the dialog open after a refusal or a failure.
    buttons->addButton(cmdSend, QDialogButtonBox::ActionRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    connect(cmdSend, &QPushButton::clicked, this, &MailDialog::send);
    connect(cmdCancel, &QPushButton::clicked, this, &MailDialog::cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The text box and the HTML view have the same stretch; setHtml shows just one of them, and
    // that one takes the free height.
    layout->addWidget(txtBody, 1);
    layout->addWidget(txtHtml, 1);
    layout->addWidget(lstAttachments);
    layout->addWidget(buttons);
    resize(560, 420);
}

void MailDialog::setAttachments(std::vector<std::string> paths) {
    attachments_ = std::move(paths);
    lstAttachments->clear();
    for (const std::string& p : attachments_) {
        // Passing the list as parent appends the item and gives the list its ownership; clear()
        // above deletes the items of an earlier call.
        auto* item = new QListWidgetItem(qs(office::fileNameOf(p)), lstAttachments);
        item->setToolTip(qs(p));
    }
    lstAttachments->setVisible(!attachments_.empty());
}

// Switches between the two body views. With HTML, the hidden text box receives the browser's plain
// rendering, because send() takes Body from that box in both modes. An empty string brings the
// text box back with whatever text it already holds.
void MailDialog::setHtml(const std::string& html) {
    html_ = html;
    txtHtml->setHtml(qs(html));
    txtHtml->setVisible(!html.empty());
    txtBody->setVisible(html.empty());
    if (!html.empty()) txtBody->setPlainText(txtHtml->toPlainText());
}

void MailDialog::send() {
    try {
        // The field is parsed rather than tested for emptiness, so text that yields no address is
        // refused too; the dialog stays open with the focus on the field.
        if (office::splitAddresses(ss(txtTo->text())).empty()) {
            showInfo("Tiene que escribir al menos un destinatario.", kTitle);
            txtTo->setFocus();
            return;
        }
        office::MailMessage m;
        m.From = From;
        m.To = ss(txtTo->text());
        m.Cc = ss(txtCc->text());
        m.Subject = ss(txtSubject->text());
        m.Body = ss(txtBody->toPlainText());
        m.Html = html_;
        m.Attachments = attachments_;
        m.MaxAttachmentBytes = MaxAttachmentBytes;
        // Writing comes first because delivery works from the file: sendFile gets this path, and
        // the notices below quote it.
        WrittenPath = office::writeEml(m, OutboxFolder);
        if (ScriptedUser* user = scriptedUser()) {
            // A script sends nothing itself: the message waits in the outbox for
            // "suite mail --send-outbox", and the script is told what would have left.
            user->outside("[mail] " + m.To + " " + m.Subject);
            confirm();
            return;
        }
    } catch (const rt::Error& e) {
        // Returning without confirm() leaves the dialog and its fields as they were, so the user
        // can correct the cause and press send again.
        tellFailure(e.description(), kTitle, MsgIcon::Critical);
        return;
    } catch (const std::exception& e) {
        tellFailure(e.what(), kTitle, MsgIcon::Critical);
        return;
    }
    std::string waiting = "El mensaje quedó en la bandeja de salida: " + WrittenPath;
    // The message is already on disk here, so an rt::Error from loading the settings or sending
    // only changes the notice and the dialog still closes. Without a loader, default settings are
    // used, and configured() decides whether delivery is attempted.
    try {
        const office::MailSettings settings = LoadSettings ? LoadSettings() : office::MailSettings{};
        if (settings.configured()) {
            const office::SendResult r = office::MailOutbox(OutboxFolder).sendFile(settings, WrittenPath);
            Sent = r.Sent;
            // The reason goes in front of the outbox notice, where the prefix test below can see
            // it.
            if (!r.Sent) waiting = r.Reason + "\n" + waiting;
        }
    } catch (const rt::Error& e) {
        waiting = "No se pudo enviar: " + e.description() + "\n" + waiting;
    }
    // A text that begins with "No se pudo enviar" is shown as a warning, and other waiting
    // messages as plain information. Rewording that prefix in the catch above would silently turn
    // its warning into an information notice.
    if (Sent)
        showInfo("El mensaje se envió a " + ss(txtTo->text()) + ".", kTitle);
    else if (waiting.rfind("No se pudo enviar", 0) == 0)
        showExclamation(waiting, kTitle);
    else
        showInfo(waiting, kTitle);
    confirm();
}

std::string mailOutboxFolder() { return office::outboxFolder(office::defaultOutboxFolder()); }

// Looks up the contact first and the business entity second; an id of 0 or less skips its query.
// With contact 12 and entity 40, entity 40 is queried only if contact 12 yields no address.
// Several live entities may stand for one contact, so the query is ordered by id to put the lowest
// first.
std::string recordMailAddress(engine::DataLayer& db, std::int32_t businessEntityID, std::int32_t contactID) {
    // Contacts keep no address of their own: a contact's mail is that of the business entity
    // that stands for it.
    static const char* const byContact =
        "SELECT mi.BusinessEntityEmail FROM orgBusinessEntity AS be INNER JOIN orgBusinessEntityMainInfo AS mi "
        "ON mi.BusinessEntityID = be.BusinessEntityID WHERE be.ContactID = ? AND be.DeletedOn Is Null "
        "AND mi.BusinessEntityEmail Is Not Null AND mi.BusinessEntityEmail <> '' ORDER BY be.BusinessEntityID";
    static const char* const byEntity =
        "SELECT mi.BusinessEntityEmail FROM orgBusinessEntity AS be INNER JOIN orgBusinessEntityMainInfo AS mi "
        "ON mi.BusinessEntityID = be.BusinessEntityID WHERE be.BusinessEntityID = ? AND be.DeletedOn Is Null";
    if (contactID > 0) {
        std::string address = textOf(db.ExecuteScalar(byContact, {rt::Variant(contactID)}));
        if (!address.empty()) return address;
    }
    if (businessEntityID > 0) return textOf(db.ExecuteScalar(byEntity, {rt::Variant(businessEntityID)}));
    return {};
}

std::string companyMailSender(engine::DataLayer& db, std::int32_t companyBusinessEntityID) {
    std::string sender = rt::Trim(engine::GetDefaultValue(db, "MailSender"));
    if (sender == "0") sender.clear();  // a missing text setting reads "0"
    // Contact 0 skips the contact query and goes straight to the company's own entity.
    return sender.empty() ? recordMailAddress(db, companyBusinessEntityID, 0) : sender;
}

bool QtFormServices::SendModuleMessage(std::int32_t /*moduleID*/, std::int32_t /*id*/, std::string_view caption,
                                       const std::vector<std::string>& files, std::int32_t businessEntityID,
                                       std::int32_t contactID) {
    engine::DataLayer& db = engine().db();
    // On the heap under a guard: the owner may go away while the dialog runs, taking it along.
    QPointer<MailDialog> dlg = new MailDialog(QApplication::activeWindow());
    dlg->OutboxFolder = mailOutboxFolder();
    // Settings are read when send is pressed, not when the dialog opens, so an error in them
    // cannot prevent the message from being written.
    dlg->LoadSettings = [&db] { return office::loadMailSettings(db); };
    dlg->From = companyMailSender(db, engine().OwnedBusinessEntityID());
    dlg->MaxAttachmentBytes = engine::sizeCapSetting(db, office::kAttachmentCapSetting, 25);
    dlg->setAttachments(files);
    dlg->txtTo->setText(qs(recordMailAddress(db, businessEntityID, contactID)));
    dlg->txtSubject->setText(qs(caption));
    dlg->init();
    dlg->exec();
    // The pointer is null if the dialog was destroyed while exec() ran; touching it or deleting it
    // again would be invalid, and the caller is told false.
    if (!dlg) return false;
    // The result follows Cancelled, not Sent, and must be copied before the dialog is deleted.
    const bool sent = !dlg->Cancelled;
    delete dlg.data();
    return sent;
}

}  // namespace ui
