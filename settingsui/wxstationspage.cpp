// The weather-station tool of the Interface tab: reads the simulator's "wxstationlist.bin" and
// "wxmapping.bin", looks identifiers up in them and appends the program's airports they lack,
// after backing both up.
#include "settingsui/wxstationspage.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>

#include "aviation/clock.h"
#include "aviation/station.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "settingsui/backgroundtask.h"
#include "weather/wxstationfiles.h"

namespace {

// Both files are looked for in the simulator's Weather folder; WeatherFolder("C:/FSX") gives
// "C:/FSX/Weather/".
const QString kListFile = QStringLiteral("wxstationlist.bin");
const QString kMappingFile = QStringLiteral("wxmapping.bin");
// Progress on the 1st, 12th, 23rd... entry of a read.
constexpr int kReadStep = 11;

QString WeatherFolder(const QString& simulator)
{
    return simulator + QStringLiteral("/Weather/");
}

QString Number(double value)
{
    // Default QString formatting, with up to six significant digits.
    return QString::number(value);
}

// A window-modal progress window that stays open at its maximum and after Cancel until closed.
void Prepare(QProgressDialog& progress)
{
    progress.setWindowModality(Qt::WindowModal);
    // With no auto reset or close, reaching the maximum leaves the window up; the caller closes
    // it.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // A zero minimum duration shows the window at once instead of after the default delay.
    progress.setMinimumDuration(0);
    progress.show();
}

// What a read of both files held, handed from the read's thread to the dialog at its end.
struct WxRead
{
    // The raw identifier entries of wxstationlist.bin, in file order.
    QByteArrayList stations;
    QVector<WxMappingRecord> mapping;
    // "wxmapping.bin" was opened and read to its end (or to a record cut short).
    bool mappingRead = false;
    // The task was canceled by the end of the list read; the mapping is read all the same.
    bool canceled = false;
};

// What the read tells the dialog; each runs on the window's thread.
struct WxReadReport
{
    // status sets the status label, and result appends a line to the results box.
    std::function<void(const QString& text)> status;
    std::function<void(const QString& line)> result;
    // Opens the progress window for the identifiers with its maximum.
    std::function<void(BackgroundTask& task, qint64 maximum)> open;
    // Relabels the open progress window and gives it a new maximum for the second file.
    std::function<void(const QString& label, qint64 maximum)> next;
    std::function<void(qint64 value)> value;
};

// Reads both files of folder, on the task's thread.
void ReadWxFiles(BackgroundTask& task, const QString& folder, const WxReadReport& report, WxRead& read)
{
    QFile list(folder + kListFile);
    // A missing or unreadable list stops the whole read before any window opens: mappingRead stays
    // false, so searching and adding stay off.
    if (!QFileInfo(list.fileName()).isReadable() || !list.open(QIODevice::ReadOnly)) {
        task.Post([&report] { report.status(QStringLiteral("File wxstationlist is not readable")); });
        return;
    }
    // Bytes after the last whole entry do not count, so a size of 2.5 entries gives a maximum of
    // 2.
    const qint64 entries = list.size() / wxstationfiles::kIdentifierBytes;
    task.Show([&task, &report, entries] { report.open(task, entries); });
    // Each bar step is shown before the next entry is read, so that Abort Copy stops right there.
    const auto show = [&task, &report](qint64 value) { task.Show([&report, value] { report.value(value); }); };
    QByteArray entry;
    // The loop ends at a cancel or when ReadIdentifier reports no further entry.
    while (!task.Canceled() && wxstationfiles::ReadIdentifier(list, entry)) {
        read.stations.append(entry);
        if (read.stations.size() % kReadStep == 1) {
            show(list.pos() / wxstationfiles::kIdentifierBytes);
        }
    }
    read.canceled = task.Canceled();
    // The bar is filled to its maximum even after a cancel.
    show(entries);
    const int ids = read.stations.size();
    task.Post([&report, ids] {
        report.result(QStringLiteral("File: wxstationlist.bin, ids: %1").arg(ids));
        report.status(QStringLiteral("reading file wxmapping.bin... "));
    });
    list.close();

    QFile mapping(folder + kMappingFile);
    if (!mapping.open(QIODevice::ReadOnly)) {
        task.Post([&report] { report.status(QStringLiteral("File icao wxmapping.bin is not readable")); });
        return;
    }
    // The bar counts the file in four-byte units, so it moves with the bytes read whatever the
    // length of each record.
    const qint64 quarters = mapping.size() / 4;
    task.Show([&report, quarters] { report.next(QStringLiteral("reading file wxmapping.bin... "), quarters); });
    WxMappingRecord record;
    for (;;) {
        // The record's start offset, kept for the report of a record cut short.
        const qint64 start = mapping.pos();
        const wxstationfiles::RecordRead result = wxstationfiles::ReadRecord(mapping, record);
        if (result == wxstationfiles::RecordRead::End) {
            break;
        }
        // A record cut short ends the read; the records before it are kept, and mappingRead is
        // still set below.
        if (result == wxstationfiles::RecordRead::Cut) {
            task.Post([&report, start] {
                report.result(QStringLiteral("File: wxmapping.bin, record cut short at byte %1, not read").arg(start));
            });
            break;
        }
        read.mapping.append(record);
        if (read.mapping.size() % kReadStep == 1) {
            show(mapping.pos() / 4);
        }
    }
    const int records = read.mapping.size();
    task.Post([&report, records] { report.result(QStringLiteral("File: wxmapping.bin, ids: %1").arg(records)); });
    // Set after an end of file or a record cut short; a mapping that failed to open returns before
    // this.
    read.mappingRead = true;
}

} // namespace

void WxStationsPage::WxResult(const QString& line)
{
    m_widgets.results->appendPlainText(line);
}

WxStationsPage::WxStationsPage(QWidget* dialog, Settings* settings, const Widgets& widgets,
                               std::function<UserPrompt&()> prompt,
                               std::function<std::vector<aviation::weather::Station>()> airports)
    : QObject(dialog), m_dialog(dialog), m_settings(settings), m_widgets(widgets), m_prompt(std::move(prompt)),
      m_airports(std::move(airports))
{
    // Only once the files were read.
    m_widgets.search->setEnabled(false);
    m_widgets.add->setEnabled(false);
}

WxStationsPage::~WxStationsPage()
{
    // A read still running stops at its next entry and reports to nobody.
    if (m_read) {
        m_read->Detach();
    }
}

bool WxStationsPage::Busy() const
{
    // A read in the background or an extend in progress; Read and Extend do nothing while either
    // holds.
    return m_read || m_extending;
}

void WxStationsPage::Read()
{
    if (Busy()) {
        return;
    }
    // nullptr, because a plain read has no follow-up step.
    ReadWxStationFiles(nullptr);
}

void WxStationsPage::ReadWxStationFiles(std::function<void(bool whole)> then)
{
    // The held contents are dropped, and both buttons stay off until the new read ends.
    m_stations.clear();
    m_mapping.clear();
    m_widgets.search->setEnabled(false);
    m_widgets.add->setEnabled(false);
    // The folder is taken from the path field as it reads now, not from the saved setting.
    const QString folder = WeatherFolder(m_widgets.simulatorPath->text());

    // report and read are shared between the task's function and the end handler, which takes
    // read's lists once the task has ended.
    auto report = std::make_shared<WxReadReport>();
    report->status = [this](const QString& text) { m_widgets.status->setText(text); };
    report->result = [this](const QString& line) { WxResult(line); };
    report->open = [this](BackgroundTask& task, qint64 maximum) {
        m_progress = new QProgressDialog(QStringLiteral("Reading wxstations..."), QStringLiteral("Abort Copy"), 0,
                                           static_cast<int>(maximum), m_dialog);
        // The window's Abort Copy button cancels the task; ReadWxFiles checks for it before each
        // list entry.
        connect(m_progress, &QProgressDialog::canceled, &task, &BackgroundTask::Cancel);
        Prepare(*m_progress);
    };
    report->next = [this](const QString& label, qint64 maximum) {
        if (!m_progress) {
            return;
        }
        m_progress->setLabelText(label);
        m_progress->setRange(0, static_cast<int>(maximum));
    };
    report->value = [this](qint64 value) {
        if (m_progress) {
            m_progress->setValue(static_cast<int>(value));
        }
    };
    auto read = std::make_shared<WxRead>();
    m_read = BackgroundTask::Start(
        [folder, report, read](BackgroundTask& task) { ReadWxFiles(task, folder, *report, *read); });
    connect(m_read, &BackgroundTask::sigEnded, this, [this, report, read, then = std::move(then)] {
        // Cleared first, so Busy is false again by the time the follow-up runs.
        m_read = nullptr;
        CloseProgressLater(m_progress);
        m_stations = read->stations;
        m_mapping = read->mapping;
        // Searching and adding are enabled only when wxmapping.bin was read, even if the list read
        // was canceled.
        m_widgets.search->setEnabled(read->mappingRead);
        m_widgets.add->setEnabled(read->mappingRead);
        if (then) {
            // whole is true only when the mapping was read and no cancel came; a cancel during the
            // list read still reads the mapping but gives false.
            then(read->mappingRead && !read->canceled);
        }
    });
}

void WxStationsPage::Search()
{
    // The key is upper-cased and compared as UTF-8 bytes with each record's identifier; the first
    // exact match is shown.
    const QString key = m_widgets.searchKey->text().toUpper();
    m_widgets.status->setText(QStringLiteral("searching in wxmapping..."));
    const QByteArray bytes = key.toUtf8();
    const auto found = std::find_if(m_mapping.cbegin(), m_mapping.cend(),
                                    [&bytes](const WxMappingRecord& record) { return record.identifier == bytes; });
    if (found == m_mapping.cend()) {
        WxResult(QStringLiteral("ICAO: %1 not found").arg(key));
    } else {
        WxResult(QStringLiteral("ICAO: %1 founded in wxmapping").arg(key));
        WxResult(QStringLiteral("ICAO: %1, Name: %2, Lat: %3, Lon: %4, Alt: %5")
                     .arg(QString::fromUtf8(found->identifier), QString::fromUtf8(found->name),
                          Number(found->latitude), Number(wxstationfiles::ShownLongitude(found->longitude)),
                          Number(found->elevation)));
    }
    m_widgets.status->setText(QStringLiteral("done"));
}

void WxStationsPage::Extend()
{
    if (Busy()) {
        return;
    }
    const QString backups = m_settings->getBackupsFolder();
    // mkpath creates the backups folder with any missing parents and leaves an existing one as it
    // is.
    QDir().mkpath(backups);
    const QString folder = WeatherFolder(m_widgets.simulatorPath->text());
    const QFileInfo weather(folder);
    // Checked before the re-read, so a wrong path stops here with a status line instead of a read.
    if (!weather.isDir() || !weather.isReadable()) {
        m_widgets.status->setText(QStringLiteral("FS9/FSX Path is not readable"));
        return;
    }
    // What is held may come from another folder (the path was changed after the read) or be
    // older than the files: the extend works on the files of the folder named now, read whole.
    ReadWxStationFiles([this, backups, folder](bool whole) {
        // Nothing is backed up or written after a failed or canceled read.
        if (!whole) {
            WxResult(QStringLiteral("The weather-station files in %1 were not read completely: nothing written")
                         .arg(QDir::toNativeSeparators(folder)));
            return;
        }
        // The progress window of the extend lets events run: no other tool may start meanwhile.
        m_extending = true;
        // Resets the flag on every return of this lambda, including the failures.
        const auto extended = qScopeGuard([this] { m_extending = false; });
        // To the minute: a second extend within it finds its backup taken and stops.
        const QString stamp = QDateTime::fromSecsSinceEpoch(aviation::UtcNow(), Qt::UTC)
                                  .toString(QStringLiteral("yyyyMMdd_hhmm"));
        // wxmapping.bin is copied first, each file to a name like "wxmapping.bin_yyyyMMdd_hhmm" in
        // the backups folder; any copy failure stops before either file is changed.
        for (const QString& file : {kMappingFile, kListFile}) {
            if (!QFile::copy(folder + file, backups + file + QStringLiteral("_") + stamp)) {
                WxResult(QStringLiteral("can not backup file ") + file);
                return;
            }
            WxResult(QStringLiteral("backup file ") + file + QStringLiteral(" into ") + backups);
        }

        // An empty result means both files were extended; otherwise it is the status text of the
        // step that stopped.
        const QString failure = CreateWXStations();
        if (failure.isEmpty()) {
            m_prompt().Show(UserPrompt::Icon::Information, QStringLiteral("Nimbrava"),
                          QStringLiteral("Please restart Nimbrava\nFSX: delete wxstationlist\n in Win7: "
                                         "/Users/Name/AppData/Roaming/Microsoft/FSX\nor "
                                         "/Users/Name/AppData/Roaming/Microsoft/FS9"));
        } else {
            m_prompt().Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava"),
                          failure + QStringLiteral("\nThe backups of both files are in ") + backups);
        }
    });
}

QString WxStationsPage::CreateWXStations()
{
    const QString simulator = m_widgets.simulatorPath->text();
    // The simulator found is only logged: the first of fsx.exe, Prepar3D.exe and fs9.exe present
    // in the folder, else "No FS".
    QString found = QStringLiteral("No FS");
    const std::pair<const char*, const char*> programs[] = {
        {"fsx.exe", "FS: FSX\n"}, {"Prepar3D.exe", "FS: P3D\n"}, {"fs9.exe", "FS: FS2004\n"}};
    for (const auto& program : programs) {
        if (QFileInfo::exists(simulator + QStringLiteral("/") + QLatin1String(program.first))) {
            found = QLatin1String(program.second);
            break;
        }
    }
    qDebug().noquote() << found;

    QLabel* status = m_widgets.status;
    // Sets the status label and returns the same text, so each failure appears both there and in
    // Extend's warning.
    const auto stop = [status](const QString& text) {
        status->setText(text);
        return text;
    };
    const QString folder = WeatherFolder(simulator);
    // Appending behind an entry cut short would shift every entry the simulator reads after it.
    if (QFileInfo(folder + kListFile).size() % wxstationfiles::kIdentifierBytes != 0) {
        return stop(QStringLiteral("File wxstationlist.bin ends inside an entry: nothing written"));
    }
    {
        QFile mapping(folder + kMappingFile);
        // If the mapping cannot be opened here, the check is passed over and the append below
        // reports it.
        if (mapping.open(QIODevice::ReadOnly) && !wxstationfiles::EndsWithWholeRecord(mapping)) {
            return stop(QStringLiteral("File wxmapping.bin ends inside a record: nothing written"));
        }
    }

    std::vector<aviation::weather::Station> airports;
    // Without an airport source the list is empty, and only empty writes follow.
    if (m_airports) {
        airports = m_airports();
    }
    const int count = static_cast<int>(airports.size());
    QProgressDialog progress(m_dialog);
    progress.setWindowTitle(QStringLiteral("Creating WXStations"));
    progress.setRange(0, count);
    Prepare(progress);

    QFile mapping(folder + kMappingFile);
    // Opened for appending, so existing records stay in place and new ones go behind the last.
    if (!mapping.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return stop(QStringLiteral("File wxmapping.bin is not readable/writable"));
    }
    WxResult(QStringLiteral("modified file wxmapping.bin"));
    status->setText(QStringLiteral("modified file wxmapping.bin"));
    QSet<QByteArray> mapped;
    // m_mapping holds the file just re-read whole, so this set holds every identifier already
    // mapped.
    for (const WxMappingRecord& record : qAsConst(m_mapping)) {
        mapped.insert(record.identifier);
    }
    QByteArray bytes;
    QVector<WxMappingRecord> added;
    for (int i = 0; i < count; ++i) {
        progress.setValue(i);
        const WxMappingRecord record = wxstationfiles::RecordFor(airports.at(static_cast<std::size_t>(i)));
        if (mapped.contains(record.identifier)) {
            continue;
        }
        // Inserted here too, so two airports with the same identifier add only the first.
        mapped.insert(record.identifier);
        WxResult(QStringLiteral("adding wxmapping ICAO: %1, Name: %2, Lat: %3, Lon: %4, Alt: %5")
                     .arg(QString::fromUtf8(record.identifier), QString::fromUtf8(record.name),
                          Number(record.latitude), Number(record.longitude), Number(record.elevation)));
        // Records are gathered and written in one write after the loop; nothing reaches the file
        // while the loop runs.
        bytes.append(wxstationfiles::RecordBytes(record));
        added.append(record);
    }
    if (mapping.write(bytes) != bytes.size() || !mapping.flush()) {
        return stop(QStringLiteral("can not write wxmapping.bin: ") + mapping.errorString());
    }
    mapping.close();
    // The held mapping now matches the file without another read. From here on wxmapping.bin is
    // already extended: a failure below leaves it that way, with its backup taken.
    m_mapping += added;
    progress.setRange(0, count);

    QFile list(folder + kListFile);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return stop(QStringLiteral("File wxstationlist.bin is not readable/writable"));
    }
    WxResult(QStringLiteral("modified file wxstationlist.bin"));
    status->setText(QStringLiteral("modified file wxstationlist.bin"));
    QSet<QByteArray> listed;
    for (const QByteArray& entry : qAsConst(m_stations)) {
        // Entries are compared by wxstationfiles::Key rather than by their raw bytes, both for the
        // existing ones and for those added.
        listed.insert(wxstationfiles::Key(entry));
    }
    bytes.clear();
    QByteArrayList entries;
    for (int i = 0; i < count; ++i) {
        progress.setValue(i);
        const QString icao = QString::fromStdWString(airports.at(static_cast<std::size_t>(i)).GetICAO());
        const QByteArray entry = wxstationfiles::IdentifierBytes(icao);
        if (listed.contains(wxstationfiles::Key(entry))) {
            continue;
        }
        listed.insert(wxstationfiles::Key(entry));
        WxResult(QStringLiteral("adding wxStation ICAO: %1").arg(icao));
        bytes.append(entry);
        entries.append(entry);
    }
    if (list.write(bytes) != bytes.size() || !list.flush()) {
        return stop(QStringLiteral("can not write wxstationlist.bin: ") + list.errorString());
    }
    list.close();
    // The held list now matches the file.
    m_stations += entries;
    return QString();
}
