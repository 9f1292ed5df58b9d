#include <QApplication>

#include "nimbrava_version.h"
#include "ui/nimbravaview.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nimbrava"));
    QApplication::setApplicationVersion(QStringLiteral(NIMBRAVA_VERSION));
    NimbravaView window;
    window.show();
    return app.exec();
}
