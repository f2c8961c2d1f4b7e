/*
 * Shows an HTML file in a preview dialog run with exec(), and registers that as the service others
 * call. Each call builds a new dialog on the stack around the engine current at that moment.
 */
#include "host/ui/EmailPreviewWindow.h"

#include <QApplication>
#include <memory>

#include "host/EmailPreviewService.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "platform/engine/Engine.h"
#include "platform/ui/frmEmailPreview.h"

namespace document {

namespace {

class EmailPreviewWindow final : public EmailPreviewService {
public:
    void ShowEmailPreview(const std::string& HtmlFileName) override {
        engine::Engine& eng = model::currentEngine();
        ui::frmEmailPreview dialog(QApplication::activeWindow());
        dialog.Engine = &eng;
        dialog.Db = &eng.db();
        dialog.HtmlFileName = HtmlFileName;
        // The engine, the database and the file name are set first, so init() already finds them.
        dialog.init();
        dialog.exec();
    }
};

}  // namespace

void installEmailPreview() { services().set<EmailPreviewService>(std::make_shared<EmailPreviewWindow>()); }

}  // namespace document
