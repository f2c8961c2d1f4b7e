/*
 * Converts "description|patterns" filter texts to Qt's form, asks for files to open, reads back
 * the text of a multiple selection, and copies, splits and opens paths. Both open functions go
 * through askForFiles, which takes its answer from a scripted user, else from an installed
 * chooser, else from the Qt dialog. CmdlgShowOpen packs several paths into one text, and the
 * GetMultipleFiles functions take that text apart with lines(). The chooser and the opener command
 * live in function statics shared by all callers, so a value stays in force until it is set again.
 */
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <filesystem>
#include <system_error>

#include "platform/ui/MessageService.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/ScriptedUser.h"
#include "runtime/Error.h"
#include "runtime/UserFile.h"

namespace ui {

namespace {

OpenFileChooser& chooserSlot() {
    static OpenFileChooser c;
    return c;
}

// The command always has at least one element, because setDesktopOpener puts the default back when
// given none; RunShellExecute relies on that when it takes front().
std::vector<std::string>& openerSlot() {
    static std::vector<std::string> argv{"xdg-open"};
    return argv;
}

// Splits at "\n" and drops a "\r" before it: "a\r\nb\n" gives "a", "b" and an empty piece, and
// empty pieces at the end are then removed, leaving two. Empty lines in between stay, so later
// positions do not shift. Empty text gives no lines.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        start = end + 1;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// npos is the largest size_t, so max() alone would prefer it to a real position; a miss on either
// side is handled first.
std::size_t lastSeparator(std::string_view path) {
    const std::size_t a = path.rfind('/');
    const std::size_t b = path.rfind('\\');
    if (a == std::string_view::npos) return b;
    if (b == std::string_view::npos) return a;
    return std::max(a, b);
}

}  // namespace

QString qtFileFilter(std::string_view windowsFilter) {
    const QStringList parts = qs(windowsFilter).split('|');
    QStringList out;
    // Parts are read in pairs, description then patterns; a last part without a partner is
    // ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';')) {
            const QString t = p.trimmed();
            if (!t.isEmpty()) patterns << t;
        }
        if (patterns.isEmpty()) continue;
        QString desc = parts[i].trimmed();
        // A description that already lists its patterns in parentheses keeps only its text.
        const int paren = desc.indexOf('(');
        // A description that starts with the parenthesis is kept whole, since cutting there would
        // leave nothing.
        if (paren > 0) desc = desc.left(paren).trimmed();
        // Both texts go into one arg() call, so a "%2" inside the description is not taken for a
        // placeholder.
        out << QStringLiteral("%1 (%2)").arg(desc, patterns.join(' '));
    }
    return out.join(QStringLiteral(";;"));
}

void setOpenFileChooser(OpenFileChooser chooser) { chooserSlot() = std::move(chooser); }

namespace {

QStringList askForFiles(std::string_view title, std::string_view initialText, std::string_view filter,
                        bool multiSelect) {
    const QString filterText = qtFileFilter(filter);
    QStringList chosen;
    if (ScriptedUser* user = scriptedUser()) {
        chosen = user->chooseFiles(title, multiSelect);
    } else if (chooserSlot()) {
        chosen = chooserSlot()(qs(title), qs(initialText), filterText, multiSelect);
    } else if (multiSelect) {
        chosen = QFileDialog::getOpenFileNames(QApplication::activeWindow(), qs(title), qs(initialText), filterText);
    } else {
        const QString f =
            QFileDialog::getOpenFileName(QApplication::activeWindow(), qs(title), qs(initialText), filterText);
        // A cancelled dialog gives an empty string; skipping it keeps the empty list as the sign
        // of a cancel.
        if (!f.isEmpty()) chosen << f;
    }
    return chosen;
}

}  // namespace

std::string CmdlgShowOpen(std::string_view title, std::string_view initialText, std::string_view filter,
                          bool multiSelect) {
    const QStringList chosen = askForFiles(title, initialText, filter, multiSelect);
    if (chosen.isEmpty()) return {};
    if (!multiSelect) return ss(chosen.front());
    // The text form separates names with line breaks: a name holding one could not be told apart
    // from two others, so it is refused, named, and left out.
    std::string out = ss(QFileInfo(chosen.front()).absolutePath());
    bool any = false;
    for (const QString& f : chosen) {
        const std::string name = ss(QFileInfo(f).fileName());
        if (name.find_first_of("\r\n") != std::string::npos) {
            showExclamation("El nombre del archivo '" + rt::shownPath(ss(f)) +
                                "' contiene un salto de línea y no se puede usar; cámbiele el nombre.",
                            title);
            continue;
        }
        // With /data/x.txt and /data/y.txt the text becomes "/data\nx.txt\ny.txt".
        out += "\n" + name;
        any = true;
    }
    // When every name was refused the result is empty, as on a cancel, rather than a folder with
    // no names.
    return any ? out : std::string();
}

std::vector<std::string> CmdlgShowOpenFiles(std::string_view title, std::string_view initialText,
                                            std::string_view filter) {
    std::vector<std::string> paths;
    for (const QString& f : askForFiles(title, initialText, filter, true)) paths.push_back(ss(f));
    return paths;
}

// Takes the first line and strips separators from its end, stopping at one character so that the
// root "/" survives.
std::string GetMultipleFilesPath(std::string_view result) {
    auto l = lines(result);
    if (l.empty()) return {};
    std::string folder = l.front();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

int GetMultipleFilesCount(std::string_view result) {
    auto l = lines(result);
    return l.size() < 2 ? 0 : static_cast<int>(l.size() - 1);
}

std::string GetMultipleFilesItem(std::string_view result, int index) {
    auto l = lines(result);
    if (index < 1 || static_cast<std::size_t>(index) >= l.size()) return {};
    return l[static_cast<std::size_t>(index)];
}

void FileCopy2(const std::string& source, const std::string& target) {
    std::error_code ec;
    // The error_code form reports a failed copy through ec instead of throwing a filesystem
    // exception, so callers get the engine's own error below.
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        rt::raise(rt::err::PathFileAccess, "No se pudo copiar '" + source + "' a '" + target + "': " + ec.message());
}

std::string GetFileName(std::string_view path) {
    const std::size_t s = lastSeparator(path);
    return std::string(s == std::string_view::npos ? path : path.substr(s + 1));
}

// Keeps the separator, so GetPath(p) followed by GetFileName(p) gives p again: "a/b.txt" splits
// into "a/" and "b.txt".
std::string GetPath(std::string_view path) {
    const std::size_t s = lastSeparator(path);
    return s == std::string_view::npos ? std::string() : std::string(path.substr(0, s + 1));
}

void setDesktopOpener(std::vector<std::string> argv) {
    openerSlot() = argv.empty() ? std::vector<std::string>{"xdg-open"} : std::move(argv);
}

void RunShellExecute(std::string_view /*operation*/, const std::string& file) {
    std::error_code ec;
    // With ec, a path that cannot be examined counts as missing instead of throwing. The test
    // comes before the scripted branch, so a missing file raises there too.
    if (file.empty() || !std::filesystem::exists(file, ec)) rt::raise(53, "Archivo no encontrado: " + file);
    if (ScriptedUser* user = scriptedUser()) return user->outside("[open] " + file);
    const auto& opener = openerSlot();
    QStringList args;
    // Element 0 is the program itself; the file goes last, after the configured arguments.
    for (std::size_t i = 1; i < opener.size(); ++i) args << qs(opener[i]);
    args << qs(file);
    if (!QProcess::startDetached(qs(opener.front()), args))
        rt::raise(rt::err::PathFileAccess, "No se pudo abrir el archivo " + file);
}

}  // namespace ui
