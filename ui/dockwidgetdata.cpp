/*
 * Fills a dock widget's form with aircraft and weather readings from the simulator, formatted for
 * display. Local helpers clamp, round and normalise the raw numbers before they become text. Info
 * texts and the job count are also kept in members, because retranslateUi in changeEvent resets
 * the labels to the form's own texts and they must be restored afterwards. SetDirectWindControl
 * decides whether later wind values may overwrite the target-wind field.
 */
#include "ui/dockwidgetdata.h"

#include <QEvent>

#include <QColor>
#include <QDateTime>
#include <QTime>

#include <climits>
#include <cmath>

#include "aviation/aircraft.h"
#include "aviation/units.h"
#include "aviation/wind.h"
#include "resources/nimbravaresources.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "ui_dockwidgetdata.h"

namespace {

const QChar kDegree(0x00B0);
// The simulator reports this visibility (km) when it is unlimited.
const float kUnlimitedVisibility = 10000000.0f;

// Into [0, 360); fmod keeps an infinite value from looping.
double NormalizeAngle(double degrees)
{
    // For example, -10 becomes -10 from fmod and then 350. A NaN input stays NaN, because both
    // comparisons are false.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0.0) {
        angle += 360.0;
    }
    // A tiny negative value plus 360 can round to exactly 360.0 in double, and this step turns it
    // into 0.
    if (angle >= 360.0) {
        angle -= 360.0;
    }
    return angle;
}

// Values come from the simulator: out-of-range ones are clamped instead of overflowing.
int ToInt(double value)
{
    // NaN has no integer counterpart, so it shows as 0.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int Truncate(double value)
{
    // This truncates toward zero, so -0.7 gives 0 and 9.99 gives 9.
    return ToInt(std::trunc(value));
}

// Halves up.
int Round(double value)
{
    // 2.5 gives 3 and -2.5 gives -2, because floor rounds both up.
    return ToInt(std::floor(value + 0.5));
}

QString OneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

QString TrueAndMagnetic(double trueDegrees, double variation)
{
    // With a true heading of 5 and a variation of 10, the result reads "5.0 T 355.0 Mag". The true
    // value itself is not normalised.
    return QStringLiteral("%1 T %2 Mag")
        .arg(OneDecimal(trueDegrees), OneDecimal(NormalizeAngle(trueDegrees - variation)));
}

QString VisibilityText(float kilometres)
{
    if (kilometres < 10.0f) {
        // In float, as the simulator gives it: 0.7 km is 700 m, not 699.
        return QStringLiteral("%1 m").arg(Truncate(kilometres * 1000.0f));
    }
    // The sentinel is compared exactly, so only that precise value reads as unlimited. Anything
    // else at or above 10 km, such as 12.4, shows as "12 km".
    if (kilometres == kUnlimitedVisibility) {
        return QObject::tr("unlimited");
    }
    return QStringLiteral("%1 km").arg(Truncate(kilometres));
}

} // namespace

DockWidgetData::DockWidgetData(QWidget* mainWindow)
    : QDockWidget(mainWindow), m_inner(new QWidget(mainWindow)), m_ui(std::make_unique<Ui::Form_data>())
{
    nimbrava::InitNimbravaResources();
    m_ui->setupUi(m_inner);
    setWidget(m_inner);
    setWindowTitle(tr("Data"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
}

DockWidgetData::~DockWidgetData() = default;

void DockWidgetData::SetAircraftData(aviation::structs::AircraftData& data)
{
    const double variation = data.magneticVariation;
    m_ui->lineEdit_acname->setText(WStringToQString(data.title));
    m_ui->lineEdit_lat->setText(QStringLiteral("%1").arg(data.position.GetLatitude()));
    m_ui->lineEdit_lon->setText(QStringLiteral("%1").arg(data.position.GetLongitude()));
    m_ui->lineEdit_alt->setText(QStringLiteral("%1").arg(data.altitude));
    m_ui->lineEdit_height->setText(QStringLiteral("%1").arg(data.heightAboveGround));
    m_ui->lineEdit_tas->setText(QStringLiteral("%1").arg(data.trueAirspeed));
    m_ui->lineEdit_gs->setText(QStringLiteral("%1").arg(data.groundSpeed));
    m_ui->lineEdit_hdg->setText(TrueAndMagnetic(data.heading, variation));
    m_ui->lineEdit_groundtrack->setText(TrueAndMagnetic(data.groundTrack, variation));
    m_ui->lineEdit_vs->setText(QStringLiteral("%1").arg(data.verticalSpeed));
    m_ui->lineEdit_mag_var->setText(OneDecimal(variation));
    m_ui->lineEdit_visibility->setText(VisibilityText(data.visibility));
    // A weight unit of 2 selects kilograms; any other value, or no settings object at all, shows
    // pounds.
    if (m_settings && m_settings->getUnitsWeight() == 2)
        m_ui->lineEdit_weight->setText(
            QStringLiteral("%1 kg").arg(Round(data.totalWeight * aviation::units::kKilogramsPerPound)));
    else
        m_ui->lineEdit_weight->setText(QStringLiteral("%1 lbs").arg(Round(data.totalWeight)));

    const double direction = data.wind.GetDirection();
    // A direction of 270.4 at 12.6 kt with a variation of -3 gives "270°/13kt  273° Mag". The
    // magnetic value is normalised before it is rounded.
    m_ui->lineEdit_wind->setText(
        QStringLiteral("%1%2/%3kt  %4%5 Mag")
            .arg(QString::number(Round(direction)), QString(kDegree), QString::number(Round(data.wind.GetSpeed())),
                 QString::number(Round(NormalizeAngle(direction - variation))), QString(kDegree)));
    m_ui->lineEdit_temp->setText(OneDecimal(data.outsideTemperature) + kDegree);

    // A rate is shown only while on the ground and nonzero; in the air, the field is emptied.
    if (data.onGround && data.landingRate != 0) {
        m_ui->lineEdit_landingrate->setText(QStringLiteral("%1 ft/min").arg(data.landingRate));
    } else {
        m_ui->lineEdit_landingrate->clear();
    }
    // The value is read as seconds since the epoch and shown in local time.
    const QDateTime simulatorTime = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(data.simulatorTime));
    m_ui->lineEdit_timeFS->setText(simulatorTime.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
}

void DockWidgetData::SetDirectWindControl(const QString& text, bool hold)
{
    // Holding stops the Wind overload of SetTargetWind from overwriting this text. The QString
    // overload still writes the field either way.
    m_showTargetWind = !hold;
    m_ui->lineEdit_dwc_wind->setText(text);
}

void DockWidgetData::SetTargetWind(const QString& text)
{
    m_ui->lineEdit_dwc_wind->setText(text);
}

void DockWidgetData::SetTargetWind(const aviation::weather::Wind& wind)
{
    if (!m_showTargetWind) {
        return;
    }
    m_ui->lineEdit_dwc_wind->setText(
        QStringLiteral("%1%2/%3kt")
            .arg(QString::number(wind.GetDirection()), QString(kDegree), QString::number(wind.GetSpeed())));
}

void DockWidgetData::SetTargetWindTooltip(const QString& text)
{
    m_ui->lineEdit_dwc_wind->setToolTip(text);
}

void DockWidgetData::SetSimInterfaceInfo(const QString& text)
{
    // Each text is also kept so that a language change can put it back after retranslateUi.
    m_simInterfaceInfo = text;
    m_ui->label_sim_interface_info->setText(text);
}

void DockWidgetData::SetInfo(const QString& text)
{
    m_info = text;
    m_ui->label_info1->setText(text);
}

void DockWidgetData::SetWeatherUpdateInfo(const QString& text)
{
    m_weatherUpdateInfo = text;
    m_ui->label_weatherupdateinterval->setText(text);
}

void DockWidgetData::SetUpperAirInfo(const QString& text)
{
    m_upperAirInfo = text;
    m_ui->label_upperair->setText(text);
}

void DockWidgetData::ClearData()
{
    const QList<QLineEdit*> fields = {
        m_ui->lineEdit_acname,      m_ui->lineEdit_lat,          m_ui->lineEdit_lon,       m_ui->lineEdit_alt,
        m_ui->lineEdit_height,      m_ui->lineEdit_tas,          m_ui->lineEdit_gs,        m_ui->lineEdit_hdg,
        m_ui->lineEdit_groundtrack, m_ui->lineEdit_vs,           m_ui->lineEdit_mag_var,   m_ui->lineEdit_visibility,
        m_ui->lineEdit_weight,      m_ui->lineEdit_wind,         m_ui->lineEdit_temp,      m_ui->lineEdit_landingrate,
        m_ui->lineEdit_dwc_wind,    m_ui->lineEdit_flightStatus, m_ui->lineEdit_flightTime};
    for (QLineEdit* field : fields) {
        field->clear();
    }
    m_ui->lineEdit_dwc_wind->setToolTip(QString());
    // These calls store empty strings rather than no value, so a later language change keeps the
    // labels empty.
    SetWeatherUpdateInfo(QString());
    SetInfo(QString());
    SetSimInterfaceInfo(QString());
    // The job count is reset to no value, so after a language change the jobs label keeps whatever
    // the form sets.
    m_jobCount.reset();
    m_ui->label_info_jobs->clear();
}

void DockWidgetData::SetFlightStatus(const QString& status, const QColor& background, const QColor& foreground)
{
    // The dock shows the text only; the colours are for the main window.
    Q_UNUSED(background);
    Q_UNUSED(foreground);
    m_ui->lineEdit_flightStatus->setText(status);
}

void DockWidgetData::SetFlightTime(const QTime& time)
{
    m_ui->lineEdit_flightTime->setText(time.toString(QStringLiteral("hh:mm:ss")));
}

void DockWidgetData::SetJobCount(int count)
{
    m_jobCount = count;
    m_ui->label_info_jobs->setText(tr("Jobs: %1").arg(count));
}

QToolButton* DockWidgetData::GetRecorderRestartButton() const
{
    return m_ui->toolButton_recRestart;
}

void DockWidgetData::changeEvent(QEvent* event)
{
    // A new translator was installed: the form's own texts follow it.
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(m_inner);
        setWindowTitle(tr("Data"));
        // References bind the optionals directly, so the current values are read here rather than
        // copies.
        const std::pair<const std::optional<QString>&, QLabel*> shown[] = {
            {m_simInterfaceInfo, m_ui->label_sim_interface_info},
            {m_info, m_ui->label_info1},
            {m_weatherUpdateInfo, m_ui->label_weatherupdateinterval},
            {m_upperAirInfo, m_ui->label_upperair}};
        for (const auto& [text, label] : shown) {
            if (text) {
                label->setText(*text);
            }
        }
        if (m_jobCount) {
            m_ui->label_info_jobs->setText(tr("Jobs: %1").arg(*m_jobCount));
        }
    }
    QDockWidget::changeEvent(event);
}
