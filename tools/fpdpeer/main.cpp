// A flight-plan database on this machine: answers "/", "/me" and "/search/plans" on 127.0.0.1 from
// JSON reply files and prints every request it receives, so Nimbrava's provider can be watched
// without the real service. The key is never printed, only whether one came.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

#include "support/fakeflightplandatabase.h"
#include "support/testdata.h"

namespace {

void Print(const QByteArray& line)
{
    // Flushing per line lets requests show at once when the output is piped or written to a file.
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nimbrava-fpdpeer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A loopback stand-in of the flight-plan database for Nimbrava."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: any free)."),
                                        QStringLiteral("port"), QStringLiteral("8350"));
    const QCommandLineOption folderOption(
        QStringLiteral("replies"),
        QStringLiteral("Folder of the reply files root.json, me.json and plans.json (default: the tests' own)."),
        QStringLiteral("folder"), testsupport::DataPath(QStringLiteral("flightplanner/fpd")));
    const QCommandLineOption searchOption(QStringLiteral("search-reply"),
                                          QStringLiteral("File of that folder answering the plan search."),
                                          QStringLiteral("file"), QStringLiteral("plans.json"));
    parser.addOptions({portOption, folderOption, searchOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "bad port\n");
        return 2;
    }
    const QString folder = parser.value(folderOption);
    // The folder is checked before the server starts, so a wrong path stops with exit code 2 and
    // never listens.
    if (!QDir(folder).exists()) {
        std::fprintf(stderr, "no folder %s\n", qPrintable(folder));
        return 2;
    }

    testsupport::FakeFlightPlanDatabase fpd(static_cast<quint16>(port), folder);
    if (!fpd.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // Replaces the reply to the plan search with the named file. False when that file cannot be
    // read, which ends the run with exit code 2.
    if (!fpd.SetReply(testsupport::FakeFlightPlanDatabase::kSearch, parser.value(searchOption))) {
        std::fprintf(stderr, "cannot read %s in %s\n", qPrintable(parser.value(searchOption)), qPrintable(folder));
        return 2;
    }
    Print("Flight plan database stand-in listening on " + fpd.url().toUtf8());
    // The printed lines hold the settings the client needs to point at this server.
    Print("Lines for nimbrava.ini:\n" + fpd.IniLines());

    // The server records; the requests are printed as they come in.
    int printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&fpd, &printed] {
        const QList<testsupport::FakeFlightPlanDatabase::Request> requests = fpd.Requests();
        for (; printed < requests.size(); ++printed) {
            const auto& request = requests.at(printed);
            QByteArray line = "<- GET " + request.path.toUtf8();
            if (!request.query.isEmpty()) {
                line += '?' + request.query.toString(QUrl::FullyEncoded).toUtf8();
            }
            // Only the presence of an authorization header is shown, never its value.
            line += request.hasAuthorization ? " (with a key)" : " (no key)";
            Print(line);
        }
    });
    // Polling every 100 ms means a request shows at most about that long after it arrived.
    poll.start(100);
    return app.exec();
}
