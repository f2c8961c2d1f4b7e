/*
 * Runs the SAT status check on the UI thread inside its own modal window and shows progress and
 * findings. The first showEvent queues ValidateXML, which hands this object to
 * SATXMLStatusCheck::run as its Window; the private overrides, such as showRow and addResult, are
 * how the check reports back. Cancelled is the shared stop flag: the buttons and reject set it,
 * and cancelRequested exposes it to the check. The Close button stays disabled until the check has
 * ended without being stopped.
 */
#include "cfdi/ui/frmCFDiSATXMLStatus.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <exception>
#include <vector>

#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "runtime/Error.h"

namespace cfdi {

frmCFDiSATXMLStatus::frmCFDiSATXMLStatus(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmCFDiSATXMLStatus"));
    setWindowTitle(QString::fromUtf8(kSATXMLStatusTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    useWhiteBackground();
    setFixedSizeTwips(7560, 5160);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    placeTwips(lblStatus, 120, 120, 5535, 255);

    lblRecords = new QLabel(this);
    lblRecords->setObjectName(QStringLiteral("lblRecords"));
    lblRecords->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(lblRecords, 5760, 120, 1575, 255);

    pgbStatus = new QProgressBar(this);
    pgbStatus->setObjectName(QStringLiteral("pgbStatus"));
    pgbStatus->setRange(0, 100);
    pgbStatus->setValue(0);
    pgbStatus->setTextVisible(false);
    placeTwips(pgbStatus, 120, 435, 7215, 255);

    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 6075, 795, 1260, 360);
    // The click merely raises the flag; the window closes once run() returns Stopped to
    // ValidateXML.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancelled = true; });

    lstResults = new QListWidget(this);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    placeTwips(lstResults, 120, 1275, 7215, 2850);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: #C1D9F1; border: 1px solid #999999; }"));
    placeTwips(Shape1, -30, 4305, 7620, 855);

    cmdExportResults = new QPushButton(QString::fromUtf8("E&xportar Resultados"), this);
    cmdExportResults->setObjectName(QStringLiteral("cmdExportResults"));
    cmdExportResults->setEnabled(false);
    placeTwips(cmdExportResults, 120, 4530, 1935, 360);
    connect(cmdExportResults, &QPushButton::clicked, this, &frmCFDiSATXMLStatus::exportResults);

    cmdClose = new QPushButton(QStringLiteral("Cerrar"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setEnabled(false);
    placeTwips(cmdClose, 6075, 4530, 1260, 360);
    connect(cmdClose, &QPushButton::clicked, this, &frmCFDiSATXMLStatus::closeWindow);
}

void frmCFDiSATXMLStatus::onLoad() {
    try {
        ui::LoadMultilingual(model::currentEngine(), "frmCFDiSATXMLStatus", this);
    } catch (const std::exception&) {
        // Without an engine the captions stay as built; the check tells the failure.
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmCFDiSATXMLStatus::showEvent(QShowEvent* e) {
    ui::DialogBase::showEvent(e);
    // A window gets another show event when it is hidden and shown again, and that must not start
    // a second check.
    if (started_) return;
    started_ = true;
    // Once the window is up and its event loop runs: the check may hide it, which ends that loop.
    QMetaObject::invokeMethod(
        this, [this] { ValidateXML(); }, Qt::QueuedConnection);
}

void frmCFDiSATXMLStatus::ValidateXML() {
    // Stopped is the starting value so that a check that throws ends like a stopped one: the
    // failure is told, then the window closes.
    SATXMLStatusCheck::Outcome outcome = SATXMLStatusCheck::Outcome::Stopped;
    try {
        outcome = SATXMLStatusCheck::run(model::currentEngine(), *this);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kSATXMLStatusTitle);
    }
    if (outcome == SATXMLStatusCheck::Outcome::Stopped) {
        // done() is called directly because reject() is overridden to raise the flag and would
        // leave the window open.
        QDialog::done(QDialog::Rejected);
        return;
    }
    // Enabling this earlier would let closeWindow end exec(), and so release the window, while
    // run() was still using it.
    cmdClose->setEnabled(true);
}

// QDialog routes both Esc and the close box through reject(). Leaving out the base call keeps the
// dialog visible, so the object outlives a running check. After the check this has no visible
// effect, and cmdClose is the way out.
void frmCFDiSATXMLStatus::reject() { Cancelled = true; }

void frmCFDiSATXMLStatus::closeWindow() {
    Cancelled = true;
    QDialog::done(QDialog::Rejected);
}

void frmCFDiSATXMLStatus::exportResults() {
    try {
        std::vector<std::string> lines;
        for (int i = 0; i < lstResults->count(); ++i) lines.push_back(lstResults->item(i)->text().toStdString());
        // The file is written first, and what exportResults returns is handed to the shell to
        // open.
        ui::RunShellExecute("open", SATXMLStatusCheck::exportResults(lines));
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kSATXMLStatusTitle);
    }
}

// With the minimum at 0, a maximum of 0 makes Qt draw a busy bar rather than an empty one.
void frmCFDiSATXMLStatus::setMaximum(int rows) { pgbStatus->setMaximum(rows); }

void frmCFDiSATXMLStatus::showRow(const std::string& status, const std::string& records) {
    lblStatus->setText(QString::fromStdString(status));
    lblRecords->setText(QString::fromStdString(records));
    // The check holds the UI thread, so pending events are handled here: this lets the labels
    // repaint and a click on cmdCancel set Cancelled in mid-run.
    ui::DoEvents();
}

bool frmCFDiSATXMLStatus::cancelRequested() const { return Cancelled; }

void frmCFDiSATXMLStatus::clearCancel() { Cancelled = false; }

void frmCFDiSATXMLStatus::setProcessed(int processed) { pgbStatus->setValue(processed); }

void frmCFDiSATXMLStatus::addResult(const std::string& line) { lstResults->addItem(QString::fromStdString(line)); }

void frmCFDiSATXMLStatus::finish(const std::string& records, bool exportable) {
    // Fills the bar even when the last setProcessed value was short of the maximum.
    pgbStatus->setValue(pgbStatus->maximum());
    lblRecords->setText(QString::fromStdString(records));
    cmdExportResults->setEnabled(exportable);
}

void ValidateXML() {
    try {
        frmCFDiSATXMLStatus window;
        window.init();
        window.exec();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kSATXMLStatusTitle);
    }
}

void installValidateXML() {
    // Inside this lambda the name means the free function above, not the window's member.
    document::commands::registerTool("ValidateXML", [](const document::commands::ToolRequest&) { ValidateXML(); });
}

}  // namespace cfdi
