#include <QApplication>

#include "nimbrava_version.h"
#include "terminationsignals.h"
#include "ui/nimbravaview.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nimbrava"));
    QApplication::setApplicationVersion(QStringLiteral(NIMBRAVA_VERSION));
    NimbravaView window;
    window.show();

    // A window hidden in the tray is closed too, so the settings are saved either way.
    TerminationSignals signals_;
    QObject::connect(&signals_, &TerminationSignals::terminationRequested, &window, [&window] {
        window.close();
        QApplication::quit();
    });
    return app.exec();
}
