#pragma once
// The application object: the Qt application with the last line of defence
// of the message loop. An exception that a handler lets escape is shown in
// the default exception box (an abort silently), and the loop goes on.
#include <QApplication>

namespace zn {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zn
