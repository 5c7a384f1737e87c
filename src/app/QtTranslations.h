// Qt's own words in the program's windows (the standard buttons of the message boxes, the file dialogs) in
// the language of the system, as the program's own texts are Russian.
#pragma once

#include <memory>

class QTranslator;

class QtTranslations {
public:
    // Installs Qt's translations for the default locale (the system's unless a caller set another); where
    // Qt has none for it, its English stays.
    QtTranslations();
    // Takes them back.
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

private:
    std::unique_ptr<QTranslator> m_translator;
    bool m_installed = false;
};
