// A document window for one side panel at a time: the members the panels read, the engine's
// form services over an in-memory database, and a general panel that creates a new record's
// row when the window saves (as the editor does), so that the panels save after it.
#pragma once

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PanelBase.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "support/SchemaCopy.h"

namespace panelstest {

class TestWindow : public rt::Object, public ui::FormWindow {
public:
    QWidget widget;
    QStackedWidget* stack = new QStackedWidget(&widget);
    std::int32_t ID = 0, CopyOfID = 0, DocumentTypeID = 5;
    bool AllowEdit = true, DataHasChanged = false, FinancialDoc = false, Cancelled = false;
    std::string TableName = "docDocument", PrimaryKey = "DocumentID", QuerySummary, LastTabDisplayed;

    QWidget* formWidget() const override { return const_cast<QWidget*>(&widget); }
    std::string className() const override { return "frmMain"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        const bool let = kind == rt::CallKind::Let;
        if (name == "ID") return let ? (ID = rt::CLng(args.at(0)), rt::Variant()) : rt::Variant(ID);
        if (name == "CopyOfID") return rt::Variant(CopyOfID);
        if (name == "DocumentTypeID") return rt::Variant(DocumentTypeID);
        if (name == "AllowEdit") return rt::Variant(AllowEdit);
        if (name == "FinancialDoc") return rt::Variant(FinancialDoc);
        if (name == "Cancelled") return rt::Variant(Cancelled);
        if (name == "TableName") return rt::Variant(TableName);
        if (name == "PrimaryKey") return rt::Variant(PrimaryKey);
        if (name == "QuerySummary") return rt::Variant(QuerySummary);
        if (name == "Caption") return rt::Variant("Factura");
        if (name == "LastTabDisplayed")
            return let ? (LastTabDisplayed = rt::CStr(args.at(0)), rt::Variant()) : rt::Variant(LastTabDisplayed);
        if (name == "DataHasChanged")
            return let ? (DataHasChanged = rt::CBool(args.at(0)), rt::Variant()) : rt::Variant(DataHasChanged);
        rt::raise(rt::err::MemberNotSupported);
    }
};

// The editor's part of the save: a new record gets its docDocument and docDocumentExtra rows and
// the window its key; `title`, when set, is written into the record's row first.
class GeneralStandIn : public ui::PanelBase {
public:
    explicit GeneralStandIn(TestWindow& w) : ui::PanelBase(QStringLiteral("ucGeneral"), QStringLiteral("1")), w_(w) {}
    std::string title;
    void SaveData() override {
        engine::DataLayer& db = model::dataLayer();
        if (w_.ID == 0) {
            db.ExecuteNonQuery("INSERT INTO docDocument (ModuleID, Title) VALUES (21, 'nuevo')");
            w_.ID = static_cast<std::int32_t>(db.lastInsertId());
            db.ExecuteNonQuery("INSERT INTO docDocumentExtra (DocumentID) VALUES (?)", {rt::Variant(w_.ID)});
        }
        if (!title.empty())
            db.ExecuteNonQuery("UPDATE docDocument SET Title = ? WHERE DocumentID = ?",
                               {rt::Variant(title), rt::Variant(w_.ID)});
    }

private:
    TestWindow& w_;
};

struct PanelWindowFixture : ::testing::Test {
    std::shared_ptr<engine::DataLayer> db = engine::DataLayer::open(":memory:");
    std::shared_ptr<engine::Engine> eng;
    std::shared_ptr<ui::QtFormServices> services;
    std::shared_ptr<TestWindow> window = std::make_shared<TestWindow>();
    GeneralStandIn* general = nullptr;
    QTemporaryDir dir;
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};

    void SetUp() override {
        testsupport::applySchema(*db);
        engine::Session s;
        s.UserID = 1;
        s.GroupID = 2;
        s.ProductID = 7;
        s.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, s);
        model::useEngine(eng);
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
        services = ui::installFormServices(*eng);
        services->setSettingsFile(dir.filePath("suite.ini").toStdString());
        general = new GeneralStandIn(*window);
        window->stack->addWidget(general);
        general->DataLoaded = true;
    }
    // A window's panels hold the window, which holds them: they let go, as a closing window's do.
    static void letGoOfWindow(QWidget& windowWidget) {
        for (ui::PanelBase* p : windowWidget.findChildren<ui::PanelBase*>()) p->Frm = {};
    }
    void TearDown() override {
        letGoOfWindow(window->widget);
        model::useEngine(nullptr);
        document::moduleState().EngineObject = rt::Variant();
    }

    // A fresh window over a fresh database, for the next row of a table.
    void reset() {
        TearDown();
        general = nullptr;
        window = std::make_shared<TestWindow>();
        db = engine::DataLayer::open(":memory:");
        SetUp();
    }

    rt::Variant win() const { return rt::Variant(rt::ObjectRef(window)); }
    // Places a panel on the window.
    template <class P>
    P* place(P* panel) {
        window->stack->addWidget(panel);
        return panel;
    }
    void show(const char* panel) { services->ShowPanel(win(), panel); }
    // The window's Save; "" when it succeeded, else the failure's description.
    std::string save() {
        try {
            services->Save(win());
        } catch (const std::exception& e) {
            return rt::describe(e);
        }
        return {};
    }
    std::int32_t addDocument(const char* title) {
        db->ExecuteNonQuery("INSERT INTO docDocument (ModuleID, Title) VALUES (21, ?)", {rt::Variant(title)});
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        db->ExecuteNonQuery("INSERT INTO docDocumentExtra (DocumentID) VALUES (?)", {rt::Variant(id)});
        return id;
    }
    std::string value(const std::string& sql, const engine::Params& params = {}) {
        const rt::Variant v = db->ExecuteScalar(sql, params);
        return v.isNull() || v.isEmpty() ? "Null" : rt::CStr(v);
    }
    int count(const std::string& sql, const engine::Params& params = {}) {
        return rt::CLng(db->ExecuteScalar(sql, params));
    }
};

}  // namespace panelstest
