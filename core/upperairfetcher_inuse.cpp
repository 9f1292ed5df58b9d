// The upper air in use and its source's version: asked again with each scheduled download, kept on
// an unchanged answer, replaced whole by a newer file; what the Data dock says of it and what Save WX
// stores of it.

#include "core/upperairfetcher.h"

#include <cmath>

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include "aviation/clock.h"
#include "services/settings.h"
#include "services/uncompress.h"
#include "weather/weatherwrapper.h"

namespace {

// Where the Data dock's word on a bad answer begins.
const QString kLastAnswer = QStringLiteral("; the last answer (");

// True when a position cannot place anything: a latitude or longitude that is NaN or infinite, or
// exactly 0,0, which Refresh handles as having no aircraft position.
bool IsNoPlace(const aviation::Position& place)
{
    return !std::isfinite(place.GetLatitude()) || !std::isfinite(place.GetLongitude()) ||
           (place.GetLatitude() == 0.0 && place.GetLongitude() == 0.0);
}

} // namespace

QDateTime UpperAirFetcher::UtcNow()
{
    // Seconds of aviation::UtcNow as a UTC QDateTime; every check time and note time in this file
    // comes from here.
    return QDateTime::fromSecsSinceEpoch(aviation::UtcNow(), Qt::UTC);
}

QString UpperAirFetcher::InUseLine(const QString& source, const QDateTime& valid, const QDateTime& checked)
{
    // With an invalid valid time the line names only the source, e.g. "Upper air, its time not
    // given (own address)".
    QString text = valid.isValid()
                       ? QStringLiteral("Upper air of %1 UTC (%2)")
                             .arg(valid.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm")), source)
                       : QStringLiteral("Upper air, its time not given (%1)").arg(source);
    // The check time is added as UTC hours and minutes only, e.g. ", checked 10:05 UTC".
    if (checked.isValid())
        text += QStringLiteral(", checked %1 UTC").arg(checked.toUTC().toString(QStringLiteral("hh:mm")));
    return text;
}

void UpperAirFetcher::Refresh(const aviation::Position& aircraft)
{
    // With the upper air switched off, nothing is asked again.
    if (m_settings->getGribOff())
        return;
    const State state = TakeState();
    aviation::Position place = aircraft;
    // Choose picks the source for the state taken now; only the own address and the server go on,
    // and any other source returns below.
    Request request = Choose(place, false, state);
    {
        // Only upper air in use is asked about again: what no lookup fetched yet, the next one
        // fetches. Without the aircraft the server's report fetched last is asked again.
        QMutexLocker lock(&m_versionLock);
        if (request.source == Source::OwnAddress) {
            if (m_own.epoch != state.epoch)
                return;
        } else if (request.source == Source::Server) {
            if (m_server.epoch != state.epoch)
                return;
            // Without a usable aircraft position, the request is chosen again for the place of the
            // server report fetched last; the lock is released before Choose is called again.
            if (IsNoPlace(place)) {
                place = m_server.position;
                lock.unlock();
                request = Choose(place, false, state);
            }
        } else {
            return;
        }
    }
    // Only one upper-air download runs at a time; this refresh is skipped, not queued.
    if (DownloadRunning()) {
        Log(QStringLiteral("(WeatherManager) Upper air not asked again now: an upper-air download runs"), 1);
        return;
    }
    request.refresh = true;
    m_fetchRunning = true;
    // The completion clears m_fetchRunning only while m_fetchEpoch still holds this run's epoch,
    // so a later run's flag is left standing.
    m_fetchEpoch = request.epoch;
    Log(QStringLiteral("(WeatherManager) Upper air: its source is asked again with the weather download"), 1);
    Run(request, place, this, [this, epoch = request.epoch](int) {
        if (m_fetchEpoch == epoch)
            m_fetchRunning = false;
    });
}

// Reads only the first line: the text after "TIME:" up to the next space, as Unix seconds. No
// "TIME:", a value that is not a number, or a value of zero or less gives an invalid QDateTime,
// which InUseLine shows as "its time not given".
QDateTime UpperAirFetcher::ValidTimeOf(const QString& reports)
{
    const QString first = reports.left(reports.indexOf(QLatin1Char('\n')));
    const int at = first.indexOf(QLatin1String("TIME:"));
    if (at < 0)
        return QDateTime();
    bool ok = false;
    const qint64 seconds = first.mid(at + 5).section(QLatin1Char(' '), 0, 0).trimmed().toLongLong(&ok);
    return ok && seconds > 0 ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime();
}

QString UpperAirFetcher::InUseText() const
{
    // The lock pairs with the writes in TellInUse.
    QMutexLocker lock(&m_versionLock);
    return m_inUseText;
}

// Sets the Data dock's line for one upper-air generation and emits sigUpperAirInUse only when that
// line changes.
void UpperAirFetcher::TellInUse(const QString& text, int epoch)
{
    // Of the upper air of a weather no longer in use (an unchanged answer that came late).
    if (epoch != m_choice->UpperAirGeneration())
        return;
    {
        // The same text for the same epoch again emits nothing, so repeated unchanged answers send
        // no new signal.
        QMutexLocker lock(&m_versionLock);
        // Generations only grow: FollowWeatherInUse has moved on to a newer one meanwhile.
        if (epoch < m_inUseEpoch || (m_inUseText == text && m_inUseEpoch == epoch))
            return;
        m_inUseText = text;
        m_inUseEpoch = epoch;
    }
    // Emitted after the lock is released.
    emit sigUpperAirInUse(text);
}

// Keeps the part of the current line before any earlier "; the last answer (" note and appends a
// new note. E.g. "Upper air of ... (own address); the last answer (10:05 UTC) was no upper air:
// X", followed by another bad answer at 10:20, becomes "Upper air of ... (own address); the last
// answer (10:20 UTC) was no upper air: Y".
void UpperAirFetcher::TellNotUpperAir(const QString& instead, int epoch)
{
    QString text;
    {
        QMutexLocker lock(&m_versionLock);
        // What was said of an earlier bad answer gives way to this one.
        text = m_inUseText.section(kLastAnswer, 0, 0);
    }
    const QString note = QStringLiteral("the last answer (%1 UTC) was no upper air: %2")
                             .arg(UtcNow().toString(QStringLiteral("hh:mm")), instead);
    // With no line yet, "No upper air in use" stands before the note; on a second bad answer that
    // prefix is what section keeps.
    TellInUse(text.isEmpty() ? QStringLiteral("No upper air in use; ") + note : text + QStringLiteral("; ") + note,
              epoch);
}

// What Save WX stores, by the source Choose picks without an aircraft position: the stored file's
// bytes, a gzip of the own address's reports, or an address to fetch. none holds the reason when
// there is nothing.
UpperAirFetcher::ToStore UpperAirFetcher::UpperAirToStore()
{
    ToStore store;
    if (m_settings->getGribOff()) {
        store.none = QStringLiteral("the upper air is switched off (\"Deactivate Grib\")");
        return store;
    }
    const Request request = Choose(aviation::Position(), false, TakeState());
    switch (request.source) {
    case Source::Stored: {
        QFile file(request.address);
        // An empty or unreadable stored file gives the same reason as a stored weather without
        // upper air.
        if (!request.address.isEmpty() && file.open(QIODevice::ReadOnly))
            store.bytes = file.readAll();
        if (store.bytes.isEmpty())
            store.none = QStringLiteral("the stored weather in use has none");
        return store;
    }
    case Source::OwnAddress: {
        QMutexLocker lock(&m_versionLock);
        // Only an own file of the current epoch counts; it is compressed from the kept text.
        if (m_own.epoch == request.epoch && !m_own.reports.isEmpty())
            store.bytes = GzipCompress(m_own.reports.toUtf8());
        else
            store.none = QStringLiteral("no file from the own upper-air address is in use yet");
        return store;
    }
    case Source::History:
        store.address = request.address;
        if (store.address.isEmpty())
            store.none = QStringLiteral("the history has no upper-air file for its time");
        return store;
    // Any other source falls back to the server's grib_1x1.gz, provided a server URL is set.
    default:
        if (m_settings->getWeatherServerUrl().isEmpty())
            store.none = QStringLiteral("neither an upper-air address nor a weather server is set");
        else
            store.address = m_settings->getWeatherServerAddress(QStringLiteral("grib_1x1.gz"));
        return store;
    }
}

bool UpperAirFetcher::OwnFileAskedInCycle(const Request& request)
{
    QMutexLocker lock(&m_versionLock);
    // A changed address counts as not asked, even in the same epoch.
    return m_own.epoch == request.epoch && m_own.address == request.address;
}

// For an answer that brought no new file (HTTP 304, or the same file): the kept file stays, its
// validators are taken only when the answer carried any, and the check time is stamped. Returns 0
// when the weather in use or the address moved on meanwhile, 1 when the kept file was confirmed.
int UpperAirFetcher::OwnFileUnchanged(const Request& request, const DownloadManager::Validators& validators,
                                      bool notModified)
{
    QString line;
    {
        QMutexLocker lock(&m_versionLock);
        // The weather in use changed meanwhile: its upper air is another's business.
        if (m_own.epoch != request.epoch || m_own.address != request.address)
            return 0;
        // Empty validators leave the ones held before in place.
        if (!validators.IsEmpty())
            m_own.validators = validators;
        m_own.checked = UtcNow();
        line = InUseLine(QStringLiteral("own address"), m_own.valid, m_own.checked);
    }
    Log(QStringLiteral("(Controller Weather) - Upper air from the own address unchanged (%1): ")
                .arg(notModified ? QStringLiteral("HTTP 304") : QStringLiteral("the same file")) +
            line,
        1);
    TellInUse(line, request.epoch);
    return 1;
}

// Takes a newer own-address file through TakeForWeatherInUse; returns kCancelled when that
// refuses, 1 otherwise.
int UpperAirFetcher::TakeOwnFile(const Request& request, const DownloadManager::Validators& validators,
                                 const QByteArray& digest, const QString& reports)
{
    bool hadBefore = false;
    QString line;
    const bool taken = TakeForWeatherInUse(request.epoch, [&] {
        // The file is the whole upper air: nothing of the one before stays.
        m_stores->ReplaceGribs(reports);
        QMutexLocker lock(&m_versionLock);
        // Read before the epoch is overwritten: true only when a file of this same epoch was
        // already in use, so the new file is a replacement and not the first one.
        hadBefore = m_own.epoch == request.epoch;
        m_own.address = request.address;
        m_own.validators = validators;
        m_own.digest = digest;
        m_own.reports = reports;
        m_own.valid = ValidTimeOf(reports);
        m_own.checked = UtcNow();
        m_own.epoch = request.epoch;
        line = InUseLine(QStringLiteral("own address"), m_own.valid, m_own.checked);
    });
    if (!taken)
        return kCancelled;
    Log(QStringLiteral("(Controller Weather) - ") + line, 1);
    TellInUse(line, request.epoch);
    // sigUpperAirReplaced goes out only for a replacement within one epoch, never for the first
    // file.
    if (hadBefore) {
        Log(QStringLiteral("(Controller Weather) - Upper air replaced by the own address's newer file"), 1);
        emit sigUpperAirReplaced();
    }
    return 1;
}
