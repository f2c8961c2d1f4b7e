/*
 * Builds the dialog that asks for the generation options of issued or received XML. The
 * constructor makes a panel for each kind on the same spot, since TipoXML is only set after
 * construction, and onLoad then shows the one that applies. Both panels share one explanation
 * frame, picInfo: helpClicked moves, fills and toggles it, and eventFilter hides it when a panel
 * is pressed. The choices are not stored or checked here; they stay in the public check boxes for
 * the caller to read.
 */
#include "accounting/ui/frmSaldosInicialesParametros.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

namespace accounting {

namespace {

// Sizes are in twips, 1440 to the inch: at 96 dpi, 15 to a pixel, the dialog is 440 by 240 pixels.
// helpClicked also divides by this width to find the scale, so it must stay the width given to
// setFixedSizeTwips.
constexpr int kParametrosWidth = 6600;
constexpr int kParametrosHeight = 3600;

// The explanations of the help pictures, lines joined by CR LF.
constexpr const char* kHelpEmitidos[] = {
    "- Este proceso creará un documento por cada XML Emitido.\r\n"
    "- Una vez generado el documento, el XML ya no se listará\r\n"
    "   en este módulo.\r\n"
    "- Si no se activa la opción 'Generar todos los documentos',\r\n"
    "   solo se generará documento para el registro que tenga Saldo.\r\n"
    "- Los demás XML ya no se mostrarán en el módulo.",
    "- Este proceso creará el registro del Receptor del XML en el catálogo\r\n"
    "   de Clientes.\r\n"
    "- No generará documento.\r\n"
    "- Los XML de este Cliente ya no se mostrarán en el módulo.",
    "- Este proceso creará el registro del producto del XML en el catálogo\r\n"
    "   de Productos.\r\n"
    "- No generará documento.\r\n"
    "- Los XML de este cliente ya no se mostrarán en el módulo.",
};
// Entry n - 1 explains row n of the received panel, so the order here must follow the row() calls
// in the constructor.
constexpr const char* kHelpRecibidos[] = {
    "- Esta opción tomará el valor del atributo “NoIdentificación” del XML\r\n"
    "- Al crear el registro del producto lo usará para el campo\r\n"
    "   'Clave de Producto'.\r\n",
    "- Este proceso creará un documento por cada XML Recibido.\r\n"
    "- Una vez generado el documento, el XML ya no se listará.\r\n"
    "   en este módulo.\r\n"
    "- Si no se activa la opción 'Generar todos los documentos', solo se\r\n"
    "   generará documento para el registro que tenga Saldo.\r\n"
    "- Los demás XML ya no se mostrarán en el módulo\r\n",
    "- Este proceso creará el registro del emisor en el catálogo\r\n"
    "   de Proveedores.\r\n"
    "- No generará documentos.\r\n"
    "- Los XML de este proveedor ya no se mostrarán en el módulo.",
};

// The caption goes through fromUtf8 because some captions hold accented letters, as in "aún".
QCheckBox* parametrosBox(QWidget* owner, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), owner);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

}  // namespace

frmSaldosInicialesParametros::frmSaldosInicialesParametros(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmSaldosInicialesParametros"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(kParametrosWidth, kParametrosHeight);
    useWhiteBackground();

    // Both panels fill the same 2700 twips from the dialog's origin. helpClicked relies on that
    // origin: a picture's position in its panel is then also its position in the dialog.
    const auto panel = [this](const char* name) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QString::fromUtf8(name));
        placeTwips(frame, 0, 0, kParametrosWidth, 2700);
        // Lets eventFilter see presses on the panel's background.
        frame->installEventFilter(this);
        return frame;
    };
    // A panel's three rows: the help picture at the left, the box beside it (indented rows further in).
    const auto row = [this](QFrame* owner, std::array<QToolButton*, 4>& helps, int n, QCheckBox* box, bool indented,
                            const char* helpName) {
        // Rows count from 1 and are 450 twips apart: n = 1, 2, 3 give tops 300, 750 and 1200.
        const int top = 300 + (n - 1) * 450;
        auto* help = new QToolButton(owner);
        help->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromUtf8(helpName)).arg(n));
        help->setText(QStringLiteral("?"));
        help->setAutoRaise(true);
        placeTwips(help, 240, top, 300, 300);
        // Stored at its row number, leaving element 0 null; at() throws if n goes beyond 3.
        helps.at(static_cast<std::size_t>(n)) = help;
        placeTwips(box, indented ? 1000 : 660, top, 5600, 300);
    };

    picXMLEmitidos = panel("picXMLEmitidos");
    chkXMLEmitidosGeneraDocumentos =
        parametrosBox(picXMLEmitidos, "chkXMLEmitidosGeneraDocumentos", "Generar todos los documentos");
    chkXMLEmitidosCrearReceptor = parametrosBox(picXMLEmitidos, "chkXMLEmitidosCrearReceptor",
                                                "Crear registro del Receptor aún si no tiene Saldo");
    chkXMLEmitidosCrearProducto =
        parametrosBox(picXMLEmitidos, "chkXMLEmitidosCrearProducto", "Crear productos aún si no tiene saldo");
    row(picXMLEmitidos, picHelpEmitidos, 1, chkXMLEmitidosGeneraDocumentos, false, "picHelpEmitidos");
    row(picXMLEmitidos, picHelpEmitidos, 2, chkXMLEmitidosCrearReceptor, true, "picHelpEmitidos");
    row(picXMLEmitidos, picHelpEmitidos, 3, chkXMLEmitidosCrearProducto, true, "picHelpEmitidos");

    picXMLRecibidos = panel("picXMLRecibidos");
    chkXMLRecibidosUsarNoIdentificacion = parametrosBox(picXMLRecibidos, "chkXMLRecibidosUsarNoIdentificacion",
                                                        "Usar 'NoIdentificacion' como clave de producto");
    chkXMLRecibidosGeneraDocumentos =
        parametrosBox(picXMLRecibidos, "chkXMLRecibidosGeneraDocumentos", "Generar todos los documentos");
    chkXMLRecibidosCrearEmisor =
        parametrosBox(picXMLRecibidos, "chkXMLRecibidosCrearEmisor", "Crear registro del emisor aún si no tiene saldo");
    row(picXMLRecibidos, picHelpRecibidos, 1, chkXMLRecibidosUsarNoIdentificacion, false, "picHelpRecibidos");
    row(picXMLRecibidos, picHelpRecibidos, 2, chkXMLRecibidosGeneraDocumentos, false, "picHelpRecibidos");
    row(picXMLRecibidos, picHelpRecibidos, 3, chkXMLRecibidosCrearEmisor, true, "picHelpRecibidos");

    // A child of the dialog and not of a panel, so one frame serves both kinds and can lie over
    // the rows.
    picInfo = new QFrame(this);
    picInfo->setObjectName(QStringLiteral("picInfo"));
    // The selector names the frame, so the grey is not inherited by the label inside; it must
    // match the object name set above.
    picInfo->setStyleSheet(QStringLiteral("QFrame#picInfo { background: rgb(224, 224, 224); }"));
    lblInfo = new QLabel(picInfo);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    picInfo->setVisible(false);

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("picButtons"));
    band->setStyleSheet(QStringLiteral("QFrame#picButtons { background: rgb(240, 240, 240); }"));
    placeTwips(band, 0, 2760, kParametrosWidth, 840);
    // Sent to the bottom of the stack so that the band stays a backdrop and covers neither the
    // buttons nor picInfo.
    band->lower();
    addButtonBand({.okLeft = 3960, .cancelLeft = 5220, .top = 2940, .width = 1200, .height = 400, .okName = "cmdOk"});

    // Ticking "Generar todos los documentos" hides the boxes that depend on it; they keep their value.
    connect(chkXMLEmitidosGeneraDocumentos, &QCheckBox::toggled, this, [this](bool all) {
        for (QWidget* w : std::initializer_list<QWidget*>{chkXMLEmitidosCrearReceptor, chkXMLEmitidosCrearProducto,
                                                          picHelpEmitidos[2], picHelpEmitidos[3]})
            w->setVisible(!all);
    });
    // toggled fires only on a change. The box starts unticked and its dependents visible, so the
    // two agree without a first call. A dependent ticked before being hidden still reads as
    // checked.
    connect(chkXMLRecibidosGeneraDocumentos, &QCheckBox::toggled, this, [this](bool all) {
        chkXMLRecibidosCrearEmisor->setVisible(!all);
        picHelpRecibidos[3]->setVisible(!all);
    });
    for (int n = 1; n <= 3; ++n) {
        // Captured by value, as the slots run long after the loop ends. Pictures are indexed from
        // 1 and texts from 0, hence at - 1.
        const auto at = static_cast<std::size_t>(n);
        connect(picHelpEmitidos[at], &QToolButton::clicked, this,
                [this, at] { helpClicked(picHelpEmitidos[at], kHelpEmitidos[at - 1]); });
        connect(picHelpRecibidos[at], &QToolButton::clicked, this,
                [this, at] { helpClicked(picHelpRecibidos[at], kHelpRecibidos[at - 1]); });
    }
}

void frmSaldosInicialesParametros::onLoad() {
    placeTwips(picInfo, 660, 300, 5000, 1800);
    // Set before the user can act, so the result reads as cancelled until something clears it.
    Cancelled = true;
    const bool issued = TipoXML == 1;
    setWindowTitle(issued ? QStringLiteral("Parámetros de generación de XML Emitidos")
                          : QStringLiteral("Parámetros de generación de XML Recibidos"));
    picXMLEmitidos->setVisible(issued);
    picXMLRecibidos->setVisible(!issued);
    centerOnOwner();
}

// Turns the picture's pixel position back into twips, then places the frame from it. For row 2, 50
// pixels at 96 dpi give 750: the frame starts at 1040, is 1450 high and 6120 wide. With these rows
// its lower edge is 2490 whichever picture is used, which keeps it above the button band at 2760.
void frmSaldosInicialesParametros::helpClicked(QToolButton* picture, const char* text) {
    // Under the picture, reaching the dialog's right and lower edges (twips, as the pictures are placed).
    const double perTwip = static_cast<double>(width()) / kParametrosWidth;
    // Adding 0.5 rounds to the nearest twip, where the cast alone would cut down.
    const int pictureLeft = static_cast<int>(picture->x() / perTwip + 0.5);
    const int pictureTop = static_cast<int>(picture->y() / perTwip + 0.5);
    const int top = pictureTop + 290;
    // The 600 floor applies only to a picture placed below 1600; the current rows end at 1200.
    const int height = std::max(600, kParametrosHeight - pictureTop - 1400);
    const int width = kParametrosWidth - pictureLeft - 240;
    placeTwips(picInfo, pictureLeft, top, width, height);
    lblInfo->setGeometry(picInfo->rect().adjusted(6, 6, -6, -6));
    lblInfo->setText(QString::fromUtf8(text));
    // Toggles: a click while the frame is open closes it, whichever picture was clicked.
    // isHidden() reads the frame's own flag and does not depend on whether its parent is on
    // screen.
    picInfo->setVisible(picInfo->isHidden());
    picInfo->raise();
}

// The help buttons accept their own presses, so a click on one does not reach the panel and hide
// the frame just before helpClicked toggles it.
bool frmSaldosInicialesParametros::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == picXMLEmitidos || watched == picXMLRecibidos) && event->type() == QEvent::MouseButtonPress)
        picInfo->setVisible(false);
    // The press is passed on and not consumed, so the panel and the base class still handle it.
    return DialogBase::eventFilter(watched, event);
}

}  // namespace accounting
