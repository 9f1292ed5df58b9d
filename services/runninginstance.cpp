#include "services/runninginstance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include "services/userprompt.h"

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");

} // namespace

RunningInstance::RunningInstance(const QString& iniPath, QObject* parent)
    : QObject(parent), m_iniPath(QDir::cleanPath(QFileInfo(iniPath).absoluteFilePath())),
      m_lock(m_iniPath + QStringLiteral(".running"))
{
    // Only a lock whose program is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &RunningInstance::OnNewConnection);
}

RunningInstance::~RunningInstance() = default;

QString RunningInstance::ServerName(const QString& iniPath)
{
    const QByteArray path = QDir::cleanPath(QFileInfo(iniPath).absoluteFilePath()).toUtf8();
    return QStringLiteral("nimbrava-") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20));
}

bool RunningInstance::Claim()
{
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError) {
            return false;
        }
        // A folder without write access cannot tell; the program runs rather than not at all.
        qWarning().noquote() << QStringLiteral("(Nimbrava) - Cannot create %1.running: a second Nimbrava on this "
                                               "settings file would not be noticed")
                                    .arg(m_iniPath);
        return true;
    }
    // Holding the lock, a socket of that name can only be left over from a program that ended.
    const QString name = ServerName(m_iniPath);
    QLocalServer::removeServer(name);
    if (!m_server.listen(name)) {
        // The lock still keeps a second program off the file; it just cannot be raised.
        qWarning().noquote() << QStringLiteral("(Nimbrava) - Cannot listen for later starts on %1: %2")
                                    .arg(name, m_server.errorString());
    }
    return true;
}

bool RunningInstance::RaiseOther(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName(m_iniPath));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kRaise);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void RunningInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            if (socket->readAll().contains(kRaise)) {
                emit raiseRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0) {
            read();
        }
    }
}

bool RunningInstance::AskBringUp(UserPrompt& prompt, const QString& iniPath)
{
    return prompt.Ask(QStringLiteral("Nimbrava"),
                      QObject::tr("Nimbrava is already running with the settings file\n%1\n\n"
                                  "A second Nimbrava on the same file would overwrite its settings.\n\n"
                                  "Bring the running Nimbrava to the front? No quits this start.")
                          .arg(QDir::cleanPath(QFileInfo(iniPath).absoluteFilePath())));
}
