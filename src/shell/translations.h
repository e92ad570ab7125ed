#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, the text fields' context menu, standard buttons) in Brazilian Portuguese,
// whatever the system locale: every text a clerk sees is Portuguese. Returns false when Qt's translations
// are not installed (package qt6-translations-l10n); the texts then stay in English.
bool installPortugueseTranslations(QCoreApplication& app);
