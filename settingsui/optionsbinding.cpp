// The options of all seven tabs: the fixed lists, the couplings between widgets, and the copying
// of every option between the widgets and the settings store.
#include "settingsui/optionsbinding.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>

#include "recorder/recorderworker.h"
#include "services/settings.h"
#include "settingsui/pathspage.h"
#include "settingsui/typedfields.h"
#include "settingsui/typedspinbox.h"
#include "ui_dlgsettings.h"

namespace {

// QT_TRANSLATE_NOOP only marks the text for extraction under the "OptionsBinding" context; the
// translation happens where tr() is called on it inside this class, whose context has the same
// name.
const char* const kToolNotBuilt = QT_TRANSLATE_NOOP("OptionsBinding", "Not available in this version.");
const char* const kOptionNotUsed = QT_TRANSLATE_NOOP("OptionsBinding", "Not used by this version of Nimbrava.");

// The recorder's phases 1 to 10, named as the recorder's status line names them.
QStringList RecorderPhaseNames()
{
    // Each integer from RecorderWorker::Parking to RecorderWorker::Landing, both included, adds
    // one entry, so index 0 of the combo is Parking and every later index is one phase further.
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

// Parented to the dialog, so Qt deletes it with the dialog; ui, fields and paths are held as
// references and must outlive this object.
OptionsBinding::OptionsBinding(QWidget* dialog, Settings* settings, Ui_DialogSettings& ui, TypedFields& fields,
                               PathsPage& paths)
    : QObject(dialog), m_settings(settings), m_ui(ui), m_fields(fields), m_paths(paths)
{
}

OptionsBinding::~OptionsBinding() = default;

// Walks every interface Qt reports and skips invalid, not running and point-to-point ones; from
// the rest only IPv4 entries are kept, in the order the interfaces and their entries come. With no
// match the list is empty.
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

// Entry order in these combos carries meaning: the interface combo's index is what is stored as
// the interface type, and the debug level's index is stored as the logger level. Reordering an
// entry changes what existing settings mean.
void OptionsBinding::FillFixedLists()
{
    m_ui.comboBox_interface->addItems({QStringLiteral("Auto"), QStringLiteral("FSUIPC"), QStringLiteral("SimConnect"),
                                       QStringLiteral("FSUIPC & SimConnect"),
                                       QStringLiteral("Nimbrava-Bridge (Corvalis)")});
    m_ui.comboBox_debugLevel->addItems(
        {QStringLiteral("Debug"), QStringLiteral("Notification"), QStringLiteral("Warning"), QStringLiteral("Error")});
    m_ui.comboBox_document_root->addItems(PathsPage::WorkFolderRoots());
    // Must follow the filling of the root list, so that the stored work folder can be matched
    // against its entries.
    m_paths.SelectWorkFolder(m_settings->getWorkFolder());
    m_ui.comboBox_recStartAcStatus->addItems(RecorderPhaseNames());
    // Only the addresses found now; ShowAll can add a saved address that is not among them.
    m_ui.comboBox_myIp->addItems(ComputerAddresses());

    // Tools that come later are shown but cannot be used yet.
    for (QWidget* waiting : std::initializer_list<QWidget*>{m_ui.toolButton_restoreFile}) {
        // A dynamic Qt property set on the widget, besides disabling it and giving it the tooltip.
        waiting->setProperty("nimbravaWaiting", true);
        waiting->setEnabled(false);
        waiting->setToolTip(tr(kToolNotBuilt));
    }
    for (QWidget* unused :
         std::initializer_list<QWidget*>{m_ui.checkBox_storepositionbyaircraft, m_ui.groupBox_10, m_ui.groupBox_11}) {
        unused->setEnabled(false);
        unused->setToolTip(tr(kOptionNotUsed));
    }
}

void OptionsBinding::ConnectCouplings()
{
    // toggled is emitted only when the state changes, so the beta box follows the main box from
    // its first change on; loading a value equal to the form's state sends nothing.
    connect(m_ui.checkBox_checkNewVersion, &QAbstractButton::toggled, m_ui.checkBox_checkNewVersionBETA,
            &QWidget::setEnabled);
    connect(m_ui.radioButton_wxserver_externurl, &QAbstractButton::toggled, m_ui.groupBox_expert_wxurl,
            &QWidget::setEnabled);
    // Takes the user to the expert tab and puts the cursor in the METAR address field, where the
    // own addresses are entered.
    connect(m_ui.pushButton_ownAddresses, &QAbstractButton::clicked, this, [this] {
        m_ui.tabWidget->setCurrentWidget(m_ui.tab_expert);
        m_ui.lineEdit_weatherMetarExternUrl->setFocus();
    });
    // Without a folder of its own the PMDG export goes below the simulator folder.
    connect(m_ui.lineEdit_path_sim, &QLineEdit::textChanged, this, [this](const QString& simulator) {
        // The placeholder is not field text, so it is never stored; e.g. simulator "C:/Sim" with
        // PMDG weather folder "Wx" shows "C:/Sim/Wx", and an empty simulator field shows no
        // placeholder.
        m_ui.lineEdit_pathExportPDMG->setPlaceholderText(
            simulator.isEmpty() ? QString() : simulator + QStringLiteral("/") + m_settings->getPmdgWxFolder());
    });

    // One row per AIRAC source: the radio button, its path field and its folder chooser.
    const struct
    {
        QAbstractButton* source;
        QLineEdit* field;
        QAbstractButton* chooser;
    } airac[] = {
        {m_ui.radioButton_airac_pmdg, m_ui.lineEdit_airac_path_pmdg, m_ui.toolButton_path_pmdg},
        {m_ui.radioButton_airac_carenado, m_ui.lineEdit_airac_path_carenado, m_ui.toolButton_path_carenado},
        {m_ui.radioButton_airac_aerosoft, m_ui.lineEdit_airac_path_aerosoft, m_ui.toolButton_path_aerosoft},
    };
    // The lambda copies the two pointers, because the airac array is local and is gone once this
    // method returns.
    for (const auto& pair : airac) {
        connect(pair.source, &QAbstractButton::toggled, this,
                [field = pair.field, chooser = pair.chooser](bool on) { SetPathEnabled(field, chooser, on); });
    }

    // The arrows never take the minimum past the maximum or back; a typed value is never changed
    // (OK says when the two do not fit).
    TypedSpinBox* minimum = m_ui.spinBox_servertimemin;
    // Only stepped (the arrows) triggers these; e.g. maximum 30 and minimum stepped to 31 sets the
    // minimum back to 30. HoldsAllowedValue keeps a maximum the user typed out of range from being
    // used as the limit.
    TypedSpinBox* maximum = m_ui.spinBox_servertimemax;
    connect(minimum, &TypedSpinBox::stepped, this, [minimum, maximum](int value) {
        if (maximum->HoldsAllowedValue() && value > maximum->value()) {
            minimum->setValue(maximum->value());
        }
    });
    connect(maximum, &TypedSpinBox::stepped, this, [minimum, maximum](int value) {
        // Mirror of the rule above: maximum stepped to 9 with minimum 10 is set back to 10.
        if (minimum->HoldsAllowedValue() && value < minimum->value()) {
            maximum->setValue(minimum->value());
        }
    });
}

bool OptionsBinding::HasWeatherServer() const
{
    // Either of the two ini addresses is enough.
    return !m_settings->getWeatherServerUrl1().isEmpty() || !m_settings->getWeatherServerUrl2().isEmpty();
}

void OptionsBinding::ShowServerChoice()
{
    // Without a server address only the user's own addresses bring weather: the choice leads
    // there, and the Weather tab says so.
    const bool noServer = !HasWeatherServer();
    for (QAbstractButton* server :
         {m_ui.radioButton_wxserver_auto, m_ui.radioButton_wxserver1, m_ui.radioButton_wxserver2}) {
        // All three server choices follow the same flag: disabled with the explanatory tooltip
        // when no address is set, enabled with an empty tooltip otherwise.
        server->setEnabled(!noServer);
        server->setToolTip(noServer ? tr("No weather-data server address is set (server/weatherurl1 and "
                                         "server/weatherurl2 in nimbrava.ini, for those who run a server).")
                                    : QString());
    }
    if (noServer) {
        // Overrides whatever ShowServerType checked from the file; through the coupling it also
        // enables the own-address group. With a server set, nothing is unchecked here.
        m_ui.radioButton_wxserver_externurl->setChecked(true);
    }
    m_ui.label_ownAddresses->setVisible(noServer);
    m_ui.pushButton_ownAddresses->setVisible(noServer);
}

QVector<OptionsBinding::Option> OptionsBinding::Options()
{
    // Local pointers so that each lambda below captures plain pointers by value; they stay valid
    // while the dialog and settings exist.
    Ui_DialogSettings* const ui = &m_ui;
    Settings* const s = m_settings;
    // Shown in this order: the interface before the weather mode, whose FSUIPC check would
    // otherwise see the mode of the file before.
    return {
        Index(SettingKey::LoggerLevel, ui->comboBox_debugLevel, &Settings::getLoggerLevel, &Settings::setLoggerLevel),
        Check(SettingKey::ShowSystemTrayMessage, ui->checkBox_systemTrayMessage, &Settings::getShowSystemTrayMessage,
              &Settings::setShowSystemTrayMessage),
        Check(SettingKey::MinimizeToTray, ui->checkBox_minimizeToTray, &Settings::getMinimizeToTray,
              &Settings::setMinimizeToTray),
        {SettingKey::WorkFolder, ui->comboBox_document_root,
         [this, s] { m_paths.SelectWorkFolder(s->getWorkFolder()); },
         [s, ui] { s->setWorkFolder(ui->comboBox_document_root->currentText()); }},
        Choice(SettingKey::UnitsWeight, {{ui->radioButton_unit_weight_lbs, 1}, {ui->radioButton_unit_weight_kg, 2}},
               &Settings::getUnitsWeight, &Settings::setUnitsWeight),
        Choice(SettingKey::UnitsVolume, {{ui->radioButton_unit_volume_gal, 1}, {ui->radioButton_unit_volume_liter, 2}},
               &Settings::getUnitsVolume, &Settings::setUnitsVolume),
        Check(SettingKey::StartupClearWx, ui->checkBox_startup_clearwx, &Settings::getStartupClearWx,
              &Settings::setStartupClearWx),
        Check(SettingKey::StartupDownloadWx, ui->checkBox_startup_downloadweather, &Settings::getStartupDownloadWx,
              &Settings::setStartupDownloadWx),
        Check(SettingKey::StartupWindowsGeometry, ui->checkBox_startup_windowrestore,
              &Settings::getStartupWindowsGeometry, &Settings::setStartupWindowsGeometry),
        Check(SettingKey::StartupNewVersion, ui->checkBox_checkNewVersion, &Settings::getStartupNewVersion,
              &Settings::setStartupNewVersion),
        Check(SettingKey::StartupNewVersionBeta, ui->checkBox_checkNewVersionBETA, &Settings::getStartupNewVersionBeta,
              &Settings::setStartupNewVersionBeta),
        Check(SettingKey::StartupAutoConnect, ui->checkBox_autoconnect, &Settings::getStartupAutoConnect,
              &Settings::setStartupAutoConnect),
        Check(SettingKey::FsMessage, ui->checkBox_fsmessage, &Settings::getFsMessage, &Settings::setFsMessage),
        Number(SettingKey::FsMessageTime, ui->spinBox_fsmessage_duration),
        Check(SettingKey::ShowTaf, ui->checkBox_showTaf, &Settings::getShowTaf, &Settings::setShowTaf),

        Check(SettingKey::AiracUse, ui->groupBox_UseAirac, &Settings::getAiracUse, &Settings::setAiracUse),
        AiracSource(SettingKey::AiracPmdg, ui->radioButton_airac_pmdg, &Settings::getAiracPmdg,
                    &Settings::setAiracPmdg),
        Text(SettingKey::AiracPmdgPath, ui->lineEdit_airac_path_pmdg, &Settings::getAiracPmdgPath,
             &Settings::setAiracPmdgPath),
        AiracSource(SettingKey::AiracCarenado, ui->radioButton_airac_carenado, &Settings::getAiracCarenado,
                    &Settings::setAiracCarenado),
        Text(SettingKey::AiracCarenadoPath, ui->lineEdit_airac_path_carenado, &Settings::getAiracCarenadoPath,
             &Settings::setAiracCarenadoPath),
        AiracSource(SettingKey::AiracAerosoft, ui->radioButton_airac_aerosoft, &Settings::getAiracAerosoft,
                    &Settings::setAiracAerosoft),
        Text(SettingKey::AiracAerosoftPath, ui->lineEdit_airac_path_aerosoft, &Settings::getAiracAerosoftPath,
             &Settings::setAiracAerosoftPath),
        Check(SettingKey::AiracUseDb, ui->groupBox_useDB, &Settings::getAiracUseDb, &Settings::setAiracUseDb),
        Choice(SettingKey::MapType, {{ui->radioButton_mapNimbrava, 0}, {ui->radioButton_mapOpenStreet, 1}},
               &Settings::getMapType, &Settings::setMapType),

        Text(SettingKey::PathSim, ui->lineEdit_path_sim, &Settings::getPathSim, &Settings::setPathSim),
        // Without a folder of its own the export goes below the simulator's, shown as placeholder;
        // stored only when edited.
        {SettingKey::PathExportPmdg, ui->lineEdit_pathExportPDMG,
         [s, ui] { ui->lineEdit_pathExportPDMG->setText(s->getPathExportPmdg()); },
         [this, s, ui] {
             // Compared with what ShowAll left in the field: an empty setting shows an empty field
             // with the simulator placeholder, and OK without an edit stores nothing, so the
             // export keeps following the simulator folder.
             if (ui->lineEdit_pathExportPDMG->text() != m_shownPmdgExport) {
                 s->setPathExportPmdg(ui->lineEdit_pathExportPDMG->text());
             }
         }},
        Text(SettingKey::PathExportAerosoftAirbusFp, ui->lineEdit_pathExportAerosoftAirbus,
             &Settings::getPathExportAerosoftAirbusFp, &Settings::setPathExportAerosoftAirbusFp),
        Text(SettingKey::ExportMetarFile, ui->lineEdit_pathExportMetar, &Settings::getExportMetarFile,
             &Settings::setExportMetarFile),
        Token(SettingKey::FlightplanDatabaseAuthKey, ui->lineEdit_FPD_authkey, &Settings::getFlightplanDatabaseAuthKey,
              &Settings::setFlightplanDatabaseAuthKey, m_shownAuthKey),

        {SettingKey::InterfaceType, ui->comboBox_interface,
         [s, ui] {
             // An out-of-range stored type, e.g. 7 with five entries, leaves the combo on its
             // current entry; the store side then writes that entry's type.
             const int type = ToInt(s->getInterfaceType());
             if (type >= 0 && type < ui->comboBox_interface->count()) {
                 ui->comboBox_interface->setCurrentIndex(type);
             }
         },
         [s, ui] { s->setInterfaceType(InterfaceTypeFromInt(ui->comboBox_interface->currentIndex())); }},
        // Checked before saving where the user can edit them; a field the interface disables keeps
        // the setting when it holds no address or port.
        {SettingKey::InterfaceIp, ui->lineEdit_ip, [s, ui] { ui->lineEdit_ip->setText(s->getInterfaceIp()); },
         [s, ui] {
             // Trimmed first; text that IsServerAddress rejects, an empty field included, stores
             // nothing and the previous address stays.
             const QString ip = ui->lineEdit_ip->text().trimmed();
             if (TypedFields::IsServerAddress(ip)) {
                 s->setInterfaceIp(ip);
             }
         }},
        {SettingKey::InterfacePort, ui->lineEdit_port,
         [s, ui] { ui->lineEdit_port->setText(QString::number(s->getInterfacePort())); },
         [s, ui] {
             // PortOf gives no value for text that is not a port, and then the stored port is
             // kept.
             if (const std::optional<int> port = TypedFields::PortOf(ui->lineEdit_port->text())) {
                 s->setInterfacePort(*port);
             }
         }},
        Number(SettingKey::ServerUpdateTimeMax, ui->spinBox_servertimemax),
        Number(SettingKey::ServerUpdateTimeMin, ui->spinBox_servertimemin),
        {SettingKey::InterfaceMyIp, ui->comboBox_myIp,
         [s, ui] {
             // An address this computer does not list now (another network, a cable out) is kept
             // as the user set it.
             int address = ui->comboBox_myIp->findText(s->getInterfaceMyIp());
             // An unknown non-empty address is appended and selected. An empty setting leaves the
             // combo on its first entry, so OK stores that first listed address; with no addresses
             // listed the stored text is empty.
             if (address < 0 && !s->getInterfaceMyIp().isEmpty()) {
                 ui->comboBox_myIp->addItem(s->getInterfaceMyIp());
                 address = ui->comboBox_myIp->count() - 1;
             }
             if (address >= 0) {
                 ui->comboBox_myIp->setCurrentIndex(address);
             }
         },
         [s, ui] { s->setInterfaceMyIp(ui->comboBox_myIp->currentText()); }},

        Choice<WeatherSource>(SettingKey::WeatherSource,
                              {{ui->radioButton_vatsim, WeatherSource::Vatsim},
                               {ui->radioButton_ivao, WeatherSource::Ivao},
                               {ui->radioButton_noaa, WeatherSource::Noaa}},
                              &Settings::getWeatherSource, &Settings::setWeatherSource),
        {SettingKey::WxServerType, ui->radioButton_wxserver_auto, [this] { ShowServerType(); },
         [this] { StoreServerType(); }},
        Text(SettingKey::UrlExternMetar, ui->lineEdit_weatherMetarExternUrl, &Settings::getUrlExternMetar,
             &Settings::setUrlExternMetar),
        Text(SettingKey::UrlExternSynop, ui->lineEdit_weatherSynopExternUrl, &Settings::getUrlExternSynop,
             &Settings::setUrlExternSynop),
        Text(SettingKey::UrlExternGrib, ui->lineEdit_weatherGribUrl, &Settings::getUrlExternGrib,
             &Settings::setUrlExternGrib),
        Check(SettingKey::SynopOff, ui->checkBox_synopDisable, &Settings::getSynopOff, &Settings::setSynopOff),
        Check(SettingKey::GribOff, ui->checkBox_gribDisable, &Settings::getGribOff, &Settings::setGribOff),
        Choice<WeatherMode>(SettingKey::WeatherMode,
                            {{ui->radioButton_weathermode_direct, WeatherMode::Direct},
                             {ui->radioButton_weathermode_file, WeatherMode::File}},
                            &Settings::getWeatherMode, &Settings::setWeatherMode),
        Check(SettingKey::NoUpdateApproach, ui->checkBox_noWeatherApproach, &Settings::getNoUpdateApproach,
              &Settings::setNoUpdateApproach),
        Number(SettingKey::WeatherRange, ui->spinBox_weather_range),
        Number(SettingKey::WeatherUpdateTime, ui->spinBox_weather_update_time),
        Number(SettingKey::WeatherDownloadUpdateTime, ui->spinBox_downloadupdatetime),
        Number(SettingKey::CavokCover, ui->spinBox_cavok_cover),
        Number(SettingKey::CavokHeight, ui->spinBox_cavok_height),
        Check(SettingKey::GenerateCirrus, ui->checkBox_generate_cirrus, &Settings::getGenerateCirrus,
              &Settings::setGenerateCirrus),
        Check(SettingKey::GenerateStratus, ui->checkBox_generateStratusAsFog, &Settings::getGenerateStratus,
              &Settings::setGenerateStratus),
        Check(SettingKey::IcingInClouds, ui->checkBox_icingInClouds, &Settings::getIcingInClouds,
              &Settings::setIcingInClouds),
        Number(SettingKey::Vis9999, ui->spinBox_metar_9999),
        Number(SettingKey::VisMin, ui->spinBox_vis_min),
        Number(SettingKey::VisMax, ui->spinBox_vis_max),
        Check(SettingKey::MixedClouds, ui->checkBox_mixedclouds, &Settings::getMixedClouds, &Settings::setMixedClouds),
        Check(SettingKey::FsWindDwc, ui->groupBox_directWindControl, &Settings::getFsWindDwc, &Settings::setFsWindDwc),
        Number(SettingKey::FsWindDegreesPerSecond, ui->spinBox_DWC_degreesPerSecond),
        Number(SettingKey::FsWindKnotsPerSecond, ui->spinBox_DWC_knotsPerSecond),
        Check(SettingKey::GustySurfaceWind, ui->checkBox_FSWindSlightGustySurfaceWind, &Settings::getGustySurfaceWind,
              &Settings::setGustySurfaceWind),
        Check(SettingKey::TurbulenceInCloud, ui->checkBox_FSWindTurbulenceInCloud, &Settings::getTurbulenceInCloud,
              &Settings::setTurbulenceInCloud),

        Text(SettingKey::RecUsername, ui->lineEdit_recorder_userid, &Settings::getRecUsername,
             &Settings::setRecUsername),
        Token(SettingKey::RecUserhash, ui->lineEdit_recorder_hash, &Settings::getRecUserhash, &Settings::setRecUserhash,
              m_shownUserhash),
        Text(SettingKey::RecCallsign, ui->lineEdit_rec_callsign, &Settings::getRecCallsign, &Settings::setRecCallsign),
        // Two exclusive boxes: the simulator's time or the system's.
        Either(SettingKey::RecUseFsTime, ui->checkBox_rec_fs_time, ui->checkBox_rec_system_time,
               &Settings::getRecUseFsTime, &Settings::setRecUseFsTime),
    };
}

// show copies the getter's value into the button, store copies isChecked back through the setter;
// both call through the member pointers on the settings object.
OptionsBinding::Option OptionsBinding::Check(SettingKey key, QAbstractButton* box, bool (Settings::*get)() const,
                                             void (Settings::*set)(bool))
{
    Settings* s = m_settings;
    return {key, box, [s, box, get] { box->setChecked((s->*get)()); }, [s, box, set] { (s->*set)(box->isChecked()); }};
}

// A separate overload because QGroupBox is not a QAbstractButton; it works on the group box's own
// check state.
OptionsBinding::Option OptionsBinding::Check(SettingKey key, QGroupBox* group, bool (Settings::*get)() const,
                                             void (Settings::*set)(bool))
{
    Settings* s = m_settings;
    return {key, group, [s, group, get] { group->setChecked((s->*get)()); },
            [s, group, set] { (s->*set)(group->isChecked()); }};
}

// The text is stored as typed, without the trimming the interface address gets.
OptionsBinding::Option OptionsBinding::Text(SettingKey key, QLineEdit* field, QString (Settings::*get)() const,
                                            void (Settings::*set)(const QString&))
{
    Settings* s = m_settings;
    return {key, field, [s, field, get] { field->setText((s->*get)()); },
            [s, field, set] { (s->*set)(field->text()); }};
}

// The stored int is used as the index directly, with none of the range check the interface type
// gets.
OptionsBinding::Option OptionsBinding::Index(SettingKey key, QComboBox* box, int (Settings::*get)() const,
                                             void (Settings::*set)(int))
{
    Settings* s = m_settings;
    return {key, box, [s, box, get] { box->setCurrentIndex((s->*get)()); },
            [s, box, set] { (s->*set)(box->currentIndex()); }};
}

// buttons must not be empty, since the first button becomes the option's widget; both lambdas keep
// their own copy of the list.
template <typename Value>
OptionsBinding::Option OptionsBinding::Choice(SettingKey key, std::vector<std::pair<QAbstractButton*, Value>> buttons,
                                              Value (Settings::*get)() const, void (Settings::*set)(Value))
{
    Settings* s = m_settings;
    QWidget* first = buttons.front().first;
    // A value no button stands for leaves the choice as it is; with no button checked nothing is
    // stored.
    auto show = [s, buttons, get] {
        // Every button whose value matches is checked; e.g. weight unit 2 checks kg, and 3 checks
        // none and leaves the form's state.
        const Value value = (s->*get)();
        for (const auto& [button, buttonValue] : buttons) {
            if (buttonValue == value) {
                button->setChecked(true);
            }
        }
    };
    auto store = [s, buttons, set] {
        // The first checked button in list order decides, and the loop stops there.
        for (const auto& [button, buttonValue] : buttons) {
            if (button->isChecked()) {
                (s->*set)(buttonValue);
                return;
            }
        }
    };
    return {key, first, show, store};
}

OptionsBinding::Option OptionsBinding::Either(SettingKey key, QAbstractButton* yes, QAbstractButton* no,
                                              bool (Settings::*get)() const, void (Settings::*set)(bool))
{
    Settings* s = m_settings;
    // True checks yes and false checks no; store reads only yes, so with both boxes unchecked
    // false is stored.
    return {key, yes, [s, yes, no, get] { ((s->*get)() ? yes : no)->setChecked(true); },
            [s, yes, set] { (s->*set)(yes->isChecked()); }};
}

OptionsBinding::Option OptionsBinding::AiracSource(SettingKey key, QAbstractButton* source,
                                                   bool (Settings::*get)() const, void (Settings::*set)(bool))
{
    // Example: all three sources false while the form has PMDG checked; PMDG's show unchecks it,
    // the coupling disables its path, and OK then stores false for all three.
    Settings* s = m_settings;
    // The source shown chosen is the one stored, so that the rebuild reads the add-on the user sees:
    // with none set none is shown chosen (the form checks one), and OK stores the one checked.
    return {key, source,
            [s, source, get] {
                // A source stored as chosen is checked; auto-exclusivity unchecks the one the form
                // had checked before.
                if ((s->*get)()) {
                    source->setChecked(true);
                } else if (source->isChecked() && !s->getAiracPmdg() && !s->getAiracCarenado() &&
                           !s->getAiracAerosoft()) {
                    // The three exclude each other: one alone can be unchecked only so.
                    source->setAutoExclusive(false);
                    source->setChecked(false);
                    source->setAutoExclusive(true);
                }
            },
            [s, source, set] { (s->*set)(source->isChecked()); }};
}

OptionsBinding::Option OptionsBinding::Token(SettingKey key, QLineEdit* field, QString (Settings::*get)() const,
                                             void (Settings::*set)(const QString&), QString& shown)
{
    Settings* s = m_settings;
    // Loading always replaces the field (keepEdit false) and records what it shows; store writes
    // only a text that differs from that record, so an unchanged or never-filled field keeps the
    // stored token.
    return {key, field, [this, s, field, get, &shown] { ShowToken(field, (s->*get)(), shown, false); },
            [s, field, set, &shown] {
                if (field->text() != shown) {
                    (s->*set)(field->text());
                }
            }};
}

OptionsBinding::Option OptionsBinding::Number(SettingKey key, TypedSpinBox* box)
{
    // The typed fields store every box the user changed at once (StoreAll).
    return {key, box, [this, box] { m_fields.ShowField(box); }, nullptr};
}

void OptionsBinding::ShowAll()
{
    // Options() builds a new list on every call; show runs in list order, so earlier options and
    // the couplings they fire are in place before later ones.
    for (const Option& option : Options()) {
        option.show();
    }
    // What the setting shows as: a box a coupling changed while loading counts as changed.
    m_fields.RememberShown();
    // Must come after the options were shown: the PMDG export store compares the field with this
    // text.
    m_shownPmdgExport = m_ui.lineEdit_pathExportPDMG->text();
}

void OptionsBinding::ShowTokens()
{
    // keepEdit true: a field the user has changed since loading keeps its text. E.g. shown "",
    // user types "abc", the stored token arrives as "xyz": the field keeps "abc", shown stays "",
    // so OK stores "abc".
    ShowToken(m_ui.lineEdit_recorder_hash, m_settings->getRecUserhash(), m_shownUserhash, true);
    ShowToken(m_ui.lineEdit_FPD_authkey, m_settings->getFlightplanDatabaseAuthKey(), m_shownAuthKey, true);
}

void OptionsBinding::ShowToken(QLineEdit* field, const QString& value, QString& shown, bool keepEdit)
{
    // Returns before shown is updated, so the edit still counts as a change when storing.
    if (keepEdit && field->text() != shown)
        return;
    // field and shown are set together, so an untouched field always equals shown and its store
    // writes nothing.
    field->setText(value);
    shown = value;
}

void OptionsBinding::StoreAll()
{
    // Same list and order as ShowAll; number boxes have no store and are skipped here.
    for (const Option& option : Options()) {
        if (option.store) {
            option.store();
        }
    }
    // The number boxes are stored last, all together, by the typed fields.
    m_fields.StoreChanged();
}

void OptionsBinding::ShowServerType()
{
    const Ui_DialogSettings& ui = m_ui;
    const std::pair<QAbstractButton*, WxServerType> servers[] = {
        {ui.radioButton_wxserver_auto, WxServerType::Automatic},
        {ui.radioButton_wxserver1, WxServerType::Primary},
        {ui.radioButton_wxserver2, WxServerType::Secondary},
        {ui.radioButton_wxserver_externurl, WxServerType::OwnAddresses}};
    // Each button whose type matches is checked; an unknown type leaves the form's choice.
    const WxServerType server = m_settings->getWxServerType();
    for (const auto& [button, type] : servers) {
        if (type == server) {
            button->setChecked(true);
        }
    }
    // Runs after the stored type is checked, so a missing server address overrides it with the
    // own-address choice.
    ShowServerChoice();
}

void OptionsBinding::StoreServerType()
{
    const Ui_DialogSettings& ui = m_ui;
    // Automatic is also the result when none of the three other buttons is checked.
    WxServerType serverType = WxServerType::Automatic;
    if (ui.radioButton_wxserver1->isChecked()) {
        serverType = WxServerType::Primary;
    } else if (ui.radioButton_wxserver2->isChecked()) {
        serverType = WxServerType::Secondary;
    } else if (ui.radioButton_wxserver_externurl->isChecked()) {
        serverType = WxServerType::OwnAddresses;
    }
    // Without a server "Extern Url" is shown whatever the file holds; it is stored once there is
    // an address of the user's, so that opening and OK alone change nothing.
    const bool ownAddressGiven = !ui.lineEdit_weatherMetarExternUrl->text().trimmed().isEmpty() ||
                                 !ui.lineEdit_weatherSynopExternUrl->text().trimmed().isEmpty() ||
                                 !ui.lineEdit_weatherGribUrl->text().trimmed().isEmpty();
    // E.g. no ini server and all three own address fields blank: nothing is stored and the file
    // keeps its earlier type, even though "Extern Url" was forced on.
    if (HasWeatherServer() || ownAddressGiven) {
        m_settings->setWxServerType(serverType);
    }
}
