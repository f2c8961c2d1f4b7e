/*
 * Finds an icon file on disk starting from an address inside a loaded binary, and raises an error
 * when the binary's path or the icon cannot be found.
 */
#include "platform/ui/LibraryIcons.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

#include "runtime/Error.h"

namespace ui {

QIcon libraryIcon(const void* anchor, const char* file) {
    Dl_info info{};
    // dladdr reports failure with 0, not with -1.
    if (::dladdr(anchor, &info) == 0 || !info.dli_fname)
        rt::raise(rt::err::PathFileAccess, "No se pudo determinar la carpeta de la biblioteca.");
    const QDir dir(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath());
    const QString path = dir.filePath(QStringLiteral("Icons/") + QString::fromUtf8(file));
    if (!QFileInfo::exists(path)) rt::raise(rt::err::PathFileAccess, "No se encontró el archivo " + path.toStdString());
    return QIcon(path);
}

}  // namespace ui
