#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zn {

TQtTranslations::TQtTranslations(const QString& folder)
{
    // "qt_it" gathers the Italian catalogues of every Qt module that is
    // installed; "qtbase_it" alone holds the dialogs and buttons.
    for (const char* catalogue : {"qt_it", "qtbase_it"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QString::fromLatin1(catalogue), folder) &&
            QCoreApplication::installTranslator(translator.get())) {
            translators_.push_back(std::move(translator));
            return;
        }
    }
}

TQtTranslations::~TQtTranslations()
{
    for (const std::unique_ptr<QTranslator>& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
}

QString TQtTranslations::DefaultFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

} // namespace zn
