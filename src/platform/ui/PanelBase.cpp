/*
 * Gives panels their default load, clear and change-detection behaviour and an adapter through
 * which late-bound callers reach them by member name. A call enters PanelObject::invoke, looks
 * first at the panel's own extra members and then at the shared table, whose handlers call the
 * virtual methods of the panel. The control-reading work goes through one process-wide set of
 * bindings, looked up at each use. Adapters hold guarded pointers, so they may outlive their
 * widgets.
 */
#include "platform/ui/PanelBase.h"

#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"

namespace ui {

namespace {

// A local static is built at first use, so installing or reading the bindings does not depend on
// the initialisation order of other globals.
PanelBindings& bindingsSlot() {
    static PanelBindings b;
    return b;
}

// A widget reached late-bound: enough for the engine to get the widget back.
class WidgetObject : public rt::Object {
public:
    explicit WidgetObject(QWidget* w) : widget_(w) {}
    std::string className() const override { return "Controls"; }
    QWidget* widget() const { return widget_; }

    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable table{
            rt::Member{"Count", rt::CallKind::Get,
                       [](rt::Object& self, rt::Args&) -> rt::Variant {
                           auto& me = static_cast<WidgetObject&>(self);
                           // The guarded pointer is null once the widget is destroyed; the caller
                           // then gets a runtime error, not a dangling access.
                           if (!me.widget_) rt::raise(rt::err::ObjectVariableNotSet);
                           // findChildren is recursive: the count takes in nested widgets,
                           // including the inner parts of composite controls, not just direct
                           // children.
                           return rt::Variant(static_cast<std::int32_t>(me.widget_->findChildren<QWidget*>().size()));
                       }},
        };
        return table;
    }

private:
    // Does not own the widget; Qt clears the pointer when the widget dies.
    QPointer<QWidget> widget_;
};

// The late-bound face of one panel. It never owns the panel, and every member call goes through
// live(), which raises once the panel is gone.
class PanelObject : public rt::Object {
public:
    explicit PanelObject(PanelBase* p) : panel_(p) {}

    std::string className() const override {
        // Asking for the class name of a dead panel is allowed and does not raise, unlike the
        // member calls.
        if (!panel_) return "Nothing";
        return panel_->objectName().toStdString();
    }

    PanelBase* panel() const { return panel_; }

    PanelBase& live() const {
        if (!panel_) rt::raise(rt::err::ObjectVariableNotSet);
        return *panel_;
    }

    // Extra members are searched before the shared table, so a panel can replace a standard member
    // such as LoadData for late-bound callers by listing the same name.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        PanelBase& p = live();
        const rt::MemberTable& extra = p.extraMembers();
        const rt::Member* m = extra.find(name, kind);
        // A late-bound caller may read a method like a property, or call a property like a method.
        // The exact kind is tried first, then the other one; Let and Set get no such second try.
        if (!m && kind == rt::CallKind::Get) m = extra.find(name, rt::CallKind::Method);
        if (!m && kind == rt::CallKind::Method) m = extra.find(name, rt::CallKind::Get);
        if (m) return m->handler(*this, args);
        // The shared table lists UnlockFields for every panel, so a panel that answers false to
        // hasUnlockFields() has to be refused here, before the lookup reaches that table. An
        // UnlockFields among the extra members has already been served above.
        if (rt::iequals(name, "UnlockFields") && !p.hasUnlockFields()) rt::raise(rt::err::MemberNotSupported);
        return rt::Object::invoke(name, kind, args);
    }

    const rt::MemberTable& memberTable() const override;

private:
    QPointer<PanelBase> panel_;
};

// The cast is unchecked: handlers using it must be given a PanelObject, as invoke does by passing
// itself.
PanelBase& self(rt::Object& o) { return static_cast<PanelObject&>(o).live(); }

void noArgs(const rt::Args& args) {
    if (!args.empty()) rt::raise(rt::err::WrongArguments);
}

// One table serves all panels. Its handlers capture nothing and find their panel through the
// object passed in, so no state of a particular panel may be stored here.
const rt::MemberTable& PanelObject::memberTable() const {
    using rt::CallKind;
    using rt::Variant;
    static const rt::MemberTable table{
        rt::Member{"Frm", CallKind::Get,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       return Variant(self(o).Frm);
                   }},
        rt::Member{"Frm", CallKind::Set,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                       // Only an object can be the hosting window; a number or text raises a type
                       // mismatch and leaves the old Frm in place.
                       if (!a[0].isObject()) rt::raise(rt::err::TypeMismatch);
                       self(o).Frm = a[0].obj();
                       return {};
                   }},
        rt::Member{"DataLoaded", CallKind::Get,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       return Variant(self(o).DataLoaded);
                   }},
        rt::Member{"DataLoaded", CallKind::Let,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                       self(o).DataLoaded = rt::CBool(a[0]);
                       return {};
                   }},
        rt::Member{"Tag", CallKind::Get,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       return Variant(self(o).Tag().toStdString());
                   }},
        rt::Member{"Tag", CallKind::Let,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                       self(o).setTag(QString::fromStdString(rt::CStr(a[0])));
                       return {};
                   }},
        rt::Member{"Name", CallKind::Get,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       return Variant(self(o).objectName().toStdString());
                   }},
        rt::Member{"Visible", CallKind::Get,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       // Reads the panel's own hidden flag, not isVisible(): a panel that was not
                       // hidden itself still answers True while the window around it is not shown.
                       return Variant(!self(o).isHidden());
                   }},
        rt::Member{"Visible", CallKind::Let,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                       self(o).setVisible(rt::CBool(a[0]));
                       return {};
                   }},
        rt::Member{"LoadData", CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       self(o).LoadData();
                       return {};
                   }},
        rt::Member{"SaveData", CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       self(o).SaveData();
                       return {};
                   }},
        rt::Member{"ValidData", CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       return Variant(self(o).ValidData());
                   }},
        rt::Member{"ClearData", CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       self(o).ClearData();
                       return {};
                   }},
        rt::Member{"DataHasChanged", CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       return Variant(self(o).DataHasChanged());
                   }},
        rt::Member{"UnlockFields", CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       self(o).UnlockFields();
                       return {};
                   }},
        rt::Member{"cadena", CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       return Variant(self(o).cadena());
                   }},
        rt::Member{"UserControls", CallKind::Get,
                   [](rt::Object& o, rt::Args& a) -> Variant {
                       noArgs(a);
                       // Each read makes a new adapter, so two reads give different objects for
                       // the same panel.
                       return Variant(widgetObject(&self(o)));
                   }},
    };
    return table;
}

}  // namespace

// Replaces the whole set at once. Panels that already exist use the new functions from their next
// call, since none of them keeps a copy.
void setPanelBindings(PanelBindings bindings) { bindingsSlot() = std::move(bindings); }
const PanelBindings& panelBindings() { return bindingsSlot(); }

PanelBase::PanelBase(const QString& name, const QString& tag, QWidget* parent) : QWidget(parent), tag_(tag) {
    setObjectName(name);
}

// QWidget's destructor, which runs next, hides the panel and hands the focus on: the panel's own
// controls would then signal into a panel whose parts are gone. They stop talking to it first.
PanelBase::~PanelBase() {
    // Cuts only the connections whose receiver or context is this panel; those between the
    // controls themselves stay.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

// Surrounding blanks are ignored: " 12 " gives 12, while "12a" and "" give 0. A Tag of "0" cannot
// be told from no number.
int PanelBase::tagNumber() const {
    bool ok = false;
    int n = tag_.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// DataLoaded is raised last, so DataHasChanged() answers false while the clearing runs on a panel
// not loaded before. An override that fills the controls after this must take a new snapshot, or
// the loaded values themselves count as a change.
void PanelBase::LoadData() {
    ClearData();
    DataLoaded = true;
}

void PanelBase::ClearData() {
    if (const auto& clear = panelBindings().clear) clear(this);
    // Taken after the clearing, so the emptied panel counts as unchanged. cadena() is virtual, so
    // a panel with its own text is compared by that text.
    snapshot_ = cadena();
}

bool PanelBase::DataHasChanged() {
    // Before the first load there is nothing to compare with, and the window's flag is left
    // untouched.
    if (!DataLoaded) return false;
    bool changed = cadena() != snapshot_;
    if (Frm) {
        // The window learns of any change; the flag is only ever raised here.
        rt::Variant frm(Frm);
        bool previous = rt::CBool(rt::getProperty(frm, "DataHasChanged"));
        // With previous True and changed False it writes True back, yet the method returns False:
        // the return value speaks for this panel alone, the flag for the whole window. The write
        // happens even when both are False, so Frm must offer the property for reading and
        // writing.
        rt::letProperty(frm, "DataHasChanged", rt::Variant(previous || changed));
    }
    return changed;
}

void PanelBase::UnlockFields() {
    if (const auto& unlock = panelBindings().unlockAll) unlock(this);
}

std::string PanelBase::cadena() {
    if (const auto& snap = panelBindings().snapshot) return snap(this);
    return {};
}

QList<QWidget*> PanelBase::UserControls() const { return findChildren<QWidget*>(); }

// Created on first request and then kept. The panel owns a share of the adapter while the adapter
// only watches the panel, so there is no ownership cycle, and a caller may keep the adapter after
// the panel is gone.
rt::ObjectRef PanelBase::object() {
    if (!object_) object_ = std::make_shared<PanelObject>(this);
    return object_;
}

const rt::MemberTable& PanelBase::extraMembers() const {
    // Returned by reference, so the table must outlive the call; an override needs a lasting table
    // too.
    static const rt::MemberTable empty;
    return empty;
}

PanelBase* PanelBase::fromObject(const rt::Object* o) {
    // The cast also copes with a null pointer. A dead panel's adapter gives nullptr, just like a
    // foreign object.
    if (auto* po = dynamic_cast<const PanelObject*>(o)) return po->panel();
    return nullptr;
}

QWidget* widgetFromObject(const rt::ObjectRef& o) {
    if (auto* wo = dynamic_cast<WidgetObject*>(o.get())) return wo->widget();
    // A panel's own adapter is accepted as well and yields the panel itself.
    if (auto* po = dynamic_cast<PanelObject*>(o.get())) return po->panel();
    return nullptr;
}

rt::ObjectRef widgetObject(QWidget* w) { return std::make_shared<WidgetObject>(w); }

}  // namespace ui
