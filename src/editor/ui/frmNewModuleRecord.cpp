/*
 * Builds an entry form from a record's field descriptions and saves the record on OK. The
 * constructor makes one input box per field and keeps them in boxes_ in field order; validateOk
 * walks both in step to copy the input back, then checks and saves. A refusal or a failed save
 * leaves the input in place for another try.
 */
#include "editor/ui/frmNewModuleRecord.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace editor {

// The engine is held by reference and has to outlive the dialog. The record is moved into record_,
// so the body reads record_ and not the emptied parameter.
frmNewModuleRecord::frmNewModuleRecord(engine::Engine& eng, NewModuleRecord record, QWidget* owner)
    : ui::DialogBase(owner), eng_(eng), record_(std::move(record)) {
    setObjectName(QString::fromStdString("frmNew" + record_.library()));
    setWindowTitle(QString::fromStdString(record_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const NewRecordField& f : record_.fields()) {
        const QString key = QString::fromStdString(f.key);
        auto* label = new QLabel(QString::fromStdString(f.caption + (f.mandatory ? " *" : "")), this);
        label->setObjectName(QStringLiteral("lbl") + key);
        QWidget* box = nullptr;
        // A field without fixed choices gets a text box, any other a list of its choices.
        if (f.choices.empty()) {
            auto* text = new QLineEdit(QString::fromStdString(f.value), this);
            text->setObjectName(QStringLiteral("txt") + key);
            box = text;
        } else {
            auto* list = new ui::ItemDataCombo(this);
            list->setObjectName(QStringLiteral("cbo") + key);
            for (const auto& [id, caption] : f.choices) {
                list->AddItem(QString::fromStdString(caption), id, -1);
                // The preset of a list is an id written as text: value "3" selects the choice with
                // id 3. NewIndex is read right after AddItem, while it still refers to that entry.
                if (f.value == std::to_string(id)) list->setListIndex(list->NewIndex());
            }
            box = list;
        }
        box->setMinimumWidth(260);
        label->setBuddy(box);
        form->addRow(label, box);
        // Added for each field without exception, since validateOk pairs boxes_[i] with field i.
        boxes_.push_back(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmNewModuleRecord::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &frmNewModuleRecord::cancel);
}

// Every box is copied to the record before the check, so missing() judges what is on screen now. A
// list yields the id of its choice as text, or empty text when nothing is chosen.
bool frmNewModuleRecord::validateOk() {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const std::string& key = record_.fields()[i].key;
        if (auto* text = qobject_cast<QLineEdit*>(boxes_[i]))
            record_.set(key, text->text().toStdString());
        else if (auto* list = qobject_cast<ui::ItemDataCombo*>(boxes_[i]))
            record_.set(key,
                        list->ListIndex() >= 0 ? std::to_string(list->ItemData(list->ListIndex())) : std::string());
    }
    if (const std::string refusal = record_.missing(); !refusal.empty()) {
        ui::showInfo(refusal, record_.title());
        return false;
    }
    // created_ is assigned only if save returns; when it throws, the reason is shown and created()
    // still gives 0.
    try {
        created_ = record_.save(eng_);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), record_.title());
        return false;
    }
    return true;
}

}  // namespace editor
