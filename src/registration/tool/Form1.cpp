/*
 * Builds a small fixed-size window in code and shows in it the result of a component registration.
 * The constructor only stores the settings and creates the widgets; load does the work, blocking
 * until the registration ends, and keeps the outcome for outcome(). Message boxes come first, one
 * after another, and the label gets its text and colour after the last is closed.
 */
#include "registration/tool/Form1.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "registration/tool/RunProgram.h"

namespace ferrolin {

namespace {

// Twips to pixels at 96 dots per inch.
int form1Px(int twips) { return twips * 96 / 1440; }

// exec blocks until the box is dismissed, so several boxes never overlap.
void form1Box(QWidget* owner, const RegistrationBox& box) {
    QMessageBox m(box.critical ? QMessageBox::Critical : QMessageBox::Information, QString::fromStdString(box.title),
                  QString::fromStdString(box.text), QMessageBox::Ok, owner);
    m.exec();
}

}  // namespace

Form1::Form1(std::string folder, std::string registrar, std::chrono::milliseconds timeLimit, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      folder_(std::move(folder)),
      registrar_(std::move(registrar)),
      timeLimit_(timeLimit) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Registro de Componentes"));
    // Sizes are given in twips and converted with integer division: 5865 by 1995 becomes 391 by
    // 133 pixels.
    setFixedSize(form1Px(5865), form1Px(1995));

    auto* frame2 = new QFrame(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(0, 0, width(), height());

    lblResultado = new QLabel(frame2);
    lblResultado->setObjectName(QStringLiteral("lblResultado"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(9.75);
    lblResultado->setFont(font);
    lblResultado->setGeometry(form1Px(840), form1Px(480), form1Px(3975), form1Px(375));
    lblResultado->setStyleSheet(QStringLiteral("color: blue;"));

    cmdExit = new QPushButton(QStringLiteral("&Salir"), frame2);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(form1Px(5040), form1Px(1440), form1Px(615), form1Px(435));
    // Closing the window may not end the program by itself, so the event loop is told to quit as
    // well.
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        close();
        QApplication::quit();
    });
}

void Form1::load() {
    lblResultado->clear();
    // Copied to a local so that the runner lambda captures the value alone and not the window.
    const auto limit = timeLimit_;
    outcome_ = RegisterComponents(folder_, registrar_,
                                  [limit](const std::string& program, const std::vector<std::string>& args) {
                                      return runProgram(program, args, limit);
                                  });
    // A ShowBox that has been set replaces the modal box, which lets a run go through without
    // anyone to press OK.
    for (const RegistrationBox& box : outcome_.boxes) {
        if (ShowBox)
            ShowBox(box);
        else
            form1Box(this, box);
    }
    lblResultado->setText(QString::fromStdString(outcome_.label));
    lblResultado->setStyleSheet(outcome_.red ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
    // Where the window's font is wider than the designed one, the label grows to the window's edge
    // rather than cut its text.
    const int room = width() - lblResultado->x() - form1Px(120);
    // Measured after the text is set, with 4 pixels to spare. The label starts at 56 and is 265
    // wide; with 8 pixels kept free at the right edge it may grow to 327. Text wider than that
    // wraps instead.
    const int wanted = lblResultado->fontMetrics().horizontalAdvance(lblResultado->text()) + 4;
    lblResultado->resize(std::max(form1Px(3975), std::min(wanted, room)), lblResultado->height());
    if (wanted > room) lblResultado->setWordWrap(true);
}

}  // namespace ferrolin
