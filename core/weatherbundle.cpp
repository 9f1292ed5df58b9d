#include "core/weatherbundle.h"

QString WeatherBundle::FromUserAddresses(const std::optional<QByteArray>& metar, const std::optional<QByteArray>& synop)
{
    QByteArray bundle;
    if (metar)
        bundle += "[METAR]" + *metar + "[/METAR]\n";
    if (synop)
        bundle += "[SYNOP]" + *synop + "[/SYNOP]\n";
    return QString::fromUtf8(bundle);
}

QString WeatherBundle::FromDownload(QByteArray bytes)
{
    bytes.replace('\r', QByteArray());
    return QString::fromUtf8(bytes);
}

QString WeatherBundle::FromHistory(const QByteArray& metar, const QByteArray& synop)
{
    return QString::fromUtf8("[METAR]\n" + metar + "[/METAR]\n[SYNOP]" + synop + "[/SYNOP]");
}
