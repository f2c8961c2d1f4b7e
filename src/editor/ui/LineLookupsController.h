// Product lookups, line predicates, line taxes and the matrix entry of the editor: the current
// line's product opened in the product module, products picked there and added as lines, the
// questions the ribbon asks of the lines, the extra-field coefficient of the current line, the
// lines' stock in the chosen depot, the initial quantities cleared after a copy; the tax cells of
// the current line (the product's, the party's or the default tax; the empty tax of a tax-free
// depot) and the footer labels that open the tax and retention detail; the current line's
// product in the matrix dialog, its quantities merged into the lines (amounts and totals are not
// recomputed).
#pragma once

#include <QObject>
#include <cstdint>

#include "editor/ProductFlagCache.h"

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;
struct MatrixLineTemplate;

class LineLookupsController : public QObject {
public:
    LineLookupsController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // The footer's tax and retention labels open their detail (once, with the panel).
    void connectTaxLabels();

    void OpenProduct();
    void FindProduct();
    bool ShowProductMenuItem() const;
    bool ShowLotMenuItem() const;
    bool ShowSerialMenuItem() const;
    bool CanOpenProduct() const;
    bool CanFindProduct() const;
    bool GridHasRows() const;
    bool DocumentHasItems() const;
    bool ProductHasID() const;
    bool ProductUseSerialNumber(bool RefreshValue);
    bool ProductUseLot(bool RefreshValue);
    double GetExtraFieldsCoefficient();
    void ShowRowProductStock();
    void ResetData();
    void ApplyDefaultTax();
    void ApplyDepotTaxFree();
    void OpenTaxDetail(std::int16_t kind);
    void OpenMatrix();
    // The matrix dialog over the editor's lines; true when confirmed.
    bool CaptureMatrix(const MatrixLineTemplate& line);

private:
    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    // The answers of ProductUseSerialNumber and ProductUseLot for the last product asked about.
    ProductFlagCache serialAnswer_;
    ProductFlagCache lotAnswer_;
};

}  // namespace editor
