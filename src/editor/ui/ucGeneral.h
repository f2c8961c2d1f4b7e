// The document editor panel (Tag 1): the document's header, its lines in the tab strip, the
// footer, the totals and the balance. Every document window carries it.
//
// Its form is the control table of editor/EditorForm; its logic (the parameter step, the layout
// arithmetic in twips) works on an EditorControls copy of the controls, which the panel copies
// back to its widgets after each step. Until the editor's full load is there, LoadData runs the
// configuration steps built so far in the load's order, and SaveData writes nothing.
#pragma once

#include <QHash>
#include <QString>
#include <string>
#include <vector>

#include "editor/EditorControls.h"
#include "editor/EditorMarking.h"
#include "editor/EditorOwnedLists.h"
#include "editor/ItemGridColumns.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/TagBinding.h"

namespace editor {

class ucGeneral : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucGeneral(QWidget* parent = nullptr);
    ~ucGeneral() override;

    // The party or contact of a saved document, as its list sources found it.
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    // The lists the editor owns for the open document; emptied and released at teardown.
    EditorOwnedLists& ownedLists() noexcept { return lists_; }

    // The widget of a control of the form (nullptr for an unknown name).
    QWidget* control(const QString& name) const { return widgets_.value(name); }
    // The controls as the editor's logic sees them (places in twips).
    const EditorControls& controls() const noexcept { return controls_; }
    // The item grid's columns as the editor's logic sees them (widths in twips).
    const ItemGridColumns& itemColumns() const noexcept { return items_; }
    // The CFDi payment-fields flag left by the CFDi 3.3 header set-up.
    bool cfdiPaymentFields() const noexcept { return cfdiPaymentFields_; }

    void LoadData() override;

    // Public members the window reaches by name.
    void SetControlsAnexo20v33();
    void UserControl_Resize();
    void RearrangeControlsFooter();
    void ResizeFooterHeight();
    // The item grid's extra line columns of the window's module and the addenda placeholders.
    void LoadItemExtraFields();
    void AutoSizeGridColumn(const std::string& key);
    void SetUnitPriceFormat();
    // Converts the stored document into an invoice (ucGeneralCopyToInvoice.cpp).
    void CopyToInvoice();
    // The header lists' sources and the party controls of the module's recipient kind, from the
    // document row (a saved document's values stay in its lists).
    void SetCombosSource(const ui::RowAccess& document);
    void SetControlLockStatus();
    void SetBackColorControlsBasedOnCancelledStatus();
    void ResetPicTitle();
    void ShowMessageComissions(bool show);
    // The Show and Terminate events: lay out and focus the party list; empty and release the
    // owned lists.
    void UserControl_Show();
    void UserControl_Terminate();

    // The confirmation key of a document waiting for one (asked when its window opens).
    void ShowCaptcha();
    // The cancellation-reason dialog on the window's reason; after OK the window takes the reason
    // and the date, and the legend the reason's name.
    void ShowDocumentCancellationReason();
    // Converts the stored document into a sale or purchase, an order or purchase order, a
    // quotation or an opportunity, and a globalized one into its customer credit note
    // (ucGeneralConversions.cpp).
    void CopyToSale();
    void CopyToOrder();
    void CopyToQuote();
    void CopyToOpportunity();
    void GenerateCreditNote();

    const rt::MemberTable& extraMembers() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // One configuration step of the load, in the load's order.
    struct LoadStep {
        const char* name;
        void (ucGeneral::*run)();
    };
    static const std::vector<LoadStep>& loadSteps();

    void ApplyModuleParametersToControls();
    void SetTabsVisibility();
    // The load's list step: the document row read, the lists emptied, then SetCombosSource.
    void setCombosSourceStep();
    void applyColours(const std::vector<ColourSetting>& colours);
    void pushControl(const std::string& name);
    // LoadItemExtraFields on the first load only.
    void loadItemColumnsOnce();
    void runStep(void (ucGeneral::*run)());
    // Reads what others may have changed (the delivery date's text); writes the logic's state
    // back to the widgets.
    void pull();
    void push();
    // Copies the item columns to the grid jgdItems, adding those it does not have yet.
    void pushItemColumns();
    // The module parameter "Payment" as a number (0 when empty or not a number).
    std::int32_t paymentParameter() const;
    std::int32_t twipsWidth() const;
    std::int32_t twipsHeight() const;

    EditorControls controls_;
    ItemGridColumns items_;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QString> pushedCaptions_;
    bool cfdiPaymentFields_ = false;
    bool resizing_ = false;
    // Left by the conversion to invoice: the document the open one came from (itself when it
    // came from none) and the CFDi form-of-payment codes of the party's default account.
    std::int32_t parentDocumentID_ = 0;
    std::string cfdFormOfPaymentCodes_;
    EditorOwnedLists lists_;
};

}  // namespace editor
