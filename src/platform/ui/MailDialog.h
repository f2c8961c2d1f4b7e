// The suite's mail dialog "Enviar correo": recipients, subject and text of a message with the
// record's files attached; "Enviar" writes it as an .eml file into the user's outbox folder and
// sends it from there with the company's mail settings (when a server is set). A message that
// cannot leave stays in the outbox for "Enviar pendientes".
//
//   MailDialog dlg(owner);
//   dlg.OutboxFolder = mailOutboxFolder();
//   dlg.setAttachments(files);
//   dlg.txtTo->setText(...); dlg.txtSubject->setText(caption);
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.WrittenPath);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/office/MailMessage.h"
#include "platform/office/MailSettings.h"
#include "platform/ui/DialogBase.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace engine {
class DataLayer;
}

namespace ui {

class MailDialog : public DialogBase {
    Q_OBJECT
public:
    explicit MailDialog(QWidget* owner = nullptr);

    // Inputs.
    std::string From;          // the sender's address ("" lets the mail layer choose)
    std::string OutboxFolder;  // where the message goes
    std::size_t MaxAttachmentBytes = office::MailMessage{}.MaxAttachmentBytes;  // each attachment's cap
    // Reads the mail settings when "Enviar" is pressed (may raise); none: the message waits.
    std::function<office::MailSettings()> LoadSettings;
    // An HTML body: shown read-only in place of the text box and sent with its plain text as
    // the alternative ("" keeps the text box).
    void setHtml(const std::string& html);
    const std::string& html() const noexcept { return html_; }
    // The files to attach (paths); the list shows their names.
    void setAttachments(std::vector<std::string> paths);
    const std::vector<std::string>& attachments() const noexcept { return attachments_; }

    // Result: the .eml file written by "Enviar" (empty after Cancel); Sent when it also left.
    std::string WrittenPath;
    bool Sent = false;

    QLineEdit* txtTo = nullptr;
    QLineEdit* txtCc = nullptr;
    QLineEdit* txtSubject = nullptr;
    QPlainTextEdit* txtBody = nullptr;
    QTextBrowser* txtHtml = nullptr;
    QListWidget* lstAttachments = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    // "Enviar": refuses an empty recipient list, writes the message, sends it, tells the user
    // whether it left (or why not, and that it waits in the outbox) and hides the dialog; a
    // failure to write it is shown and the dialog stays open. Under a scripted user it is
    // written down as "[mail] TO SUBJECT" instead, and nothing is written or sent.
    void send();

private:
    std::vector<std::string> attachments_;
    std::string html_;
};

// The user's outbox folder: DOCUMENTS_MAIL_OUTBOX when set, else the per-user data folder's
// "documents/outbox".
std::string mailOutboxFolder();

// The address a record's mail goes to: the contact's (the e-mail of the live business entity
// that stands for the contact), else the business entity's own; "" when neither has one.
std::string recordMailAddress(engine::DataLayer& db, std::int32_t businessEntityID, std::int32_t contactID);

// The sender a message of the company names in its From: the sender the company configured
// (MailSender), which is also the envelope's, else the company's own address.
std::string companyMailSender(engine::DataLayer& db, std::int32_t companyBusinessEntityID);

}  // namespace ui
