#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The weather bundle text handed to the decoder: marked METAR, SYNOP and TAF sections. Bundles
// from the server and stored files pass unchanged; the two kinds built here carry no TAF section.
class WeatherBundle
{
public:
    // From the user's own addresses. A section without value (address rejected) is left out
    // whole; an empty one (download failed) keeps its markers.
    static QString FromUserAddresses(const std::optional<QByteArray>& metar, const std::optional<QByteArray>& synop);
    // A bundle file as downloaded (inflated) or stored by the server's path: carriage returns dropped.
    static QString FromDownload(QByteArray bytes);
    // From the inflated historical files; synop is empty when no SYNOP file was fetched.
    static QString FromHistory(const QByteArray& metar, const QByteArray& synop);
};
