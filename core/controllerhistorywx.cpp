// The server's weather history: its list, the picked time and the file valid at that time.

#include "core/controllerhistorywx.h"

#include <QDebug>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

#include "aviation/clock.h"
#include "core/windowviews.h"
#include "services/settings.h"
#include "weather/weatherchoice.h"

namespace {

// Values of an entry's type element that send it to the SYNOP or the upper-air list in
// ReadHistoryList; every other value, 0 included, stays in the METAR list.
constexpr int TypeSynop = 4;
constexpr int TypeGrib = 5;

// Format of a date element's time attribute; a text that does not match gives an invalid
// QDateTime, which Spans, showDialog's preset and FileAt's own time check leave out.
const QString HistoryTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A list of one file: valid for half an hour, the history picker's step.
constexpr qint64 kSoleFileSeconds = 30 * 60;

// Where the file of entry i stops being valid: at the next entry's time; the newest file holds
// for as long as the one before it did (the list's step), since the next one is not written yet.
QDateTime SpanEnd(const QVector<HistoryEntry>& list, int i)
{
    // Worked case: entries at 10:00 and 10:30 give the 10:00 file an end of 10:30 and the last
    // file 10:30 + 30 min = 11:00; a previous time that is invalid or not earlier falls back to
    // the half-hour step.
    if (i + 1 < list.size())
        return list[i + 1].time;
    const QDateTime& last = list[i].time;
    if (i > 0 && list[i - 1].time.isValid() && list[i - 1].time < last)
        return last.addSecs(list[i - 1].time.secsTo(last));
    return last.addSecs(kSoleFileSeconds);
}

// Names come from the server: each is escaped so that it can only ever name a file below "history/".
QString HistoryPath(const HistoryEntry& entry)
{
    // toPercentEncoding escapes every character outside the unreserved set, '/' included, so a
    // filename "a/b" becomes "a%2Fb"; only the folder keeps '/' as its separator.
    const QString file = QString::fromLatin1(QUrl::toPercentEncoding(entry.filename));
    if (entry.folder.isEmpty())
        return file;
    return QString::fromLatin1(QUrl::toPercentEncoding(entry.folder, QByteArrayLiteral("/"))) + QLatin1Char('/') + file;
}

} // namespace

// Registered by name so that these types can be carried through queued signal connections and
// QVariant.
ControllerHistoryWX::ControllerHistoryWX(const Parts& parts, QObject* parent) : QObject(parent), m_parts(parts)
{
    qRegisterMetaType<WXFileData>("WXFileData");
    qRegisterMetaType<QList<WXFileData>>("QList<WXFileData>");
}

ControllerHistoryWX::~ControllerHistoryWX() = default;

void ControllerHistoryWX::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
}

void ControllerHistoryWX::ParseHistoryXml(const QString& text, std::function<void(bool read)> then)
{
    // Progress counts 1024-character blocks: a text of 5000 characters gives a range of 4.
    const int total = text.size() / 1024;
    // Each parse gets a new generation number; only the newest one may touch the dialog or replace
    // the lists, so an older parse ending later is ignored.
    const quint64 parse = ++m_parse;
    // Counts parse threads not yet finished, stale ones included; it drops in the finished
    // handler.
    ++m_parsesRunning;
    m_parts.dialogs->ShowProgressDialog(DialogsView::ProgressDialog::HistoryParse, QString(),
                                        QStringLiteral("Parse history file"), total);

    // The list is parsed on a thread of its own over a copy; its progress and its end come back
    // queued, to a history controller that may be gone by then or be parsing a newer list.
    struct Parse
    {
        bool read = false;
        HistoryLists lists;
    };
    // Shared between the worker thread, which fills it, and the finished handler, which reads it;
    // it outlives whichever ends first.
    auto result = std::make_shared<Parse>();
    // Lives on this thread until the parse's thread has ended, so that the progress always has
    // somewhere to go.
    auto* relay = new QObject;
    const QPointer<ControllerHistoryWX> self(this);
    QThread* thread = QThread::create([text, total, result, relay, self, parse] {
        // Starts at block 0, so the first report comes only once the reader passes 1024
        // characters, and after that one per new block rather than one per token.
        qint64 shownBlock = 0;
        const auto report = [&](qint64 offset) {
            const qint64 block = offset / 1024;
            if (block == shownBlock)
                return;
            shownBlock = block;
            // Queued to relay, so the update runs on the thread relay was created on, where the
            // dialogs are, and checks at that time that the controller still exists and is still
            // on this parse.
            QMetaObject::invokeMethod(
                relay,
                [self, parse, block, total] {
                    if (self && self->m_parse == parse)
                        self->m_parts.dialogs->SetProgressDialog(
                            DialogsView::ProgressDialog::HistoryParse, static_cast<int>(block), total,
                            QStringLiteral("Parse history file %1 of %2").arg(block).arg(total));
                },
                Qt::QueuedConnection);
        };
        // Runs on the worker thread and writes only into the shared result, never into the
        // controller.
        result->read = ReadHistoryList(text, result->lists, report);
    });
    // Connected with relay as context, so the handler runs on relay's thread after the worker
    // ends; the count drops for every parse, but the lists, the signal, the closing of the dialog
    // and then come only for the newest.
    connect(thread, &QThread::finished, relay, [self, parse, result, then = std::move(then)] {
        if (self)
            --self->m_parsesRunning;
        if (!self || self->m_parse != parse)
            return;
        // The lists are installed even when read is false: entries finished before an XML error
        // are kept, and then is told the parse failed.
        self->m_metarHistory = result->lists.metar;
        self->m_synopHistory = result->lists.synop;
        self->m_gribHistory = result->lists.grib;
        emit self->sigStateChanged();
        self->m_parts.dialogs->CloseProgressDialog(DialogsView::ProgressDialog::HistoryParse);
        if (then)
            then(result->read);
    });
    // Both objects are deleted through the event loop after finished, once the handler above has
    // been queued.
    connect(thread, &QThread::finished, relay, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

bool ControllerHistoryWX::ReadHistoryList(const QString& text, HistoryLists& lists,
                                          const std::function<void(qint64)>& progress)
{
    // Only date elements carrying a time attribute start an entry; their child elements are read
    // until the matching end tag, and an entry whose end tag never comes is dropped.
    QXmlStreamReader xml(text);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        progress(xml.characterOffset());
        if (!xml.isStartElement() || xml.name() != QLatin1String("date") ||
            !xml.attributes().hasAttribute(QStringLiteral("time")))
            continue;
        HistoryEntry entry;
        // The server's times are UTC, like the time the picker offers.
        entry.time =
            QDateTime::fromString(xml.attributes().value(QStringLiteral("time")).toString(), HistoryTimeFormat);
        // setTimeSpec keeps the parsed clock reading and marks it UTC instead of converting it
        // from local time.
        entry.time.setTimeSpec(Qt::UTC);
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            progress(xml.characterOffset());
            if (xml.isEndElement() && xml.name() == QLatin1String("date")) {
                if (entry.type == TypeSynop)
                    lists.synop.append(entry);
                else if (entry.type == TypeGrib)
                    lists.grib.append(entry);
                else
                    lists.metar.append(entry);
                break;
            }
            if (!xml.isStartElement())
                continue;
            const auto name = xml.name();
            if (name == QLatin1String("type")) {
                // One byte: anything outside it is no known type and stays with the METARs.
                const int type = xml.readElementText().trimmed().toInt();
                // Out-of-range numbers such as 300 or -1, and text that toInt cannot read, all
                // become 0.
                entry.type = static_cast<std::uint8_t>(type >= 0 && type <= 255 ? type : 0);
            } else if (name == QLatin1String("type_string")) {
                entry.type_string = xml.readElementText();
            } else if (name == QLatin1String("filename")) {
                entry.filename = xml.readElementText();
            } else if (name == QLatin1String("folder")) {
                entry.folder = xml.readElementText();
            }
        }
    }
    if (xml.hasError()) {
        qDebug() << "Parse error: " << xml.errorString() << "Line: " << xml.lineNumber()
                 << "Column Number:" << xml.columnNumber() << " Char. Offset:" << xml.characterOffset();
        return false;
    }
    return true;
}

void ControllerHistoryWX::SetHistoryWeather(bool on)
{
    // Each setter notifies listeners so the window can follow the choice.
    m_historical = on;
    emit sigStateChanged();
}

void ControllerHistoryWX::SetStoredWeather(bool on)
{
    m_stored = on;
    emit sigStateChanged();
}

ControllerHistoryWX::PastChoice ControllerHistoryWX::Chosen() const
{
    // A snapshot of the whole past-weather choice; Restore puts one back field by field and emits
    // a single change.
    return PastChoice{m_historical, m_stored, m_historyTime, m_historyClockStart, m_withSynop, m_selectedStored};
}

void ControllerHistoryWX::Restore(const PastChoice& choice)
{
    m_historical = choice.historical;
    m_stored = choice.stored;
    m_historyTime = choice.historyTime;
    m_historyClockStart = choice.historyClockStart;
    m_withSynop = choice.withSynop;
    m_selectedStored = choice.storedWeather;
    emit sigStateChanged();
}

// Looks only in the METAR list, so the types routed to the SYNOP or upper-air lists always count 0
// here.
int ControllerHistoryWX::CountHistoryEntries(int type) const
{
    int count = 0;
    for (const HistoryEntry& entry : m_metarHistory) {
        if (entry.type == type)
            ++count;
    }
    return count;
}

QVector<HistorySpan> ControllerHistoryWX::Spans(const QVector<HistoryEntry>& list)
{
    // Worked case: files at 10:00, 10:30 and 11:00 give spans 10:00–10:30, 10:30–11:00 and
    // 11:00–11:30, merged below into one span 10:00–11:30.
    QVector<HistorySpan> files;
    for (int i = 0; i < list.size(); ++i) {
        // A list out of time order has spans that hold no time.
        const QDateTime end = SpanEnd(list, i);
        if (list[i].time.isValid() && list[i].time < end)
            files.append({list[i].time, end});
    }
    std::sort(files.begin(), files.end(), [](const HistorySpan& a, const HistorySpan& b) { return a.from < b.from; });
    QVector<HistorySpan> spans;
    for (const HistorySpan& file : files) {
        // Spans that touch (from equal to the previous to) merge as well as ones that overlap.
        if (!spans.isEmpty() && file.from <= spans.last().to)
            spans.last().to = std::max(spans.last().to, file.to);
        else
            spans.append(file);
    }
    return spans;
}

QString ControllerHistoryWX::SpansText(const QVector<HistorySpan>& spans)
{
    if (spans.isEmpty())
        return QStringLiteral("no time");
    QStringList texts;
    for (const HistorySpan& span : spans) {
        const QDateTime from = span.from.toUTC();
        const QDateTime to = span.to.toUTC();
        // An end on the same UTC day shows only its clock, as in "… 10:00 to 11:30 UTC"; an end on
        // a later day shows its date too.
        const QString end = to.date() == from.date() ? to.toString(QStringLiteral("hh:mm"))
                                                     : to.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        texts << from.toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QStringLiteral(" to ") + end +
                     QStringLiteral(" UTC");
    }
    return texts.join(QStringLiteral(", "));
}

int ControllerHistoryWX::showDialog()
{
    HistoryOffer offer;
    for (const HistoryEntry& entry : m_metarHistory) {
        // Only entries of types 1 to 3 put their date into the picker's dates, while the spans
        // below come from every METAR-list entry.
        if (entry.type >= 1 && entry.type <= 3)
            offer.dates.append(entry.time.date());
    }
    offer.spans = Spans(m_metarHistory);
    // The latest file that has weather: the newest listed one.
    for (int i = 0; i < m_metarHistory.size(); ++i) {
        const QDateTime& from = m_metarHistory[i].time;
        // Takes the latest valid start whose span holds time; for a list in time order that is the
        // last entry.
        if (from.isValid() && from < SpanEnd(m_metarHistory, i) && (offer.preset.isNull() || from > offer.preset))
            offer.preset = from;
    }
    const HistoryPick pick = m_parts.dialogs->PickHistoryTime(offer);
    // Cancelled, the weather in use and the time it was picked for stay.
    if (pick.result == 1) {
        m_withSynop = pick.downloadSynop;
        SetHistoryTime(pick.dateTime);
    }
    return pick.result;
}

QDateTime ControllerHistoryWX::HistoryTimeOf(const PastChoice& choice)
{
    if (choice.historyTime.isNull())
        return QDateTime();
    // The history clock runs on from the pick: a pick of 12:00 read 90 s after it gives 12:01:30;
    // the difference in UtcNow is scaled by 1000 into milliseconds.
    return choice.historyTime.addMSecs((aviation::UtcNow() - choice.historyClockStart) * 1000);
}

QDateTime ControllerHistoryWX::GetHistoryTime() const
{
    return HistoryTimeOf(Chosen());
}

void ControllerHistoryWX::SetHistoryTime(const QDateTime& picked)
{
    // The picker shows its time as UTC; its value carries no zone.
    m_historyTime = picked.isNull() ? QDateTime() : QDateTime(picked.date(), picked.time(), Qt::UTC);
    // Restarts the history clock, so the picked time is what GetHistoryTime returns right after
    // the pick.
    m_historyClockStart = aviation::UtcNow();
    emit sigStateChanged();
}

bool ControllerHistoryWX::getMetarFilename(QString& out) const
{
    // Stored weather wins over history; METAR and SYNOP both read the stored weather's filewx
    // name.
    if (m_stored)
        return StoredFile(m_selectedStored.filewx, out);
    return FileAt(m_metarHistory, GetHistoryTime(), out, "getMetarFilename");
}

bool ControllerHistoryWX::getSynopFilename(QString& out) const
{
    if (m_stored)
        return StoredFile(m_selectedStored.filewx, out);
    return FileAt(m_synopHistory, GetHistoryTime(), out, "getSynopFilename");
}

bool ControllerHistoryWX::getGribFilename(QString& out) const
{
    return GribFileOf(Chosen(), out);
}

bool ControllerHistoryWX::GribFileOf(const PastChoice& choice, QString& out) const
{
    if (choice.stored)
        return StoredFile(choice.storedWeather.filewind, out);
    return FileAt(m_gribHistory, HistoryTimeOf(choice), out, "getGribFilename");
}

bool ControllerHistoryWX::FileAt(const QVector<HistoryEntry>& list, const QDateTime& now, QString& out,
                                 const char* function) const
{
    if (now.isValid()) {
        for (int i = 0; i < list.size(); ++i) {
            // Spans are half-open: with files at 10:00 and 10:30, 10:30 exactly picks the second
            // file; the first match in list order wins, and out stays untouched when none matches.
            if (list[i].time <= now && SpanEnd(list, i) > now) {
                out = HistoryPath(list[i]);
                return true;
            }
        }
    }
    qDebug() << function << "File not found";
    return false;
}

QString ControllerHistoryWX::NoFileText(const PastChoice& choice, const QVector<HistoryEntry>& list,
                                        const QString& what, const QString& storedName) const
{
    // For stored weather the text is empty whenever a name exists, so callers get a message only
    // when the stored weather named no file.
    if (choice.stored)
        return storedName.isEmpty()
                   ? QStringLiteral("the stored weather %1 names no %2 file").arg(choice.storedWeather.fileName, what)
                   : QString();
    const QDateTime now = HistoryTimeOf(choice);
    // An unpicked time and a time with no matching file get different texts, so the user sees
    // which of the two is missing.
    if (!now.isValid())
        return QStringLiteral("no history time is picked");
    return QStringLiteral("no historical %1 file for %2 UTC; the history list has %1 files for %3")
        .arg(what, now.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm")), SpansText(Spans(list)));
}

QString ControllerHistoryWX::NoMetarFileText() const
{
    return NoFileText(Chosen(), m_metarHistory, QStringLiteral("METAR"), m_selectedStored.filewx);
}

QString ControllerHistoryWX::NoSynopFileText() const
{
    return NoFileText(Chosen(), m_synopHistory, QStringLiteral("SYNOP"), m_selectedStored.filewx);
}

QString ControllerHistoryWX::NoGribFileText(const PastChoice& choice) const
{
    return NoFileText(choice, m_gribHistory, QStringLiteral("upper-air"), choice.storedWeather.filewind);
}

QDateTime ControllerHistoryWX::WeatherTimeOf(const PastChoice& choice)
{
    // Stored weather wins over history, and a choice of neither has no time, giving an invalid
    // QDateTime.
    if (choice.stored) {
        const QDateTime& time = choice.storedWeather.time;
        // The stored time is written as the save dialog showed it, which is UTC.
        return time.isValid() ? QDateTime(time.date(), time.time(), Qt::UTC) : QDateTime();
    }
    if (choice.historical)
        return HistoryTimeOf(choice);
    return QDateTime();
}

QDateTime ControllerHistoryWX::WeatherInUseTime() const
{
    // Without a WeatherChoice part the controller's own choice stands in; with one, the weather
    // actually in use decides, current weather giving an invalid time and past weather reading its
    // PastChoice.
    if (!m_parts.choice)
        return WeatherTimeOf(Chosen());
    const WeatherChoice::Choice inUse = m_parts.choice->InUse();
    return inUse.kind == WeatherChoice::Kind::Current ? QDateTime() : WeatherTimeOf(inUse.what.value<PastChoice>());
}

QString ControllerHistoryWX::StoredWxFolder() const
{
    return m_parts.settings->getStoredWxFolder();
}

bool ControllerHistoryWX::StoredFile(const QString& name, QString& out) const
{
    // Empty when the stored XML named no acceptable file.
    if (name.isEmpty()) {
        qDebug() << "StoredFile"
                 << "File not found";
        return false;
    }
    // The folder and the name are joined as they are, with no separator added here.
    out = StoredWxFolder() + name;
    return true;
}
