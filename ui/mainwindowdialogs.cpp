// The windows and dialogs the main window opens: each is made, wired to the controller and, when
// modal, run through the runner.
#include "ui/mainwindowdialogs.h"

#include <QAction>
#include <QDate>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>

#include "aircraftui/mainwindowaircraftconfig.h"
#include "core/controller.h"
#include "core/controllerhistorywx.h"
#include "recorderui/widgetflights.h"
#include "services/jobpayload.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "ui/dlgaboutme.h"
#include "ui/dlgairportlist.h"
#include "ui/dlghistorywx.h"
#include "ui/dlgupdater.h"
#include "ui/dlgweathersearch.h"
#include "ui/dlgwxfiledlg.h"
#include "ui/dlgwxfileselect.h"
#include "ui/messageboxprompt.h"
#include "ui/widgetradar.h"
#include "ui_dlgeventwx.h"

MainWindowDialogs::MainWindowDialogs(QWidget* window, Settings* settings, ModalRunner& runner, QAction* flightsAction)
    : m_window(window), m_settings(settings), m_runner(runner), m_flightsAction(flightsAction)
{
}

MainWindowDialogs::~MainWindowDialogs()
{
    // Each window is hidden before it is deleted: deleting one that is still shown leaves Qt's
    // window activation pointing at it while the main window comes down.
    for (QWidget* window : {static_cast<QWidget*>(m_radar), static_cast<QWidget*>(m_flights)}) {
        if (window) {
            window->hide();
            delete window;
        }
    }
}

void MainWindowDialogs::ShowRadar()
{
    if (!m_radar) {
        m_radar = new WidgetRadar(nullptr, m_controller);
        // A window of its own, yet the main window's close still ends the program; the radar goes
        // with the main window.
        m_radar->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_radar->show();
}

void MainWindowDialogs::SetCloudsRGB(const std::vector<unsigned char>& clouds)
{
    if (m_radar) {
        std::vector<unsigned char> picture = clouds;
        m_radar->setCloudsRGB(picture);
    }
}

void MainWindowDialogs::OpenWeatherSearch()
{
    auto* dialog = new DlgWeatherSearch(m_controller, m_window);
    Controller* controller = m_controller;
    connect(controller, &Controller::sigWeatherSearchMetars, dialog, &DlgWeatherSearch::OnAddMetarsToList);
    connect(controller, &Controller::sigWeatherSearchFinished, dialog, &DlgWeatherSearch::OnFinishedWeatherSearch);
    connect(dialog, &DlgWeatherSearch::sigStartWeatherSearch, controller, [controller, dialog] {
        WeatherSearchPayload criteria;
        criteria.windMin = dialog->GetMinWindSpeed();
        criteria.windMax = dialog->GetMaxWindSpeed();
        criteria.visibilityMin = dialog->GetMinVisibility();
        criteria.visibilityMax = dialog->GetMaxVisibility();
        criteria.weatherCodes = dialog->GetWeather();
        criteria.icaoPrefix = dialog->GetIcao();
        controller->StartWeatherSearch(criteria);
    });
    // A closed dialog is gone for good: it takes no further results while its deletion waits.
    connect(dialog, &DlgWeatherSearch::sigClosed, m_controller, [controller, dialog] {
        controller->disconnect(dialog);
        dialog->deleteLater();
    });
    dialog->show();
}

void MainWindowDialogs::OpenAirportList()
{
    // Modal, no parent, gone when it returns. New airports reach the weather stores through the
    // controller.
    Controller* controller = m_controller;
    DlgAirportList dialog(controller->GetAirports(),
                          [controller](const aviation::weather::Station& airport) { controller->AddAirport(airport); });
    dialog.exec();
}

void MainWindowDialogs::OpenAircraftEditor()
{
    auto* editor = new MainWindowAircraftConfig(m_settings, m_window);
    editor->SetPrompt(MessageBoxPrompt::Over(m_controller->GetPrompt(), editor));
    editor->SetModalRunner(&m_runner);
    connect(m_controller, &Controller::sigFinishJobForAircraftEditor, editor, &MainWindowAircraftConfig::JobFinished);
    connect(editor, &MainWindowAircraftConfig::sigConnectWorkerNewJob, m_controller,
            &Controller::OnNewJobConnectworker);
    connect(editor, &MainWindowAircraftConfig::closed, m_controller, &Controller::OnDlgAircraftconfigClosed);
    // A saved profile is offered at once, not only after the editor closes.
    connect(editor, &MainWindowAircraftConfig::sigAircraftListChanged, m_controller,
            &Controller::OnDlgAircraftconfigClosed);
    connect(editor, &MainWindowAircraftConfig::sigDebugString, m_controller,
            qOverload<QString, int>(&Controller::OnDebugString));
    editor->show();
    // A new profile's edit kept when the program was last ended by a signal comes back here: it
    // has no file whose opening could offer it.
    editor->OfferUnnamedRecovery();
}

void MainWindowDialogs::ShowFlights()
{
    if (m_flights) {
        m_flights->show();
        return;
    }
    auto* flights = new WidgetFlights(m_settings, nullptr);
    // A window of its own, yet the main window's close still ends the program.
    flights->setAttribute(Qt::WA_QuitOnClose, false);
    flights->SetPrompt(MessageBoxPrompt::Over(m_controller->GetPrompt(), flights));
    connect(flights, &WidgetFlights::sigDebugString, m_controller, qOverload<QString, int>(&Controller::OnDebugString));
    // Only now: a base layer that cannot be read reaches the log.
    flights->Init();
    m_flights = flights;
    flights->show();
    connect(
        flights, &WidgetFlights::sigClosed, this,
        [this, flights] {
            flights->deleteLater();
            if (m_flights == flights) {
                m_flights = nullptr;
            }
            m_flightsAction->setChecked(false);
        },
        Qt::DirectConnection);
}

void MainWindowDialogs::CloseFlights()
{
    if (m_flights) {
        m_flights->close();
    }
}

UpdaterChoice MainWindowDialogs::RunUpdater(const UpdateOffer& offer)
{
    DlgUpdater dialog(m_settings, m_window);
    dialog.SetCurrentVersion(offer.currentVersion);
    dialog.SetNewVersion(offer.newVersion);
    dialog.SetInstallerUrl(offer.installerUrl);
    dialog.SetVerifier(&m_controller->Verifier());
    dialog.SetDesktopShell(&m_controller->Shell());
    dialog.SetPrompt(m_controller->GetPrompt());
    if (!offer.outputLine.isEmpty()) {
        dialog.onOutputDebugString(offer.outputLine);
    }
    UpdaterChoice choice;
    choice.installerPath = dialog.GetInstallerPath();
    choice.accepted = RunDialog(dialog) == QDialog::Accepted;
    return choice;
}

HistoryPick MainWindowDialogs::PickHistoryTime(const HistoryOffer& offer)
{
    // Without parent, as the history code has always opened it.
    DlgHistoryWX dialog;
    dialog.SetDateRange(offer.dates);
    dialog.SetAvailable(offer.spans, offer.preset);
    HistoryPick pick;
    pick.result = RunDialog(dialog);
    pick.dateTime = dialog.GetDateTime();
    pick.downloadSynop = dialog.IsDownloadSynop();
    return pick;
}

std::optional<StoredWeatherDescription> MainWindowDialogs::DescribeStoredWeather(const StoredWeatherDescription& preset)
{
    DlgWxFileDlg dialog(m_window);
    dialog.SetTitle(preset.title);
    dialog.SetLocation(preset.location);
    dialog.SetDateTime(preset.time);
    dialog.SetButtonText(QStringLiteral("Save WX"));
    dialog.SetDownloadNoteShown(preset.windFileDownload);
    if (RunDialog(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    StoredWeatherDescription described;
    described.title = dialog.GetTitle();
    described.description = dialog.GetDescription();
    described.location = dialog.GetLocation();
    described.time = dialog.GetDateTime();
    return described;
}

StoredWeatherChoice MainWindowDialogs::ChooseStoredWeather(const QList<WXFileData>& files,
                                                           const StoredWeatherFiles& actions)
{
    const QString folder = m_settings->getStoredWxFolder();
    DlgWxFileSelect dialog(nullptr);
    QListWidget* list = dialog.GetFileList();
    dialog.OnSetFileOnListwidget(files);
    // The file is read again when selected: it shows what is on disk now.
    connect(list, &QListWidget::itemSelectionChanged, &dialog, [actions, list, &dialog, folder] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (selected.isEmpty()) {
            return;
        }
        WXFileData data;
        actions.read(folder + selected.first()->text(), data);
        dialog.ShowFileData(data);
    });
    connect(list, &QListWidget::customContextMenuRequested, &dialog, [this, actions, list, folder](const QPoint& at) {
        QMenu menu;
        QAction* remove = menu.addAction(QStringLiteral("Delete"));
        if (m_runner.Exec(menu, list->viewport()->mapToGlobal(at)) != remove) {
            return;
        }
        QListWidgetItem* item = list->itemAt(at);
        if (item && actions.remove(item->text(), folder)) {
            delete list->takeItem(list->row(item));
        }
    });

    StoredWeatherChoice choice;
    choice.accepted = RunDialog(dialog) == QDialog::Accepted;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (choice.accepted && !selected.isEmpty()) {
        choice.fileName = selected.first()->text();
    }
    return choice;
}

void MainWindowDialogs::ShowWeatherEvents(const QByteArray&)
{
    // The list is kept as the web site sent it; the dialog's fields stay empty.
    QDialog dialog;
    Ui::Dialog_EventWX form;
    form.setupUi(&dialog);
    // The period starts today, not at the form's placeholder date.
    const QDate today = QDate::currentDate();
    form.dateEdit->setDate(today);
    form.dateEdit_2->setDate(today.addDays(7));
    RunDialog(dialog);
}

void MainWindowDialogs::ShowProgressDialog(BackendBase::ProgressDialog which, const QString& title,
                                           const QString& label, int maximum)
{
    CloseProgressDialog(which);
    auto* dialog = new QProgressDialog(m_window);
    if (!title.isEmpty()) {
        dialog->setWindowTitle(title);
    }
    dialog->setLabelText(label);
    if (which == BackendBase::ProgressDialog::HistoryParse) {
        // Shown at once and not to be cancelled; the wind download's shows once it takes a while.
        dialog->setCancelButton(nullptr);
        dialog->setRange(0, maximum);
        dialog->show();
    }
    m_progressDialogs.insert(which, dialog);
}

void MainWindowDialogs::SetProgressDialog(BackendBase::ProgressDialog which, int value, int maximum,
                                          const QString& label)
{
    QProgressDialog* dialog = m_progressDialogs.value(which);
    if (!dialog) {
        return;
    }
    dialog->setLabelText(label);
    if (maximum > 0) {
        dialog->setMaximum(maximum);
        dialog->setValue(value);
    }
}

void MainWindowDialogs::CloseProgressDialog(BackendBase::ProgressDialog which)
{
    if (QProgressDialog* dialog = m_progressDialogs.take(which)) {
        dialog->hide();
        dialog->deleteLater();
    }
}

void MainWindowDialogs::ShowAbout()
{
    DlgAboutMe dialog(m_window);
    dialog.SetVersion(QStringLiteral("v") + m_settings->getProgramVersion());
    dialog.exec();
}

int MainWindowDialogs::RunDialog(QDialog& dialog)
{
    return m_runner.Exec(dialog);
}
