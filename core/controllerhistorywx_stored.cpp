// The user's stored weather: saving a snapshot of the stores with the global wind file, listing,
// choosing and deleting snapshots.

#include "core/controllerhistorywx.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMutexLocker>
#include <QProgressDialog>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

#include "aviation/clock.h"
#include "aviation/metar.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "core/backendbase.h"
#include "core/controller.h"
#include "core/dlgwxfiledlg.h"
#include "core/dlgwxfileselect.h"
#include "core/modalrunner.h"
#include "core/userprompt.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "weather/weatherwrapper.h"

namespace {

const QString ShownTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");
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

QString ControllerHistoryWX::StoredWxFolder() const
{
    return m_controller->GetSettings()->getStoredWxFolder();
}

void ControllerHistoryWX::SaveWX()
{
    BackendBase* view = m_controller->GetView();
    aviation::weather::Station airport;
    {
        QMutexLocker lock(m_controller->StoreMutex());
        m_controller->GetWeatherWrapper()->GetNearestAirport(m_controller->GetAircraftData().position, airport);
    }
    const QString icao = WStringToQString(airport.GetICAO());

    DlgWxFileDlg dialog(view);
    dialog.SetTitle(QStringLiteral("Weather for ") + icao);
    dialog.SetLocation(icao);
    dialog.SetDateTime(QDateTime::fromSecsSinceEpoch(aviation::UtcNow(), Qt::UTC));
    dialog.SetButtonText(QStringLiteral("Save WX"));
    if (m_runner->Exec(dialog) != QDialog::Accepted)
        return;

    std::vector<aviation::weather::Metar> metars;
    std::vector<aviation::weather::Synop> synops;
    {
        QMutexLocker lock(m_controller->StoreMutex());
        metars = m_controller->GetWeatherWrapper()->GetMetars();
        synops = m_controller->GetWeatherWrapper()->GetSynops();
    }

    Settings* settings = m_controller->GetSettings();
    auto* manager = new DownloadManager(settings, this);
    delete m_windProgress;
    m_windProgress = new QProgressDialog(view);
    m_windProgress->setWindowTitle(QStringLiteral("Nimbrava - Download Wind file"));
    connect(manager, &DownloadManager::sigDownloadProgress, m_windProgress.data(),
            [progress = m_windProgress](qlonglong received, qlonglong total, const QString& text) {
                if (!progress)
                    return;
                progress->setLabelText(text);
                if (total > 0) {
                    progress->setMaximum(static_cast<int>(total));
                    progress->setValue(static_cast<int>(received));
                }
            });
    connect(manager, &DownloadManager::finished, this, &ControllerHistoryWX::OnDownloadWindFinished);
    manager->append(QUrl(settings->getWeatherServerUrl() + QStringLiteral("grib_1x1.gz")),
                    QStringLiteral("Nimbrava - Download wind file"));

    QString stamp = dialog.GetDateTime().toUTC().toString(QStringLiteral("yyyyMMddhhmm"));
    stamp.remove(QLatin1Char(' '));
    m_windFileName = stamp + QStringLiteral(".gz");
    WriteStoredWeather(dialog, stamp, BundleOf(metars, synops));
}

void ControllerHistoryWX::WriteStoredWeather(const DlgWxFileDlg& dialog, const QString& stamp, const QString& bundle)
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
        m_controller->EmitDebugString(cannotOpen + xmlFile.errorString(), 3);
        m_saveMissing << xmlName << wxName;
        return;
    }
    QXmlStreamWriter writer(&xmlFile);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("weather"));
    writer.writeAttribute(QStringLiteral("time"), dialog.GetDateTime().toString(ShownTimeFormat));
    writer.writeTextElement(QStringLiteral("title"), dialog.GetTitle());
    writer.writeTextElement(QStringLiteral("desc"), dialog.GetDescription());
    writer.writeTextElement(QStringLiteral("location"), dialog.GetLocation());
    writer.writeTextElement(QStringLiteral("filewx"), wxName);
    writer.writeTextElement(QStringLiteral("filewind"), m_windFileName);
    writer.writeEndElement();
    writer.writeEndDocument();
    const bool xmlWritten = !writer.hasError();
    if (!xmlWritten)
        m_controller->EmitDebugString(QStringLiteral("(CtrlStoredWX) - XML Error"), 3);

    QString wxError;
    if (!Controller::ReplaceFile(folder + wxName, bundle.toUtf8(), wxError, QIODevice::Text)) {
        m_controller->EmitDebugString(cannotOpen + wxError, 3);
        m_saveMissing << wxName;
    }
    // An XML the writer failed on is never committed: the temporary file goes with xmlFile.
    if (!xmlWritten) {
        m_saveMissing.prepend(xmlName);
    } else if (!xmlFile.flush() || !xmlFile.commit()) {
        m_controller->EmitDebugString(cannotOpen + xmlFile.errorString(), 3);
        m_saveMissing.prepend(xmlName);
    }
}

void ControllerHistoryWX::OnDownloadWindFinished(QString filename, int error)
{
    m_controller->OnProgressBar(0, 0, QString());
    if (m_windProgress)
        m_windProgress->deleteLater();
    if (m_windFileName.isEmpty())
        return;
    const QString folder = StoredWxFolder();
    QStringList missing = m_saveMissing;
    if (error != 0) {
        missing << QStringLiteral("%1 (download failed: %2)").arg(m_windFileName, filename);
    } else {
        const QString target = folder + m_windFileName;
        // A save in the same minute replaces the whole snapshot, its wind file too.
        if (QFile::exists(target))
            QFile::remove(target);
        if (!QFile::rename(filename, target)) {
            m_controller->EmitDebugString(
                QStringLiteral("(CtrlStoredWX) - can't move wind file %1 to %2").arg(filename, target), 3);
            missing << QStringLiteral("%1 (could not be moved into place)").arg(m_windFileName);
        }
    }
    UserPrompt* prompt = m_controller->GetPrompt();
    if (missing.isEmpty()) {
        prompt->Show(m_controller->GetView(), UserPrompt::Icon::Information, QStringLiteral("Nimbrava - Weather"),
                     QStringLiteral("Weather saved in ") + folder);
    } else {
        prompt->Show(m_controller->GetView(), UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Weather"),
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

    DlgWxFileSelect dialog(nullptr);
    QListWidget* list = dialog.GetFileList();
    OnSetFileOnListwidget(list, files);
    connect(list, &QListWidget::itemSelectionChanged, &dialog, [this, list, &dialog, folder] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (selected.isEmpty())
            return;
        WXFileData data;
        ReadWxFile(folder + selected.first()->text(), data);
        dialog.ShowFileData(data);
    });
    connect(list, &QListWidget::customContextMenuRequested, &dialog,
            [this, list, folder](const QPoint& position) { DeleteWxFile(list, position, folder); });

    if (m_runner->Exec(dialog) != QDialog::Accepted)
        return false;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (!selected.isEmpty()) {
        for (const WXFileData& data : files) {
            if (data.fileName == selected.first()->text()) {
                m_selectedStored = data;
                m_stored = true;
                // One mode at a time: upper air must come from the stored wind file as well.
                m_historical = false;
                m_controller->PublishUpperAirState();
                break;
            }
        }
    }
    return true;
}

void ControllerHistoryWX::OnSetFileOnListwidget(QListWidget* listWidget, QList<WXFileData> wxData)
{
    listWidget->clear();
    for (const WXFileData& data : wxData) {
        auto* item = new QListWidgetItem(data.fileName, listWidget);
        item->setToolTip(QStringLiteral("%1\n%2\nLocation: %3\nDate: %4")
                             .arg(data.title, data.desc, data.location, data.time.toString(ShownTimeFormat)));
    }
}

void ControllerHistoryWX::DeleteWxFile(QListWidget* listWidget, const QPoint& position, const QString& folder)
{
    QMenu menu;
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    if (m_runner->Exec(menu, listWidget->viewport()->mapToGlobal(position)) != remove)
        return;
    QListWidgetItem* item = listWidget->itemAt(position);
    if (!item)
        return;
    const QString name = item->text();
    UserPrompt* prompt = m_controller->GetPrompt();
    if (!prompt->Ask(listWidget, BoxTitle, QStringLiteral("Are you sure you want to delete the file?\n") + name))
        return;

    WXFileData data;
    ReadWxFile(folder + name, data);
    bool removed = true;
    for (const QString& file : {data.filewx, data.filewind, name}) {
        if (!IsBareNameInside(folder, file) || !QFile::remove(folder + file))
            removed = false;
    }
    if (!removed) {
        prompt->Show(listWidget, UserPrompt::Icon::Critical, BoxTitle,
                     QStringLiteral("Can not delete file \n") + name + QLatin1Char('\n') + data.filewx +
                         QLatin1Char('\n') + data.filewind);
    }
    delete listWidget->takeItem(listWidget->row(item));
}

bool ControllerHistoryWX::ReadWxFile(const QString& path, WXFileData& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_controller->EmitDebugString(QStringLiteral("(CtrlStoredWX) - can't open file\n") + file.errorString(), 3);
        return false;
    }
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
    if (xml.hasError()) {
        qDebug() << xml.errorString();
        return false;
    }
    bool accepted = true;
    const QString folder = StoredWxFolder();
    for (QString* name : {&data.filewx, &data.filewind}) {
        if (name->isEmpty() || IsBareNameInside(folder, *name))
            continue;
        m_controller->EmitDebugString(
            QStringLiteral("(CtrlStoredWX) - refused file name in %1: %2").arg(QFileInfo(path).fileName(), *name), 3);
        name->clear();
        accepted = false;
    }
    return accepted;
}
