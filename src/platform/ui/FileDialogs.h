// File services of the engine: the open dialog with the windows' filter texts, the result of a
// multiple selection, copying, name and folder parts, and opening a file with the desktop's
// program for it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// "Desc|*.xml;*.txt|Desc2|*.csv" -> "Desc (*.xml *.txt);;Desc2 (*.csv)". Patterns are split at
// ";" and trimmed; empty ones are dropped.
QString qtFileFilter(std::string_view windowsFilter);

// What the open dialog answers: the paths chosen (none on cancel). Tests install their own.
using OpenFileChooser =
    std::function<QStringList(const QString& title, const QString& initial, const QString& filter, bool multiSelect)>;
void setOpenFileChooser(OpenFileChooser chooser);  // empty restores the dialog

// CmdlgShowOpen: the full path chosen, "" on cancel (under a scripted user: its next file). With multiSelect the result
// is the folder, a newline, then the names separated by newlines; a name holding a line break is refused (the user is
// told, naming it) and left out.
std::string CmdlgShowOpen(std::string_view title, std::string_view initialText, std::string_view filter,
                          bool multiSelect = false);
// The open dialog for several files: the full path of each file chosen, each whole whatever its
// name holds (none on cancel).
std::vector<std::string> CmdlgShowOpenFiles(std::string_view title, std::string_view initialText,
                                            std::string_view filter);
std::string GetMultipleFilesPath(std::string_view result);  // the folder, no final separator
int GetMultipleFilesCount(std::string_view result);
std::string GetMultipleFilesItem(std::string_view result, int index);  // 1-based; "" outside

// Copies with overwrite; raises 75 when the copy fails.
void FileCopy2(const std::string& source, const std::string& target);
// Name part and folder part (with its final separator); "\" and "/" both separate.
std::string GetFileName(std::string_view path);
std::string GetPath(std::string_view path);

// The program and its leading arguments used to open files ("xdg-open" by default).
void setDesktopOpener(std::vector<std::string> argv);
// RunShellExecute(operation, file, ...): every verb opens. The file must exist (raises 53
// otherwise); the opener starts detached with the file as one argument, never through a shell.
// Raises 75 when the opener cannot start. Under a scripted user it is written down ("[open] FILE").
void RunShellExecute(std::string_view operation, const std::string& file);

}  // namespace ui
