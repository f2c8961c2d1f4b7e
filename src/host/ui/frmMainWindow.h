// The document window on Qt: the ribbon above the panels the library carries, stacked in the
// window's panel order. The window object (frmMainObject) is the late-bound frmMain the engine,
// the panels and the dispatcher receive; its screen is a frmMainWidget.
//
// Panels come from the areas that build them: each registers a factory under the panel's name
// (registerWindowPanel); a panel nobody registered is not placed, and the window handles it like
// a panel that was never loaded.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "host/frmMain.h"
#include "platform/ui/EngineForms.h"

namespace ui {
class PanelBase;
class Ribbon;
}  // namespace ui

class QStackedWidget;

namespace document {

class frmMainWidget;

class frmMainObject : public frmMain, public ui::FormWindow {
public:
    frmMainObject();
    ~frmMainObject() override;
    QWidget* formWidget() const override;
    frmMainWidget* widget() const;
    // Gives the object its screen (done once, when the window is created).
    void attach(frmMainWidget* widget);

private:
    QPointer<frmMainWidget> widget_;
};

class frmMainWidget : public QWidget, public frmMainView {
    Q_OBJECT
public:
    explicit frmMainWidget(std::weak_ptr<frmMainObject> owner);
    // The object is going away before its screen.
    void detach() { window_.reset(); }
    ~frmMainWidget() override;

    ui::Ribbon* ribbon() const noexcept { return ribbon_; }
    ui::PanelBase* panel(std::string_view name) const;

    // frmMainView
    rt::Variant CommandBars() const override;
    rt::ObjectRef panelNamed(std::string_view name) const override;
    std::int64_t hWnd() const override { return handle_; }
    std::string caption() const override;
    void setCaption(const std::string& text) override;
    void processEvents() override;
    void setBusyPointer(bool busy) override;
    void sizeTwips(std::int32_t& width, std::int32_t& height) const override;
    void setSizeTwips(std::int32_t width, std::int32_t height) override;
    std::int32_t windowState() const override;
    void setWindowState(std::int32_t state) override;
    void setVisible(bool visible) override;
    void bringToFront() override;
    void show(bool modal) override;
    void close() override;
    void refreshRibbon() override;
    bool ribbonMinimized() const override;
    void setRibbonMinimized(bool minimized) override;
    void customizeRibbon() override;
    void placePanels() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<frmMainObject> window() const { return window_.lock(); }

    std::weak_ptr<frmMainObject> window_;
    ui::Ribbon* ribbon_;
    QStackedWidget* panels_;
    rt::ObjectRef commandBars_;
    std::int64_t handle_;
    bool busy_ = false;
    bool resizing_ = false;
};

// A panel of the document window, made for a window widget.
using WindowPanelFactory = std::function<ui::PanelBase*(QWidget* parent)>;
// Registers the factory of a panel of the window (one of the sixteen names); an empty factory
// removes it. Windows created afterwards carry the panel.
void registerWindowPanel(const std::string& name, WindowPanelFactory factory);

// A new document window (not loaded yet).
std::shared_ptr<frmMainObject> createDocumentWindow();
// Plugs the Qt document window into clsMain's OpenForm, OpenNewFormBasedOn and NbrFormsOpened.
void installQtDocumentWindow();

}  // namespace document
