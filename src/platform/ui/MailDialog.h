// The suite's mail dialog "Enviar correo": recipients, subject and text of a message with the
// record's files attached; "Enviar" writes it as an .eml file into the user's outbox folder,
// which the mail layer sends from.
//
//   MailDialog dlg(owner);
//   dlg.OutboxFolder = mailOutboxFolder();
//   dlg.setAttachments(office::splitFileList(files));
//   dlg.txtTo->setText(...); dlg.txtSubject->setText(caption);
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.WrittenPath);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DialogBase.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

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
    // The files to attach (paths); the list shows their names.
    void setAttachments(std::vector<std::string> paths);
    const std::vector<std::string>& attachments() const noexcept { return attachments_; }

    // Result: the .eml file written by "Enviar" (empty after Cancel).
    std::string WrittenPath;

    QLineEdit* txtTo = nullptr;
    QLineEdit* txtCc = nullptr;
    QLineEdit* txtSubject = nullptr;
    QPlainTextEdit* txtBody = nullptr;
    QListWidget* lstAttachments = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    // "Enviar": refuses an empty recipient list, writes the message, tells the user where it is
    // and hides the dialog; a failure is shown and the dialog stays open. Under a scripted user
    // it is written down as "[mail] TO SUBJECT" instead.
    void send();

private:
    std::vector<std::string> attachments_;
};

// The user's outbox folder: DOCUMENTS_MAIL_OUTBOX when set, else the application's data
// folder + "/outbox".
std::string mailOutboxFolder();

// The address a record's mail goes to: the contact's (the e-mail of the live business entity
// that stands for the contact), else the business entity's own; "" when neither has one.
std::string recordMailAddress(engine::DataLayer& db, std::int32_t businessEntityID, std::int32_t contactID);

}  // namespace ui
