// The typed fields of the dialog: the number boxes bound to their settings with the ranges of the
// settings table, what the address and port fields take, and the check before anything is saved.
#include "settingsui/typedfields.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include "services/settings.h"
#include "services/settingskey.h"
#include "services/userprompt.h"
#include "settingsui/typedspinbox.h"
#include "ui_dlgsettings.h"

namespace {

const char* const kIpv4 = "(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)";

} // namespace

TypedFields::TypedFields(QWidget* dialog, Settings* settings, const Ui_DialogSettings& ui,
                         std::function<UserPrompt&()> prompt)
    : QObject(dialog), m_settings(settings), m_ui(ui), m_prompt(std::move(prompt))
{
}

TypedFields::~TypedFields() = default;

// A number box and the setting it edits; the box shows the setting divided by scale.
struct TypedFields::SpinField
{
    TypedSpinBox* box;
    SettingKey key;
    int scale;
    int (Settings::*get)() const;
    void (Settings::*set)(int);
    const char* name;
};

QVector<TypedFields::SpinField> TypedFields::SpinFields() const
{
    const Ui_DialogSettings& ui = m_ui;
    return {
        {ui.spinBox_fsmessage_duration, SettingKey::FsMessageTime, 1, &Settings::getFsMessageTime,
         &Settings::setFsMessageTime, QT_TR_NOOP("Duration of the message")},
        {ui.spinBox_weather_range, SettingKey::WeatherRange, 1, &Settings::getWeatherRange, &Settings::setWeatherRange,
         QT_TR_NOOP("Range")},
        {ui.spinBox_weather_update_time, SettingKey::WeatherUpdateTime, 60, &Settings::getWeatherUpdateTime,
         &Settings::setWeatherUpdateTime, QT_TR_NOOP("Update Time")},
        {ui.spinBox_downloadupdatetime, SettingKey::WeatherDownloadUpdateTime, 60,
         &Settings::getWeatherDownloadUpdateTime, &Settings::setWeatherDownloadUpdateTime,
         QT_TR_NOOP("Download Weather interval")},
        {ui.spinBox_cavok_cover, SettingKey::CavokCover, 1, &Settings::getCavokCover, &Settings::setCavokCover,
         QT_TR_NOOP("CAVOK Coverage")},
        {ui.spinBox_cavok_height, SettingKey::CavokHeight, 1, &Settings::getCavokHeight, &Settings::setCavokHeight,
         QT_TR_NOOP("CAVOK Height")},
        {ui.spinBox_metar_9999, SettingKey::Vis9999, 1, &Settings::getVis9999, &Settings::setVis9999,
         QT_TR_NOOP("Report Metar 9999 or 10SM")},
        {ui.spinBox_vis_min, SettingKey::VisMin, 1, &Settings::getVisMin, &Settings::setVisMin,
         QT_TR_NOOP("min Visibility")},
        {ui.spinBox_vis_max, SettingKey::VisMax, 1000, &Settings::getVisMax, &Settings::setVisMax,
         QT_TR_NOOP("max Visibility")},
        {ui.spinBox_DWC_degreesPerSecond, SettingKey::FsWindDegreesPerSecond, 1, &Settings::getFsWindDegreesPerSecond,
         &Settings::setFsWindDegreesPerSecond, QT_TR_NOOP("Degrees per second")},
        {ui.spinBox_DWC_knotsPerSecond, SettingKey::FsWindKnotsPerSecond, 1, &Settings::getFsWindKnotsPerSecond,
         &Settings::setFsWindKnotsPerSecond, QT_TR_NOOP("Knots per second")},
        {ui.spinBox_servertimemin, SettingKey::ServerUpdateTimeMin, 1, &Settings::getServerUpdateTimeMin,
         &Settings::setServerUpdateTimeMin, QT_TR_NOOP("Server request interval, min")},
        {ui.spinBox_servertimemax, SettingKey::ServerUpdateTimeMax, 1, &Settings::getServerUpdateTimeMax,
         &Settings::setServerUpdateTimeMax, QT_TR_NOOP("Server request interval, max")},
    };
}

bool TypedFields::IsServerAddress(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(%1\\.){3}%1$").arg(QLatin1String(kIpv4)));
    return pattern.match(text).hasMatch();
}

void TypedFields::SetUp()
{
    // A box takes what its setting takes: a value read from a file is never cut to the box.
    for (const SpinField& field : SpinFields()) {
        const SettingKeyInfo& info = SettingInfo(field.key);
        field.box->SetAllowedRange((info.minimum + field.scale - 1) / field.scale, info.maximum / field.scale);
    }
    // The address and the port are typed freely, as every field here: what they cannot take is
    // refused in words at OK, never dropped while typing.
}

void TypedFields::ShowField(TypedSpinBox* box)
{
    for (const SpinField& field : SpinFields()) {
        if (field.box == box) {
            box->setValue((m_settings->*field.get)() / field.scale);
            return;
        }
    }
}

void TypedFields::RememberShown()
{
    // What the setting shows as, not what the box holds: a box a coupling changed while loading
    // counts as changed.
    m_shownSpins.clear();
    for (const SpinField& field : SpinFields()) {
        m_shownSpins.insert(field.box, (m_settings->*field.get)() / field.scale);
    }
}

void TypedFields::StoreChanged()
{
    for (const SpinField& field : SpinFields()) {
        // A box left as loaded keeps the setting as it is, also a value its unit cannot show
        // (630 s in whole minutes).
        if (field.box->value() != m_shownSpins.value(field.box, field.box->value() + 1)) {
            (m_settings->*field.set)(field.box->value() * field.scale);
        }
    }
}

QStringList TypedFields::Check(QWidget** first) const
{
    QStringList problems;
    const auto problem = [&](QWidget* widget, const QString& name, const QString& text, const QString& why) {
        if (problems.isEmpty() && first) {
            *first = widget;
        }
        problems << tr("%1, \"%2\": \"%3\" - %4").arg(TabOf(widget), name, text, why);
    };
    // Fields that cannot be edited now are saved as they were loaded.
    for (const SpinField& field : SpinFields()) {
        if (field.box->isEnabled() && !field.box->HoldsAllowedValue()) {
            problem(field.box, tr(field.name), field.box->cleanText(),
                    tr("enter a whole number from %1 to %2%3")
                        .arg(field.box->AllowedMinimum())
                        .arg(field.box->AllowedMaximum())
                        .arg(field.box->suffix()));
        }
    }
    // The arrows keep the server's minimum interval at or below its maximum; typed, it is told.
    const TypedSpinBox* minimum = m_ui.spinBox_servertimemin;
    const TypedSpinBox* maximum = m_ui.spinBox_servertimemax;
    if (minimum->isEnabled() && maximum->isEnabled() && minimum->HoldsAllowedValue() &&
        maximum->HoldsAllowedValue() && minimum->value() > maximum->value()) {
        problem(m_ui.spinBox_servertimemin, tr("Server request interval, min"), minimum->cleanText(),
                tr("the minimum must not be above the maximum, %1%2").arg(maximum->value()).arg(maximum->suffix()));
    }
    const QLineEdit* ip = m_ui.lineEdit_ip;
    if (ip->isEnabled() && !IsServerAddress(ip->text().trimmed())) {
        problem(m_ui.lineEdit_ip, tr("Server IP"), ip->text(),
                tr("enter four numbers from 0 to 255 separated by dots, such as 192.168.1.20"));
    }
    const QLineEdit* port = m_ui.lineEdit_port;
    if (port->isEnabled() && !PortOf(port->text())) {
        const SettingKeyInfo& info = SettingInfo(SettingKey::InterfacePort);
        problem(m_ui.lineEdit_port, tr("TCP-Port"), port->text(),
                tr("enter a whole number from %1 to %2").arg(info.minimum).arg(info.maximum));
    }
    return problems;
}

std::optional<int> TypedFields::PortOf(const QString& text)
{
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber, 10);
    const SettingKeyInfo& info = SettingInfo(SettingKey::InterfacePort);
    if (!isNumber || value < info.minimum || value > info.maximum) {
        return std::nullopt;
    }
    return value;
}

bool TypedFields::Acceptable()
{
    QWidget* first = nullptr;
    const QStringList problems = Check(&first);
    if (problems.isEmpty()) {
        return true;
    }
    for (const QString& problem : problems) {
        emit sigDebugString(QStringLiteral("(Settings) - Not saved: ") + problem, 2);
    }
    m_prompt().ShowPlainText(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava 3.0 - Settings"),
                             tr("The settings were not saved. These fields hold values that cannot be used:\n\n%1\n\n"
                                "Please correct them and press OK again.")
                                 .arg(problems.join(QLatin1Char('\n'))));
    // The first field is shown, ready to be corrected.
    for (QWidget* page = first; page; page = page->parentWidget()) {
        if (m_ui.tabWidget->indexOf(page) >= 0) {
            m_ui.tabWidget->setCurrentWidget(page);
            break;
        }
    }
    first->setFocus();
    return false;
}

QString TypedFields::TabOf(const QWidget* widget) const
{
    for (const QWidget* page = widget; page; page = page->parentWidget()) {
        const int index = m_ui.tabWidget->indexOf(const_cast<QWidget*>(page));
        if (index >= 0) {
            return m_ui.tabWidget->tabText(index);
        }
    }
    return QString();
}
