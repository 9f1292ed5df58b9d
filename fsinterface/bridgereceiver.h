#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "aviation/aircraft.h"

class QUdpSocket;

Q_DECLARE_METATYPE(aviation::structs::AircraftData)

// The bridge's UDP side: binds this computer's address at the port the bridge named, takes
// datagrams from the bridge's own addresses only, checks and parses them, and hands on the
// aircraft record each good one carries.
class BridgeReceiver : public QObject
{
    Q_OBJECT

public:
    // The aircraft answer's fields up to the parking brake; fewer is no aircraft.
    static constexpr int kAircraftFields = 17;

    explicit BridgeReceiver(QObject* parent = nullptr);
    ~BridgeReceiver() override;

    // Binds localAddress at the port the bridge answered, as decimal text. False when the text is
    // no port or 0 (which would bind where the bridge never sends) or the bind fails.
    bool Bind(const QString& localAddress, const QString& portText);
    bool Bind(const QString& localAddress, quint16 port);
    // The port of the bridge's answer; 0 when the text is no port (0 is none either).
    static quint16 PortFromText(const QString& portText);
    bool IsBound() const;
    quint16 LocalPort() const;
    // Whose datagrams count: an address, or a host name looked up without waiting. Until the
    // name's answer comes, every datagram is dropped.
    void SetBridgeHost(const QString& host);
    // Stops reading; nothing is emitted afterwards.
    void Close();

    // Reads one pending datagram (the socket's readyRead calls it once per notification).
    void ReadPending();

    // The aircraft record of a datagram, or the reason it is none ("not an aircraft answer",
    // "truncated", "too long", "no aircraft record"). Bytes after a NUL are not part of it.
    static bool ParseAircraft(const QByteArray& datagram, aviation::structs::AircraftData& aircraft, QString& reason);

signals:
    void sigAircraftData(aviation::structs::AircraftData aircraft);
    void sigDatagramDropped(QString sender, QString reason);
    void sigBridgeNotFound(QString error);

private:
    bool IsFromBridge(const QHostAddress& sender) const;

    QUdpSocket* m_socket;
    bool m_bound = false;
    QList<QHostAddress> m_bridgeAddresses;
    // The running lookup of the bridge's host name; -1 = none.
    int m_lookup = -1;
};
