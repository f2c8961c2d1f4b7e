/*
 * Turns the ribbon rows stored for one product and module into a RibbonDef, and gives late-bound
 * code access to those rows and to a ribbon widget. loadRibbonRows first reads the control rows
 * into a map, then walks tabs, groups, menu rows and menu items, looking each control up in that
 * map, and finally builds the system menu and quick-access bar from it. The def holds text copied
 * out of the rows, while the collections hold the RowObjects themselves, so a later Let on a row
 * leaves the def as it was. commandBarsObject wraps a Ribbon for late-bound callers and
 * ribbonFromObject unwraps it.
 */
#include "platform/ui/RibbonLoader.h"

#include <QPointer>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/Ribbon.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace ui {

namespace {

std::int32_t num(const rt::Variant& v) { return static_cast<std::int32_t>(engine::toNumber(v)); }

// Copies the current record, so the row stays usable after MoveNext and after the recordset is
// disposed. Two columns whose names differ only in case end up as one entry holding the later
// value, because setField replaces.
std::shared_ptr<RowObject> rowObject(engine::Recordset& rs) {
    auto row = std::make_shared<RowObject>();
    for (int i = 0; i < rs.fieldCount(); ++i) row->setField(rs.fieldName(i), rs.value(i));
    return row;
}

// Only 2 and 4 pick a type of their own; 1, 0 and unknown codes all become a plain button.
RibbonControlType typeOf(std::int32_t code) {
    switch (code) {
        case 2:
            return RibbonControlType::Popup;
        case 4:
            return RibbonControlType::SplitButton;
        default:
            return RibbonControlType::Button;
    }
}

// The caller passes the type because the menu row decides it, not the control row: one control can
// be a button in one group and a pop-up in another. For a hidden control d.visible keeps its
// default of true; the mark travels only in the parameter text, so a hidden id 37 gives
// "VISIBLE=0", 11 spaces and "37".
RibbonControlDef controlDef(const RowObject& row, std::int32_t type, const std::set<std::int32_t>& hidden) {
    RibbonControlDef d;
    d.id = num(row.field("ControlID"));
    d.type = typeOf(type);
    d.caption = row.field("ControlCaption").toString();
    d.parameter = ribbonParameter(d.id, hidden.count(d.id) ? "VISIBLE=0" : "");
    d.commandName = row.field("ControlExecute").toString();
    d.iconFile = row.field("IconFile").toString();
    d.description = row.field("ControlDescription").toString();
    d.shortcut = row.field("Shortcut").toString();
    return d;
}

// Does not own the ribbon. The QPointer turns null when the widget is destroyed, so late-bound
// code may hold this object longer than the window lives.
class CommandBarsObject : public rt::Object {
public:
    explicit CommandBarsObject(Ribbon* r) : ribbon_(r) {}
    Ribbon* ribbon() const { return ribbon_; }
    std::string className() const override { return "CommandBars"; }

    // The members in the table reach the ribbon through here, so a call after the widget is gone
    // raises a run-time error and does not touch a dead pointer. ribbon() has no such check and
    // may return null.
    Ribbon& live() const {
        if (!ribbon_) rt::raise(rt::err::ObjectVariableNotSet);
        return *ribbon_;
    }

    const rt::MemberTable& memberTable() const override {
        using rt::Args;
        using rt::CallKind;
        using rt::Object;
        using rt::Variant;
        // Built on the first call and shared by all instances, which is why the lambdas capture
        // nothing and receive the instance as o. Their static_cast relies on this table being used
        // with CommandBarsObject instances alone.
        static const rt::MemberTable table{
            rt::Member{"Minimized", CallKind::Get,
                       [](Object& o, Args&) { return Variant(static_cast<CommandBarsObject&>(o).live().Minimized()); }},
            rt::Member{"Minimized", CallKind::Let,
                       [](Object& o, Args& a) {
                           if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                           static_cast<CommandBarsObject&>(o).live().setMinimized(rt::CBool(a[0]));
                           return Variant();
                       }},
            // The caption changes and the update round of the window's rules.
            rt::Member{"RecalcLayout", CallKind::Method,
                       [](Object& o, Args&) {
                           static_cast<CommandBarsObject&>(o).live().refreshStates();
                           return Variant();
                       }},
            rt::Member{"Count", CallKind::Get,
                       [](Object& o, Args&) {
                           return Variant(
                               static_cast<std::int32_t>(static_cast<CommandBarsObject&>(o).live().controls().size()));
                       }},
        };
        return table;
    }

private:
    QPointer<Ribbon> ribbon_;
};

}  // namespace

// Replaces the value in place when the name exists, ignoring case, and keeps the spelling first
// stored; a new name goes to the end, so columns stay in the order they were added.
void RowObject::setField(const std::string& name, const rt::Variant& value) {
    for (auto& f : fields_)
        if (rt::iequals(f.first, name)) {
            f.second = value;
            return;
        }
    fields_.emplace_back(name, value);
}

// An absent column gives a default Variant, which a present column may hold as well; hasField
// tells the two apart.
rt::Variant RowObject::field(std::string_view name) const {
    for (const auto& f : fields_)
        if (rt::iequals(f.first, name)) return f.second;
    return rt::Variant();
}

bool RowObject::hasField(std::string_view name) const {
    for (const auto& f : fields_)
        if (rt::iequals(f.first, name)) return true;
    return false;
}

// The name is checked before anything else, so late-bound code can change a column but not add
// one, although setField itself would. Let and Set need exactly one argument; every other kind,
// Method included, is a read and takes none.
rt::Variant RowObject::invoke(std::string_view name, rt::CallKind kind, rt::Args& args) {
    if (!hasField(name)) rt::raise(rt::err::MemberNotSupported);
    if (kind == rt::CallKind::Let || kind == rt::CallKind::Set) {
        if (args.size() != 1) rt::raise(rt::err::WrongArguments);
        setField(std::string(name), args[0]);
        return {};
    }
    if (!args.empty()) rt::raise(rt::err::WrongArguments);
    return field(name);
}

LoadedRibbon loadRibbonRows(engine::DataLayer& db, std::int32_t productID, std::int32_t moduleID,
                            const std::set<std::int32_t>& hidden) {
    LoadedRibbon out;
    out.controls = std::make_shared<rt::Collection>();
    out.tabs = std::make_shared<rt::Collection>();
    out.quickAccess = std::make_shared<rt::Collection>();
    out.systemControls = std::make_shared<rt::Collection>();
    const engine::Params module{rt::Variant(productID), rt::Variant(moduleID)};

    // Every control row of the module, keyed "ID" & ControlID.
    std::map<std::int32_t, std::shared_ptr<RowObject>> rows;
    {
        // This pass has to come first: the tabs, the system menu and the quick-access bar below
        // find their controls in rows, and share these RowObjects with out.controls. A Let through
        // one collection is therefore seen through the others.
        auto rs = db.GetRecordset("SELECT * FROM engRibbonControl WHERE ProductID=? AND ModuleID=? ORDER BY ControlID",
                                  module);
        for (; !rs->eof(); rs->MoveNext()) {
            auto row = rowObject(*rs);
            const std::int32_t id = num(row->field("ControlID"));
            rows[id] = row;
            out.controls->add(rt::Variant(rt::ObjectRef(row)), "ID" + std::to_string(id));
        }
        db.Dispose(rs);
    }

    // From here up to four recordsets are open at once, one per level (tab, group, menu row,
    // item), each disposed when its own loop ends.
    auto tabs = db.GetRecordset(
        "SELECT * FROM engRibbonTab WHERE ProductID=? AND ModuleID=? ORDER BY TabOrder, RibbonTabID", module);
    for (; !tabs->eof(); tabs->MoveNext()) {
        auto tabRow = rowObject(*tabs);
        out.tabs->add(rt::Variant(rt::ObjectRef(tabRow)));
        RibbonTabDef tab;
        tab.id = num(tabRow->field("RibbonTabID"));
        tab.caption = tabRow->field("TabCaption").toString();
        auto groups = db.GetRecordset(
            "SELECT RibbonGroupID, GroupCaption, ShowOptionButton FROM engRibbonGroup WHERE RibbonTabID=? "
            "ORDER BY GroupOrder, RibbonGroupID",
            {rt::Variant(tab.id)});
        for (; !groups->eof(); groups->MoveNext()) {
            RibbonGroupDef group;
            group.id = num(groups->value(0));
            group.caption = groups->value(1).toString();
            group.showOptionButton = engine::toNumber(groups->value(2)) != 0.0;
            // Creates the entry even for a group that ends up without controls. The reference
            // stays valid while other groups are added, since inserting into a std::map does not
            // move its elements.
            auto& ids = out.groupControls[group.id];
            auto menus = db.GetRecordset(
                "SELECT RibbonMenuID, ControlID, ControlType FROM engRibbonMenu WHERE RibbonGroupID=? "
                "ORDER BY ControlOrder, RibbonMenuID",
                {rt::Variant(group.id)});
            for (; !menus->eof(); menus->MoveNext()) {
                const std::int32_t controlID = num(menus->value(1));
                auto row = rows.find(controlID);
                if (row == rows.end()) continue;  // a menu row whose control belongs elsewhere
                RibbonControlDef def = controlDef(*row->second, num(menus->value(2)), hidden);
                ids.push_back(def.id);
                auto items = db.GetRecordset(
                    "SELECT ControlID, ControlType FROM engRibbonMenuItem WHERE RibbonMenuID=? "
                    "ORDER BY ControlOrder, RibbonMenuItemID",
                    {menus->value(0)});
                // Items are listed in ids straight after their top control, so a pop-up 5 with
                // items 6 and 7 adds 5, 6, 7.
                for (; !items->eof(); items->MoveNext()) {
                    auto itemRow = rows.find(num(items->value(0)));
                    if (itemRow == rows.end()) continue;
                    def.items.push_back(controlDef(*itemRow->second, num(items->value(1)), hidden));
                    ids.push_back(def.items.back().id);
                }
                db.Dispose(items);
                // A pop-up without items is a plain button.
                if (def.items.empty()) def.type = RibbonControlType::Button;
                group.controls.push_back(std::move(def));
            }
            db.Dispose(menus);
            tab.groups.push_back(std::move(group));
        }
        db.Dispose(groups);
        out.def.tabs.push_back(std::move(tab));
    }
    db.Dispose(tabs);

    // The system menu (items nest under their SystemButtonParentID) and the quick-access bar.
    {
        auto rs = db.GetRecordset(
            "SELECT ControlID FROM engRibbonControl WHERE ProductID=? AND ModuleID=? AND SystemButton<>0 "
            "ORDER BY SystemButtonOrder, ControlID",
            module);
        std::vector<std::int32_t> order;
        for (; !rs->eof(); rs->MoveNext()) order.push_back(num(rs->value(0)));
        db.Dispose(rs);
        // Maps the id of a top-level entry to its index in systemMenu. An index is kept, not a
        // pointer, because push_back may move the vector's elements.
        std::map<std::int32_t, std::size_t> top;
        for (std::int32_t id : order) {
            // Safe to dereference only because this query filters on the same product and module
            // as the one that filled rows; operator[] would make a null entry for an unknown id.
            const RowObject& row = *rows[id];
            const std::int32_t parent = num(row.field("SystemButtonParentID"));
            RibbonControlDef def = controlDef(row, 1, hidden);
            def.beginGroup = engine::toNumber(row.field("SystemButtonBeginGroup")) != 0.0;
            out.systemControls->add(rt::Variant(rt::ObjectRef(rows[id])));
            // A control nests only under a parent already placed at the top level, so parents must
            // sort before their children, and nesting is one level deep. With 10 (parent 0) then
            // 11 (parent 10), 10 takes index 0, and 11 joins its items and makes it a Popup.
            auto p = top.find(parent);
            if (parent > 0 && p != top.end()) {
                auto& owner = out.def.systemMenu[p->second];
                owner.type = RibbonControlType::Popup;
                owner.items.push_back(std::move(def));
            } else {
                top[id] = out.def.systemMenu.size();
                out.def.systemMenu.push_back(std::move(def));
            }
        }
    }
    {
        auto rs = db.GetRecordset(
            "SELECT ControlID FROM engRibbonControl WHERE ProductID=? AND ModuleID=? AND QuickAccessShow<>0 "
            "ORDER BY QuickAccessOrder, ControlID",
            module);
        for (; !rs->eof(); rs->MoveNext()) {
            const std::int32_t id = num(rs->value(0));
            // As for the system menu, the id must already be in rows. Type 1 makes each entry a
            // plain button.
            out.def.quickAccess.push_back(controlDef(*rows[id], 1, hidden));
            out.quickAccess->add(rt::Variant(rt::ObjectRef(rows[id])));
        }
        db.Dispose(rs);
    }
    return out;
}

rt::ObjectRef commandBarsObject(Ribbon* ribbon) { return std::make_shared<CommandBarsObject>(ribbon); }

// Accepts either the wrapper made by commandBarsObject or an object that stands for the Ribbon
// widget itself. The result is null for Nothing, for a non-object, for another kind of widget and
// for a wrapper whose ribbon is gone, so callers must test it.
Ribbon* ribbonFromObject(const rt::Variant& commandBars) {
    if (!commandBars.isObject() || commandBars.isNothing()) return nullptr;
    if (auto* cb = dynamic_cast<CommandBarsObject*>(commandBars.obj().get())) return cb->ribbon();
    return qobject_cast<Ribbon*>(widgetFromObject(commandBars.obj()));
}

}  // namespace ui
