// Every command that makes or changes a document, typed through the program on a fresh copy of the
// demo as shipped. Afterwards each document the command made or changed holds what its next
// readers compute, not what the command computed for itself:
// - its paid amount, balance and paid status are what the paid-status rebuild's routine writes
//   (run on it inside a transaction that is rolled back), for the documents of the modules the
//   rebuild looks at;
// - its subtotal, taxes and total are the sums the line arithmetic gives for its live lines;
// - each of its kardex rows is booked at its line's cost: a row that takes goods out at the line's
//   cost price (a delivery's line at the cost of the order line it delivers), a row that brings
//   them in at the line's net unit price.
// And over the whole database: no sale is in two live customer invoices (a sale being the
// documents made from one another), but for the invoices of one sale's instalments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/SuiteProcess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace {

namespace fs = std::filesystem;
using suitetest::Finished;
using suitetest::runSuite;

// One run of `suite exec` on the copy: its arguments after "exec", and a text its output must
// hold (the command's own message that it did its work). An argument "{M:S:F}" stands for the
// document of module M, series S and folio F; "{M<S}" for the last document of module M made from
// the document with id S (itself possibly a "{...}").
struct Step {
    std::vector<std::string> args;
    std::string expect;
};

struct Command {
    const char* name;
    std::vector<Step> steps;
    // Documents (a condition on docDocument AS d) whose totals are not checked; see the table.
    const char* totalsLeftOut = nullptr;
};

double number(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : rt::CDbl(v); }

std::string fmt(double v) {
    std::ostringstream out;
    out.precision(12);
    out << v;
    return out.str();
}

class Copy {
public:
    explicit Copy(const fs::path& file) : db_(engine::DataLayer::open(file.string())) {}
    engine::DataLayer& db() { return *db_; }
    std::shared_ptr<engine::DataLayer> shared() { return db_; }

    std::map<std::int32_t, std::int64_t> versions() {
        std::map<std::int32_t, std::int64_t> out;
        engine::RecordsetRef rs = db_->GetRecordset("SELECT DocumentID, RowVersion FROM docDocument");
        for (; !rs->eof(); rs->MoveNext())
            out[rt::CLng(rs->value(0))] = static_cast<std::int64_t>(number(rs->value(1)));
        db_->Dispose(rs);
        return out;
    }

    // "{M:S:F}" and "{M<S}" resolved on this database; other arguments as they are.
    std::string resolve(const std::string& arg) {
        if (arg.size() < 3 || arg.front() != '{' || arg.back() != '}') return arg;
        if (const auto comma = arg.find("},{"); comma != std::string::npos)
            return resolve(arg.substr(0, comma + 1)) + "," + resolve(arg.substr(comma + 2));
        const std::string inner = arg.substr(1, arg.size() - 2);
        rt::Variant id;
        if (inner.find_first_of(":<") == std::string::npos) {
            id = db_->ExecuteScalar("SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=?",
                                    {rt::Variant(std::stoi(inner))});
        } else if (const auto from = inner.find('<'); from != std::string::npos) {
            const std::string source = resolve(inner.substr(from + 1));
            id = db_->ExecuteScalar("SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=? AND SourceDocumentID=?",
                                    {rt::Variant(std::stoi(inner.substr(0, from))), rt::Variant(std::stoi(source))});
        } else {
            const auto a = inner.find(':');
            const auto b = inner.find(':', a + 1);
            id = db_->ExecuteScalar(
                "SELECT DocumentID FROM docDocument WHERE ModuleID=? AND FolioPrefix=? AND Folio=? AND DeletedOn Is "
                "Null",
                {rt::Variant(std::stoi(inner.substr(0, a))), rt::Variant(inner.substr(a + 1, b - a - 1)),
                 rt::Variant(inner.substr(b + 1))});
        }
        if (id.isNull() || id.isEmpty()) throw std::runtime_error("no document for " + arg);
        return std::to_string(rt::CLng(id));
    }

private:
    std::shared_ptr<engine::DataLayer> db_;
};

// What is wrong with one document, one line per fault (none when it holds).
class DocumentCheck {
public:
    DocumentCheck(engine::DataLayer& db, engine::Engine& eng) : db_(db), eng_(eng) {
        // As the line arithmetic's callers read it: empty gives 6.
        const rt::Variant decimals =
            db_.ExecuteScalar("SELECT Value FROM engParameter WHERE [Key]='DocSalesUnitPriceDecimals'");
        const std::string text = decimals.isNull() || decimals.isEmpty() ? std::string() : rt::CStr(decimals);
        if (text.find_first_not_of(' ') != std::string::npos) priceDecimals_ = static_cast<int>(rt::Val(text));
    }

    void check(std::int32_t id, const char* totalsLeftOut, std::vector<std::string>& faults) {
        engine::RecordsetRef doc = db_.GetRecordset(
            "SELECT ModuleID, FolioPrefix, Folio, DocRecipientID, SubTotal, TotalTax, Total, DiscountGlobalPerc, Rate, "
            "DeletedOn, CancelledOn FROM docDocument WHERE DocumentID=?",
            {rt::Variant(id)});
        if (doc->eof() || !doc->value("DeletedOn").isNull()) {
            db_.Dispose(doc);
            return;
        }
        const std::int32_t module = rt::CLng(doc->value("ModuleID"));
        name_ = "documento " + std::to_string(id) + " (módulo " + std::to_string(module) + ", " +
                (doc->value("FolioPrefix").isNull() ? "" : rt::CStr(doc->value("FolioPrefix"))) + " " +
                (doc->value("Folio").isNull() ? "" : rt::CStr(doc->value("Folio"))) + ")";
        const int recipient = rt::CLng(number(doc->value("DocRecipientID")));
        const double stored[3] = {number(doc->value("SubTotal")), number(doc->value("TotalTax")),
                                  number(doc->value("Total"))};
        const double global = number(doc->value("DiscountGlobalPerc"));
        double rate = number(doc->value("Rate"));
        if (rate <= 0) rate = 1;
        const bool cancelled = !doc->value("CancelledOn").isNull();
        db_.Dispose(doc);

        const bool leftOut =
            totalsLeftOut &&
            number(db_.ExecuteScalar(
                std::string("SELECT Count(*) FROM docDocument AS d WHERE d.DocumentID=? AND (") + totalsLeftOut + ")",
                {rt::Variant(id)})) > 0;
        if (!cancelled && !leftOut) totals(id, recipient, global, stored, faults);
        paid(id, module, faults);
        kardex(id, recipient, global, rate, faults);
    }

private:
    // The sums of the line arithmetic over the live lines.
    void totals(std::int32_t id, int recipient, double global, const double (&stored)[3],
                std::vector<std::string>& faults) {
        const int decimals = recipient == 1 ? priceDecimals_ : 6;
        double subTotal = 0, discount = 0, tax = 0, withheld = 0;
        engine::RecordsetRef lines = db_.GetRecordset(
            "SELECT Quantity, UnitPrice, DiscountPerc, ApplyGlobalDiscount, TaxTypeID, CoefUnit FROM docDocumentItem "
            "WHERE DocumentID=? AND DeletedOn Is Null",
            {rt::Variant(id)});
        for (; !lines->eof(); lines->MoveNext()) {
            const double quantity = number(lines->value("Quantity"));
            const double amount = engine::lineAmount(quantity, number(lines->value("UnitPrice")), decimals);
            const double net = engine::lineNet(amount, number(lines->value("DiscountPerc")), global,
                                               number(lines->value("ApplyGlobalDiscount")) != 0);
            const double coef = number(lines->value("CoefUnit"));
            const engine::LineTaxSums taxes =
                engine::lineTaxSums(net, quantity * (coef != 0 ? coef : 1.0),
                                    engine::readLineTaxItems(db_, rt::CLng(number(lines->value("TaxTypeID")))), 4);
            subTotal += amount;
            discount += amount - net;
            tax += taxes.transferred;
            withheld += taxes.withheld;
        }
        db_.Dispose(lines);
        const double worked[3] = {engine::roundValue(subTotal, 2), engine::roundValue(tax, 2),
                                  engine::roundValue(engine::roundValue(subTotal, 2) - engine::roundValue(discount, 2) +
                                                         engine::roundValue(tax, 2) - engine::roundValue(withheld, 2),
                                                     2)};
        const char* names[3] = {"SubTotal", "TotalTax", "Total"};
        for (int i = 0; i < 3; ++i)
            if (std::fabs(stored[i] - worked[i]) >= 0.005)
                faults.push_back(name_ + ": " + names[i] + " guardado " + fmt(stored[i]) + ", sus partidas dan " +
                                 fmt(worked[i]));
    }

    // The rebuild's routine run on the document, then undone.
    void paid(std::int32_t id, std::int32_t module, std::vector<std::string>& faults) {
        const rt::Variant affects = db_.ExecuteScalar(
            "SELECT Value FROM engModuleParameter WHERE ModuleID=? AND ParameterKey='FinancialAffectation'",
            {rt::Variant(module)});
        if (affects.isNull() || affects.isEmpty() || rt::CStr(affects) == "0") return;
        const char* select = "SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID=?";
        auto read = [&] {
            engine::RecordsetRef rs = db_.GetRecordset(select, {rt::Variant(id)});
            std::vector<double> out{number(rs->value(0)), number(rs->value(1)), number(rs->value(2))};
            db_.Dispose(rs);
            return out;
        };
        const std::vector<double> stored = read();
        std::vector<double> rebuilt;
        {
            engine::Transaction undone(db_);
            engine::updateDocumentPaidInfo(eng_, id);
            rebuilt = read();
        }
        const char* names[3] = {"TotalPaid", "Balance", "StatusPaidID"};
        for (int i = 0; i < 3; ++i)
            if (std::fabs(stored[i] - rebuilt[i]) >= 0.005)
                faults.push_back(name_ + ": " + names[i] + " guardado " + fmt(stored[i]) +
                                 ", la reconstrucción del estatus de pago da " + fmt(rebuilt[i]));
    }

    // Each live kardex row of a line of a product counted in the line's own unit.
    void kardex(std::int32_t id, int recipient, double global, double rate, std::vector<std::string>& faults) {
        const int decimals = recipient == 1 ? priceDecimals_ : 6;
        engine::RecordsetRef rows = db_.GetRecordset(
            "SELECT k.Quantity, k.UnitCost, i.Quantity AS LineQuantity, i.UnitPrice, i.CostPrice, i.DiscountPerc, "
            "i.ApplyGlobalDiscount, i.LineNumber, o.CostPrice AS OrderCostPrice FROM ((orgProductKardex AS k INNER "
            "JOIN docDocumentItem AS i ON i.DocumentItemID = k.DocumentItemID) INNER JOIN orgProduct AS p ON "
            "p.ProductID = i.ProductID) LEFT JOIN docDocumentItem AS o ON o.DocumentItemID = i.DeliverDocumentItemID "
            "AND o.ProductID = i.ProductID WHERE "
            "k.DocumentID=? AND k.Cancelled=0 AND k.ProductID = i.ProductID AND "
            "(Nz(i.Unit, '') = '' OR Nz(p.Unit, '') = '' OR i.Unit = p.Unit)",
            {rt::Variant(id)});
        for (; !rows->eof(); rows->MoveNext()) {
            const double moved = number(rows->value("Quantity"));
            const double quantity = number(rows->value("LineQuantity"));
            // A line that delivers an order's line carries that line's cost.
            const rt::Variant ordered = rows->value("OrderCostPrice");
            double cost = number(ordered.isNull() ? rows->value("CostPrice") : ordered) * rate;
            if (moved > 0 && quantity != 0) {
                const double amount = engine::lineAmount(quantity, number(rows->value("UnitPrice")), decimals);
                const double net = engine::lineNet(amount, number(rows->value("DiscountPerc")), global,
                                                   number(rows->value("ApplyGlobalDiscount")) != 0);
                cost = net / quantity * rate;
            }
            const double booked = number(rows->value("UnitCost"));
            if (std::fabs(booked - cost) >= 0.0001)
                faults.push_back(name_ + ": la partida " + rt::CStr(rows->value("LineNumber")) +
                                 " entra o sale del kárdex a " + fmt(booked) + ", su costo es " + fmt(cost));
        }
        db_.Dispose(rows);
    }

    engine::DataLayer& db_;
    engine::Engine& eng_;
    int priceDecimals_ = 6;
    std::string name_;
};

// The live customer invoices of each sale, read from the database's links: a document's
// SourceDocumentID, its source's DestinationDocumentID, its live lines' SourceDocumentID and the
// agenda rows that name the invoice made for them. A document is invoiced by the live invoices made
// from it or from what was made from it, by those it was made from, and by those made from what it
// was made from; more than one is a sale invoiced twice, unless each is an invoice of another
// instalment of one sale. A periodical template is a pattern, each document made from it a sale,
// and so is a document copied as a new one of its own module.
class SaleInvoices {
public:
    explicit SaleInvoices(engine::DataLayer& db) {
        std::set<std::int32_t> templates;
        read(db, "SELECT DocumentID FROM docDocumentPeriodical",
             [&](engine::Recordset& r) { templates.insert(id(r.value(0))); });
        std::vector<std::pair<std::int32_t, std::int32_t>> links;
        read(db,
             "SELECT DocumentID, DocumentTypeID, DocRecipientID, CancelledOn, FolioPrefix, Folio, SourceDocumentID, "
             "DestinationDocumentID, DocumentPaymentAgendaID, ModuleID FROM docDocument WHERE DeletedOn Is Null",
             [&](engine::Recordset& r) {
                 const std::int32_t d = id(r.value(0));
                 if (templates.count(d)) return;
                 Doc& doc = docs_[d];
                 doc.invoice = id(r.value(1)) == 5 && id(r.value(2)) == 1 && r.value(3).isNull();
                 doc.name = (r.value(4).isNull() ? "" : rt::CStr(r.value(4))) +
                            (r.value(5).isNull() ? "" : rt::CStr(r.value(5))) + " (" + std::to_string(d) + ")";
                 links.emplace_back(id(r.value(6)), d);
                 links.emplace_back(d, id(r.value(7)));
                 doc.source = id(r.value(6));
                 doc.agendaRow = id(r.value(8));
                 doc.module = id(r.value(9));
             });
        read(db, "SELECT SourceDocumentID, DocumentID FROM docDocumentItem WHERE DeletedOn Is Null",
             [&](engine::Recordset& r) { links.emplace_back(id(r.value(0)), id(r.value(1))); });
        std::map<std::int32_t, std::int32_t> rowOf;
        read(db, "SELECT DocumentID, PaidWithDocumentID, DocumentPaymentAgendaID FROM docDocumentPaymentAgenda",
             [&](engine::Recordset& r) {
                 links.emplace_back(id(r.value(0)), id(r.value(1)));
                 rowOf[id(r.value(2))] = id(r.value(0));
                 if (id(r.value(1)) > 0) instalments_[id(r.value(1))].insert({id(r.value(0)), id(r.value(2))});
             });
        for (const auto& [from, to] : links)
            if (from != to && docs_.count(from) && docs_.count(to) && docs_[from].module != docs_[to].module) {
                children_[from].insert(to);
                parents_[to].insert(from);
            }
        // Invoices of an instalment by the agenda: made from the sale, naming a row of its agenda.
        for (const auto& [d, doc] : docs_)
            if (doc.agendaRow > 0 && rowOf.count(doc.agendaRow) && rowOf[doc.agendaRow] == doc.source)
                instalments_[d].insert({doc.source, doc.agendaRow});
    }

    void check(std::vector<std::string>& faults) {
        for (const auto& [d, doc] : docs_) {
            std::set<std::int32_t> invoices;
            if (doc.invoice) invoices.insert(d);
            const std::set<std::int32_t> up = reach(d, parents_), down = reach(d, children_);
            for (const std::int32_t x : up) {
                if (docs_[x].invoice) invoices.insert(x);
                for (const std::int32_t c : children_[x])
                    if (docs_[c].invoice) invoices.insert(c);
            }
            for (const std::int32_t x : down)
                if (docs_[x].invoice) invoices.insert(x);
            if (invoices.size() < 2 || instalmentsOfOneSale(invoices)) continue;
            std::string names;
            for (const std::int32_t i : invoices) names += " " + docs_[i].name;
            faults.push_back("documento " + doc.name + ": su venta está en " + std::to_string(invoices.size()) +
                             " facturas vivas:" + names);
        }
    }

private:
    struct Doc {
        bool invoice = false;
        std::string name;
        std::int32_t source = 0;
        std::int32_t agendaRow = 0;
        std::int32_t module = 0;
    };

    static std::int32_t id(const rt::Variant& v) { return static_cast<std::int32_t>(number(v)); }

    template <class F>
    static void read(engine::DataLayer& db, const char* sql, F&& row) {
        engine::RecordsetRef rs = db.GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) row(*rs);
        db.Dispose(rs);
    }

    std::set<std::int32_t> reach(std::int32_t from, std::map<std::int32_t, std::set<std::int32_t>>& next) {
        std::set<std::int32_t> seen{from};
        std::vector<std::int32_t> todo{from};
        while (!todo.empty()) {
            const std::int32_t at = todo.back();
            todo.pop_back();
            for (const std::int32_t n : next[at])
                if (seen.insert(n).second) todo.push_back(n);
        }
        seen.erase(from);
        return seen;
    }

    // Each an invoice of a different instalment of one same sale.
    bool instalmentsOfOneSale(const std::set<std::int32_t>& invoices) {
        std::map<std::int32_t, std::set<std::int32_t>> rowsBySale;
        std::map<std::int32_t, int> invoicesBySale;
        for (const std::int32_t i : invoices) {
            std::set<std::int32_t> sales;
            for (const auto& [sale, row] : instalments_[i]) {
                sales.insert(sale);
                rowsBySale[sale].insert(row);
            }
            for (const std::int32_t sale : sales) ++invoicesBySale[sale];
        }
        for (const auto& [sale, count] : invoicesBySale)
            if (count == static_cast<int>(invoices.size()) && rowsBySale[sale].size() >= invoices.size()) return true;
        return false;
    }

    std::map<std::int32_t, Doc> docs_;
    std::map<std::int32_t, std::set<std::int32_t>> children_, parents_;
    std::map<std::int32_t, std::set<std::pair<std::int32_t, std::int32_t>>> instalments_;  // invoice -> (sale, row)
};

class DocumentInvariants : public ::testing::TestWithParam<Command> {};

TEST_P(DocumentInvariants, EveryDocumentTheCommandWritesHoldsWhatItsReadersCompute) {
    const Command& command = GetParam();
    suitetest::ScratchFolder scratch(std::string("invariants-") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const fs::path file = scratch.path / "demo.db";
    fs::copy_file(suitetest::demoDatabase(), file);

    std::map<std::int32_t, std::int64_t> before;
    {
        Copy copy(file);
        before = copy.versions();
    }
    int run = 0;
    for (const Step& step : command.steps) {
        // An administrator's setting, or a clerk's command.
        std::vector<std::string> args{"--database", file.string()};
        if (step.args.front() != "setting") args.push_back("exec");
        {
            Copy copy(file);
            for (const std::string& a : step.args) args.push_back(copy.resolve(a));
        }
        const Finished f = runSuite(args, scratch.path / ("run" + std::to_string(++run)));
        ASSERT_EQ(f.exitCode, 0) << f.out << f.err;
        ASSERT_NE((f.out + f.err).find(step.expect), std::string::npos) << "the command did not do its work:\n"
                                                                        << f.out << f.err;
    }

    Copy copy(file);
    const std::shared_ptr<engine::Engine> eng = engine::Engine::create(copy.shared());
    DocumentCheck check(copy.db(), *eng);
    std::vector<std::string> faults;
    int written = 0;
    for (const auto& [id, version] : copy.versions()) {
        const auto was = before.find(id);
        if (was != before.end() && was->second == version) continue;
        ++written;
        check.check(id, command.totalsLeftOut, faults);
    }
    EXPECT_GT(written, 0) << "the command wrote no document";
    SaleInvoices(copy.db()).check(faults);
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << command.name << ":" << all;
}

// The commands, each on a copy of the demo as made by the program. The demo's documents named by
// module, series and folio: quotation C 1 (module 20), orders P 1 and P 2 (158), remisiones R 1 to
// R 3 (22), invoices F 1 and F 2 (21), production order OP 1 (294), payroll receipts N 1 and N 2
// (1170). A customer's opening balance keeps the workbook's amount: its one line, a net amount
// worked back from a total that carries its tax, has no price at the sales price's two decimals
// that gives that total back, so its totals are left out of the check (its balance is checked).
const Command kCommands[] = {
    {"quotation_to_invoice",
     {{{"--module", "20", "--new", "--set", "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE", "--set",
        "ucGeneral.jgdItems[new].ProductKey=MAR-16", "--set", "ucGeneral.jgdItems[1].Quantity=3", "Save"},
       ""},
      {{"--module", "20", "--open", "{20}", "--answer", "yes", "CopyToInvoice"}, "¿Está"}}},
    // A new sale quoted, ordered, delivered and invoiced; then every road to a second invoice of it.
    {"sale_chain_invoiced_once",
     {{{"--module", "20", "--new", "--set", "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE", "--set",
        "ucGeneral.jgdItems[new].ProductKey=MAR-16", "--set", "ucGeneral.jgdItems[1].Quantity=3", "Save"},
       ""},
      {{"--module", "20", "--open", "{20}", "--answer", "yes", "CopyToSale"}, ""},
      {{"--module", "158", "--open", "{158<{20}}", "--answer", "yes", "GenerateDelivery"}, "entregar este pedido"},
      {{"--module", "22", "--open", "{22<{158<{20}}}", "--answer", "yes", "CopyToInvoice"}, "¿Está"},
      {{"--module", "20", "--open", "{20}", "CopyToInvoice"}, "ya se copió a Factura"},
      {{"--module", "158", "--open", "{158<{20}}", "CopyToInvoice"}, "ya se copió a Factura"},
      {{"--module", "158", "--ids", "{158<{20}}", "--answer", "yes", "CopySalesToInvoices"}, "ya se copió a Factura"},
      {{"--module", "20", "--ids", "{20}", "--answer", "yes", "GenerateCFD"}, "ya se copió a Factura"},
      {{"--module", "22", "--ids", "{22<{158<{20}}}", "GlobalizedInvoice"}, "están facturados"},
      {{"setting", "DocumentGlobalizationTypeID", "1"}, "DocumentGlobalizationTypeID = 1"},
      {{"--module", "22", "--ids", "{22<{158<{20}}}", "GlobalizedInvoice"}, "están facturados"}}},
    // Order P 2 invoiced, then delivered: its remisión is neither invoiced nor globalized again
    // (the refusals' texts are the road scripts'; here the database must hold one invoice).
    {"order_invoiced_then_delivered",
     {{{"--module", "158", "--open", "{158:P:2}", "--answer", "yes", "CopyToInvoice"}, "¿Está"},
      {{"--module", "158", "--open", "{158:P:2}", "--answer", "yes", "GenerateDelivery"}, "entregar este pedido"},
      {{"--module", "22", "--ids", "{22<{158:P:2}}", "GlobalizedInvoice"}, ""},
      {{"setting", "DocumentGlobalizationTypeID", "1"}, "DocumentGlobalizationTypeID = 1"},
      {{"--module", "22", "--ids", "{22<{158:P:2}}", "GlobalizedInvoice"}, ""},
      {{"--module", "22", "--ids", "{22<{158:P:2}}", "InvoicePaymentCalendar"}, "facturas generadas"}}},
    // Remisión R 2 invoiced by its agenda, then by its payment calendar: its other instalments only.
    {"agenda_then_calendar",
     {{{"--module", "22", "--ids", "{22:R:2}", "--answer", "yes", "CopySalesToInvoicesBasedOnAgenda"}, "¿Está"},
      {{"--module", "22", "--ids", "{22:R:2}", "InvoicePaymentCalendar"}, "la parcialidad ya se copió"},
      {{"--module", "22", "--ids", "{22:R:2}", "--answer", "yes", "CopySalesToInvoices"}, "Ya se creó una factura"}}},
    {"order_to_invoice", {{{"--module", "158", "--open", "{158:P:2}", "--answer", "yes", "CopyToInvoice"}, "¿Está"}}},
    {"remision_to_invoice", {{{"--module", "22", "--open", "{22:R:3}", "--answer", "yes", "CopyToInvoice"}, "¿Está"}}},
    {"quotation_to_sale", {{{"--module", "20", "--open", "{20:C:1}", "--answer", "yes", "CopyToSale"}, ""}}},
    {"order_copied_and_saved", {{{"--module", "158", "--open", "{158:P:1}", "CopyToNewItem", "Save"}, ""}}},
    {"delivery_generated",
     {{{"--module", "158", "--open", "{158:P:2}", "--answer", "yes", "GenerateDelivery"}, "entregar este pedido"}}},
    {"massive_delivery",
     {{{"--module", "158", "--ids", "{158:P:2}", "--answer", "yes", "MassiveDelivery"}, "1 documento generado"}}},
    {"typed_order_delivered",
     {{{"--module", "158", "--new", "--set", "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE", "--set",
        "ucGeneral.jgdItems[new].ProductKey=CEM-50", "--set", "ucGeneral.jgdItems[1].Quantity=10", "--answer", "yes",
        "Save", "GenerateDelivery"},
       "entregar este pedido"}}},
    {"typed_purchase_order_received",
     {{{"--module", "183", "--new", "--set", "ucGeneral.cboBusinessEntity=ACEROS Y TORNILLOS DE MEXICO", "--set",
        "ucGeneral.jgdItems[new].ProductKey=CEM-50", "--set", "ucGeneral.jgdItems[1].Quantity=5", "--set",
        "ucGeneral.jgdItems[1].UnitPrice=190", "--answer", "yes", "Save", "GenerateDelivery"},
       "recibir"}}},
    {"globalized_invoice",
     {{{"--module", "22", "--ids", "{22:R:1},{22:R:3}", "--answer", "yes", "no", "GlobalizedInvoice"}, "timbrar"}}},
    // The administrator chooses one invoice line per note, then the clerk globalizes.
    {"globalized_invoice_per_note",
     {{{"setting", "DocumentGlobalizationTypeID", "1"}, "DocumentGlobalizationTypeID = 1"},
      {{"--module", "22", "--ids", "{22:R:1},{22:R:3}", "--answer", "yes", "no", "GlobalizedInvoice"}, "timbrar"}}},
    {"agenda_invoice",
     {{{"--module", "22", "--ids", "{22:R:2}", "--answer", "yes", "CopySalesToInvoicesBasedOnAgenda"}, "¿Está"}}},
    // The workbook of the opening-balance road: a customer's 500, a supplier's 300, a bank account
    // and a count of CEM-50.
    {"opening_balances",
     {{{"--module", "21", "--file", PROJECT_TESTS "/finance/saldos.xlsx", "--host", "ImportarSaldosIniciales"},
       "Proceso terminado"}},
     "d.ModuleID=21 AND d.DocumentTypeID=5 AND d.FolioPrefix Is Null AND d.Folio Is Null"},
    {"payment_calendar_invoices",
     {{{"--module", "22", "--ids", "{22:R:2}", "InvoicePaymentCalendar"}, "facturas generadas"}}},
    {"sales_invoiced", {{{"--module", "22", "--ids", "{22:R:3}", "--answer", "yes", "CopySalesToInvoices"}, ""}}},
    {"purchases_globalized",
     {{{"--module", "183", "--new", "--set", "ucGeneral.cboBusinessEntity=ACEROS Y TORNILLOS DE MEXICO", "--set",
        "ucGeneral.jgdItems[new].ProductKey=CEM-50", "--set", "ucGeneral.jgdItems[1].Quantity=5", "--set",
        "ucGeneral.jgdItems[1].UnitPrice=190", "Save"},
       ""},
      {{"--module", "183", "--ids", "{183}", "GlobalizedBuysToInvoice"}, ""}}},
    {"recipe",
     {{{"--module",
        "1084",
        "--new",
        "--set",
        "frmRecetas.cboContract=Contrato de suministro demo",
        "--set",
        "frmRecetas.txtNoReceta=R-1",
        "--set",
        "frmRecetas.txtPaciente=Ana Torres",
        "--set",
        "frmRecetas.cboMedico=Dr. Luis Campos",
        "--press",
        "frmRecetas.cmdAdd",
        "--set",
        "frmRecetaProductos.cboElaboradoPor=Juan Pérez López",
        "--set",
        "frmRecetaProductos.cboFormaFarmaceutica=Solución",
        "--set",
        "frmRecetaProductos.cboEnvase=Frasco 120 ml",
        "--set",
        "frmRecetaProductos.cboViaAdministracion=Oral",
        "--press",
        "frmRecetaProductos.cmdAdd",
        "--set",
        "frmRecetaInsumos.cboInsumo=Pintura vinílica blanca 19 L",
        "--set",
        "frmRecetaInsumos.txtQuantity=1",
        "--press",
        "frmRecetaInsumos.cmdOK",
        "--press",
        "frmRecetaProductos.cmdOk",
        "--press",
        "frmRecetas.cmdOk"},
       "Receta creada con éxito"}}},
    {"production",
     {{{"--module", "294", "--ids", "{294:OP:1}", "--set", "frmGetDepot.cboDepot=Almacén general", "--press",
        "frmGetDepot.cmdOK", "StartProduction"},
       "Una orden iniciada"},
      {{"--module", "294", "--ids", "{294:OP:1}", "--answer", "yes", "EndProduction"}, "Una orden terminada"}}},
    {"commissions_paid", {{{"--module", "44", "--answer", "yes", "PayEmployeeCommission"}, "Se generó un documento"}}},
    {"payroll_dispersion",
     {{{"--module", "1170", "--ids", "{1170:N:1},{1170:N:2}", "--set",
        "frmDispersionNomina.cboAcreedor=Dispersora Demo", "--set", "frmDispersionNomina.cboReferencia=Nómina 1",
        "--press", "frmDispersionNomina.cmdOK", "DispersarNomina"},
       "closed: pressed cmdOK"}}},
    // The demo's "Inventario físico": 12 hammers counted in the general store.
    {"inventory_count",
     {{{"--module", "42", "--new", "--set", "ucGeneral.cboDepotFrom=Almacén general", "--set",
        "ucGeneral.jgdItems[new].ProductKey=MAR-16", "--set", "ucGeneral.jgdItems[1].QuantityInventory=12", "Save"},
       ""}}},
    // Row 1 of the SAT register: the demo's received invoice of ACEROS Y TORNILLOS DE MEXICO, paid
    // in cash by the responsible person, then settled.
    {"expense_settlement",
     {{{"--module", "60",
        "--ids",    "1",
        "--set",    "frmGastoPorComprobarPago.cboMetodoDePago=Efectivo",
        "--press",  "frmGastoPorComprobarPago.cmdOK",
        "--press",  "frmGastosPorResponsable.cmdGenerate",
        "--set",    "frmGastosPorResponsableInfo.cboResponsable=Dispersora Demo",
        "--set",    "frmGastosPorResponsableInfo.cboReferencia=Gastos 1",
        "--press",  "frmGastosPorResponsableInfo.cmdOK",
        "--answer", "no",
        "no",       "AbrirGastosPorResponsable"},
       "Comprobación de gastos"}}},
};

INSTANTIATE_TEST_SUITE_P(Commands, DocumentInvariants, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

}  // namespace
