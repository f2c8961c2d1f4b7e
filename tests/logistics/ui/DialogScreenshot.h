// Shows a dialog and writes its picture to screenshots/<name> in the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <filesystem>

inline void writeScreenshot(QWidget* dialog, const char* name) {
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    dialog->show();
    QApplication::processEvents();
    const QString path = folder + "/" + QString::fromLatin1(name);
    EXPECT_TRUE(dialog->grab().save(path)) << name;
    EXPECT_GT(std::filesystem::file_size(path.toStdString()), 1000u) << name;
    dialog->hide();
}
