// The document checks over plain values: an in-memory database with the suite's schema, a
// window and an editor whose controls are a small table (text, selection, visibility), the
// lines, and a folio service that answers from a list of used folios and records its calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/DocumentValidation.h"
#include "editor/ValidationView.h"
#include "logistics/clsLots.h"
#include "logistics/clsSerialNumbers.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Text.h"

namespace validationtest {

// "QTV.clsMain" as the checks call it: the series is Prefix, the next folio Next, and a folio
// in Used is taken. Every call is recorded with its arguments.
class FakeFolioService : public rt::Object {
public:
    std::string Prefix = "F";
    std::string Next = "7";
    std::vector<std::int32_t> Used;
    // One text per call, name first and then the arguments joined by commas, such as
    // GetNextFolio(a,b) for the arguments a and b.
    std::vector<std::string> calls;

    std::string className() const override { return "clsMain"; }
    rt::Variant invoke(std::string_view name, rt::CallKind, rt::Args& args) override {
        std::string call = std::string(name) + "(";
        for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + rt::CStr(args[i]);
        // Recorded before the name is matched, so a call that ends in the error below still
        // appears in the list.
        calls.push_back(call + ")");
        if (rt::iequals(name, "GetFolioPrefix")) return rt::Variant(Prefix);
        if (rt::iequals(name, "GetNextFolio")) return rt::Variant(Next);
        if (rt::iequals(name, "IsValidFolio")) {
            // The folio is the third argument; at() throws if a caller passes fewer. With Used
            // holding 7, asking for 7 gives false and asking for 8 gives true.
            const std::int32_t folio = rt::CLng(args.at(2));
            for (std::int32_t u : Used)
                if (u == folio) return rt::Variant(false);
            return rt::Variant(true);
        }
        // An unknown member raises an error instead of returning an empty value, so a new call in
        // the checks has to be added here before it can pass.
        rt::raise(rt::err::MemberNotSupported);
    }
};

// One struct serves text boxes, check boxes, date pickers and combos; a control uses just the
// fields of its kind. `entries` pairs each text with its item data, and `selected` is an index
// into it, with -1 for no selection.
struct FakeControl {
    bool visible = true;
    bool enabled = true;
    std::string text;
    bool checked = false;
    rt::Variant date = rt::Variant::null();
    bool combo = false;
    bool list = true;  // Style 2
    std::vector<std::pair<std::string, std::int32_t>> entries;
    int selected = -1;
};

// Answers the checks from public fields that a test sets beforehand and reads afterwards. Controls
// are found by name in one table, and what the checks change (texts, selections, focus, editor
// state) stays in the view, so a second run sees the results of the first.
class FakeView : public editor::ValidationView {
public:
    editor::ValidationWindow win;
    editor::ValidationEditorState st;
    std::map<std::string, std::string> parameters;
    std::map<std::string, FakeControl> controls;
    std::vector<std::string> order;  // combos in control order
    model::clsDocumentItems items;
    std::shared_ptr<logistics::clsLots> lotRows;
    std::shared_ptr<logistics::clsSerialNumbers> serialRows;
    // Discounted prices by line key; a line with no entry here is priced 0.
    std::map<std::string, double> prices;
    std::shared_ptr<FakeFolioService> folio = std::make_shared<FakeFolioService>();
    std::string focused;
    bool balanced = true;
    // The value of SettingFolioPrefix each time the series combo was written.
    std::vector<bool> seriesWrittenWhileSetting;

    // Every control the checks may name has to be created here, because the lookup raises an error
    // for an unknown one. The combos also enter `order`, which keeps the sequence the map would
    // lose by sorting its names.
    FakeView() {
        for (const char* name : {"cboBusinessEntity", "cboDepot", "cboDepotFrom", "cboDepotTo", "cboFinancialEntity",
                                 "cboProject", "cboSalesRep", "cboFolioPrefix", "cboProductImport",
                                 "cboUsoCFDIReceptor", "cboPaymentCondition", "cboFormaDePago"}) {
            FakeControl c;
            c.combo = true;
            controls[name] = c;
            order.push_back(name);
        }
        controls["cboFolioPrefix"].list = false;
        controls["cboProject"].list = false;
        controls["cboBusinessEntity"].list = false;
        // These combos start hidden; a test of a rule about one of them has to make it visible
        // first.
        for (const char* name :
             {"cboFinancialEntity", "cboProductImport", "cboUsoCFDIReceptor", "cboPaymentCondition", "cboFormaDePago"})
            controls[name].visible = false;
        for (const char* name :
             {"txtFolio", "txtComments", "txtCurrencyRate", "chkExpressDelivery", "chkInvoiceRequested",
              "chkInvoiceRequestedForPublicCustomer", "dtpDateDelivery", "dtpDateDocument"})
            controls[name] = FakeControl{};
        controls["txtCurrencyRate"].text = "1";
        st.DataLoaded = true;
        win.ModuleID = 21;
        win.DocumentTypeID = 5;
        win.DocRecipient = 1;
    }

    // Puts entries into a combo and selects one (-1: none).
    void list(const std::string& name, std::vector<std::pair<std::string, std::int32_t>> entries, int selected) {
        // `selected` must be below the number of entries. The text is set along with the index, so
        // both describe the same entry from the start.
        FakeControl& c = at(name);
        c.entries = std::move(entries);
        c.selected = selected;
        c.text = selected >= 0 ? c.entries[static_cast<std::size_t>(selected)].first : std::string();
    }
    std::shared_ptr<model::clsDocumentItem> line(std::int32_t product, double quantity,
                                                 const std::string& description) {
        // Every line is added under the same starting key text; the returned pointer lets a test
        // set further fields on the line.
        std::string key = "IDNew";
        auto l = items.Add(key, 0);
        l->ProductID = product;
        l->Quantity = quantity;
        l->Description = description;
        return l;
    }

    editor::ValidationWindow window() override { return win; }
    editor::ValidationEditorState& state() override { return st; }
    std::string moduleParameter(const std::string& key) override {
        // Scanned instead of looked up because the names compare without regard to case. A
        // parameter not set reads as "0", not as an empty text.
        for (const auto& [k, v] : parameters)
            if (rt::iequals(k, key)) return v;
        return "0";
    }
    bool visible(const std::string& name) override { return at(name).visible; }
    bool enabled(const std::string& name) override { return at(name).enabled; }
    std::string text(const std::string& name) override { return at(name).text; }
    void setText(const std::string& name, const std::string& text) override {
        FakeControl& c = at(name);
        // The flag is noted at the moment of the write, so a test can tell whether
        // SettingFolioPrefix was already raised when the series changed.
        if (name == "cboFolioPrefix") seriesWrittenWhileSetting.push_back(st.SettingFolioPrefix);
        c.text = text;
        if (c.combo) {
            // Writing text to a combo reselects by exact match. With entries A and B, writing "B"
            // selects 1, while "b" keeps the text but leaves -1; among equal texts the last one
            // wins.
            c.selected = -1;
            for (std::size_t i = 0; i < c.entries.size(); ++i)
                if (c.entries[i].first == text) c.selected = static_cast<int>(i);
        }
    }
    void focus(const std::string& name) override { focused = name; }
    bool checked(const std::string& name) override { return at(name).checked; }
    rt::Variant date(const std::string& name) override { return at(name).date; }
    bool hasSelection(const std::string& name) override { return combo(name).selected >= 0; }
    std::int32_t selectedID(const std::string& name) override {
        FakeControl& c = combo(name);
        // No selection gives 0, the same as an entry whose item data is 0; hasSelection tells the
        // two apart.
        return c.selected < 0 ? 0 : c.entries[static_cast<std::size_t>(c.selected)].second;
    }
    std::vector<std::string> entries(const std::string& name) override {
        std::vector<std::string> texts;
        for (const auto& e : combo(name).entries) texts.push_back(e.first);
        return texts;
    }
    void select(const std::string& name, int index) override {
        FakeControl& c = combo(name);
        // A negative index clears both the selection and the text. There is no upper bound check,
        // so the index must belong to an existing entry.
        c.selected = index;
        c.text = index >= 0 ? c.entries[static_cast<std::size_t>(index)].first : std::string();
    }
    int addEntry(const std::string& name, const std::string& text, std::int32_t itemData) override {
        FakeControl& c = combo(name);
        c.entries.emplace_back(text, itemData);
        // The new entry goes last and becomes the selection: added to a combo of two entries, it
        // is selected at index 2, and 2 is returned.
        select(name, static_cast<int>(c.entries.size()) - 1);
        return c.selected;
    }
    void setItemData(const std::string& name, int index, std::int32_t itemData) override {
        combo(name).entries.at(static_cast<std::size_t>(index)).second = itemData;
    }
    std::vector<std::string> combos() override { return order; }
    bool listStyle(const std::string& name) override { return combo(name).list; }
    // Unlike setText, this matches without regard to case, leaves the text as typed, and keeps the
    // former selection when nothing matches.
    void selectByText(const std::string& name) override {
        FakeControl& c = combo(name);
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            if (rt::iequals(c.entries[i].first, c.text)) c.selected = static_cast<int>(i);
    }
    void refreshGrid() override {}
    model::clsDocumentItems& lines() override { return items; }
    std::shared_ptr<logistics::clsLots> lots() override { return lotRows; }
    std::shared_ptr<logistics::clsSerialNumbers> serialNumbers() override { return serialRows; }
    double discountedUnitPrice(const std::string& key) override {
        const auto it = prices.find(key);
        return it == prices.end() ? 0 : it->second;
    }
    bool validateBalancePerProduct() override { return balanced; }
    // Each call wraps the same object, so `folio->calls` gathers the calls of all the checks run
    // on this view.
    rt::Variant folioService() override { return rt::Variant(rt::ObjectRef(folio)); }

private:
    FakeControl& at(const std::string& name) {
        const auto it = controls.find(name);
        // Raising here makes a misspelled or unregistered control name fail the test instead of
        // reading as a default control.
        if (it == controls.end()) rt::raise(rt::err::SubscriptOutOfRange, "no control " + name);
        return it->second;
    }
    FakeControl& combo(const std::string& name) {
        FakeControl& c = at(name);
        // Keeps list operations off text boxes and check boxes, whose entries would otherwise look
        // like an empty combo.
        if (!c.combo) rt::raise(rt::err::MemberNotSupported, name + " is not a combo");
        return c;
    }
};

// The database: the company 1, a customer party 10 with its role row 100, a supplier party 20
// without one, depots 1 and 2, and products 500 (plain), 501 (with lots), 502 (package of
// 500 x 2), 503 (serials), 504 (matrix), 505 (may be sold below zero).
class ValidationDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // The session is copied, changed and set back, so its other fields keep their values.
        // Company 1 matches the OwnedBusinessEntityID of the customer row below.
        engine::Session s = eng->session();
        s.OwnedBusinessEntityID = 1;
        eng->setSession(s);
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (10, 'CLIENTE UNO'), (20, "
            "'PROVEEDOR')");
        exec(
            "INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, CustomerTypeID) VALUES "
            "(100, 1, 10, 1)");
        exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'Matriz'), (2, 'Sucursal')");
        exec("INSERT INTO engMatrix (MatrixID, MatrixName) VALUES (1, 'Color')");
        // Flags are stored as -1 for true and 0 for false: 501 has UseLot on, 503 UseSerialNumber,
        // and 505 alone has CanSaleNegative on.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID, UseLot, UseSerialNumber, "
            "MatrixID1, CanSaleNegative) VALUES "
            "(500, 'P500', 'Tornillo', 1, 0, 0, 0, 0), (501, 'P501', 'Vacuna', 1, -1, 0, 0, 0), "
            "(502, 'P502', 'Kit', 3, 0, 0, 0, 0), (503, 'P503', 'Motor', 1, 0, -1, 0, 0), "
            "(504, 'P504', 'Camisa', 1, 0, 0, 1, 0), (505, 'P505', 'Libre', 1, 0, 0, 0, -1)");
        // One kit 502 takes 2 pieces of 500, so a line of 3 kits stands for 6 pieces.
        exec(
            "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Unit, Quantity, Description) "
            "VALUES (502, 500, 'PZA', 2, 'Tornillo')");
        // Each test starts with a view already in place; view() and valid() dereference it without
        // a check.
        fresh();
    }

    // A new editor view of a customer invoice (module 21) of party 10, depot 1 chosen.
    FakeView& fresh() {
        // Replaces the former view and destroys it, so references obtained earlier from view() or
        // fresh() must not be used after this call.
        view_ = std::make_unique<FakeView>();
        FakeView& v = *view_;
        v.list("cboBusinessEntity", {{"CLIENTE UNO", 10}, {"PROVEEDOR", 20}}, 0);
        v.list("cboDepot", {{"Matriz", 1}, {"Sucursal", 2}}, 0);
        // The two transfer depots are filled but left unselected; a test of a two-depot document
        // has to choose them itself.
        v.list("cboDepotFrom", {{"Matriz", 1}, {"Sucursal", 2}}, -1);
        v.list("cboDepotTo", {{"Matriz", 1}, {"Sucursal", 2}}, -1);
        // Has to agree with the party selected in the combo above; a test that changes one should
        // change the other.
        v.win.BusinessEntityID = 10;
        // Drops messages from earlier runs, so told() reports just what comes after this point.
        messages.clear();
        return v;
    }
    FakeView& view() { return *view_; }

    // Stock movement of a product into a depot.
    void stock(std::int32_t product, std::int32_t depot, double quantity, const std::string& key1 = {}) {
        // Each call inserts another movement and replaces none. Without `key1` the matrix key is
        // stored as an empty text, not as Null.
        exec(
            "INSERT INTO orgProductKardex (ProductID, DepotID, Quantity, MatrixKey1, Cancelled) VALUES (?, ?, ?, ?, 0)",
            {rt::Variant(product), rt::Variant(depot), rt::Variant(quantity), rt::Variant(key1)});
    }
    // Builds a new validation object for each run; whatever carries over between runs lives in the
    // view and the database.
    bool valid() { return editor::DocumentValidation(*view_, *eng).ValidData(); }
    // The last message's "title: text" ("" when none).
    std::string told() const {
        // Tests compare this text to learn which check stopped the save; only the latest message
        // is seen, so use messages.count() where the number matters.
        if (messages.count() == 0) return {};
        return messages.last().title + ": " + messages.last().text;
    }
    int count(const std::string& sql, const engine::Params& params = {}) { return rt::CLng(scalar(sql, params)); }

    std::unique_ptr<FakeView> view_;
};

}  // namespace validationtest
