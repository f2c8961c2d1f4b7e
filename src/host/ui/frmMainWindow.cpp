/*
 * Pairs a document window object with its Qt widget and carries events between them. Ribbon
 * signals, keys, resizing and closing go from the widget to the object, which acts on the widget
 * through the frmMainView methods. The object holds the widget by QPointer and the widget holds
 * the object by weak_ptr, so either may go first, and the event handlers lock the object before
 * using it. Panel factories are read once, in the widget's constructor, so they have to be
 * registered before a window is created.
 */
#include "host/ui/frmMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <atomic>
#include <map>

#include "host/OpenForms.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/RibbonLoader.h"
#include "runtime/Error.h"

namespace document {

namespace {

// 1440 twips per inch at 96 dpi, whatever the screen's real dpi: the starting size of 13635 by
// 9495 twips is 909 by 633 pixels.
constexpr int kTwipsPerPixel = 15;

// Built on first use, so a registration made during static initialisation still finds a live map.
std::map<std::string, WindowPanelFactory>& panelFactories() {
    static std::map<std::string, WindowPanelFactory> f;
    return f;
}

// These are counter values, not native window handles. The += returns the new value, so the first
// window gets 0x10004 and the next 0x10008.
std::int64_t nextHandle() {
    static std::atomic<std::int64_t> n{0x10000};
    return n += 4;
}

void showHandlerError(const std::exception& e, std::string_view title) { ui::tellFailure(rt::describe(e), title); }

std::int16_t openDialogs() {
    std::int16_t n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::DialogBase*>(w) && w->isVisible()) ++n;
    return n;
}

}  // namespace

// ---- The window object ----------------------------------------------------------------------------

frmMainObject::frmMainObject() = default;

frmMainObject::~frmMainObject() {
    // After the application has gone (a window kept by module-wide state until the program
    // exits) a widget can no longer be destroyed.
    if (widget_ && QCoreApplication::instance()) {
        // With its link to the object empty, the widget's destructor skips attach() and
        // viewDestroyed(), which would otherwise reach an object already being destroyed.
        widget_->detach();
        delete widget_.data();
    }
}

QWidget* frmMainObject::formWidget() const { return widget_.data(); }
frmMainWidget* frmMainObject::widget() const { return widget_.data(); }

void frmMainObject::attach(frmMainWidget* widget) {
    widget_ = widget;
    setView(widget);
}

std::shared_ptr<frmMainObject> createDocumentWindow() {
    // The object has to exist first, because the widget keeps a weak pointer to it; attach() then
    // closes the circle.
    auto window = std::make_shared<frmMainObject>();
    auto* widget = new frmMainWidget(window);
    window->attach(widget);
    return window;
}

void registerWindowPanel(const std::string& name, WindowPanelFactory factory) {
    if (factory)
        panelFactories()[name] = std::move(factory);
    else
        panelFactories().erase(name);
}

void installQtDocumentWindow() {
    installDocumentWindows(DocumentWindowFactory{[] { return std::shared_ptr<frmMain>(createDocumentWindow()); },
                                                 [] { return openDialogs(); }});
}

// ---- The window's screen --------------------------------------------------------------------------

frmMainWidget::frmMainWidget(std::weak_ptr<frmMainObject> owner)
    : window_(std::move(owner)),
      ribbon_(new ui::Ribbon(this)),
      panels_(new QStackedWidget(this)),
      handle_(nextHandle()) {
    setObjectName("frmMain");
    // An accepted close deletes the widget. A modal show() relies on this, as it waits for the
    // destroyed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(13635 / kTwipsPerPixel, 9495 / kTwipsPerPixel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ribbon_);
    layout->addWidget(panels_, 1);
    commandBars_ = ui::commandBarsObject(ribbon_);

    // The panels the library carries, in the window's control order.
    for (const WindowPanel& p : windowPanels()) {
        auto it = panelFactories().find(p.name);
        if (it == panelFactories().end()) continue;
        ui::PanelBase* panel = it->second(panels_);
        if (!panel) continue;
        // panel() finds panels by this object name, so both sides must convert the name from UTF-8
        // in the same way.
        panel->setObjectName(QString::fromUtf8(p.name));
        panel->setTag(p.tag > 0 ? QString::number(p.tag) : QString());
        panels_->addWidget(panel);
    }

    connect(ribbon_, &ui::Ribbon::Execute, this, [this](ui::RibbonControl* control) {
        auto w = window();
        if (!w || !control) return;
        w->CommandBars_Execute(control->Id(), control->Parameter());
    });
    connect(ribbon_, &ui::Ribbon::Update, this, [this](ui::RibbonControl* control) {
        auto w = window();
        if (!w || !control) return;
        RibbonControlState s{control->Visible(), control->Enabled(), control->Checked(), control->Caption()};
        // The handler works on a copy of the state, and only the differences are written back: if
        // just Enabled flips, setEnabled is the one setter called.
        const RibbonControlState before = s;
        w->CommandBars_Update(control->Id(), control->Parameter(), control->CommandName(), s);
        if (s.Visible != before.Visible) control->setVisible(s.Visible);
        if (s.Enabled != before.Enabled) control->setEnabled(s.Enabled);
        if (s.Checked != before.Checked) control->setChecked(s.Checked);
        if (s.Caption != before.Caption) control->setCaption(s.Caption);
    });
}

frmMainWidget::~frmMainWidget() {
    // The override cursor belongs to the whole application, so a window destroyed while busy has
    // to give it back, or the wait cursor would remain.
    setBusyPointer(false);
    if (auto w = window()) {
        // The object drops its pointer to this widget before it is told that the view is gone, so
        // it cannot call into a widget being destroyed.
        w->attach(nullptr);
        w->viewDestroyed();
    }
}

ui::PanelBase* frmMainWidget::panel(std::string_view name) const {
    for (int i = 0; i < panels_->count(); ++i) {
        auto* p = qobject_cast<ui::PanelBase*>(panels_->widget(i));
        if (p && p->objectName() == QString::fromUtf8(name.data(), static_cast<int>(name.size()))) return p;
    }
    return nullptr;
}

rt::Variant frmMainWidget::CommandBars() const { return rt::Variant(commandBars_); }

rt::ObjectRef frmMainWidget::panelNamed(std::string_view name) const {
    ui::PanelBase* p = panel(name);
    return p ? p->object() : nullptr;
}

std::string frmMainWidget::caption() const { return windowTitle().toStdString(); }

void frmMainWidget::setCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void frmMainWidget::processEvents() { QApplication::processEvents(); }

// Qt keeps override cursors on a stack. The test on busy_ keeps this window to one entry at most,
// so two calls with true are undone by a single false.
void frmMainWidget::setBusyPointer(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmMainWidget::sizeTwips(std::int32_t& width, std::int32_t& height) const {
    width = this->width() * kTwipsPerPixel;
    height = this->height() * kTwipsPerPixel;
}

// Integer division drops part pixels: 100 twips become 6 pixels, which sizeTwips then reports as
// 90.
void frmMainWidget::setSizeTwips(std::int32_t width, std::int32_t height) {
    resize(width / kTwipsPerPixel, height / kTwipsPerPixel);
}

// Returns 0 for normal, 1 for minimised and 2 for maximised, the codes setWindowState takes. Qt
// can set both flags at once; minimised is tested first and wins.
std::int32_t frmMainWidget::windowState() const {
    const Qt::WindowStates s = QWidget::windowState();
    if (s & Qt::WindowMinimized) return 1;
    if (s & Qt::WindowMaximized) return 2;
    return 0;
}

void frmMainWidget::setWindowState(std::int32_t state) {
    switch (state) {
        case 1:
            QWidget::setWindowState(Qt::WindowMinimized);
            break;
        case 2:
            QWidget::setWindowState(Qt::WindowMaximized);
            break;
        default:
            QWidget::setWindowState(Qt::WindowNoState);
            break;
    }
}

void frmMainWidget::setVisible(bool visible) { QWidget::setVisible(visible); }

void frmMainWidget::bringToFront() {
    raise();
    activateWindow();
}

void frmMainWidget::show(bool modal) {
    if (!modal) {
        QWidget::show();
        return;
    }
    // Modality has to be set before the widget is shown, as Qt does not apply a change to a
    // visible window.
    setWindowModality(Qt::ApplicationModal);
    QPointer<frmMainWidget> self(this);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    QWidget::show();
    // Blocks until the widget is destroyed; merely hiding it does not end the wait. On return this
    // object is normally gone, so no member may be touched after this line.
    loop.exec();
}

void frmMainWidget::close() { QWidget::close(); }

void frmMainWidget::refreshRibbon() { ribbon_->refreshStates(); }

bool frmMainWidget::ribbonMinimized() const { return ribbon_->Minimized(); }

void frmMainWidget::setRibbonMinimized(bool minimized) { ribbon_->setMinimized(minimized); }

void frmMainWidget::customizeRibbon() {
    // The ribbon offers no customisation dialog of its own; the group-edit mode stands for it.
}

void frmMainWidget::placePanels() {
    // The panels share the stack below the ribbon, which gives each the client area.
    panels_->updateGeometry();
}

void frmMainWidget::closeEvent(QCloseEvent* event) {
    auto w = window();
    if (!w) {
        event->accept();
        return;
    }
    // True means the object refuses to close, so the window stays open and Form_Unload is not run.
    if (w->Form_QueryUnload()) {
        event->ignore();
        return;
    }
    // An error while unloading is shown to the user but does not keep the window open.
    try {
        w->Form_Unload();
    } catch (const std::exception& e) {
        showHandlerError(e, "Documento");
    }
    event->accept();
}

// Only Escape (27) and Ctrl+Enter (10) are offered to the object; other keys go straight to Qt.
void frmMainWidget::keyPressEvent(QKeyEvent* event) {
    auto w = window();
    std::int32_t code = 0;
    if (event->key() == Qt::Key_Escape)
        code = 27;
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
             (event->modifiers() & Qt::ControlModifier))
        code = 10;
    if (!w || code == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    try {
        // Returning without the base call leaves the event accepted, so a handled key does not
        // travel on to a parent.
        if (w->Form_KeyPress(code)) return;
    } catch (const std::exception& e) {
        showHandlerError(e, "Documento");
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMainWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resizing_) return;
    auto w = window();
    if (!w || !w->isLoaded()) return;
    // Form_Resize may itself change the window's size; the flag stops the nested resize event from
    // running the handlers again.
    resizing_ = true;
    w->Form_Resize();
    w->CommandBars_Resize();
    resizing_ = false;
}

}  // namespace document
