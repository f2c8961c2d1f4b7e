// "Parámetros de generación de XML Emitidos / Recibidos": the options of an opening-balance run
// for the kind of XML, each with a help picture that shows a short explanation. The caller sets
// TipoXML, shows the dialog modally, then reads Cancelled and the boxes of its kind.
#pragma once

#include <array>

#include "platform/ui/DialogBase.h"

class QCheckBox;
class QFrame;
class QLabel;
class QToolButton;

namespace accounting {

class frmSaldosInicialesParametros : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmSaldosInicialesParametros(QWidget* owner = nullptr);

    int TipoXML = 0;  // 1 issued; any other value received

    QFrame* picXMLEmitidos = nullptr;
    QCheckBox* chkXMLEmitidosGeneraDocumentos = nullptr;
    QCheckBox* chkXMLEmitidosCrearReceptor = nullptr;
    QCheckBox* chkXMLEmitidosCrearProducto = nullptr;
    std::array<QToolButton*, 4> picHelpEmitidos{};  // 1 to 3
    QFrame* picXMLRecibidos = nullptr;
    QCheckBox* chkXMLRecibidosUsarNoIdentificacion = nullptr;
    QCheckBox* chkXMLRecibidosGeneraDocumentos = nullptr;
    QCheckBox* chkXMLRecibidosCrearEmisor = nullptr;
    std::array<QToolButton*, 4> picHelpRecibidos{};  // 1 to 3
    QFrame* picInfo = nullptr;
    QLabel* lblInfo = nullptr;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void helpClicked(QToolButton* picture, const char* text);
};

}  // namespace accounting
