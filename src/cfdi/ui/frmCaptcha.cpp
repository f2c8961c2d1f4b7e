/*
 * Asks the user for the confirmation key shown on a web page and hands it back through
 * CaptchaDialogService. A caller sets Msg and URL, then init and exec run the dialog; onLoad
 * copies the message and calls showPage, which the refresh button calls again. The page and its
 * images go through fetchPage, which uses one replaceable fetch held for the whole process. A
 * failed page is reported to the user, while a failed image is silently left out.
 */
#include "cfdi/ui/frmCaptcha.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>
#include <optional>

#include "cfdi/CaptchaDialogService.h"
#include "model/Services.h"
#include "platform/engine/WebContent.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace cfdi {

namespace {

// Holds the fetch shared by the page and its images. As a function-local static it is built on
// first use, so it exists whichever of setFetch and fetchPage runs first.
frmCaptcha::Fetch& fetchSlot() {
    static frmCaptcha::Fetch fetch;
    return fetch;
}

std::string fetchPage(const std::string& address) {
    const frmCaptcha::Fetch& f = fetchSlot();
    // An empty std::function tests false and throws when called, so the engine's reader takes over
    // in that case.
    return f ? f(address) : engine::GetWebContent(address);
}

// The browser area: rich text without scripts or plug-ins; links are not followed and nothing is
// read from local files. Images are read over https through the dialog's fetch.
class CaptchaPage : public QTextBrowser {
public:
    explicit CaptchaPage(QWidget* parent) : QTextBrowser(parent) {
        setOpenLinks(false);
        setOpenExternalLinks(false);
    }
    QVariant loadResource(int type, const QUrl& name) override {
        // A name with another scheme, or a relative one with no scheme, yields an empty variant
        // before any fetch is made.
        if (type != QTextDocument::ImageResource || name.scheme() != QStringLiteral("https")) return {};
        try {
            const std::string data = fetchPage(name.toString().toStdString());
            QImage image;
            // Bytes that do not decode as an image fall through to the empty variant below, just
            // like a failed fetch.
            if (image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size())))
                return image;
        } catch (const std::exception&) {
            // An image that cannot be read is left out of the page.
        }
        return {};
    }
};

}  // namespace

frmCaptcha::Fetch frmCaptcha::setFetch(Fetch fetch) {
    // The old fetch is moved out before the slot is overwritten; a caller can pass the returned
    // value back later to restore it.
    Fetch previous = std::move(fetchSlot());
    fetchSlot() = std::move(fetch);
    return previous;
}

frmCaptcha::frmCaptcha(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmCaptcha"));
    setWindowTitle(QString::fromUtf8("Confirmación CFDI"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();

    lblMsg = new QLabel(QStringLiteral("Msg"), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    WebBrowser = new CaptchaPage(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setMinimumSize(420, 160);
    Label1 = new QLabel(QStringLiteral("Capture el texto contenido en la imagen:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtCaptcha = new QLineEdit(this);
    txtCaptcha->setObjectName(QStringLiteral("txtCaptcha"));
    cmdRefresh = new QToolButton(this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdRefresh->setToolTip(QStringLiteral("Actualizar"));
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setDefault(true);

    auto* key = new QHBoxLayout;
    key->addWidget(txtCaptcha, 1);
    key->addWidget(cmdRefresh);
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("Shape1"));
    band->setStyleSheet(QStringLiteral("#Shape1 { background-color: #B0D7F0; border: 1px solid #999999; }"));
    auto* buttons = new QHBoxLayout(band);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(WebBrowser, 1);
    layout->addWidget(Label1);
    layout->addLayout(key);
    layout->addWidget(band);

    connect(cmdRefresh, &QToolButton::clicked, this, [this] { showPage(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmCaptcha::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCaptcha::cancel);
}

void frmCaptcha::onLoad() {
    // Starts as cancelled, so a dialog that ends without being confirmed gives no key.
    Cancelled = true;
    lblMsg->setText(QString::fromStdString(Msg));
    showPage();
}

void frmCaptcha::showPage() {
    try {
        const std::string page = fetchPage(URL);
        // Laying out the page makes the browser ask loadResource for its images, so they are
        // fetched after the page itself.
        WebBrowser->setHtml(QString::fromStdString(page));
    } catch (const std::exception& e) {
        // The fetch fails before setHtml is reached, so an earlier page would still be on view
        // after a refresh.
        WebBrowser->clear();
        ui::tellFailure(rt::describe(e), "Error");
    }
}

namespace {

class CaptchaDialogWindow final : public CaptchaDialogService {
public:
    std::optional<std::string> AskConfirmationKey(const std::string& msg, const std::string& url) override {
        frmCaptcha dialog;
        dialog.Msg = msg;
        dialog.URL = url;
        dialog.init();
        dialog.exec();
        // A cancel gives nullopt, which callers can tell apart from a confirmed but empty text.
        // The key is returned as typed, without trimming.
        if (dialog.Cancelled) return std::nullopt;
        return dialog.txtCaptcha->text().toStdString();
    }
};

}  // namespace

void installCaptchaDialog() { document::services().set<CaptchaDialogService>(std::make_shared<CaptchaDialogWindow>()); }

}  // namespace cfdi
