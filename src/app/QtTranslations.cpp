/*
 * Loads the qtbase catalogue and installs it in the running application, so the QCoreApplication
 * must exist first. The destructor removes the translator only if loading and installing both
 * succeeded.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QtTranslations::QtTranslations() : m_translator(std::make_unique<QTranslator>()) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (m_translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        m_installed = QCoreApplication::installTranslator(m_translator.get());
}

QtTranslations::~QtTranslations() {
    if (m_installed) QCoreApplication::removeTranslator(m_translator.get());
}
