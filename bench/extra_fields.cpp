// The extra-fields panel's load: 200 field definitions (180 text boxes, check boxes and dates and
// 20 combos filled by their SQL), the record's row of values, the controls built, filled and laid
// out, then the second load that reuses them; against the same Qt widgets made straight from
// rows read with raw SQLite statements, twice.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <map>
#include <memory>
#include <string>

#include "model/EngineAccess.h"
#include "panels/ui/ucExtraFields.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

// Times two ways of filling one form twice from the same in-memory database. Both benchmarks call
// setup() before their timing loops; it builds one BenchSetup on first use and keeps it for the
// whole process. One path runs a panel's LoadData with BenchWindow as its form, while the other
// reads the same tables through the native handle and makes the widgets itself. main creates the
// QApplication first, since widgets cannot exist without it.
constexpr int kFields = 200;
constexpr int kQueryCombos = 20;

// Answers by name with fixed values that agree with BenchSetup: module 21 owns the definition
// rows, and ID 1 is the IDExtra of the values row. An unlisted name raises MemberNotSupported, so
// a panel that asks for another member needs an answer here.
class BenchWindow : public rt::Object {
public:
    std::string className() const override { return "frmMain"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (name == "ModuleID") return rt::Variant(21);
        if (name == "ID") return rt::Variant(1);
        if (name == "CopyOfID") return rt::Variant(0);
        if (name == "AllowEdit") return rt::Variant(true);
        if (name == "TableName") return rt::Variant("docDocument");
        if (name == "PrimaryKey") return rt::Variant("DocumentID");
        if (name == "LastTabDisplayed" || name == "DataHasChanged")
            return kind == rt::CallKind::Let ? rt::Variant() : rt::Variant("");
        (void)args;
        rt::raise(rt::err::MemberNotSupported);
    }
};

struct BenchSetup {
    std::shared_ptr<engine::DataLayer> db = engine::DataLayer::open(":memory:");
    std::shared_ptr<BenchWindow> window = std::make_shared<BenchWindow>();
    BenchSetup() {
        platform::db::applyMigrations(db->nativeHandle());
        model::useEngine(engine::Engine::create(db));
        ui::installTagBindings();
        db->ExecuteNonQuery("CREATE TABLE BenchDepots (DepotID INTEGER, DepotName TEXT)");
        for (int i = 1; i <= 25; ++i)
            db->ExecuteNonQuery("INSERT INTO BenchDepots VALUES (?, ?)",
                                {rt::Variant(i), rt::Variant("Almacén " + std::to_string(i))});
        db->ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) "
            "VALUES (21, 'Otro', 'TableExtraFields', 'Tabla Campos Extras', 'BenchExt')");
        std::string create = "CREATE TABLE BenchExt (IDExtra int NOT NULL";
        std::string insertColumns = "IDExtra", insertValues = "1";
        for (int i = 1; i <= kFields; ++i) {
            const std::string name = "Campo" + std::to_string(i);
            int control = 1;
            std::string sql, type = "TEXT", value = "'texto " + std::to_string(i) + "'";
            // 200 / 20 = 10, so fields 10, 20 and so on up to 200 are the combos. The order of the
            // tests settles overlaps: 70 also divides by 7 but stays a combo, and 77 becomes a
            // check box, not a date. That leaves 26 check boxes, 15 dates and 139 text boxes.
            if (i % (kFields / kQueryCombos) == 0) {
                control = 2;
                sql = "SELECT DepotID, DepotName FROM BenchDepots ORDER BY DepotName";
                type = "INTEGER";
                // Stays within 1 to 25, the DepotID values inserted above, so each combo has a row
                // to select: field 10 stores 11 and field 200 stores 1.
                value = std::to_string(i % 25 + 1);
            } else if (i % 7 == 0) {
                control = 4;
                type = "BOOLEAN";
                value = "-1";
            } else if (i % 11 == 0) {
                control = 3;
                type = "DATETIME";
                value = "'2024-03-05 00:00:00'";
            }
            create += ", " + name + " " + type;
            insertColumns += ", " + name;
            insertValues += ", " + value;
            db->ExecuteNonQuery(
                "INSERT INTO engModuleExtraField (ModuleID, OrderNbr, FieldName, Label, Section, ControlTypeID, "
                "DataTypeID, DataSize, FieldMandatory, SQL) VALUES (21, ?, ?, ?, ?, ?, 1, 40, 0, ?)",
                {rt::Variant(i), rt::Variant(name), rt::Variant("Campo " + std::to_string(i)),
                 rt::Variant("Sección " + std::to_string(i / 25)), rt::Variant(control),
                 sql.empty() ? rt::Variant::null() : rt::Variant(sql)});
        }
        db->ExecuteNonQuery(create + ")");
        db->ExecuteNonQuery("INSERT INTO BenchExt (" + insertColumns + ") VALUES (" + insertValues + ")");
    }
};

BenchSetup& setup() {
    static BenchSetup s;
    return s;
}

void BM_ExtraFieldsPanelTwoLoads(benchmark::State& state) {
    BenchSetup& s = setup();
    for (auto _ : state) {
        auto panel = std::make_unique<panels::ucExtraFields>();
        panel->resize(ui::twipsToPixels(8775), ui::twipsToPixels(7695));
        panel->Frm = s.window;
        panel->LoadData();
        // Marks the panel as not loaded before LoadData runs again on the same object.
        panel->DataLoaded = false;
        panel->LoadData();
        benchmark::DoNotOptimize(panel->cadena());
    }
    state.SetItemsProcessed(state.iterations() * kFields * 2);
}
BENCHMARK(BM_ExtraFieldsPanelTwoLoads)->Unit(benchmark::kMillisecond);

// The same widgets made straight from raw statements: definitions, values and each combo's rows;
// the second pass reuses the widgets and fills them again.
void BM_RawSqliteWidgets(benchmark::State& state) {
    BenchSetup& s = setup();
    sqlite3* raw = s.db->nativeHandle();
    // Runs one query from prepare to finalize, so parsing the SQL is part of the time. 21 is bound
    // only when the text holds a '?', which here is the definitions query. The callback may call
    // each again, as the combos do, because SQLite allows several open statements on one
    // connection.
    auto each = [raw](const std::string& sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr);
        if (sql.find('?') != std::string::npos) sqlite3_bind_int(st, 1, 21);
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    auto text = [](sqlite3_stmt* st, int i) {
        // SQL NULL comes back as a null pointer and becomes an empty QString. fromUtf8 copies the
        // bytes, because the pointer does not outlive the next step.
        const auto* t = sqlite3_column_text(st, i);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    };
    for (auto _ : state) {
        QWidget root;
        root.resize(ui::twipsToPixels(8775), ui::twipsToPixels(7695));
        // Plain pointers: root is the parent and deletes the widgets when the iteration ends.
        // Declared outside the pass loop so that the second pass finds them.
        std::map<std::string, QWidget*> inputs;
        for (int pass = 0; pass < 2; ++pass) {
            std::map<std::string, QString> values;
            each("SELECT * FROM BenchExt WHERE IDExtra = 1", [&](sqlite3_stmt* st) {
                for (int i = 0; i < sqlite3_column_count(st); ++i) values[sqlite3_column_name(st, i)] = text(st, i);
            });
            int y = 0;
            each(
                "SELECT FieldName, Label, ControlTypeID, SQL FROM engModuleExtraField WHERE ModuleID = ? ORDER BY "
                "OrderNbr",
                [&](sqlite3_stmt* st) {
                    const std::string name = text(st, 0).toStdString();
                    const int control = sqlite3_column_int(st, 2);
                    // A new name gets a null entry, and the reference lets the branch below store
                    // the widget straight into the map.
                    QWidget*& w = inputs[name];
                    if (!w) {
                        auto* label = new QLabel(text(st, 1), &root);
                        label->move(12, y);
                        if (control == 2)
                            w = new QComboBox(&root);
                        else if (control == 3)
                            w = new QDateTimeEdit(&root);
                        else if (control == 4)
                            w = new QCheckBox(&root);
                        else
                            w = new QLineEdit(&root);
                    }
                    w->move(193, y);
                    y += w->height() + 3;
                    const QString v = values[name];
                    if (auto* c = qobject_cast<QComboBox*>(w)) {
                        // Without this the second pass would append the 25 depots again.
                        c->clear();
                        each(text(st, 3).toStdString(),
                             [&](sqlite3_stmt* q) { c->addItem(text(q, 1), sqlite3_column_int(q, 0)); });
                        // Finds the row by its stored id, not its position. Field 10 holds 11, and
                        // as the names sort as text (1, 10, 11), that depot is at index 2.
                        c->setCurrentIndex(c->findData(v.toInt()));
                    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
                        d->setDateTime(QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
                        b->setChecked(v != QStringLiteral("0"));
                    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                        e->setText(v);
                    }
                });
        }
        benchmark::DoNotOptimize(inputs.size());
    }
    state.SetItemsProcessed(state.iterations() * kFields * 2);
}
BENCHMARK(BM_RawSqliteWidgets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The platform variable has to be set before this, because Qt reads it while constructing the
    // application; its final 0 keeps a value already in the environment.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
