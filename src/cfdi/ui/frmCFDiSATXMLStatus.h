// The "Validación de XML con el SAT" window: showing it runs the SAT status check of the
// register's current received CFDi (SATXMLStatusCheck) at once, then it stays up until "Cerrar".
// During the check "&Cancelar", the close box and Esc ask it to stop (the user confirms); after
// the check "E&xportar Resultados" writes the findings to a new file of the user's output folder
// and opens it. A stop hides the window straight away. The window always starts from scratch: the
// caller makes a new one for each run and releases it afterwards.
//
//   frmCFDiSATXMLStatus window;
//   window.init(); window.exec();   // returns when hidden
#pragma once

#include <string>

#include "cfdi/SATXMLStatusCheck.h"
#include "platform/ui/DialogBase.h"

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace cfdi {

class frmCFDiSATXMLStatus : public ui::DialogBase, private SATXMLStatusCheck::Window {
    Q_OBJECT
public:
    explicit frmCFDiSATXMLStatus(QWidget* owner = nullptr);

    // The check; the window runs it once, when it is first shown. Cancelled (the stop request) is
    // cleared when it starts and set by "&Cancelar", "Cerrar" and every close request.
    void ValidateXML();

    QLabel* lblStatus = nullptr;
    QLabel* lblRecords = nullptr;
    QProgressBar* pgbStatus = nullptr;
    QPushButton* cmdCancel = nullptr;
    QListWidget* lstResults = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdExportResults = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    // Esc and the close box: a stop request; the window stays.
    void reject() override;

protected:
    void onLoad() override;
    void showEvent(QShowEvent* e) override;

private:
    void setMaximum(int rows) override;
    void showRow(const std::string& status, const std::string& records) override;
    bool cancelRequested() const override;
    void clearCancel() override;
    void setProcessed(int processed) override;
    void addResult(const std::string& line) override;
    void finish(const std::string& records, bool exportable) override;

    void closeWindow();
    void exportResults();

    bool started_ = false;
};

// The register's list command "ValidateXML": a new status window, shown until the user closes it
// (or the check stops), then released. Errors are shown, not passed on.
void ValidateXML();

// Registers the "ValidateXML" tool.
void installValidateXML();

}  // namespace cfdi
