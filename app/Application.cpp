/*
 * Runs AliasWindowFaces once the Qt base is constructed, then wraps event delivery in a catch.
 */
#include "app/Application.h"

#include <exception>

#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/WindowFonts.h"

namespace zn {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { AliasWindowFaces(); }

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception("Errore sconosciuto"));
    }
    // Reached only after a catch, so the sender sees the event as not handled.
    return false;
}

} // namespace zn
