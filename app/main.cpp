#include <QApplication>
#include <QTextStream>

#include "nimbrava_version.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nimbrava"));
    QApplication::setApplicationVersion(QStringLiteral(NIMBRAVA_VERSION));
    // The main window does not exist yet: the program starts and exits cleanly.
    QTextStream(stdout) << "Nimbrava " << NIMBRAVA_VERSION << "\n";
    return 0;
}
