#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "services/transferbound.h"

class QNetworkAccessManager;
class QSaveFile;
class QNetworkReply;
class QNetworkRequest;
class Settings;
class UserPrompt;

// The program's HTTP fetcher; nothing here waits. A fetch ends by calling back on the manager's
// thread; a chain downloads appended addresses one after another into the temp folder, emits
// finished once and deletes itself. Every request fails with a timeout error after a stretch
// without data and once its whole transfer has taken too long (TransferLimits::Download unless set). A
// chain download is written aside and put in place under its own name only when whole, so a
// failed one leaves no file behind and the next download of that name reuses it.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    DownloadManager(Settings* settings, QObject* parent = nullptr);
    ~DownloadManager() override;

    QString getLastError() const;
    // The HTTP status of the last reply that ended (404, 500, ...); 0 when it brought none.
    int getLastHttpStatus() const { return m_lastHttpStatus; }
    // Why a transfer with this code failed, in words, with the server's HTTP status where it sent one.
    QString getFailureReason(int code) const;

    // One GET: done runs on the manager's thread when the transfer has ended (never inside the
    // call), with the network error code (0 success) and the body (empty unless the code is 0). A
    // manager deleted first drops the request and never calls done.
    using FetchDone = std::function<void(int code, const QByteArray& body)>;
    void fetch(const QString& url, FetchDone done);
    // As fetch(), into a file: the file is opened (truncated) at once. done gets the network error
    // code, or -1 when the file cannot be opened or written (the last error then says "cannot write
    // <file>: <reason>"); a failure to open it comes from the event loop and sends nothing.
    void fetchToFile(const QString& url, const QString& fileName, std::function<void(int code)> done);
    // As fetch(), sending "Authorization: Basic <key>" (no header without a key), but only over
    // https or plain http to this computer: elsewhere nothing is sent and done gets
    // ProtocolInvalidOperationError from the event loop. done also gets the reply's header names;
    // their values are logged, those of secret ones hidden.
    using AuthFetchDone =
        std::function<void(int code, const QByteArray& body, const QList<QByteArray>& headerNames)>;
    void fetchWithAuth(const QString& url, const QString& key, AuthFetchDone done);

    // What a server said of a file's version: its Last-Modified and ETag headers as sent.
    struct Validators
    {
        QByteArray lastModified;
        QByteArray etag;
        bool IsEmpty() const { return lastModified.isEmpty() && etag.isEmpty(); }
    };
    // As fetch(), asking only for a newer file than the one the validators describe
    // (If-Modified-Since, If-None-Match; none sent when empty). notModified: the server answered
    // 304, the body is empty and the file as before. validators: those of the answer (of a 304 too:
    // the earlier ones where it repeats none).
    using ConditionalDone =
        std::function<void(int code, const QByteArray& body, bool notModified, const Validators& validators)>;
    void fetchIfChanged(const QString& url, const Validators& known, ConditionalDone done);

    // Adds an address to the chain; the text is not used.
    void append(const QUrl& url, const QString& unused = QString());

    // The stall's limit alone; setTransferLimits sets both. For the transfers started after it.
    void setTransferTimeout(int milliseconds);
    void setTransferLimits(const TransferLimits& limits);
    const TransferLimits& transferLimits() const { return m_limits; }
    // Where a warning goes on the GUI thread; not owned. Without one, and on other threads, the
    // warning is only logged.
    void setPrompt(UserPrompt* prompt);

    // "Downloading...<speed> <unit>" for the bytes received so far.
    static QString ProgressText(qint64 bytesReceived, qint64 elapsedMs);
    // An address as it may appear in the log: without its query, which can carry an access key.
    static QString LogAddress(const QUrl& url);
    // Where a request may carry the user's credentials: https, or plain http to this computer
    // (127.0.0.1, ::1, localhost).
    static bool MayCarryCredentials(const QUrl& url);
    // The "User-Agent" every request of the program sends.
    static QByteArray UserAgent();
    // A reply's error text with the address's query taken out (Qt names the whole address in it).
    static QString ErrorText(const QString& text, const QUrl& url);
    // A failed reply's text: "HTTP <status> - " where the server sent one, then Qt's words.
    static QString ReplyErrorText(QNetworkReply& reply, const QUrl& url);
    // The code of a download that failed on this computer: its file could not be written.
    static constexpr int kLocalFileError = -1;
    // "cannot write <file>: <reason>".
    static QString CannotWriteText(const QString& file, const QString& reason);
    // What a download's result code (a network error, or -1 for a file that cannot be written)
    // means, in plain words for the user, in the language chosen.
    static QString ReasonText(int code);

signals:
    void finished(QString file, int error);
    void sigDownloadProgress(qlonglong received, qlonglong total, QString text);
    void sigDownloadError(int errnum, QString errStr);

public slots:
    void startNextDownload();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void downloadReadyRead();

private:
    // Sends one GET held to the limits; finish runs when it has ended, with the bound that says
    // whether one of them struck, and takes the reply.
    void startGet(const QUrl& url, const QByteArray& authorization,
                  std::function<void(QNetworkReply* reply, const TransferBound& bound)> finish,
                  const Validators& known = Validators());
    // The code and last error of an ended reply; the body goes to the file when one is given,
    // else into body.
    int concludeGet(QNetworkReply* reply, const QUrl& url, const TransferBound& bound, QByteArray* body,
                    QList<QByteArray>* headerNames, QFile* file);
    QNetworkRequest makeRequest(const QUrl& url) const;
    QString chainTargetFile(const QUrl& url);
    void warn(const QString& title, const QString& text);
    // The chain's current download failed: its text stands in for the file and is reported.
    void failCurrent(int code, const QString& text);

    int m_downloadedCount = 0;
    int m_totalCount = 0;
    int m_lastErrorCode = 0;
    int m_lastHttpStatus = 0;
    QString m_lastErrorText;
    QString m_currentFile;
    Settings* m_settings;
    QNetworkAccessManager* m_manager;
    QList<QUrl> m_queue;
    QNetworkReply* m_currentReply = nullptr;
    // The chain's current download, written aside until it is whole.
    std::unique_ptr<QSaveFile> m_output;
    // Set when the current chain download could not be written; its text then.
    QString m_writeError;
    QElapsedTimer m_clock;
    // The chain's current download held to the limits; a child of its reply.
    TransferBound* m_chainBound = nullptr;
    TransferLimits m_limits = TransferLimits::Download();
    UserPrompt* m_prompt = nullptr;
};
