/*
 * Loads Qt's Japanese catalogue and installs it, handing ownership to the caller.
 */
#include "common/platform/qt/QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

std::unique_ptr<QTranslator> InstallQtJapanese() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    // Qt keeps only the raw pointer; destroying the translator uninstalls it.
    return translator;
}
