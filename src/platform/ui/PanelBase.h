// Base of the document window's panels (the "uc" user controls).
//
// Every panel carries the panel protocol: Frm, DataLoaded, LoadData, SaveData, ValidData,
// ClearData, DataHasChanged, UnlockFields, cadena, UserControls and its Tag. The window, the
// dispatcher and the engine reach panels by name, late-bound: object() hands out an rt::Object
// that forwards those members (and any a panel adds through extraMembers()) to the widget.
//
// Change detection: a panel keeps the snapshot text taken at its last load, save or clear; it
// has changed exactly when cadena() differs from that text. The binding services that read the
// controls' Tag shapes (fill, snapshot, clear, lock, unlock) belong to the engine, which installs
// them with setPanelBindings(); until then cadena() is "" and clear/lock/unlock do nothing.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/Object.h"

namespace ui {

class PanelBase;

// The engine's binding services over a panel's controls (see the engine's form framework).
struct PanelBindings {
    std::function<std::string(QWidget* controls)> snapshot;  // GetValuesForm
    std::function<void(QWidget* controls)> clear;            // ClearData
    std::function<void(QWidget* controls)> lockAll;          // LockAllFields
    std::function<void(QWidget* controls)> unlockAll;        // UnlockAllFields
};
void setPanelBindings(PanelBindings bindings);
const PanelBindings& panelBindings();

class PanelBase : public QWidget {
    Q_OBJECT
public:
    // name: the panel's name ("ucGeneral"); tag: its number as text, "" for none.
    explicit PanelBase(const QString& name, const QString& tag = {}, QWidget* parent = nullptr);
    ~PanelBase() override;

    // The hosting window, as the late-bound object the panels read (Frm.ID, Frm.AllowEdit ...).
    rt::ObjectRef Frm;
    bool DataLoaded = false;

    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    // The Tag as a number; 0 when it is empty or not a number.
    int tagNumber() const;

    // Protocol. The defaults follow the snapshot rule with the installed binding services.
    virtual void LoadData();    // clear, snapshot, DataLoaded := True
    virtual void SaveData() {}  // a panel writes its data here
    // The window's save around every panel's SaveData: committed (a panel takes its snapshot
    // now), or rolled back (a panel puts back what its SaveData changed in memory).
    virtual void SaveCommitted() {}
    virtual void SaveRolledBack() {}
    // Before the window's save opens its transaction: a panel asks here what its save needs of
    // the user (nothing inside the save may open a dialog).
    virtual void SaveStarting() {}
    virtual bool ValidData() { return true; }
    virtual void ClearData();                              // clear the controls, take a new snapshot
    virtual bool DataHasChanged();                         // loaded and cadena() differs; raises Frm.DataHasChanged
    virtual void UnlockFields();                           // unlock the controls
    virtual bool hasUnlockFields() const { return true; }  // a panel without it answers false
    virtual std::string cadena();                          // the snapshot of the bound controls

    // The panel's controls: every widget below it, in creation order.
    QList<QWidget*> UserControls() const;

    const std::string& snapshot() const noexcept { return snapshot_; }
    void setSnapshot(std::string s) { snapshot_ = std::move(s); }

    // The late-bound face of this panel; the same object for the panel's lifetime. Calls on it
    // after the panel is destroyed raise 91.
    rt::ObjectRef object();

    // Late-bound members a panel adds (read by the window's ribbon rules: GridHasRows ...).
    // Handlers receive the adapter; panelOf<T>(self) gives the panel.
    virtual const rt::MemberTable& extraMembers() const;

    // The panel behind a late-bound panel object (nullptr for any other object).
    static PanelBase* fromObject(const rt::Object* o);
    static PanelBase* fromObject(const rt::ObjectRef& o) { return fromObject(o.get()); }

private:
    QString tag_;
    std::string snapshot_;
    std::shared_ptr<rt::Object> object_;
};

// The widget behind a late-bound control object handed out by UserControls (nullptr otherwise).
QWidget* widgetFromObject(const rt::ObjectRef& o);
// A late-bound object standing for a widget (its controls collection when it is a panel).
rt::ObjectRef widgetObject(QWidget* w);

template <class T>
T& panelOf(rt::Object& self) {
    auto* p = dynamic_cast<T*>(PanelBase::fromObject(&self));
    if (!p) throw std::logic_error("panel member called on another object");
    return *p;
}

}  // namespace ui
