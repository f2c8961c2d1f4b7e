/*
 * Lists the products of a set of documents that have no assignment yet and lets the user link them
 * to existing products or create new ones. ProductAsignment holds the rows and does the assigning;
 * the window selects a row, calls it and rebuilds the list from what remains. The list and rows()
 * must keep the same order, because a list position is used as the row index. Continuing with rows
 * left needs a confirmation, as does the Cancel button.
 */
#include "registration/ui/frmProductAsignment.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/clsDocumentItem.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Units.h"
#include "registration/ProductAssignmentDialogService.h"
#include "registration/ui/frmProductAsignmentDetail.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace registration {

namespace {

constexpr const char* kAssignmentTitle = "Asignación de productos";

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

frmProductAsignment::frmProductAsignment(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmProductAsignment"));
    setWindowTitle(QStringLiteral("Productos Nuevos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(9240, 5400);
    useWhiteBackground();

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(lv, 120, 120, 9000, 4500);

    // Creates the button and stores it in the member passed by reference. Top and height are
    // common to the row of buttons, so just left and width vary.
    const auto button = [this](QPushButton*& b, const char* name, const char* caption, int x, int width) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        placeTwips(b, x, 4800, width, 345);
    };
    button(cmdExistingProduct, "cmdExistingProduct", "&Asociar producto existente", 120, 2280);
    button(cmdCreateAllProducts, "cmdCreateAllProducts", "&Crear todos los productos ", 2460, 2160);
    button(cmdNewProduct, "cmdNewProduct", "&Nuevo producto", 4680, 1500);
    button(cmdContinue, "cmdContinue", "C&ontinuar", 6240, 1395);
    button(cmdCancel, "cmdCancel", "&Cancelar", 7725, 1395);
    connect(cmdExistingProduct, &QPushButton::clicked, this, &frmProductAsignment::existingProduct);
    connect(cmdCreateAllProducts, &QPushButton::clicked, this, &frmProductAsignment::createAllProducts);
    connect(cmdNewProduct, &QPushButton::clicked, this, &frmProductAsignment::newProduct);
    connect(cmdContinue, &QPushButton::clicked, this, &frmProductAsignment::confirm);
    // Goes through askCancel rather than straight to cancel, so that the question comes first.
    connect(cmdCancel, &QPushButton::clicked, this, &frmProductAsignment::askCancel);
}

void frmProductAsignment::onLoad() {
    centerOnOwner();
    // With keys the list has two columns of 1755 + 7140 = 8895 twips, the same total as the single
    // column without them. Both fit inside the list's width of 9000.
    if (TomarEncuentaClave) {
        lv->setHeaderLabels({QStringLiteral("Clave"), QStringLiteral("Productos")});
        lv->setColumnWidth(0, ui::twipsToPixels(1755));
        lv->setColumnWidth(1, ui::twipsToPixels(7140));
    } else {
        lv->setHeaderLabels({QStringLiteral("Productos")});
        lv->setColumnWidth(0, ui::twipsToPixels(8895));
    }
    // Without Documents, assignment_ stays null and the list empty; the methods that use it check
    // for that.
    if (Documents) {
        assignment_ = std::make_unique<ProductAsignment>(*Documents, TomarEncuentaClave);
        try {
            assignment_->Load();
        } catch (const std::exception& e) {
            // The assignment is kept after a failed load, and the list shows the rows it has.
            model::showFailure(kAssignmentTitle, e);
        }
    }
    fillList();
    Cancelled = true;
}

// Rebuilds the whole list in the order of rows(), which is what makes a list position a valid row
// index. Sorting the widget would break this, and an action would then reach the wrong product.
void frmProductAsignment::fillList() {
    lv->clear();
    if (!assignment_) return;
    for (const ProductRow& row : assignment_->rows()) {
        auto* item = new QTreeWidgetItem(lv);
        item->setText(0, qs(row.text));
        if (TomarEncuentaClave) item->setText(1, qs(row.second));
        item->setToolTip(0, qs(row.tooltip));
        item->setData(0, Qt::UserRole, qs(row.key));
    }
}

int frmProductAsignment::selectedRow() const {
    const QTreeWidgetItem* item = lv->currentItem();
    // Qt can have a current item that is not selected, so both are checked; -1 tells the caller
    // there is no row to act on.
    if (!item || !item->isSelected()) return -1;
    return lv->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

void frmProductAsignment::existingProduct() {
    const int row = selectedRow();
    if (row < 0 || !assignment_) return;
    try {
        rt::Variant library(rt::CreateObject("Product.clsMain"));
        // The library object is given the engine before FindProduct is called on it.
        rt::setProperty(library, "BaltrumLib", document::engineObject());
        const std::int32_t chosen = rt::CLng(rt::callMethod(library, "FindProduct", {}));
        // Zero or a negative id counts as no choice, and the list stays as it is.
        if (chosen <= 0) return;
        assignment_->AssociateExisting(static_cast<std::size_t>(row), chosen);
    } catch (const std::exception& e) {
        model::showFailure(kAssignmentTitle, e);
    }
    // Runs after a failure too, so the list shows what the assignment really holds.
    fillList();
}

void frmProductAsignment::createAllProducts() {
    if (!assignment_ || assignment_->rows().empty()) return;
    std::size_t n = 0;
    try {
        n = assignment_->CreateAll();
    } catch (const std::exception& e) {
        model::showFailure(kAssignmentTitle, e);
        // Some products may have been created before the failure, so the list is refreshed, and
        // the dialog stays open instead of going on.
        fillList();
        return;
    }
    fillList();
    ui::showInfo(
        n == 1 ? std::string("1 producto creado con éxito") : std::to_string(n) + " productos creados con éxito",
        "Nuevos productos");
    // Continues as if the Continue button had been pressed.
    confirm();
}

void frmProductAsignment::newProduct() {
    const int row = selectedRow();
    if (row < 0 || !assignment_) return;
    try {
        const ProductRow listed = assignment_->rows()[static_cast<std::size_t>(row)];
        frmProductAsignmentDetail detail(this);
        // The detail dialog starts with the description of the matching line, and with its key
        // only when keys count. If no line matches, it opens with its own defaults.
        if (auto line = assignment_->FindItemByListKey(listed.key)) {
            if (TomarEncuentaClave) detail.ProductKey = line->ProductKey;
            detail.ProductName = line->Description;
        }
        detail.init();
        detail.exec();
        // Nothing has changed yet, so the list needs no refresh.
        if (detail.Cancelled) return;
        assignment_->NewProduct(static_cast<std::size_t>(row), detail.ProductKey, detail.ProductName);
    } catch (const std::exception& e) {
        model::showFailure(kAssignmentTitle, e);
    }
    fillList();
    // Once the last row is gone the dialog continues by itself; while rows remain it stays open
    // for the next one.
    if (assignment_->rows().empty()) confirm();
}

// With no rows left, or no assignment at all, it accepts without asking. With 3 rows left it
// states that number and asks; a yes accepts and leaves those products unassigned.
bool frmProductAsignment::validateOk() {
    const std::size_t left = assignment_ ? assignment_->rows().size() : 0;
    if (left == 0) return true;
    const std::string count = left == 1 ? std::string("Todavia existe 1 producto sin asignación.")
                                        : "Todavia existen " + std::to_string(left) + " productos sin asignación.";
    return ui::askYesNo(count +
                            "\r\n¿Está seguro de querer salir del módulo de asignación de producto y continuar con el "
                            "proceso de generación de documento?",
                        "Asignación de producto");
}

void frmProductAsignment::askCancel() {
    if (ui::askYesNo("¿Está seguro de querer cancelar el proceso?", kAssignmentTitle)) cancel();
}

namespace {

class ProductAssignmentDialogWindow final : public ProductAssignmentDialogService {
public:
    bool AssignProducts(model::clsDocuments& Documents, bool TomarEncuentaClave) override {
        frmProductAsignment dialog;
        dialog.Documents = &Documents;
        dialog.TomarEncuentaClave = TomarEncuentaClave;
        dialog.init();
        dialog.exec();
        // The result is true when the user cancelled, not when the products were assigned, so a
        // caller goes on when it gets false.
        return dialog.Cancelled;
    }
};

}  // namespace

void installProductAssignmentDialog() {
    // The installed object keeps nothing between calls; the documents and the key setting go to a
    // new dialog each time.
    document::services().set<ProductAssignmentDialogService>(std::make_shared<ProductAssignmentDialogWindow>());
}

}  // namespace registration
