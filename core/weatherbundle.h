#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The weather bundle text handed to the decoder: marked METAR, SYNOP and TAF sections. Bundles
// from the server and stored files pass unchanged; the two kinds built here carry no TAF section.
class WeatherBundle
{
public:
    // What one body of the user's own addresses became, and what was done to it on the way.
    struct Body
    {
        QString text;
        // Plain words for the log, one a line; empty when the body was taken as it came.
        QStringList notes;
    };

    // From the user's own addresses. A section without value (address rejected) is left out
    // whole; an empty one (download failed) keeps its markers. Each body is read on its own
    // (OwnAddressBody), so a body that cannot be read costs only its own section. notes, when
    // given, gets what was done to each body, each line beginning with "METAR: " or "SYNOP: ".
    static QString FromUserAddresses(const std::optional<QByteArray>& metar, const std::optional<QByteArray>& synop,
                                     QStringList* notes = nullptr);
    // One body of an own address as its section takes it: a gzip body inflated; lines holding a
    // zero byte left out (an empty line stands in their place, ending the report they belonged to); for METARs, the CSV
    // cache layout (a column line beginning "raw_text,station_id,") read down its raw_text column, the lines before it
    // left out.
    static Body OwnAddressBody(const QByteArray& bytes, bool metars);
    // A bundle file as downloaded (inflated) or stored by the server's path, its lines ended by line
    // feeds alone: a CR LF or a lone CR becomes one.
    static QString FromDownload(QByteArray bytes);
    // From the inflated historical files; synop is empty when no SYNOP file was fetched.
    static QString FromHistory(const QByteArray& metar, const QByteArray& synop);
};
