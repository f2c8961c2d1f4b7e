// The unbound grid over a row source, driven through real key presses under the offscreen
// platform: cells show what the source holds at the moment, an edit reaches the source as soon
// as it is committed (after BeforeColUpdate, which still sees and may change the new value), a
// cancelled or refused edit leaves the source as it was, code writes go straight in, and only
// the new-row line is buffered and handed over with UnboundAdd.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include "platform/ui/GridRowSource.h"
#include "platform/ui/UnboundGrid.h"

using ui::GridRowValues;
using ui::UnboundGrid;

namespace {

enum { kSourceDesc = 1, kSourceQty = 2 };

// Rows as a plain list; a negative quantity is refused.
class ListSource : public ui::GridRowSource {
public:
    struct Row {
        std::string description;
        double quantity;
    };
    std::vector<Row> rows{{"Tornillo", 2}, {"Tuerca", 5}, {"Arandela", 3}};
    std::vector<std::string> log;

    rt::Variant cellValue(int row, int, const std::string& key) const override {
        const Row& r = rows.at(static_cast<std::size_t>(row - 1));
        if (key == "Description") return rt::Variant(r.description);
        if (key == "Quantity") return rt::Variant(r.quantity);
        return {};
    }
    bool setCellValue(int row, int colIndex, const std::string& key, const rt::Variant& value) override {
        log.push_back("Store " + std::to_string(row) + " " + std::to_string(colIndex) + " " + value.toString());
        Row& r = rows.at(static_cast<std::size_t>(row - 1));
        if (key == "Description") r.description = value.toString();
        if (key == "Quantity") {
            if (value.toDouble() < 0) return false;
            r.quantity = value.toDouble();
        }
        return true;
    }
};

class SourceGrid : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        grid = new UnboundGrid(window.get());
        layout->addWidget(grid);
        grid->addColumn("Descripción", "Description");
        grid->addColumn("Cantidad", "Quantity").DataType = ui::GridDataType::Number;
        grid->setRowSource(&source);

        QObject::connect(grid, &UnboundGrid::UnboundRead, [this](int, GridRowValues&) { log().push_back("Read"); });
        QObject::connect(grid, &UnboundGrid::UnboundWrite,
                         [this](int, const GridRowValues&) { log().push_back("Write"); });
        QObject::connect(grid, &UnboundGrid::UnboundAdd, [this](GridRowValues& v) {
            log().push_back("Add " + v.value(kSourceDesc).toString() + "|" + v.value(kSourceQty).toString());
            source.rows.push_back({v.value(kSourceDesc).toString(), v.value(kSourceQty).toDouble()});
        });
        QObject::connect(grid, &UnboundGrid::BeforeColUpdate,
                         [this](int row, int col, const rt::Variant& old, bool& cancel) {
                             log().push_back("BeforeColUpdate " + std::to_string(row) + " old=" + old.toString() +
                                             " new=" + grid->Value(col).toString());
                             if (rewrite) grid->setValue(col, *rewrite);
                             cancel = cancelUpdate;
                         });
        QObject::connect(grid, &UnboundGrid::ColumnUpdated, [this](int col) {
            // The rule after the commit reads the source's value (the new-row line is no row of it).
            const bool inSource = grid->Row() <= static_cast<int>(source.rows.size());
            log().push_back("ColumnUpdated " + std::to_string(col) + " source=" +
                            (inSource ? source.cellValue(grid->Row(), col, "Quantity").toString() : "none"));
        });

        grid->setItemCount(static_cast<int>(source.rows.size()));
        window->resize(640, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        QApplication::processEvents();
    }

    // The grid's events and the source's stores, in one sequence.
    std::vector<std::string>& log() { return source.log; }

    void typeInto(int row, int col, const QString& text) {
        grid->setCurrentIndex(grid->model()->index(row - 1, col - 1));
        log().clear();
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = grid->cellEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    ListSource source;
    std::unique_ptr<QWidget> window;
    UnboundGrid* grid = nullptr;
    bool cancelUpdate = false;
    std::optional<rt::Variant> rewrite;
};

TEST_F(SourceGrid, AnEditReachesTheSourceWhenCommittedAndNotBefore) {
    struct Case {
        const char* what;
        const char* typed;
        bool cancel;
        std::optional<double> rewrite;
        std::vector<std::string> expected;
        double stored;
    };
    const Case cases[] = {
        {"accepted",
         "7",
         false,
         std::nullopt,
         {"BeforeColUpdate 1 old=2 new=7", "Store 1 2 7", "ColumnUpdated 2 source=7"},
         7},
        {"cancelled by the handler", "7", true, std::nullopt, {"BeforeColUpdate 1 old=2 new=7"}, 2},
        {"rewritten by the handler",
         "7",
         false,
         0.07,
         {"BeforeColUpdate 1 old=2 new=7", "Store 1 2 0.07", "ColumnUpdated 2 source=0.07"},
         0.07},
        {"refused by the source", "-4", false, std::nullopt, {"BeforeColUpdate 1 old=2 new=-4", "Store 1 2 -4"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source.rows[0].quantity = 2;
        grid->refetch();
        cancelUpdate = c.cancel;
        rewrite = c.rewrite ? std::optional<rt::Variant>(rt::Variant(*c.rewrite)) : std::nullopt;
        typeInto(1, kSourceQty, c.typed);
        // Still on the row: nothing waits for the row to be left.
        EXPECT_EQ(grid->Row(), 1);
        EXPECT_EQ(log(), c.expected);
        EXPECT_DOUBLE_EQ(source.rows[0].quantity, c.stored);
        EXPECT_DOUBLE_EQ(grid->Value(kSourceQty).toDouble(), c.stored);
        QTest::keyClick(grid, Qt::Key_Down);
        for (const auto& e : log()) EXPECT_TRUE(e != "Write" && e != "Read") << e;
    }
}

TEST_F(SourceGrid, CellsShowTheSourceAndCodeWritesGoStraightIn) {
    EXPECT_EQ(grid->formattedValue(2, kSourceDesc), "Tuerca");
    source.rows[1].description = "Tuerca M8";
    EXPECT_EQ(grid->formattedValue(2, kSourceDesc), "Tuerca M8");  // no copy to refresh
    EXPECT_EQ(grid->value(2, kSourceDesc).toString(), "Tuerca M8");

    grid->setCurrentIndex(grid->model()->index(2, kSourceQty - 1));
    log().clear();
    grid->setValue(kSourceQty, rt::Variant(40.0));
    EXPECT_DOUBLE_EQ(source.rows[2].quantity, 40);
    EXPECT_EQ(log(), std::vector<std::string>{"Store 3 2 40"});  // no user event
    grid->refetch();
    grid->setItemCount(3);
    EXPECT_EQ(log(), std::vector<std::string>{"Store 3 2 40"});  // nothing handed back later
}

TEST_F(SourceGrid, TheNewRowLineIsBufferedUntilItIsAdded) {
    grid->setAllowAddNew(true);
    typeInto(4, kSourceDesc, "Taquete");
    EXPECT_EQ(source.rows.size(), 3u);  // not a row of the source yet
    EXPECT_EQ(grid->Value(kSourceDesc).toString(), "Taquete");
    QTest::keyClick(grid, Qt::Key_Up);
    ASSERT_EQ(source.rows.size(), 4u);
    EXPECT_EQ(source.rows[3].description, "Taquete");
    EXPECT_EQ(grid->ItemCount(), 4);
    EXPECT_EQ(grid->formattedValue(4, kSourceDesc), "Taquete");
    source.rows[3].description = "Taquete 1/4";
    EXPECT_EQ(grid->formattedValue(4, kSourceDesc), "Taquete 1/4");
}

}  // namespace
