// The "Archivo" dialog off screen: the two refusals of its accept, the browse and its cancel, a
// stored file shown whole, and an accepted path split into folder and name.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "panels/ModuleFilePath.h"
#include "panels/ui/frmModuleFile.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"

namespace {

// scoped refers to messages and is declared after it, so it is destroyed first and the recorder
// outlives its use. The file chooser is set outside the fixture and would remain for later tests,
// hence the reset in TearDown.
class ModuleFileDialog : public ::testing::Test {
protected:
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
    void TearDown() override { ui::setOpenFileChooser({}); }
};

TEST(ModuleFilePath, SplitsTheFolderFromTheNameOrRefusesTheText) {
    struct Case {
        const char* text;
        const char* folder;
        const char* name;
        std::string_view refusal;
    };
    // An empty text has its own refusal. The other refused rows lack a name, lack a folder or end
    // in a colon. Both kinds of slash are accepted and spaces are kept.
    const Case cases[] = {
        {"", "", "", panels::ModuleFilePath::kNoFile},
        {"/datos/", "/datos/", "", panels::ModuleFilePath::kNotValid},
        {"C:\\datos\\", "C:\\datos\\", "", panels::ModuleFilePath::kNotValid},
        {"sin-carpeta.pdf", "", "sin-carpeta.pdf", panels::ModuleFilePath::kNotValid},
        {"/datos/dispositivo:", "/datos/", "dispositivo:", panels::ModuleFilePath::kNotValid},
        {"/datos/con espacio/a b.pdf", "/datos/con espacio/", "a b.pdf", ""},
        {"C:\\datos\\f.xml", "C:\\datos\\", "f.xml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The folder is found by GetPath and handed in beside the whole text. "C:\datos\f.xml"
        // gives "C:\datos\" and "f.xml": the folder keeps its last separator, so the two parts
        // joined give the text again.
        const panels::ModuleFilePath got = panels::ModuleFilePath::accept(c.text, ui::GetPath(c.text));
        EXPECT_EQ(got.refusal, c.refusal);
        // Folder and name are compared only when nothing was refused; in the refused rows they are
        // not checked.
        if (c.refusal.empty()) {
            EXPECT_EQ(got.FilePath, c.folder);
            EXPECT_EQ(got.FileName, c.name);
        }
    }
}

TEST_F(ModuleFileDialog, RefusesAnEmptyBoxAndAPathWithoutANameAndStaysOpen) {
    panels::frmModuleFile dlg;
    dlg.init();
    // The dialog is not run, so click calls the handler directly and a refusal can be checked
    // without a window waiting for input.
    dlg.cmdOK->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que seleccionar un archivo");
    EXPECT_EQ(messages.last().title, "Archivos");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
    dlg.txtFile->setText(QStringLiteral("/datos/facturas/"));
    dlg.cmdOK->click();
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text, "El nombre o la ruta de archivo no es válido");
    // Canceled stays true through both refusals, so a caller does not take the refused path as
    // accepted.
    EXPECT_TRUE(dlg.Canceled);
    EXPECT_EQ(dlg.txtFile->text(), "/datos/facturas/");  // the user's text stays
}

TEST_F(ModuleFileDialog, AcceptsAPathWithAnEmptyDescription) {
    panels::frmModuleFile dlg;
    dlg.init();
    dlg.txtFile->setText(QStringLiteral("/datos/facturas/F 1.pdf"));
    dlg.cmdOK->click();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_FALSE(dlg.Canceled);
    EXPECT_EQ(dlg.FilePath, "/datos/facturas/");
    EXPECT_EQ(dlg.FileName, "F 1.pdf");
    // The description is optional: it may be empty and causes no message.
    EXPECT_EQ(dlg.Description, "");
}

TEST_F(ModuleFileDialog, BrowsingFillsTheBoxAndACancelledBrowseEmptiesIt) {
    panels::frmModuleFile dlg;
    // The stored file has to be set before init, which fills the boxes from these fields.
    dlg.FilePath = "/datos/";
    dlg.FileName = "viejo.pdf";
    dlg.Description = "contrato";
    dlg.init();
    EXPECT_EQ(dlg.txtFile->text(), "/datos/viejo.pdf");  // a stored file, folder and name joined
    EXPECT_EQ(dlg.txtDescription->text(), "contrato");
    QString title;
    // Stands in for the system's file window; it keeps the title it was given and returns one
    // path, as if the user had picked it.
    ui::setOpenFileChooser([&](const QString& t, const QString&, const QString&, bool) {
        title = t;
        return QStringList{QStringLiteral("/nuevos/plano.dwg")};
    });
    dlg.cmdOpenFile->click();
    EXPECT_EQ(title, "Archivo");
    EXPECT_EQ(dlg.txtFile->text(), "/nuevos/plano.dwg");
    // The browse splits the path at once, before OK is pressed.
    EXPECT_EQ(dlg.FilePath, "/nuevos/");
    EXPECT_EQ(dlg.FileName, "plano.dwg");
    // An empty list is how the chooser reports a cancel; the path picked before must then leave
    // the box.
    ui::setOpenFileChooser([](const QString&, const QString&, const QString&, bool) { return QStringList{}; });
    dlg.cmdOpenFile->click();
    EXPECT_EQ(dlg.txtFile->text(), "");
    dlg.cmdClose->click();
    EXPECT_TRUE(dlg.Canceled);
}

}  // namespace
