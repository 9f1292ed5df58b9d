/*
 * Holds one network reply to two limits: a stall timer that each progress signal restarts, and a
 * whole-transfer timer started once. Arm creates the bound as a child of the reply. Either timer's
 * expiry goes through Strike, which records the limit that struck and aborts the reply, while the
 * reply's finished stops both timers. Text then words the limit that struck.
 */
#include "services/transferbound.h"

#include <QNetworkReply>

TransferLimits TransferLimits::Download()
{
    return TransferLimits{60000, 120000};
}

TransferLimits TransferLimits::Installer()
{
    // The stall limit stays at one minute; the whole limit is 30 minutes, 1800000 ms.
    return TransferLimits{60000, 30 * 60000};
}

TransferBound* TransferBound::Arm(QNetworkReply* reply, const TransferLimits& limits)
{
    return new TransferBound(reply, limits);
}

TransferBound::TransferBound(QNetworkReply* reply, const TransferLimits& limits)
    : QObject(reply), m_reply(reply), m_limits(limits)
{
    m_stall.setSingleShot(true);
    m_stall.setInterval(m_limits.stallMs);
    m_whole.setSingleShot(true);
    m_whole.setInterval(m_limits.wholeMs);
    connect(&m_stall, &QTimer::timeout, this, [this] { Strike(Struck::Stall); });
    connect(&m_whole, &QTimer::timeout, this, [this] { Strike(Struck::Whole); });
    // Each piece of data starts the stall's clock again, never the whole transfer's.
    connect(reply, &QNetworkReply::downloadProgress, this, [this] {
        if (m_struck == Struck::None)
            m_stall.start();
    });
    // Direct, so that a bound that falls due between the reply's end and its handling strikes
    // nothing.
    connect(reply, &QNetworkReply::finished, this, &TransferBound::Stop);
    // A reply that has already finished gets no running timers, so its bound never strikes.
    if (reply->isFinished())
        return;
    m_stall.start();
    m_whole.start();
}

void TransferBound::Stop()
{
    m_stall.stop();
    m_whole.stop();
}

void TransferBound::Strike(Struck struck)
{
    // Only the first strike counts, and none counts once the reply has finished, so Text keeps the
    // first reason.
    if (m_struck != Struck::None || m_reply->isFinished())
        return;
    m_struck = struck;
    Stop();
    m_reply->abort();
}

QString TransferBound::Text() const
{
    switch (m_struck) {
    case Struck::Stall:
        return QStringLiteral("Transfer timed out: no data received in time");
    case Struck::Whole:
        // Example: 120000 ms gives "120 s", 1800000 ms gives "1800 s" and 90500 ms gives "90.5 s".
        return QStringLiteral("Transfer timed out: not complete after %1 s")
            .arg(QString::number(m_limits.wholeMs / 1000.0, 'g', 4));
    case Struck::None:
        break;
    }
    return QString();
}
