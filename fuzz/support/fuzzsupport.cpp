/*
 * Helpers shared by the fuzz targets: they silence Qt logging, create a single application object,
 * and turn one fuzz input into files under a temporary folder. WriteFolder cuts the input with
 * Parts and writes each piece with WriteFile, which places it below Folder().
 */
#include "fuzz/support/fuzzsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace fuzzsupport {

const QByteArray kPartSeparator = QByteArrayLiteral("\n~~~~\n");

namespace {

void Drop(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// Kept alive to the end of the process, like the program's own application object.
int g_argc = 1;
// Static storage, because the application object keeps a reference to argc and to the argv array
// for its whole lifetime.
char g_name[] = "nimbrava-fuzz";
char* g_argv[] = {g_name, nullptr};

} // namespace

void Quiet()
{
    qInstallMessageHandler(Drop);
}

void EnsureApplication(bool widgets)
{
    // An existing object of either kind is kept. If a core object came first, a later call that
    // asks for widgets gets no QApplication.
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (widgets) {
        // Set before the QApplication is made, because the platform is chosen when it is
        // constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(g_argc, g_argv);
    } else {
        new QCoreApplication(g_argc, g_argv);
    }
}

QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

QList<QByteArray> Parts(const QByteArray& input, int count)
{
    QList<QByteArray> parts;
    int from = 0;
    // Stops after count - 1 cuts, so with count 2 the input "a\n~~~~\nb\n~~~~\nc" gives "a" and
    // "b\n~~~~\nc". A count below 1 still yields the whole input as one part.
    while (parts.size() + 1 < count) {
        const int at = input.indexOf(kPartSeparator, from);
        if (at < 0) {
            break;
        }
        parts.append(input.mid(from, at - from));
        from = at + kPartSeparator.size();
    }
    parts.append(input.mid(from));
    while (parts.size() < count) {
        parts.append(QByteArray());
    }
    return parts;
}

QString Folder()
{
    // The static owner deletes the QTemporaryDir at process exit, which removes the folder.
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    return folder->path();
}

QString WriteFile(const QString& relativePath, const QByteArray& bytes)
{
    const QString path = Folder() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A file that cannot be opened is skipped without notice, and the path is returned either way.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
    return path;
}

QString WriteUniqueFile(const QString& folder, const QString& suffix, const QByteArray& bytes)
{
    static int s_count = 0;
    // The counter only grows, so folder "ini" with suffix ".ini" gives "ini/1.ini" and then
    // "ini/2.ini".
    return WriteFile(QStringLiteral("%1/%2%3").arg(folder).arg(++s_count).arg(suffix), bytes);
}

QString WriteFolder(const QString& folder, const QStringList& names, const QByteArray& input)
{
    const QList<QByteArray> parts = Parts(input, names.size());
    for (int i = 0; i < names.size(); ++i) {
        WriteFile(folder + QLatin1Char('/') + names.at(i), parts.at(i));
    }
    return Folder() + QLatin1Char('/') + folder + QLatin1Char('/');
}

} // namespace fuzzsupport
