/*
 * Shows the stored stamping or cancellation error of one record in a small fixed-size dialog. The
 * tool ShowCFDErrors takes the selection from the host's module state, turns it into one id, and
 * puts it in DocumentID or FinancialOperationID before init() and exec(). onLoad passes both ids
 * to ReadCFDError, the unused one still being 0, and fills in the title and Label1.
 */
#include "cfdi/ui/frmCFDError.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <exception>
#include <string>

#include "cfdi/CFDErrorText.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "runtime/Error.h"

namespace cfdi {

frmCFDError::frmCFDError(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmCFDError"));
    setWindowTitle(QStringLiteral("Lista de errores"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(7920, 5940);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(8.25);
    setFont(font);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Base);
    placeTwips(Picture1, 120, 90, 7695, 5085);

    Label1 = new QLabel(QString::fromUtf8("Envío"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    placeTwips(Label1, 120, 210, 7410, 4665);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: #C1D9F1; border: 1px solid #999999; }"));
    placeTwips(Shape1, -30, 5280, 7965, 735);

    cmdOk = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    placeTwips(cmdOk, 6720, 5430, 1110, 360);
    connect(cmdOk, &QPushButton::clicked, this, &frmCFDError::confirm);
}

void frmCFDError::onLoad() {
    try {
        ui::LoadMultilingual(model::currentEngine(), "frmCFDError", this);
    } catch (const std::exception&) {
        // Without an engine the captions stay as built.
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const CFDErrorText error = ReadCFDError(DocumentID, FinancialOperationID);
    // Set after LoadMultilingual, so the caption read with the error replaces the translated
    // title. When no error is found, Label1 keeps the text it already had.
    setWindowTitle(QString::fromStdString(error.caption));
    if (error.found) Label1->setText(QString::fromStdString(error.text));
}

void ShowCFDErrors() {
    try {
        const document::ModuleState& state = document::moduleState();
        std::string selection = state.AllIDs;
        // An empty or all-blank selection returns without a message.
        const auto first = selection.find_first_not_of(" \t");
        if (first == std::string::npos) return;
        // A comma is enough to count as several records, so "12,15" is refused before parsing,
        // while "12" goes on.
        if (selection.find(',') != std::string::npos) {
            ui::showInfo("Solo puede abrir un documento a la vez", "CFD");
            return;
        }
        // at(0) throws when the parsed list is empty; the handler below then shows the failure
        // instead of a dialog opening for id 0.
        const std::int32_t id = document::ParseIdList(selection).at(0);
        frmCFDError dialog;
        // The host's key column tells which kind of record the id belongs to; a key other than
        // FinancialOperationID is taken as a document.
        if (state.PrimaryKey == "FinancialOperationID")
            dialog.FinancialOperationID = id;
        else
            dialog.DocumentID = id;
        dialog.init();
        dialog.exec();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "Lista de errores");
    }
}

void installShowCFDErrors() {
    // The request is ignored: the ids come from the module state at the time the tool runs.
    document::commands::registerTool("ShowCFDErrors", [](const document::commands::ToolRequest&) { ShowCFDErrors(); });
}

}  // namespace cfdi
