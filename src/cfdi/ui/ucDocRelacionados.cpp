/*
 * Shows and edits the CFDi documents related to the one open in the host window. LoadData fills
 * the type and rows from the database, the buttons change them, and SaveData writes back the type
 * with the listed ids. The row keys are the sole record of those ids, so listedIDs, the duplicate
 * check and opening a document all depend on their form. The rows share a single relation type,
 * which goes back to 0 when an add or delete leaves the list empty. Window values are read by name
 * at the moment they are needed, and a snapshot string records the last loaded or committed state.
 */
#include "cfdi/ui/ucDocRelacionados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "cfdi/RelatedDocuments.h"
#include "cfdi/ui/frmDocsPorRelacionar.h"
#include "cfdi/ui/frmTipoRelacion.h"
#include "host/IdList.h"
#include "host/frmMain.h"
#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportListView.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace cfdi {

namespace {

// The same name identifies the panel to its base, to the window's registration and in
// LastTabDisplayed, so the three must agree.
constexpr const char* kPanelName = "ucDocRelacionados";

// Undoes the key made by addRelatedDocumentRow: "ID42" gives 42. Text that is not a number after
// the prefix gives 0.
std::int32_t idOfKey(const QString& key) { return key.mid(2).toInt(); }

// A button's work; a failure is shown under the button's title instead of escaping the click.
template <class F>
void clicked(const char* title, F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        model::showFailure(title, e);
    }
}

}  // namespace

ucDocRelacionados::ucDocRelacionados(QWidget* parent)
    : ui::PanelBase(QString::fromLatin1(kPanelName), QStringLiteral("20"), parent) {
    picTitle = new QLabel(QStringLiteral("CFDI  relacionados"), this);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    QFont title(QStringLiteral("Segoe UI"), 12);
    title.setBold(true);
    picTitle->setFont(title);
    lbl = new QLabel(QString::fromUtf8("Tipo Relación:"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    QFont bold = lbl->font();
    bold.setBold(true);
    lbl->setFont(bold);
    lblTipoRelacion = new QLabel(QString::fromLatin1(kRelationTypeUndefined), this);
    lblTipoRelacion->setObjectName(QStringLiteral("lblTipoRelacion"));
    lv = new ui::ReportListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    cmdOpenDocument = new QPushButton(QStringLiteral("Abrir &Documento"), this);
    cmdOpenDocument->setObjectName(QStringLiteral("cmdOpenDocument"));
    cmdAdd = new QPushButton(QString::fromUtf8("&Añadir Relación"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(QString::fromUtf8("&Suprimir Relación"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(lbl);
    typeRow->addWidget(lblTipoRelacion, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpenDocument);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picTitle);
    layout->addLayout(typeRow);
    layout->addWidget(lv, 1);
    layout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { clicked("Añadir relaciones", [this] { AddRelation(); }); });
    connect(cmdDelete, &QPushButton::clicked, this,
            [this] { clicked("Suprimir Relación", [this] { DeleteRelation(); }); });
    connect(cmdOpenDocument, &QPushButton::clicked, this,
            [this] { clicked("Abrir Documento", [this] { OpenSelectedDocument(); }); });
    connect(lv, &ui::ReportListView::DblClick, this,
            [this](QTreeWidgetItem*) { clicked("Abrir Documento", [this] { OpenSelectedDocument(); }); });
}

// Reads a numeric property of the host window by name. Without a window it gives 0, which callers
// treat as no stored document or no party.
std::int32_t ucDocRelacionados::windowNumber(const char* member) const {
    if (!Frm) return 0;
    return rt::CLng(rt::getProperty(rt::Variant(Frm), member));
}

void ucDocRelacionados::ShowTipoRelacion() {
    lblTipoRelacion->setText(QString::fromStdString(RelationTypeName(model::dataLayer(), TipoRelacionID)));
}

// Keeps a relation type from outliving its rows. AddRelation sets the type before a document is
// picked, so a cancelled picker on an empty list has to be undone here.
void ucDocRelacionados::resetTypeWhenEmpty() {
    if (lv->count() > 0) return;
    TipoRelacionID = 0;
    ShowTipoRelacion();
}

std::vector<std::int32_t> ucDocRelacionados::listedIDs() const {
    std::vector<std::int32_t> ids;
    // List items are numbered from 1, and the ids come out in display order.
    for (int i = 1; i <= lv->count(); ++i) ids.push_back(idOfKey(lv->key(lv->item(i))));
    return ids;
}

void ucDocRelacionados::LoadData() {
    ClearData();
    // The headers survive clearItems, so they are added on the first load alone; a repeated load
    // would otherwise double the columns.
    if (lv->columnCountHeaders() == 0) addRelatedDocumentColumns(*lv);
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t id = windowNumber("ID");
    // AllowEdit is asked for only when there is a window with a stored document; a new document,
    // with id 0, skips the lock.
    if (Frm && id > 0 && !rt::CBool(rt::getProperty(rt::Variant(Frm), "AllowEdit"))) {
        if (const auto& lock = ui::panelBindings().lockAll) lock(this);
    }
    lv->clearItems();
    if (id > 0) {
        TipoRelacionID = StoredRelationType(db, id);
        ShowTipoRelacion();
        for (const RelatedDocumentRow& row : LoadRelatedDocuments(db, id)) addRelatedDocumentRow(*lv, row);
    } else {
        TipoRelacionID = 0;
        ShowTipoRelacion();
    }
    const bool locked = RelationsLocked(db, id);
    cmdAdd->setEnabled(!locked);
    cmdDelete->setEnabled(!locked);
    // Comes after the lock above, so related documents can still be opened when the relations
    // themselves cannot be changed.
    cmdOpenDocument->setEnabled(true);
    // Taken once the type and rows are in place, because cadena reads both; taken earlier, it
    // would describe a half-loaded panel.
    setSnapshot(cadena());
    DataLoaded = true;
}

// Extends the base's text with the type and ids, for example "4:12,15" for type 4 with documents
// 12 and 15, or "0:" for none. Row order is part of the text, so the same ids in another order
// give a different string.
std::string ucDocRelacionados::cadena() {
    std::string ids;
    for (const std::int32_t id : listedIDs()) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    return PanelBase::cadena() + "\x1f" + std::to_string(TipoRelacionID) + ":" + ids;
}

void ucDocRelacionados::SaveData() {
    // The window's ID is read now and not kept from loading, since a new document has no id at
    // that point.
    SaveRelatedDocuments(model::dataLayer(), windowNumber("ID"), TipoRelacionID, listedIDs());
}

// Moves the snapshot forward apart from SaveData, so a save that never gets this far leaves the
// earlier state as the reference.
void ucDocRelacionados::SaveCommitted() { setSnapshot(cadena()); }

// A copy starts without relations, and its buttons are enabled again because a lock on the source
// document says nothing about the copy. The snapshot is left as it was.
void ucDocRelacionados::ClearDataForDocumentCopy() {
    lv->clearItems();
    TipoRelacionID = 0;
    ShowTipoRelacion();
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(true);
}

// Runs in stages that can each end the work: a party must be set, a relation type is asked for if
// there is none yet, and then a document is picked. From the moment the type is set, the later
// exits go through resetTypeWhenEmpty.
void ucDocRelacionados::AddRelation() {
    const std::int32_t party = windowNumber("BusinessEntityID");
    if (party == 0) {
        ui::showInfo("Tiene que escoger un cliente para poder crear una relación", "Validación");
        return;
    }
    const std::int32_t documentType = windowNumber("DocumentTypeID");
    // Once a row and a type exist the question is skipped, so further documents join under the
    // same type.
    if (lv->count() == 0 || TipoRelacionID == 0) {
        const std::string allowed = AllowedRelationTypes(documentType);
        if (allowed.empty()) {
            ui::showInfo("Este tipo de documento no admite relaciones de CFDI", "Validación");
            return;
        }
        frmTipoRelacion types(window());
        types.IDs = allowed;
        types.init();
        types.exec();
        if (types.Cancelled) return;
        TipoRelacionID = types.TipoRelacionID;
    }
    // Must come before the picker is set up, as the picker takes its window title from this label.
    ShowTipoRelacion();
    const std::string offered = OfferedDocumentTypes(TipoRelacionID, documentType);
    if (offered.empty()) {
        ui::showInfo("Este tipo de relación no admite documentos para este tipo de documento", "Validación");
        resetTypeWhenEmpty();
        return;
    }
    frmDocsPorRelacionar picker(window());
    // The total stays 0 unless the host is a frmMain with a ucGeneral panel to read it from.
    picker.Total = 0;
    if (Frm)
        if (auto* w = dynamic_cast<document::frmMain*>(Frm.get()))
            if (const rt::ObjectRef editor = w->panelNamed("ucGeneral"))
                picker.Total = engine::toNumber(engine::getValue(rt::getProperty(rt::Variant(editor), "Total")));
    picker.TipoRelacionID = TipoRelacionID;
    picker.BusinessEntityID = party;
    const std::vector<std::int32_t> listed = listedIDs();
    picker.AllreadyLoadedIDs = listed.empty() ? std::string() : document::JoinIds(listed);
    picker.DocumentTypeID = offered;
    picker.setWindowTitle(lblTipoRelacion->text());
    picker.init();
    picker.exec();
    if (!picker.Cancelled) {
        if (QTreeWidgetItem* chosen = picker.lv->selectedItem()) {
            bool present = false;
            // Keys are compared, not texts, so two documents with the same series and folio still
            // count as different.
            for (int i = 1; i <= lv->count(); ++i) present = present || lv->key(lv->item(i)) == picker.lv->key(chosen);
            if (present) {
                ui::showInfo("Este documento ya existe en la lista", "Añadir relaciones");
            } else {
                // The row is rebuilt here because the picker's item goes away with the picker.
                // Column 0 comes with addItem, and the loop copies columns 1 to 7.
                QTreeWidgetItem* item = lv->addItem(picker.lv->key(chosen), chosen->text(0));
                for (int c = 1; c < 8; ++c)
                    ui::ReportListView::setSubItem(item, c, ui::ReportListView::subItem(chosen, c));
                lv->setItemForeColor(item, chosen->foreground(0).color());
                // A credit note takes the form of payment of the first CFDi it relates.
                if (lv->count() == 1 && Frm)
                    if (auto* w = dynamic_cast<document::frmMain*>(Frm.get()))
                        if (const rt::ObjectRef editor = w->panelNamed("ucGeneral"))
                            if (editor->memberTable().find("AssignRelatedFormaDePago", rt::CallKind::Method))
                                rt::callMethod(rt::Variant(editor), "AssignRelatedFormaDePago",
                                               {rt::Variant(idOfKey(picker.lv->key(chosen)))});
            }
        }
    }
    resetTypeWhenEmpty();
}

void ucDocRelacionados::DeleteRelation() {
    QTreeWidgetItem* selected = lv->selectedItem();
    if (!selected) {
        ui::showInfo("Tiene que seleccionar un documento en la lista", "Suprimir Relación");
        return;
    }
    if (ui::askYesNo("¿Está seguro de querer suprimir la relación entre este documento y el seleccionado?",
                     "Suprimir relación")) {
        const QString key = lv->key(selected);
        // The namespace is needed, as the member of the same name hides the free function. The
        // data layer is called before the row is removed, so if it fails the row stays and the
        // button's handler shows the error.
        cfdi::DeleteRelation(model::dataLayer(), windowNumber("ID"), idOfKey(key));
        lv->remove(key);
    }
    resetTypeWhenEmpty();
}

void ucDocRelacionados::OpenSelectedDocument() {
    QTreeWidgetItem* selected = lv->selectedItem();
    if (!selected) {
        ui::showInfo("Tiene que seleccionar un documento en la lista", "Abrir Documento");
        return;
    }
    // Both values are variables because OpenDocument takes references; module 0 asks it to look
    // the module up.
    std::int32_t id = idOfKey(lv->key(selected));
    std::int32_t module = 0;
    OpenDocument(id, module);
}

// Opens a document in a new instance of the document library. The engine and the module are handed
// over before OpenForm, which is called last. ModuleID works both ways: a 0 is replaced by the
// module found for the document, and the caller sees the result.
void ucDocRelacionados::OpenDocument(std::int32_t& DocumentID, std::int32_t& ModuleID) {
    engine::Engine& eng = model::currentEngine();
    rt::Variant main(rt::CreateObject("Document.clsMain"));
    // shared_from_this requires that the engine is already held by a shared_ptr; otherwise it
    // throws.
    rt::setProperty(main, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
    if (ModuleID == 0)
        ModuleID = engine::toId(
            engine::getValue(eng.Dlookupvalue("ModuleID", "docDocument", "DocumentID=?", {rt::Variant(DocumentID)})));
    rt::letProperty(main, "ModuleID", rt::Variant(ModuleID));
    rt::callMethod(main, "OpenForm", {rt::Variant(DocumentID), rt::Variant(std::int32_t{1})});
}

void ucDocRelacionados::showEvent(QShowEvent* e) {
    PanelBase::showEvent(e);
    try {
        if (Frm) rt::letProperty(rt::Variant(Frm), "LastTabDisplayed", rt::Variant(std::string(kPanelName)));
    } catch (const std::exception&) {
        // Painting goes on whatever the window says.
    }
}

const rt::MemberTable& ucDocRelacionados::extraMembers() const {
    using rt::CallKind;
    // Built once and shared by the instances, so the handlers get their panel from self and do not
    // capture it.
    static const rt::MemberTable table{
        rt::Member{"ClearDataForDocumentCopy", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucDocRelacionados>(self).ClearDataForDocumentCopy();
                       return rt::Variant();
                   }},
        rt::Member{"OpenDocument", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       if (args.size() != 2) rt::raise(rt::err::WrongArguments);
                       std::int32_t id = rt::CLng(args[0]), module = rt::CLng(args[1]);
                       ui::panelOf<ucDocRelacionados>(self).OpenDocument(id, module);
                       // Writes the values back into the arguments, so a caller by name that
                       // passes module 0 receives the one that was looked up.
                       args[0] = rt::Variant(id);
                       args[1] = rt::Variant(module);
                       return rt::Variant();
                   }},
    };
    return table;
}

void registerRelatedCfdiPanel() {
    // The factory creates the panel under the given parent, which then deletes it under Qt's
    // ownership rules.
    document::registerWindowPanel(kPanelName, [](QWidget* parent) { return new ucDocRelacionados(parent); });
}

}  // namespace cfdi
