#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QNetworkReply;

// How long one transfer may take: a stretch without data (stall), and the whole transfer however
// steadily its data trickle in. Every request of the program is held to both.
struct TransferLimits
{
    int stallMs = 60000;
    int wholeMs = 120000;

    // Weather bundles, upper air, history files, the info file, the planner's logo: whole within
    // 2 minutes, so that a download and its retry on the other server both end well within the
    // shortest download interval (5 minutes).
    static TransferLimits Download();
    // The installer of a new version: large, started by the user, who watches its progress.
    static TransferLimits Installer();
};

// Holds one reply to its limits: aborts it after a stall or once its whole time is up, and keeps
// which of the two struck for the reply's end. A child of the reply, it goes with it; it strikes
// no more once the reply has finished.
class TransferBound : public QObject
{
    Q_OBJECT

public:
    enum class Struck { None, Stall, Whole };

    // Starts both clocks on a reply that has just been sent.
    static TransferBound* Arm(QNetworkReply* reply, const TransferLimits& limits);

    bool TimedOut() const { return m_struck != Struck::None; }
    // What the log says of the bound that struck ("Transfer timed out: ..."); empty when none did.
    QString Text() const;

private:
    TransferBound(QNetworkReply* reply, const TransferLimits& limits);
    void Strike(Struck struck);
    void Stop();

    QNetworkReply* m_reply;
    TransferLimits m_limits;
    QTimer m_stall;
    QTimer m_whole;
    Struck m_struck = Struck::None;
};
