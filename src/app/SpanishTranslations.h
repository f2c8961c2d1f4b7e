// Qt's own texts in Spanish: the buttons of message boxes ("Sí", "No", "Cancelar"), the
// standard dialogs and the context menus of text fields.
#pragma once

class QCoreApplication;

// Installs Qt's Spanish translations on the application when the system has them (Debian's
// qt6-translations-l10n); false when they were not found, and Qt keeps its English texts.
bool installSpanishTranslations(QCoreApplication& app);
