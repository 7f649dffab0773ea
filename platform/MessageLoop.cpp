/*
 * Drains pending Qt events on request and tells whether the running application object can show
 * widgets.
 */
#include "platform/MessageLoop.h"

#include <QApplication>
#include <QCoreApplication>

namespace zn {

void ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WidgetsAvailable() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace zn
