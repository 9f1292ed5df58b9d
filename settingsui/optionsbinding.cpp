// The options of all seven tabs: the fixed lists, the couplings between widgets, and the copying
// of every option between the widgets and the settings store.
#include "settingsui/optionsbinding.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "recorder/recorderworker.h"
#include "services/settings.h"
#include "settingsui/pathspage.h"
#include "settingsui/typedfields.h"
#include "settingsui/typedspinbox.h"
#include "ui_dlgsettings.h"

namespace {

const char* const kToolNotBuilt = QT_TRANSLATE_NOOP("OptionsBinding", "Not available in this version.");
const char* const kOptionNotUsed = QT_TRANSLATE_NOOP("OptionsBinding", "Not used by this version of Nimbrava.");

// The recorder's phases 1 to 10, named as the recorder's status line names them.
QStringList RecorderPhaseNames()
{
    QStringList names;
    for (int phase = RecorderWorker::Parking; phase <= RecorderWorker::Landing; ++phase) {
        names << RecorderWorker::StatusText(phase);
    }
    return names;
}

// Enables a path field and its chooser together.
void SetPathEnabled(QLineEdit* field, QAbstractButton* chooser, bool enabled)
{
    field->setEnabled(enabled);
    chooser->setEnabled(enabled);
}

} // namespace

OptionsBinding::OptionsBinding(QWidget* dialog, Settings* settings, Ui_DialogSettings& ui, TypedFields& fields,
                               PathsPage& paths)
    : QObject(dialog), m_settings(settings), m_ui(ui), m_fields(fields), m_paths(paths)
{
}

OptionsBinding::~OptionsBinding() = default;

QStringList OptionsBinding::ComputerAddresses()
{
    QStringList addresses;
    for (const QNetworkInterface& device : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = device.flags();
        if (!device.isValid() || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsPointToPoint)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : device.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                addresses.append(entry.ip().toString());
            }
        }
    }
    return addresses;
}

void OptionsBinding::FillFixedLists()
{
    m_ui.comboBox_interface->addItems({QStringLiteral("Auto"), QStringLiteral("FSUIPC"), QStringLiteral("SimConnect"),
                                        QStringLiteral("FSUIPC & SimConnect"),
                                        QStringLiteral("Nimbrava-Bridge (Corvalis)")});
    m_ui.comboBox_debugLevel->addItems(
        {QStringLiteral("Debug"), QStringLiteral("Notification"), QStringLiteral("Warning"), QStringLiteral("Error")});
    m_ui.comboBox_document_root->addItems(PathsPage::WorkFolderRoots());
    m_paths.SelectWorkFolder(m_settings->getWorkFolder());
    m_ui.comboBox_recStartAcStatus->addItems(RecorderPhaseNames());
    m_ui.comboBox_myIp->addItems(ComputerAddresses());

    // Tools that come later are shown but cannot be used yet.
    for (QWidget* waiting : std::initializer_list<QWidget*>{
             m_ui.toolButton_restoreFile}) {
        waiting->setProperty("nimbravaWaiting", true);
        waiting->setEnabled(false);
        waiting->setToolTip(tr(kToolNotBuilt));
    }
    for (QWidget* unused : std::initializer_list<QWidget*>{m_ui.checkBox_storepositionbyaircraft, m_ui.groupBox_10,
                                                           m_ui.groupBox_11}) {
        unused->setEnabled(false);
        unused->setToolTip(tr(kOptionNotUsed));
    }
}

void OptionsBinding::ConnectCouplings()
{
    connect(m_ui.checkBox_checkNewVersion, &QAbstractButton::toggled, m_ui.checkBox_checkNewVersionBETA,
            &QWidget::setEnabled);
    connect(m_ui.radioButton_wxserver_externurl, &QAbstractButton::toggled, m_ui.groupBox_expert_wxurl,
            &QWidget::setEnabled);
    connect(m_ui.pushButton_ownAddresses, &QAbstractButton::clicked, this, [this] {
        m_ui.tabWidget->setCurrentWidget(m_ui.tab_expert);
        m_ui.lineEdit_weatherMetarExternUrl->setFocus();
    });
    // Without a folder of its own the PMDG export goes below the simulator folder.
    connect(m_ui.lineEdit_path_sim, &QLineEdit::textChanged, this, [this](const QString& simulator) {
        m_ui.lineEdit_pathExportPDMG->setPlaceholderText(
            simulator.isEmpty() ? QString() : simulator + QStringLiteral("/") + m_settings->getPmdgWxFolder());
    });

    const struct {
        QAbstractButton* source;
        QLineEdit* field;
        QAbstractButton* chooser;
    } airac[] = {
        {m_ui.radioButton_airac_pmdg, m_ui.lineEdit_airac_path_pmdg, m_ui.toolButton_path_pmdg},
        {m_ui.radioButton_airac_carenado, m_ui.lineEdit_airac_path_carenado, m_ui.toolButton_path_carenado},
        {m_ui.radioButton_airac_aerosoft, m_ui.lineEdit_airac_path_aerosoft, m_ui.toolButton_path_aerosoft},
    };
    for (const auto& pair : airac) {
        connect(pair.source, &QAbstractButton::toggled, this,
                [field = pair.field, chooser = pair.chooser](bool on) { SetPathEnabled(field, chooser, on); });
    }

    // The arrows never take the minimum past the maximum or back; a typed value is never changed
    // (OK says when the two do not fit).
    TypedSpinBox* minimum = m_ui.spinBox_servertimemin;
    TypedSpinBox* maximum = m_ui.spinBox_servertimemax;
    connect(minimum, &TypedSpinBox::stepped, this, [minimum, maximum](int value) {
        if (maximum->HoldsAllowedValue() && value > maximum->value()) {
            minimum->setValue(maximum->value());
        }
    });
    connect(maximum, &TypedSpinBox::stepped, this, [minimum, maximum](int value) {
        if (minimum->HoldsAllowedValue() && value < minimum->value()) {
            maximum->setValue(minimum->value());
        }
    });
}

bool OptionsBinding::HasWeatherServer() const
{
    return !m_settings->getWeatherServerUrl1().isEmpty() || !m_settings->getWeatherServerUrl2().isEmpty();
}

void OptionsBinding::ShowServerChoice()
{
    // Without a server address only the user's own addresses bring weather: the choice leads
    // there, and the Weather tab says so.
    const bool noServer = !HasWeatherServer();
    for (QAbstractButton* server :
         {m_ui.radioButton_wxserver_auto, m_ui.radioButton_wxserver1, m_ui.radioButton_wxserver2}) {
        server->setEnabled(!noServer);
        server->setToolTip(noServer ? tr("No weather-data server address is set (server/weatherurl1 and "
                                         "server/weatherurl2 in nimbrava.ini, for those who run a server).")
                                    : QString());
    }
    if (noServer) {
        m_ui.radioButton_wxserver_externurl->setChecked(true);
    }
    m_ui.label_ownAddresses->setVisible(noServer);
    m_ui.pushButton_ownAddresses->setVisible(noServer);
}

void OptionsBinding::ShowAll()
{
    const Settings& s = *m_settings;
    Ui_DialogSettings& ui = m_ui;

    ui.comboBox_debugLevel->setCurrentIndex(s.getLoggerLevel());
    ui.checkBox_systemTrayMessage->setChecked(s.getShowSystemTrayMessage());
    ui.checkBox_minimizeToTray->setChecked(s.getMinimizeToTray());
    m_paths.SelectWorkFolder(s.getWorkFolder());
    (s.getUnitsWeight() == 1 ? ui.radioButton_unit_weight_lbs : ui.radioButton_unit_weight_kg)->setChecked(true);
    (s.getUnitsVolume() == 1 ? ui.radioButton_unit_volume_gal : ui.radioButton_unit_volume_liter)->setChecked(true);
    ui.checkBox_startup_clearwx->setChecked(s.getStartupClearWx());
    ui.checkBox_startup_downloadweather->setChecked(s.getStartupDownloadWx());
    ui.checkBox_startup_windowrestore->setChecked(s.getStartupWindowsGeometry());
    ui.checkBox_checkNewVersion->setChecked(s.getStartupNewVersion());
    ui.checkBox_checkNewVersionBETA->setChecked(s.getStartupNewVersionBeta());
    ui.checkBox_autoconnect->setChecked(s.getStartupAutoConnect());
    ui.checkBox_fsmessage->setChecked(s.getFsMessage());
    m_fields.ShowField(ui.spinBox_fsmessage_duration);
    ui.checkBox_showTaf->setChecked(s.getShowTaf());

    ui.groupBox_UseAirac->setChecked(s.getAiracUse());
    if (s.getAiracPmdg()) {
        ui.radioButton_airac_pmdg->setChecked(true);
    }
    ui.lineEdit_airac_path_pmdg->setText(s.getAiracPmdgPath());
    if (s.getAiracCarenado()) {
        ui.radioButton_airac_carenado->setChecked(true);
    }
    ui.lineEdit_airac_path_carenado->setText(s.getAiracCarenadoPath());
    if (s.getAiracAerosoft()) {
        ui.radioButton_airac_aerosoft->setChecked(true);
    }
    ui.lineEdit_airac_path_aerosoft->setText(s.getAiracAerosoftPath());
    ui.groupBox_useDB->setChecked(s.getAiracUseDb());
    if (s.getMapType() != 0) {
        ui.radioButton_mapOpenStreet->setChecked(true);
    }

    ui.lineEdit_path_sim->setText(s.getPathSim());
    // Without a folder of its own the export goes below the simulator's, shown as placeholder.
    ui.lineEdit_pathExportPDMG->setText(s.getPathExportPmdg());
    ui.lineEdit_pathExportAerosoftAirbus->setText(s.getPathExportAerosoftAirbusFp());
    ui.lineEdit_pathExportMetar->setText(s.getExportMetarFile());
    ShowToken(ui.lineEdit_FPD_authkey, s.getFlightplanDatabaseAuthKey(), m_shownAuthKey, false);

    const int interfaceType = ToInt(s.getInterfaceType());
    if (interfaceType >= 0 && interfaceType < ui.comboBox_interface->count()) {
        ui.comboBox_interface->setCurrentIndex(interfaceType);
    }
    ui.lineEdit_ip->setText(s.getInterfaceIp());
    ui.lineEdit_port->setText(QString::number(s.getInterfacePort()));
    m_fields.ShowField(ui.spinBox_servertimemax);
    m_fields.ShowField(ui.spinBox_servertimemin);
    // An address this computer does not list now (another network, a cable out) is kept as the
    // user set it.
    int address = ui.comboBox_myIp->findText(s.getInterfaceMyIp());
    if (address < 0 && !s.getInterfaceMyIp().isEmpty()) {
        ui.comboBox_myIp->addItem(s.getInterfaceMyIp());
        address = ui.comboBox_myIp->count() - 1;
    }
    if (address >= 0) {
        ui.comboBox_myIp->setCurrentIndex(address);
    }

    QAbstractButton* const sources[] = {ui.radioButton_vatsim, ui.radioButton_ivao, ui.radioButton_noaa};
    const int source = s.getWeatherSource();
    if (source >= 1 && source <= 3) {
        sources[source - 1]->setChecked(true);
    }
    QAbstractButton* const servers[] = {ui.radioButton_wxserver_auto, ui.radioButton_wxserver1,
                                        ui.radioButton_wxserver2, ui.radioButton_wxserver_externurl};
    const int server = s.getWxServerType();
    if (server >= 0 && server <= 3) {
        servers[server]->setChecked(true);
    }
    ShowServerChoice();
    ui.lineEdit_weatherMetarExternUrl->setText(s.getUrlExternMetar());
    ui.lineEdit_weatherSynopExternUrl->setText(s.getUrlExternSynop());
    ui.lineEdit_weatherGribUrl->setText(s.getUrlExternGrib());
    ui.checkBox_synopDisable->setChecked(s.getSynopOff());
    ui.checkBox_gribDisable->setChecked(s.getGribOff());
    const int mode = s.getWeatherMode();
    if (mode == ToInt(WeatherMode::Direct)) {
        ui.radioButton_weathermode_direct->setChecked(true);
    } else if (mode == ToInt(WeatherMode::File)) {
        ui.radioButton_weathermode_file->setChecked(true);
    }
    ui.checkBox_noWeatherApproach->setChecked(s.getNoUpdateApproach());
    m_fields.ShowField(ui.spinBox_weather_range);
    m_fields.ShowField(ui.spinBox_weather_update_time);
    m_fields.ShowField(ui.spinBox_downloadupdatetime);
    m_fields.ShowField(ui.spinBox_cavok_cover);
    m_fields.ShowField(ui.spinBox_cavok_height);
    ui.checkBox_generate_cirrus->setChecked(s.getGenerateCirrus());
    ui.checkBox_generateStratusAsFog->setChecked(s.getGenerateStratus());
    ui.checkBox_icingInClouds->setChecked(s.getIcingInClouds());
    m_fields.ShowField(ui.spinBox_metar_9999);
    m_fields.ShowField(ui.spinBox_vis_min);
    m_fields.ShowField(ui.spinBox_vis_max);
    ui.checkBox_mixedclouds->setChecked(s.getMixedClouds());
    ui.groupBox_directWindControl->setChecked(s.getFsWindDwc());
    m_fields.ShowField(ui.spinBox_DWC_degreesPerSecond);
    m_fields.ShowField(ui.spinBox_DWC_knotsPerSecond);
    ui.checkBox_FSWindSlightGustySurfaceWind->setChecked(s.getGustySurfaceWind());
    ui.checkBox_FSWindTurbulenceInCloud->setChecked(s.getTurbulenceInCloud());
    ui.lineEdit_recorder_userid->setText(s.getRecUsername());
    ShowToken(ui.lineEdit_recorder_hash, s.getRecUserhash(), m_shownUserhash, false);
    ui.lineEdit_rec_callsign->setText(s.getRecCallsign());
    if (s.getRecUseFsTime()) {
        ui.checkBox_rec_fs_time->setChecked(true);
    }
    // What the setting shows as: a box a coupling changed while loading counts as changed.
    m_fields.RememberShown();
    m_shownPmdgExport = ui.lineEdit_pathExportPDMG->text();
    m_shownAiracSource = CheckedAiracSource();
}

void OptionsBinding::ShowTokens()
{
    ShowToken(m_ui.lineEdit_recorder_hash, m_settings->getRecUserhash(), m_shownUserhash, true);
    ShowToken(m_ui.lineEdit_FPD_authkey, m_settings->getFlightplanDatabaseAuthKey(), m_shownAuthKey, true);
}

void OptionsBinding::ShowToken(QLineEdit* field, const QString& value, QString& shown, bool keepEdit)
{
    if (keepEdit && field->text() != shown)
        return;
    field->setText(value);
    shown = value;
}

const QAbstractButton* OptionsBinding::CheckedAiracSource() const
{
    for (const QAbstractButton* source :
         {m_ui.radioButton_airac_pmdg, m_ui.radioButton_airac_carenado, m_ui.radioButton_airac_aerosoft}) {
        if (source->isChecked()) {
            return source;
        }
    }
    return nullptr;
}

void OptionsBinding::StoreAll()
{
    Settings& s = *m_settings;
    const Ui_DialogSettings& ui = m_ui;

    s.setPathSim(ui.lineEdit_path_sim->text());
    s.setWorkFolder(ui.comboBox_document_root->currentText());
    s.setUnitsWeight(ui.radioButton_unit_weight_lbs->isChecked() ? 1 : 2);
    s.setUnitsVolume(ui.radioButton_unit_volume_gal->isChecked() ? 1 : 2);
    s.setLoggerLevel(ui.comboBox_debugLevel->currentIndex());
    s.setStartupClearWx(ui.checkBox_startup_clearwx->isChecked());
    s.setStartupDownloadWx(ui.checkBox_startup_downloadweather->isChecked());
    s.setStartupNewVersion(ui.checkBox_checkNewVersion->isChecked());
    s.setStartupNewVersionBeta(ui.checkBox_checkNewVersionBETA->isChecked());
    s.setStartupWindowsGeometry(ui.checkBox_startup_windowrestore->isChecked());
    s.setStartupAutoConnect(ui.checkBox_autoconnect->isChecked());
    s.setFsMessage(ui.checkBox_fsmessage->isChecked());
    s.setShowTaf(ui.checkBox_showTaf->isChecked());
    s.setShowSystemTrayMessage(ui.checkBox_systemTrayMessage->isChecked());
    s.setMinimizeToTray(ui.checkBox_minimizeToTray->isChecked());

    if (ui.radioButton_vatsim->isChecked()) {
        s.setWeatherSource(ToInt(WeatherSource::Vatsim));
    } else if (ui.radioButton_ivao->isChecked()) {
        s.setWeatherSource(ToInt(WeatherSource::Ivao));
    } else if (ui.radioButton_noaa->isChecked()) {
        s.setWeatherSource(ToInt(WeatherSource::Noaa));
    }
    s.setSynopOff(ui.checkBox_synopDisable->isChecked());
    s.setGribOff(ui.checkBox_gribDisable->isChecked());
    s.setWeatherMode(ToInt(ui.radioButton_weathermode_file->isChecked() ? WeatherMode::File : WeatherMode::Direct));
    s.setNoUpdateApproach(ui.checkBox_noWeatherApproach->isChecked());
    s.setGustySurfaceWind(ui.checkBox_FSWindSlightGustySurfaceWind->isChecked());
    s.setTurbulenceInCloud(ui.checkBox_FSWindTurbulenceInCloud->isChecked());
    s.setMixedClouds(ui.checkBox_mixedclouds->isChecked());
    s.setGenerateCirrus(ui.checkBox_generate_cirrus->isChecked());
    s.setGenerateStratus(ui.checkBox_generateStratusAsFog->isChecked());
    s.setIcingInClouds(ui.checkBox_icingInClouds->isChecked());
    s.setFsWindDwc(ui.groupBox_directWindControl->isChecked());
    m_fields.StoreChanged();

    s.setInterfaceType(InterfaceTypeFromInt(ui.comboBox_interface->currentIndex()));
    // Checked before saving where the user can edit them; a field the interface disables keeps
    // the setting when it holds no address or port.
    const QString ip = ui.lineEdit_ip->text().trimmed();
    if (TypedFields::IsServerAddress(ip)) {
        s.setInterfaceIp(ip);
    }
    if (const std::optional<int> port = TypedFields::PortOf(ui.lineEdit_port->text())) {
        s.setInterfacePort(*port);
    }
    s.setInterfaceMyIp(ui.comboBox_myIp->currentText());

    s.setRecUsername(ui.lineEdit_recorder_userid->text());
    if (ui.lineEdit_recorder_hash->text() != m_shownUserhash)
        s.setRecUserhash(ui.lineEdit_recorder_hash->text());
    s.setRecCallsign(ui.lineEdit_rec_callsign->text());
    s.setRecUseFsTime(ui.checkBox_rec_fs_time->isChecked());

    s.setAiracUse(ui.groupBox_UseAirac->isChecked());
    // The form checks one source even when none is set; only the user's choice sets one.
    if (CheckedAiracSource() != m_shownAiracSource) {
        s.setAiracPmdg(ui.radioButton_airac_pmdg->isChecked());
        s.setAiracCarenado(ui.radioButton_airac_carenado->isChecked());
        s.setAiracAerosoft(ui.radioButton_airac_aerosoft->isChecked());
    }
    s.setAiracPmdgPath(ui.lineEdit_airac_path_pmdg->text());
    s.setAiracCarenadoPath(ui.lineEdit_airac_path_carenado->text());
    s.setAiracAerosoftPath(ui.lineEdit_airac_path_aerosoft->text());
    s.setAiracUseDb(ui.groupBox_useDB->isChecked());
    s.setMapType(ui.radioButton_mapOpenStreet->isChecked() ? 1 : 0);

    if (ui.lineEdit_pathExportPDMG->text() != m_shownPmdgExport) {
        s.setPathExportPmdg(ui.lineEdit_pathExportPDMG->text());
    }
    s.setPathExportAerosoftAirbusFp(ui.lineEdit_pathExportAerosoftAirbus->text());
    s.setExportMetarFile(ui.lineEdit_pathExportMetar->text());
    if (ui.lineEdit_FPD_authkey->text() != m_shownAuthKey)
        s.setFlightplanDatabaseAuthKey(ui.lineEdit_FPD_authkey->text());

    int serverType = ToInt(WxServerType::Automatic);
    if (ui.radioButton_wxserver1->isChecked()) {
        serverType = ToInt(WxServerType::Primary);
    } else if (ui.radioButton_wxserver2->isChecked()) {
        serverType = ToInt(WxServerType::Secondary);
    } else if (ui.radioButton_wxserver_externurl->isChecked()) {
        serverType = ToInt(WxServerType::OwnAddresses);
    }
    // Without a server "Extern Url" is shown whatever the file holds; it is stored once there is
    // an address of the user's, so that opening and OK alone change nothing.
    const bool ownAddressGiven = !ui.lineEdit_weatherMetarExternUrl->text().trimmed().isEmpty() ||
                                 !ui.lineEdit_weatherSynopExternUrl->text().trimmed().isEmpty() ||
                                 !ui.lineEdit_weatherGribUrl->text().trimmed().isEmpty();
    if (HasWeatherServer() || ownAddressGiven) {
        s.setWxServerType(serverType);
    }
    s.setUrlExternMetar(ui.lineEdit_weatherMetarExternUrl->text());
    s.setUrlExternSynop(ui.lineEdit_weatherSynopExternUrl->text());
    s.setUrlExternGrib(ui.lineEdit_weatherGribUrl->text());
}
