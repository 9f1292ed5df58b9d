// The windows and dialogs the controller asks for: radar, weather search, airport list, aircraft
// editor, recorded flights, updater, history picker, stored weather, weather events and the
// progress dialogs. The answers go back to the controller as values.
#include "ui/nimbravaview.h"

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
#include "ui/dlgairportlist.h"
#include "ui/dlghistorywx.h"
#include "ui/dlgupdater.h"
#include "ui/dlgweathersearch.h"
#include "ui/dlgwxfiledlg.h"
#include "ui/dlgwxfileselect.h"
#include "ui/widgetradar.h"
#include "ui_dlgeventwx.h"
#include "ui_nimbravaview.h"

void NimbravaView::ShowRadar()
{
    if (!m_radar) {
        m_radar = new WidgetRadar(nullptr, m_controller);
        // A window of its own, yet the main window's close still ends the program; the radar goes
        // with the main window.
        m_radar->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_radar->show();
}

void NimbravaView::SetCloudsRGB(const std::vector<unsigned char>& clouds)
{
    if (m_radar) {
        std::vector<unsigned char> picture = clouds;
        m_radar->setCloudsRGB(picture);
    }
}

void NimbravaView::OpenWeatherSearch()
{
    auto* dialog = new DlgWeatherSearch(m_controller, this);
    Controller* controller = m_controller;
    connect(controller, &Controller::sigWeatherSearchMetar, dialog, &DlgWeatherSearch::OnAddMetarToList);
    connect(controller, &Controller::sigWeatherSearchFinished, dialog, &DlgWeatherSearch::OnFinishedWeatherSearch);
    connect(dialog, &DlgWeatherSearch::sigStartWeatherSearch, m_controller, [this, dialog] {
        WeatherSearchPayload criteria;
        criteria.windMin = dialog->GetMinWindSpeed();
        criteria.windMax = dialog->GetMaxWindSpeed();
        criteria.visibilityMin = dialog->GetMinVisibility();
        criteria.visibilityMax = dialog->GetMaxVisibility();
        criteria.weatherCodes = dialog->GetWeather();
        criteria.icaoPrefix = dialog->GetIcao();
        m_controller->StartWeatherSearch(criteria);
    });
    // A closed dialog is gone for good: it takes no further results while its deletion waits.
    connect(dialog, &DlgWeatherSearch::sigClosed, m_controller, [controller, dialog] {
        controller->disconnect(dialog);
        dialog->deleteLater();
    });
    dialog->show();
}

void NimbravaView::OpenAirportList()
{
    // Modal, no parent, gone when it returns. New airports reach the weather stores through the
    // controller.
    Controller* controller = m_controller;
    DlgAirportList dialog(controller->GetAirports(),
                          [controller](const aviation::weather::Station& airport) { controller->AddAirport(airport); });
    dialog.exec();
}

void NimbravaView::OpenAircraftEditor()
{
    auto* editor = new MainWindowAircraftConfig(m_settings, m_controller->GetConnectWorker(), this);
    editor->SetPrompt(m_controller->GetPrompt());
    editor->SetModalRunner(&Runner());
    connect(m_controller, &Controller::sigFinishJobForAircraftEditor, editor, &MainWindowAircraftConfig::JobFinished);
    connect(editor, &MainWindowAircraftConfig::closed, m_controller, &Controller::OnDlgAircraftconfigClosed);
    // A saved profile is offered at once, not only after the editor closes.
    connect(editor, &MainWindowAircraftConfig::sigAircraftListChanged, m_controller,
            &Controller::OnDlgAircraftconfigClosed);
    connect(editor, &MainWindowAircraftConfig::sigDebugString, m_controller,
            qOverload<QString, int>(&Controller::OnDebugString));
    editor->show();
}

bool NimbravaView::IsFlightsShown()
{
    return m_flights != nullptr;
}

void NimbravaView::ShowFlights()
{
    if (m_flights) {
        m_flights->show();
        return;
    }
    auto* flights = new WidgetFlights(m_settings, nullptr);
    // A window of its own, yet the main window's close still ends the program.
    flights->setAttribute(Qt::WA_QuitOnClose, false);
    flights->SetPrompt(m_controller->GetPrompt());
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
            m_ui->action_flights->setChecked(false);
        },
        Qt::DirectConnection);
}

void NimbravaView::CloseFlights()
{
    if (m_flights) {
        m_flights->close();
    }
}

UpdaterChoice NimbravaView::RunUpdater(const UpdateOffer& offer)
{
    DlgUpdater dialog(m_settings, this);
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

HistoryPick NimbravaView::PickHistoryTime(const QVector<QDate>& dates)
{
    // Without parent, as the history code has always opened it.
    DlgHistoryWX dialog;
    dialog.SetDateRange(dates);
    HistoryPick pick;
    pick.result = RunDialog(dialog);
    pick.dateTime = dialog.GetDateTime();
    pick.downloadSynop = dialog.IsDownloadSynop();
    return pick;
}

std::optional<StoredWeatherDescription> NimbravaView::DescribeStoredWeather(const StoredWeatherDescription& preset)
{
    DlgWxFileDlg dialog(this);
    dialog.SetTitle(preset.title);
    dialog.SetLocation(preset.location);
    dialog.SetDateTime(preset.time);
    dialog.SetButtonText(QStringLiteral("Save WX"));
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

StoredWeatherChoice NimbravaView::ChooseStoredWeather(const QList<WXFileData>& files)
{
    ControllerHistoryWX* history = m_controller->GetHistory();
    const QString folder = m_settings->getStoredWxFolder();
    DlgWxFileSelect dialog(nullptr);
    QListWidget* list = dialog.GetFileList();
    dialog.OnSetFileOnListwidget(files);
    // The file is read again when selected: it shows what is on disk now.
    connect(list, &QListWidget::itemSelectionChanged, &dialog, [history, list, &dialog, folder] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (selected.isEmpty()) {
            return;
        }
        WXFileData data;
        history->ReadWxFile(folder + selected.first()->text(), data);
        dialog.ShowFileData(data);
    });
    connect(list, &QListWidget::customContextMenuRequested, &dialog, [this, history, list, folder](const QPoint& at) {
        QMenu menu;
        QAction* remove = menu.addAction(QStringLiteral("Delete"));
        if (Runner().Exec(menu, list->viewport()->mapToGlobal(at)) != remove) {
            return;
        }
        QListWidgetItem* item = list->itemAt(at);
        if (item && history->DeleteWxFile(item->text(), folder)) {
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

void NimbravaView::ShowWeatherEvents(const QByteArray&)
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

void NimbravaView::ShowProgressDialog(ProgressDialog which, const QString& title, const QString& label, int maximum)
{
    CloseProgressDialog(which);
    auto* dialog = new QProgressDialog(this);
    if (!title.isEmpty()) {
        dialog->setWindowTitle(title);
    }
    dialog->setLabelText(label);
    if (which == ProgressDialog::HistoryParse) {
        // Shown at once and not to be cancelled; the wind download's shows once it takes a while.
        dialog->setCancelButton(nullptr);
        dialog->setRange(0, maximum);
        dialog->show();
    }
    m_progressDialogs.insert(which, dialog);
}

void NimbravaView::SetProgressDialog(ProgressDialog which, int value, int maximum, const QString& label)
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

void NimbravaView::CloseProgressDialog(ProgressDialog which)
{
    if (QProgressDialog* dialog = m_progressDialogs.take(which)) {
        dialog->hide();
        dialog->deleteLater();
    }
}

int NimbravaView::RunDialog(QDialog& dialog)
{
    return Runner().Exec(dialog);
}

ModalRunner& NimbravaView::Runner()
{
    return m_environment.runner ? *m_environment.runner : *m_defaultRunner;
}
