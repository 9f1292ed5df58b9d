#include "core/weatherbundle.h"

#include <QList>

#include "services/uncompress.h"

namespace {

const QByteArray kCsvColumnLine = QByteArrayLiteral("raw_text,station_id,");

bool IsGzip(const QByteArray& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes.at(0)) == 0x1f &&
           static_cast<unsigned char>(bytes.at(1)) == 0x8b;
}

// The first field of a CSV row: up to the first comma, or a quoted field with "" for a quote.
QByteArray FirstField(const QByteArray& row)
{
    if (!row.startsWith('"'))
        return row.left(row.indexOf(','));
    QByteArray field;
    for (int i = 1; i < row.size(); ++i) {
        if (row.at(i) != '"') {
            field += row.at(i);
        } else if (i + 1 < row.size() && row.at(i + 1) == '"') {
            field += '"';
            ++i;
        } else {
            break;
        }
    }
    return field;
}

// Qt's fromUtf8 of a whole byte array would stop at a zero byte; the size is given.
QString Utf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

} // namespace

WeatherBundle::Body WeatherBundle::OwnAddressBody(const QByteArray& bytes, bool metars)
{
    Body body;
    QByteArray data = bytes;
    if (IsGzip(data)) {
        data = gUncompress(data);
        if (data.isEmpty()) {
            body.notes << QStringLiteral("a gzip body that could not be inflated (cut or damaged): section left empty");
            return body;
        }
        body.notes << QStringLiteral("gzip body inflated to %1 bytes").arg(data.size());
    }
    const bool zeroBytes = data.contains('\0');
    const bool csv = metars && (data.startsWith(kCsvColumnLine) || data.contains("\n" + kCsvColumnLine));
    if (!zeroBytes && !csv) {
        body.text = Utf8(data);
        return body;
    }

    int zeroLines = 0;
    int csvRows = 0;
    bool inCsv = false;
    QList<QByteArray> kept;
    for (QByteArray line : data.split('\n')) {
        if (line.contains('\0')) {
            ++zeroLines;
            // An empty line in its place ends the report it belonged to, so that no two run together.
            if (!csv)
                kept << QByteArray();
            continue;
        }
        if (!csv) {
            kept << line;
            continue;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        if (!inCsv) {
            // The service's header lines before the column line are no reports.
            inCsv = line.startsWith(kCsvColumnLine);
            continue;
        }
        const QByteArray field = FirstField(line).trimmed();
        if (!field.isEmpty()) {
            kept << field;
            ++csvRows;
        }
    }
    if (zeroLines > 0)
        body.notes << QStringLiteral("%1 line(s) holding a zero byte left out").arg(zeroLines);
    if (csv)
        body.notes << QStringLiteral("CSV layout: %1 report(s) taken from the raw_text column").arg(csvRows);
    QByteArray text;
    for (const QByteArray& line : kept)
        text += line + '\n';
    // Without CSV rows the body keeps its own line ends (a last line without one stays so).
    if (!csv && !data.endsWith('\n') && !text.isEmpty())
        text.chop(1);
    body.text = Utf8(text);
    return body;
}

QString WeatherBundle::FromUserAddresses(const std::optional<QByteArray>& metar, const std::optional<QByteArray>& synop,
                                         QStringList* notes)
{
    QString bundle;
    const auto section = [&bundle, notes](const std::optional<QByteArray>& bytes, bool metars) {
        if (!bytes)
            return;
        const QString name = metars ? QStringLiteral("METAR") : QStringLiteral("SYNOP");
        const Body body = OwnAddressBody(*bytes, metars);
        bundle += QLatin1Char('[') + name + QLatin1Char(']') + body.text + QStringLiteral("[/") + name +
                  QStringLiteral("]\n");
        if (notes) {
            for (const QString& note : body.notes)
                notes->append(name + QStringLiteral(": ") + note);
        }
    };
    section(metar, true);
    section(synop, false);
    return bundle;
}

QString WeatherBundle::FromDownload(QByteArray bytes)
{
    // A lone CR ends a line as a line feed does: dropped, it would join a section's reports.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    return QString::fromUtf8(bytes);
}

QString WeatherBundle::FromHistory(const QByteArray& metar, const QByteArray& synop)
{
    return QString::fromUtf8("[METAR]\n" + metar + "[/METAR]\n[SYNOP]" + synop + "[/SYNOP]");
}
