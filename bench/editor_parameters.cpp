// The editor's parameter step on every load: the module's parameter rows and the group's
// permission rows read once, each row's switch worked out and its rule applied, then the closing
// steps. 30 and 300 rows, half of them user-editable, for a user outside group 1 who holds a
// permission row for every other user-editable parameter.
#include <benchmark/benchmark.h>

#include "BenchDatabase.h"
#include "editor/EditorForm.h"
#include "editor/ParameterApplication.h"

namespace {

// Times the reading of a module's parameters, with and without applying them to the editor's
// controls. fill() puts a chosen number of parameter rows, and permissions for some of them, into
// a fresh database and moves the session to kGroup; both benchmarks call it before their loop. The
// first then reads and applies in every iteration, the second only reads. With the same rows
// behind both, the difference between their figures is roughly the cost of applying the rules.
constexpr std::int32_t kModule = 21;
constexpr std::int32_t kGroup = 4;

// Keys the rules know, then keys of their own (read, switched and passed over).
constexpr const char* kKnownKeys[] = {"Title",
                                      "ShowFolio",
                                      "ShowSerie",
                                      "ShowPeriodFromTo",
                                      "StatusExtra",
                                      "SalesRep",
                                      "CostCenter",
                                      "Project",
                                      "Campaign",
                                      "Vehicle",
                                      "Zone",
                                      "Depot",
                                      "Validated",
                                      "ShowAddressDelivery",
                                      "DateDelivery",
                                      "ExpressDelivery",
                                      "ShowSupplierInvoiceDate",
                                      "ShowDateDocDelivery",
                                      "MultipleCurrency",
                                      "ShowRate",
                                      "MultipleLanguage",
                                      "Legend",
                                      "ShowPaymentTerms",
                                      "ShowPaymentCondition",
                                      "ShowTransportInChargeOf",
                                      "RequestSaleToBeInvoiced",
                                      "ShowPartialities",
                                      "ShowRefCustomer",
                                      "Discount",
                                      "Totals",
                                      "Payment",
                                      "CopyToSale",
                                      "GenerateDelivery",
                                      "Custom1Caption",
                                      "Custom2Caption",
                                      "ItemLot",
                                      "ItemUnit"};

// Expects a newly built database: it clears the module's parameters first, but not the permission
// rows an earlier call would have added.
void fill(bench::ModelDatabase& m, int rows) {
    // The session is copied, changed and set back, so fields other than GroupID keep their values.
    engine::Session s = m.eng->session();
    s.GroupID = kGroup;
    m.eng->setSession(s);
    m.db->beginTransaction();
    // Exactly the rows measured: the module's own parameters (some seeded by the migrations) go.
    m.db->ExecuteNonQuery("DELETE FROM engModuleParameter WHERE ModuleID = ?", {rt::Variant(kModule)});
    for (int i = 0; i < rows; ++i) {
        const int known = static_cast<int>(std::size(kKnownKeys));
        // There are 37 known keys, so a run of 30 rows uses only known ones, ending at "Totals",
        // while a run of 300 adds "Extra37" to "Extra299". The index in the name keeps the added
        // keys distinct.
        const std::string key = i < known ? kKnownKeys[i] : "Extra" + std::to_string(i);
        const bool editable = i % 2 == 0;
        // Rows whose index divides by 3 hold "0", the others "1": 10 and 20 of them in a run of
        // 30. As editable follows i % 2, both values occur among editable and fixed rows alike.
        m.db->ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value, UserEditable) VALUES (?, ?, ?, ?)",
            {rt::Variant(kModule), rt::Variant(key), rt::Variant(i % 3 ? "1" : "0"), rt::Variant(editable)});
        // Rows 0, 4, 8 and so on get a permission: 8 of the 15 editable rows in a run of 30, 75 of
        // 150 in a run of 300. The SELECT finds ModuleParameterID by module and key, so the
        // parameter row has to be inserted first.
        if (editable && i % 4 == 0)
            m.db->ExecuteNonQuery(
                "INSERT INTO engSecurityFunctionality (BusinessEntityID, FunctionalityID, GroupID, Permission) "
                "SELECT 1, ModuleParameterID, ?, -1 FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
                {rt::Variant(kGroup), rt::Variant(kModule), rt::Variant(key)});
    }
    m.db->commitTransaction();
}

void BM_EditorParameterStep(benchmark::State& state) {
    bench::ModelDatabase m;
    fill(m, static_cast<int>(state.range(0)));
    // Controls and context are made once and handed to every pass, so the figure leaves out
    // building them.
    editor::EditorControls controls = editor::editorControls();
    editor::EditorContext ctx;
    ctx.ModuleID = kModule;
    ctx.Height = editor::kEditorHeight;
    std::size_t reports = 0;
    for (auto _ : state) {
        // The read belongs inside the loop, since the step being measured reads the rows afresh on
        // each load.
        const editor::ParameterData data = editor::readParameterData(*m.db, kModule, 1, kGroup);
        // The callback only counts, which keeps the loop free of output; the count is checked once
        // the loop is over.
        const editor::ParameterState result = editor::ApplyModuleParametersToControls(
            controls, data, kGroup, ctx, [&](const std::string&) { ++reports; });
        benchmark::DoNotOptimize(result.WindowFlags.size());
    }
    // A single report marks the run as failed, so a step that went wrong does not pass for a fast
    // one.
    if (reports) state.SkipWithError("the step reported an error");
    // The argument is the number of rows, so the rates for 30 and 300 can be compared per row.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorParameterStep)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The reading alone: the parameter rows, the permission rows and the group's functionality rows.
void BM_EditorParameterRead(benchmark::State& state) {
    // A database of its own with the same fill, independent of what the other benchmark did.
    bench::ModelDatabase m;
    fill(m, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const editor::ParameterData data = editor::readParameterData(*m.db, kModule, 1, kGroup);
        benchmark::DoNotOptimize(data.Parameters.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorParameterRead)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
