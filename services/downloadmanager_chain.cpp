// The queued chain: one download after another into the temp folder, then finished and self-deletion.
#include "services/downloadmanager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

#include "services/settings.h"
#include "services/writewhole.h"

namespace {

bool IsSafeFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

} // namespace

void DownloadManager::append(const QUrl& url, const QString& /*unused*/)
{
    // While a download runs, its end starts the next one; scheduling here too would run two at once.
    if (m_queue.isEmpty() && !m_currentReply) {
        QTimer::singleShot(0, this, &DownloadManager::startNextDownload);
    }
    m_queue.append(url);
    ++m_totalCount;
}

QString DownloadManager::chainTargetFile(const QUrl& url)
{
    const QString folder = m_settings->getTempFolder();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        emit sigDownloadError(1, QStringLiteral("(Downloader) - Can not create Directory '%1").arg(folder));
    }
    // The name comes from outside: it must stay a plain name inside the temp folder.
    QString name = url.fileName(QUrl::FullyDecoded);
    if (!IsSafeFileName(name)) {
        name = QStringLiteral("download");
    }
    const QString folderPath = QDir(folder).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(folder + name).absoluteFilePath().startsWith(folderPath)) {
        name = QStringLiteral("download");
    }
    // One name per file: a download replaces the last one of that name instead of piling up beside it.
    const QString path = folder + name;
    qDebug().noquote() << "Filename: " + path;
    return path;
}

void DownloadManager::startNextDownload()
{
    while (!m_queue.isEmpty()) {
        const QUrl url = m_queue.takeFirst();
        const QString target = chainTargetFile(url);
        m_currentFile = target;
        m_writeError.clear();
        m_output = std::make_unique<QSaveFile>(target);
        if (!m_output->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            qDebug().noquote() << QStringLiteral("Problem opening save file '%1' for download '%2': %3\n")
                                      .arg(target, LogAddress(url), m_output->errorString());
            failCurrent(kLocalFileError, CannotWriteText(target, m_output->errorString()));
            m_output.reset();
            continue;
        }
        m_currentReply = m_manager->get(makeRequest(url));
        m_chainBound = TransferBound::Arm(m_currentReply, m_limits);
        connect(m_currentReply, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgress);
        connect(m_currentReply, &QNetworkReply::finished, this, &DownloadManager::downloadFinished);
        connect(m_currentReply, &QNetworkReply::readyRead, this, &DownloadManager::downloadReadyRead);
        qDebug().noquote() << QStringLiteral("Downloading %1...\n").arg(LogAddress(url));
        m_clock.start();
        return;
    }
    qDebug().noquote()
        << QStringLiteral("%1/%2 files downloaded successfully\n").arg(m_downloadedCount).arg(m_totalCount);
    emit finished(m_currentFile, m_lastErrorCode);
    deleteLater();
}

void DownloadManager::failCurrent(int code, const QString& text)
{
    qDebug().noquote() << QStringLiteral("Failed: %1\n").arg(text);
    m_currentFile = text;
    m_lastErrorCode = code;
    emit sigDownloadError(code, text);
}

void DownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    emit sigDownloadProgress(bytesReceived, bytesTotal, ProgressText(bytesReceived, m_clock.elapsed()));
}

void DownloadManager::downloadReadyRead()
{
    if (!m_currentReply || !m_output || !m_writeError.isEmpty())
        return;
    const QByteArray data = m_currentReply->readAll();
    // A full disk shows at the write or at the flush: the rest of the transfer is of no use.
    if (!WriteWhole(*m_output, data)) {
        m_writeError = CannotWriteText(m_output->fileName(), m_output->errorString());
        m_currentReply->abort();
    }
}

void DownloadManager::downloadFinished()
{
    QNetworkReply* reply = m_currentReply;
    if (!reply) {
        return;
    }
    downloadReadyRead();
    int code = reply->error();
    QString text = ReplyErrorText(*reply, reply->request().url());
    m_lastHttpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_chainBound && m_chainBound->TimedOut()) {
        code = QNetworkReply::TimeoutError;
        text = m_chainBound->Text();
    }
    if (!m_writeError.isEmpty()) {
        code = kLocalFileError;
        text = m_writeError;
    } else if (code == QNetworkReply::NoError && !m_output->commit()) {
        code = kLocalFileError;
        text = CannotWriteText(m_currentFile, m_output->errorString());
    }
    // What was not committed goes with the object: a failed download leaves no file behind.
    m_output.reset();
    if (code != QNetworkReply::NoError) {
        failCurrent(code, text);
    } else {
        m_lastErrorCode = 0;
        std::fputs("Succeeded.\n", stdout);
        ++m_downloadedCount;
    }
    m_currentReply = nullptr;
    m_chainBound = nullptr;
    reply->deleteLater();
    startNextDownload();
}
