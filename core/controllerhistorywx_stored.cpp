// The user's stored weather: saving a snapshot of the stores with the global wind file, listing,
// choosing and deleting snapshots.

#include "core/controllerhistorywx.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

#include "aviation/clock.h"
#include "aviation/metar.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "core/weatherage.h"
#include "core/windowviews.h"
#include "services/downloadmanager.h"
#include "services/replacefile.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/userprompt.h"
#include "weather/weatherwrapper.h"

namespace {

const QString ShownTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");
constexpr auto WindProgress = DialogsView::ProgressDialog::WindDownload;
const QString BoxTitle = QStringLiteral("Nimbrava - WX File");

// The stored XML is a file anyone can hand over: its data file names are read and deleted, so
// they must stay plain names inside the folder.
bool IsBareNameInside(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    const QString inside = QDir(folder).absolutePath() + QLatin1Char('/');
    return QFileInfo(inside + name).absoluteFilePath() == inside + name;
}

QString BundleOf(const std::vector<aviation::weather::Metar>& metars,
                 const std::vector<aviation::weather::Synop>& synops)
{
    QString text = QStringLiteral("[METAR]\n");
    for (const auto& metar : metars)
        text += WStringToQString(metar.GetRawText()) + QLatin1Char('\n');
    text += QStringLiteral("[/METAR]\n[SYNOP]\n");
    for (const auto& synop : synops)
        text += WStringToQString(synop.GetRawText()) + QStringLiteral("=\n");
    text += QStringLiteral("[/SYNOP]\n");
    return text;
}

} // namespace

void ControllerHistoryWX::SaveWX()
{
    DialogsView* dialogs = m_parts.dialogs;
    aviation::weather::Station airport;
    if (m_parts.aircraftPosition)
        m_parts.stores->GetNearestAirport(m_parts.aircraftPosition(), airport);
    const QString icao = WStringToQString(airport.GetICAO());

    // One moment's reports, those the description is proposed for; the file is written from the
    // copy, also when newer weather comes while the user describes it.
    const WeatherWrapper::Snapshot snapshot = m_parts.stores->GetSnapshot();

    StoredWeatherDescription preset;
    preset.title = QStringLiteral("Weather for ") + icao;
    preset.location = icao;
    // The snapshot is named by the time of the weather it holds: historical or stored weather has
    // its own time, current weather that of its newest METAR (hours ago when it is outdated); now
    // only when no report tells a time.
    preset.time = WeatherInUseTime();
    if (!preset.time.isValid()) {
        const WeatherAge::Newest newest = WeatherAge::NewestOf(snapshot.metars);
        preset.time = QDateTime::fromSecsSinceEpoch(newest.report ? newest.observed : aviation::UtcNow(), Qt::UTC);
    }
    Settings* settings = m_parts.settings;
    StoredUpperAir upperAir;
    if (m_parts.upperAirToStore)
        upperAir = m_parts.upperAirToStore();
    else
        upperAir.address = settings->getWeatherServerAddress(QStringLiteral("grib_1x1.gz"));
    // The upper air in use goes with it from memory; only the server's wind file is downloaded.
    preset.windFileDownload = !upperAir.address.isEmpty();
    const std::optional<StoredWeatherDescription> described = dialogs->DescribeStoredWeather(preset);
    if (!described)
        return;

    QString stamp = described->time.toUTC().toString(QStringLiteral("yyyyMMddhhmm"));
    stamp.remove(QLatin1Char(' '));
    // Without upper air the snapshot names no wind file: loaded, it sends nothing aloft.
    m_windFileName = upperAir.address.isEmpty() && upperAir.bytes.isEmpty() ? QString() : stamp + QStringLiteral(".gz");
    if (upperAir.address.isEmpty()) {
        QStringList missing;
        QString note;
        if (upperAir.bytes.isEmpty()) {
            note = QStringLiteral("No upper air stored with it: ") + upperAir.none;
        } else {
            // In place before the XML that names it.
            QString error;
            if (!ReplaceFile(StoredWxFolder() + m_windFileName, upperAir.bytes, error)) {
                emit sigDebugString(QStringLiteral("(CtrlStoredWX) - can't open file\n") + error, 3);
                missing << m_windFileName;
                m_windFileName.clear();
            }
        }
        WriteStoredWeather(*described, stamp, BundleOf(snapshot.metars, snapshot.synops));
        missing = m_saveMissing + missing;
        m_windFileName.clear();
        TellSaved(missing, note);
        return;
    }

    auto* manager = new DownloadManager(settings, this);
    dialogs->ShowProgressDialog(WindProgress, QStringLiteral("Nimbrava - Download Wind file"), QString(), 0);
    connect(manager, &DownloadManager::sigDownloadProgress, this,
            [dialogs](qlonglong received, qlonglong total, const QString& text) {
                dialogs->SetProgressDialog(WindProgress, static_cast<int>(received), static_cast<int>(total), text);
            });
    connect(manager, &DownloadManager::finished, this, &ControllerHistoryWX::OnDownloadWindFinished);
    manager->append(QUrl(upperAir.address), QStringLiteral("Nimbrava - Download wind file"));
    WriteStoredWeather(*described, stamp, BundleOf(snapshot.metars, snapshot.synops));
}

void ControllerHistoryWX::WriteStoredWeather(const StoredWeatherDescription& description, const QString& stamp,
                                             const QString& bundle)
{
    m_saveMissing.clear();
    const QString folder = StoredWxFolder();
    const QString xmlName = stamp + QStringLiteral(".xml");
    const QString wxName = stamp + QStringLiteral(".wx");
    const QString cannotOpen = QStringLiteral("(CtrlStoredWX) - can't open file\n");

    // Both files go to a temporary name first; the weather file is in place before the XML that
    // lists it, so an interrupted save never leaves a snapshot that names a half-written file.
    QSaveFile xmlFile(folder + xmlName);
    if (!xmlFile.open(QIODevice::WriteOnly | QIODevice::Text)) {
        emit sigDebugString(cannotOpen + xmlFile.errorString(), 3);
        m_saveMissing << xmlName << wxName;
        return;
    }
    QXmlStreamWriter writer(&xmlFile);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("weather"));
    writer.writeAttribute(QStringLiteral("time"), description.time.toString(ShownTimeFormat));
    writer.writeTextElement(QStringLiteral("title"), description.title);
    writer.writeTextElement(QStringLiteral("desc"), description.description);
    writer.writeTextElement(QStringLiteral("location"), description.location);
    writer.writeTextElement(QStringLiteral("filewx"), wxName);
    writer.writeTextElement(QStringLiteral("filewind"), m_windFileName);
    writer.writeEndElement();
    writer.writeEndDocument();
    const bool xmlWritten = !writer.hasError();
    if (!xmlWritten)
        emit sigDebugString(QStringLiteral("(CtrlStoredWX) - XML Error"), 3);

    QString wxError;
    if (!ReplaceFile(folder + wxName, bundle.toUtf8(), wxError, QIODevice::Text)) {
        emit sigDebugString(cannotOpen + wxError, 3);
        m_saveMissing << wxName;
    }
    // An XML the writer failed on is never committed: the temporary file goes with xmlFile.
    if (!xmlWritten) {
        m_saveMissing.prepend(xmlName);
    } else if (!xmlFile.flush() || !xmlFile.commit()) {
        emit sigDebugString(cannotOpen + xmlFile.errorString(), 3);
        m_saveMissing.prepend(xmlName);
    }
}

void ControllerHistoryWX::OnDownloadWindFinished(QString filename, int error)
{
    m_parts.status->OnProgressBar(0, 0, QString());
    m_parts.dialogs->CloseProgressDialog(WindProgress);
    if (m_windFileName.isEmpty())
        return;
    const QString folder = StoredWxFolder();
    QStringList missing = m_saveMissing;
    if (error != 0) {
        missing << QStringLiteral("%1 (download failed: %2)").arg(m_windFileName, filename);
    } else {
        const QString target = folder + m_windFileName;
        // A save in the same minute replaces the whole snapshot, its wind file too, in one step: a
        // failed move leaves the earlier wind file in place.
        QString moveError;
        if (!MoveFileOver(filename, target, moveError)) {
            emit sigDebugString(QStringLiteral("(CtrlStoredWX) - can't move wind file: ") + moveError, 3);
            missing << QStringLiteral("%1 (could not be moved into place)").arg(m_windFileName);
        }
    }
    TellSaved(missing, QString());
}

void ControllerHistoryWX::TellSaved(const QStringList& missing, const QString& note)
{
    const QString folder = StoredWxFolder();
    if (!note.isEmpty())
        emit sigDebugString(QStringLiteral("(CtrlStoredWX) - ") + note, 2);
    // The end of a save: told without holding the program.
    if (missing.isEmpty()) {
        m_prompt->Notify(UserPrompt::Icon::Information, QStringLiteral("Nimbrava - Weather"),
                         QStringLiteral("Weather saved in ") + folder +
                             (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
    } else {
        m_prompt->Notify(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Weather"),
                         QStringLiteral("Weather not saved completely in %1\nMissing: %2")
                             .arg(folder, missing.join(QStringLiteral("\n"))));
    }
}

bool ControllerHistoryWX::LoadWX()
{
    const QString folder = StoredWxFolder();
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Time);
    QList<WXFileData> files;
    for (const QString& name : names) {
        WXFileData data;
        ReadWxFile(folder + name, data);
        data.fileName = name;
        files.append(data);
    }

    StoredWeatherFiles actions;
    actions.read = [this](const QString& path, WXFileData& data) { return ReadWxFile(path, data); };
    actions.remove = [this](const QString& name, const QString& folder) { return DeleteWxFile(name, folder); };
    const StoredWeatherChoice choice = m_parts.dialogs->ChooseStoredWeather(files, actions);
    if (!choice.accepted)
        return false;
    for (const WXFileData& data : files) {
        if (data.fileName == choice.fileName) {
            m_selectedStored = data;
            m_stored = true;
            // One mode at a time: upper air must come from the stored wind file as well.
            m_historical = false;
            emit sigStateChanged();
            return true;
        }
    }
    // Nothing chosen (or a file gone meanwhile): the weather in use stays, and nothing is downloaded.
    emit sigDebugString(QStringLiteral("(CtrlStoredWX) - Load WX: no stored weather was chosen; the weather in use "
                                       "stays"),
                        1);
    return false;
}

bool ControllerHistoryWX::DeleteWxFile(const QString& name, const QString& folder)
{
    if (!m_prompt->Ask(BoxTitle, QStringLiteral("Are you sure you want to delete the file?\n") + name))
        return false;

    WXFileData data;
    ReadWxFile(folder + name, data);
    bool removed = true;
    for (const QString& file : {data.filewx, data.filewind, name}) {
        if (!IsBareNameInside(folder, file) || !QFile::remove(folder + file))
            removed = false;
    }
    if (!removed) {
        m_prompt->Show(UserPrompt::Icon::Critical, BoxTitle,
                       QStringLiteral("Can not delete file \n") + name + QLatin1Char('\n') + data.filewx +
                           QLatin1Char('\n') + data.filewind);
    }
    return true;
}

bool ControllerHistoryWX::ReadWxFile(const QString& path, WXFileData& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit sigDebugString(QStringLiteral("(CtrlStoredWX) - can't open file\n") + file.errorString(), 3);
        return false;
    }
    QStringList refused;
    const bool read = ReadWxXml(file, StoredWxFolder(), data, refused);
    for (const QString& name : qAsConst(refused))
        emit sigDebugString(
            QStringLiteral("(CtrlStoredWX) - refused file name in %1: %2").arg(QFileInfo(path).fileName(), name), 3);
    return read && refused.isEmpty();
}

bool ControllerHistoryWX::ReadWxXml(QIODevice& file, const QString& folder, WXFileData& data, QStringList& refused)
{
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("weather")) {
            if (xml.attributes().hasAttribute(QStringLiteral("time")))
                data.time =
                    QDateTime::fromString(xml.attributes().value(QStringLiteral("time")).toString(), ShownTimeFormat);
        } else if (name == QLatin1String("title")) {
            data.title = xml.readElementText();
        } else if (name == QLatin1String("desc")) {
            data.desc = xml.readElementText();
        } else if (name == QLatin1String("location")) {
            data.location = xml.readElementText();
        } else if (name == QLatin1String("filewx")) {
            data.filewx = xml.readElementText();
        } else if (name == QLatin1String("filewind")) {
            data.filewind = xml.readElementText();
        }
    }
    // Checked even when the XML breaks off later: what was read of it must not name outside files.
    for (QString* name : {&data.filewx, &data.filewind}) {
        if (name->isEmpty() || IsBareNameInside(folder, *name))
            continue;
        refused << *name;
        name->clear();
    }
    if (xml.hasError()) {
        qDebug() << xml.errorString();
        return false;
    }
    return true;
}
