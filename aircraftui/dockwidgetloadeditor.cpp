#include "aircraftui/dockwidgetloadeditor.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "aircraft/inikeyreader.h"
#include "aircraftui/sliderwidgetload.h"
#include "fsinterface/connectworkerjob.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/userprompt.h"
#include "ui_dockwidgetloadeditor.h"

namespace {

using aviation::structs::Aircraft;
using aviation::structs::AircraftFuel;
using aviation::structs::AircraftFuelTank;
using aviation::structs::AircraftPayload;
using aviation::structs::AircraftPayloadStation;

constexpr int kEconomy = 3;
constexpr int kBusiness = 4;

const QString kKilograms = QStringLiteral("kg");
const QString kPounds = QStringLiteral("lbs");
const QString kGallons = QStringLiteral("gal");
const QString kLitres = QStringLiteral("l");

// Takes every item out of the layout, deleting the widgets and spacers it held.
void EmptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// The area gets the new layout; the old one goes with everything in it.
void ReplaceLayout(QWidget* area, QLayout* layout)
{
    if (QLayout* old = area->layout()) {
        EmptyLayout(old);
        delete old;
    }
    if (layout) {
        area->setLayout(layout);
    }
}

// The total spread over stations in proportion to their maxima, in whole units, none above its
// cap: every station takes the whole part of its share and the units left over go, one each, to
// those with the largest remainders.
QVector<int> ShareByMaxima(int total, const QVector<double>& maxima, const QVector<int>& caps)
{
    double sum = 0.0;
    for (double maximum : maxima) {
        sum += maximum;
    }
    QVector<int> shares(maxima.size(), 0);
    if (total <= 0 || sum <= 0.0) {
        return shares;
    }
    QVector<QPair<double, int>> remainders;
    int left = total;
    for (int i = 0; i < maxima.size(); ++i) {
        const double exact = total * maxima[i] / sum;
        shares[i] = std::min(TruncateToInt(exact), caps[i]);
        left -= shares[i];
        remainders.append({exact - shares[i], i});
    }
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const QPair<double, int>& a, const QPair<double, int>& b) { return a.first > b.first; });
    for (const auto& remainder : remainders) {
        if (left <= 0) {
            break;
        }
        if (shares[remainder.second] < caps[remainder.second]) {
            ++shares[remainder.second];
            --left;
        }
    }
    return shares;
}

// What the dock shows of a profile: its weights, passengers and stations.
bool SameLoadProfile(const Aircraft& a, const Aircraft& b)
{
    const std::vector<AircraftPayloadStation> stationsA = a.payload.GetStations();
    const std::vector<AircraftPayloadStation> stationsB = b.payload.GetStations();
    const auto sameStation = [](const AircraftPayloadStation& x, const AircraftPayloadStation& y) {
        return x.name == y.name && x.maxWeight == y.maxWeight && x.type == y.type;
    };
    return a.emptyWeight == b.emptyWeight && a.maxTakeOffWeight == b.maxTakeOffWeight &&
           a.maxLandingWeight == b.maxLandingWeight && a.paxAsWeight == b.paxAsWeight && a.paxWeight == b.paxWeight &&
           std::equal(stationsA.begin(), stationsA.end(), stationsB.begin(), stationsB.end(), sameStation);
}

} // namespace

DockWidgetLoadeditor::DockWidgetLoadeditor(Settings* settings, QWidget* parent)
    : QDockWidget(parent), m_content(new QWidget(parent)), m_ui(std::make_unique<Ui::Form_LoadEditor>()),
      m_settings(settings)
{
    m_ui->setupUi(m_content);
    setWidget(m_content);
    setWindowTitle(tr("Loadeditor"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    LoadAircraftList();

    connect(m_ui->pushButton_refresh, &QPushButton::clicked, this, &DockWidgetLoadeditor::OnPushButtonRefresh);
    connect(m_ui->pushButton_accept, &QPushButton::clicked, this, &DockWidgetLoadeditor::OnPushButtonAccept);
    connect(m_ui->pushButton_accept_close, &QPushButton::clicked, this,
            &DockWidgetLoadeditor::OnPushButtonAcceptandClose);
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this, &DockWidgetLoadeditor::OnPushButtonCancel);
    connect(m_ui->checkBox_fuel_as_weight, &QCheckBox::clicked, this, &DockWidgetLoadeditor::OnCheckBoxOnFuelAsWeight);
}

DockWidgetLoadeditor::~DockWidgetLoadeditor() = default;

void DockWidgetLoadeditor::LoadAircraftList()
{
    if (m_store.LoadAircraftList(AircraftConfigStore::ListPath(m_settings->getAircraftFilesFolder()))) {
        m_ui->lineEdit_aircraft->setPlaceholderText(tr("Aircraft"));
        m_ui->lineEdit_aircraft->setToolTip(QString());
    } else {
        // Told in the dock as well: its list stays empty until Refresh reads a mended file.
        m_ui->lineEdit_aircraft->clear();
        m_ui->lineEdit_aircraft->setPlaceholderText(tr("The aircraft list cannot be read"));
        m_ui->lineEdit_aircraft->setToolTip(m_store.GetLastError());
        emit sigDebugstring(QStringLiteral("(Loadeditor) - ") + m_store.GetLastError(), 3);
    }
    // The list is read again when profiles were saved or assigned: the aircraft flown may now have
    // another profile, or its profile other stations or weights.
    if (m_title.isEmpty()) {
        return;
    }
    AircraftConfigEntry entry;
    if (!m_store.FindEntryByTitle(m_title, entry)) {
        return;
    }
    if (entry.filename == m_shownProfile) {
        AircraftConfigStore profile;
        const QString path = AircraftConfigStore::ProfilePath(m_settings->getAircraftFilesFolder(), entry.filename);
        // Unchanged, the bars stay with what the user set in them; the name may have changed.
        if (!path.isEmpty() && profile.LoadAircraftConfig(path) && SameLoadProfile(profile.GetAircraft(), m_profile)) {
            m_ui->lineEdit_aircraft->setText(m_store.ListName(entry));
            return;
        }
    }
    m_shownProfile.clear();
    // Hidden, the dock hears of no answers: the next aircraft data, which come while it is shown,
    // load the profile then.
    if (isVisible()) {
        ShowProfileFor(m_title);
    }
}

void DockWidgetLoadeditor::SetAircraftData(aviation::structs::AircraftData& data)
{
    ShowProfileFor(WStringToQString(data.title));
}

void DockWidgetLoadeditor::ShowProfileFor(const QString& title)
{
    m_title = title;
    AircraftConfigEntry entry;
    if (!m_store.FindEntryByTitle(title, entry)) {
        return;
    }
    // Known by its file: two profiles may be listed under names that differ only by the file.
    if (entry.filename == m_shownProfile) {
        return;
    }
    const QString name = m_store.ListName(entry);

    m_fuel = AircraftFuel();
    m_payload = AircraftPayload();
    ClearLayouts();
    // Kept even when the profile does not load, so the same aircraft does not try again.
    m_shownProfile = entry.filename;
    // Without a profile no stations of the aircraft before are offered.
    m_profile = Aircraft();

    const QString folder = m_settings->getAircraftFilesFolder();
    const QString path = AircraftConfigStore::ProfilePath(folder, entry.filename);
    if (!path.isEmpty() && m_store.LoadAircraftConfig(path)) {
        m_profile = m_store.GetAircraft();
        emit sigDebugstring(QStringLiteral("Aircraftconfig loaded ") + path, 1);
        m_ui->lineEdit_aircraft->setText(name);
        m_ui->lineEdit_aircraftvariations->setText(title);
        m_emptyWeight = RoundToInt(m_profile.emptyWeight);
        m_maxTakeOffWeight = RoundToInt(m_profile.maxTakeOffWeight);
        m_maxLandingWeight = RoundToInt(m_profile.maxLandingWeight);
        UpdateWeights();
        RequestLoad();
        return;
    }

    if (UserPrompt* prompt = m_promptSource ? m_promptSource() : nullptr) {
        prompt->Show(UserPrompt::Icon::Warning, tr("Aircraftconfig Load error"), tr("Aircraftconfig not found"));
    }
    emit sigDebugstring(QStringLiteral("Aircraftconfig not found ") + (path.isEmpty() ? folder + entry.filename : path),
                        3);
    if (!m_store.GetLastError().isEmpty()) {
        emit sigDebugstring(QStringLiteral("(Loadeditor) - ") + m_store.GetLastError(), 3);
    }
}

void DockWidgetLoadeditor::SetFuel(const AircraftFuel& fuel)
{
    m_fuelWeightPerGallon = fuel.GetWeightPerGallon();
    m_fuel = fuel;
    const std::vector<AircraftFuelTank> tanks = m_fuel.GetTanks();
    if (m_fuelSliders.isEmpty()) {
        BuildFuelSliders();
    }
    if (tanks.size() != static_cast<std::size_t>(m_fuelSliders.size())) {
        return;
    }

    double pounds = 0.0;
    for (int i = 0; i < m_fuelSliders.size(); ++i) {
        const AircraftFuelTank& tank = tanks[static_cast<std::size_t>(i)];
        const double gallons = tank.level * tank.capacity / 100.0;
        pounds += gallons * m_fuelWeightPerGallon;
        // The units in force now: a change in the settings shows with the next answer.
        ShowTank(m_fuelSliders[i], tank);
        m_fuelSliders[i]->refresh();
    }
    m_fuelTotal = RoundToInt(pounds);
    UpdateWeights();
}

void DockWidgetLoadeditor::SetPayload(const AircraftPayload& payload)
{
    m_payload = payload;
    const std::vector<AircraftPayloadStation> profileStations = m_profile.payload.GetStations();
    if (m_payloadSliders.isEmpty()) {
        BuildPayloadSliders(m_profile);
    }
    const std::vector<AircraftPayloadStation> stations = payload.GetStations();
    if (m_payloadSliders.isEmpty() && !stations.empty()) {
        // No profile gives bars for these stations: the weight is still the simulator's, and the
        // field says whose it is.
        double pounds = 0.0;
        for (const AircraftPayloadStation& station : stations) {
            pounds += station.weight;
        }
        m_payloadTotal = RoundToInt(pounds);
        m_ui->lineEdit_payloadTotal->setToolTip(
            tr("The simulator's payload: no aircraft profile gives the stations of this aircraft"));
        UpdateWeights();
        return;
    }
    m_ui->lineEdit_payloadTotal->setToolTip(QString());
    if (stations.size() != static_cast<std::size_t>(m_payloadSliders.size()) ||
        stations.size() > profileStations.size()) {
        return;
    }

    double pounds = 0.0;
    for (int i = 0; i < m_payloadSliders.size(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        AircraftPayloadStation station = stations[index];
        pounds += station.weight;
        station.maxWeight = profileStations[index].maxWeight;
        m_payload.SetStation(station, i);
        SliderWidgetLoad* slider = m_payloadSliders[i];
        const bool kg = InKilograms();
        slider->setUnit(kg ? kKilograms : kPounds);
        slider->setMax(kg ? station.maxWeight * m_kilogramsPerPound : station.maxWeight);
        slider->setValue(kg ? station.weight * m_kilogramsPerPound : station.weight, false);
        slider->refresh();
    }
    m_payloadTotal = RoundToInt(pounds);

    // The counters follow what the simulator reports without moving the bars: the load changes
    // only when the user changes a value.
    ShowPassengers(nullptr);
    UpdateWeights();
}

void DockWidgetLoadeditor::ShowPassengers(const QSpinBox* spreading)
{
    const std::vector<AircraftPayloadStation> profileStations = m_profile.payload.GetStations();
    const std::vector<AircraftPayloadStation> stations = m_payload.GetStations();
    double economy = 0.0;
    double business = 0.0;
    for (std::size_t i = 0; i < stations.size() && i < profileStations.size(); ++i) {
        if (profileStations[i].type == kEconomy) {
            economy += stations[i].weight;
        } else if (profileStations[i].type == kBusiness) {
            business += stations[i].weight;
        }
    }
    for (QSpinBox* counter : m_paxCounters) {
        // The counter that spreads its passengers keeps the count the user chose.
        if (counter == spreading) {
            continue;
        }
        const double sum = counter->property("Typ").toInt() == kEconomy ? economy : business;
        const QSignalBlocker quiet(counter);
        // The nearest whole count: bars shown in kg hold their passengers' pounds only to the kg.
        counter->setValue(RoundToInt(sum / counter->property("PaxWeight").toInt()));
    }
}

void DockWidgetLoadeditor::ClearLayouts()
{
    ReplaceLayout(m_ui->scrollAreaWidgetContents_fuel, nullptr);
    ReplaceLayout(m_ui->scrollAreaWidgetContents_payload, nullptr);
    m_fuelSliders.clear();
    m_payloadSliders.clear();
}

void DockWidgetLoadeditor::BuildFuelSliders()
{
    auto* layout = new QVBoxLayout;
    for (const AircraftFuelTank& tank : m_fuel.GetTanks()) {
        const QString name = WStringToQString(tank.name);
        auto* slider =
            new SliderWidgetLoad(m_ui->scrollAreaWidgetContents_fuel, name, TruncateToInt(tank.capacity), 0, 0);
        slider->setObjectName(name);
        slider->setText(name);
        slider->setProperty("FuelID", static_cast<int>(tank.id));
        ShowTank(slider, tank);
        m_fuelSliders.append(slider);
        layout->addWidget(slider);
        connect(slider, &SliderWidgetLoad::sigValueChanged, this, &DockWidgetLoadeditor::OnSliderFuelChanged);
    }
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    ReplaceLayout(m_ui->scrollAreaWidgetContents_fuel, layout);
}

void DockWidgetLoadeditor::BuildPayloadSliders(const Aircraft& profile)
{
    for (QSpinBox* counter : m_paxCounters) {
        m_ui->horizontalLayout_paxload->removeWidget(counter);
        delete counter;
    }
    m_paxCounters.clear();
    EmptyLayout(m_ui->horizontalLayout_paxload);

    const bool paxAsWeight = profile.paxAsWeight != 0;
    double economyMax = 0.0;
    double businessMax = 0.0;
    auto* layout = new QVBoxLayout;
    for (const AircraftPayloadStation& station : profile.payload.GetStations()) {
        if (!paxAsWeight && station.type == kEconomy) {
            economyMax += station.maxWeight;
        } else if (!paxAsWeight && station.type == kBusiness) {
            businessMax += station.maxWeight;
        }
        auto* slider = new SliderWidgetLoad(m_ui->scrollAreaWidgetContents_payload, WStringToQString(station.name),
                                            TruncateToInt(station.maxWeight), 0, 0);
        if (InKilograms()) {
            slider->setUnit(kKilograms);
            slider->setMax(station.maxWeight * m_kilogramsPerPound);
        } else {
            slider->setUnit(kPounds);
            slider->setMax(station.maxWeight);
        }
        slider->setProperty("Typ", static_cast<int>(station.type));
        if (!slider->HasLimit()) {
            slider->setToolTip(
                tr("The aircraft profile gives this station no maximum weight; set it in the aircraft editor."));
        }
        m_payloadSliders.append(slider);
        layout->addWidget(slider);
        connect(slider, &SliderWidgetLoad::sigValueChanged, this, &DockWidgetLoadeditor::OnSliderPayloadChanged);
    }
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    ReplaceLayout(m_ui->scrollAreaWidgetContents_payload, layout);

    // A passenger weight of 0 or less counts no passengers: it would divide by zero.
    if (paxAsWeight || profile.paxWeight <= 0) {
        return;
    }
    const auto addCounter = [this, &profile](const QString& prefix, int type, double maxWeight) {
        auto* counter = new QSpinBox(m_content);
        counter->setRange(0, TruncateToInt(maxWeight / profile.paxWeight));
        counter->setPrefix(prefix);
        counter->setSuffix(QStringLiteral(" Paxe"));
        counter->setProperty("Typ", type);
        counter->setProperty("PaxWeight", static_cast<int>(profile.paxWeight));
        connect(counter, qOverload<int>(&QSpinBox::valueChanged), this, &DockWidgetLoadeditor::OnSpinBoxChanged);
        m_paxCounters.append(counter);
        m_ui->horizontalLayout_paxload->addWidget(counter);
    };
    if (businessMax > 0.0) {
        addCounter(tr("Buisness "), kBusiness, businessMax);
    }
    if (economyMax > 0.0) {
        addCounter(tr("Economy "), kEconomy, economyMax);
    }
    m_ui->horizontalLayout_paxload->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

bool DockWidgetLoadeditor::InKilograms() const
{
    return m_settings->getUnitsWeight() == 2;
}

void DockWidgetLoadeditor::ShowTank(SliderWidgetLoad* slider, const AircraftFuelTank& tank) const
{
    const double gallons = tank.level * tank.capacity / 100.0;
    if (m_ui->checkBox_fuel_as_weight->isChecked()) {
        if (InKilograms()) {
            slider->setUnit(kKilograms);
            slider->setMax(tank.capacity * m_fuelWeightPerGallon * m_kilogramsPerPound);
            slider->setValue(gallons * m_fuelWeightPerGallon * m_kilogramsPerPound, false);
        } else {
            slider->setUnit(kPounds);
            slider->setMax(tank.capacity * m_fuelWeightPerGallon);
            slider->setValue(gallons * m_fuelWeightPerGallon, false);
        }
    } else if (m_settings->getUnitsVolume() == 2) {
        slider->setUnit(kLitres);
        slider->setMax(tank.capacity * m_litresPerGallon);
        slider->setValue(gallons * m_litresPerGallon, false);
    } else {
        slider->setUnit(kGallons);
        slider->setMax(tank.capacity);
        slider->setValue(gallons, false);
    }
    if (slider->HasLimit()) {
        slider->setToolTip(QString());
    } else {
        slider->setToolTip(TruncateToInt(tank.capacity) > 0 ? tr("The simulator reports no fuel weight per gallon.")
                                                            : tr("The simulator reports no capacity for this tank."));
    }
}

double DockWidgetLoadeditor::FuelPounds(const SliderWidgetLoad* slider) const
{
    const QString unit = slider->GetUnit();
    if (unit == kKilograms) {
        return slider->GetValue() / m_kilogramsPerPound;
    }
    if (unit == kGallons) {
        return slider->GetValue() * m_fuelWeightPerGallon;
    }
    if (unit == kLitres) {
        return slider->GetValue() / m_litresPerGallon * m_fuelWeightPerGallon;
    }
    return slider->GetValue();
}

namespace {

// The bar's share of its maximum in percent; a bar without a maximum (a tank of no capacity, or
// fuel shown as weight without a weight per gallon) stands for an empty tank, never for NaN.
double LevelOf(const SliderWidgetLoad* slider)
{
    const double maximum = slider->GetMax();
    const double level = maximum != 0.0 ? 100.0 / maximum * slider->GetValue() : 0.0;
    return std::isfinite(level) ? level : 0.0;
}

unsigned FuelIdOf(const SliderWidgetLoad* slider)
{
    return slider->property("FuelID").toUInt();
}

} // namespace

void DockWidgetLoadeditor::OnSliderFuelChanged(int)
{
    // Tanks of one id share their level: the bars of the moved bar's id follow it, so that the
    // later bars of that id do not set it back.
    if (auto* moved = qobject_cast<SliderWidgetLoad*>(sender()); moved && moved->HasLimit()) {
        m_fuel.SetTankLevel(FuelIdOf(moved), LevelOf(moved));
        const std::vector<AircraftFuelTank> tanks = m_fuel.GetTanks();
        for (int i = 0; i < m_fuelSliders.size() && static_cast<std::size_t>(i) < tanks.size(); ++i) {
            SliderWidgetLoad* slider = m_fuelSliders[i];
            if (slider != moved && FuelIdOf(slider) == FuelIdOf(moved)) {
                ShowTank(slider, tanks[static_cast<std::size_t>(i)]);
                slider->refresh();
            }
        }
    }

    double pounds = 0.0;
    for (SliderWidgetLoad* slider : m_fuelSliders) {
        // A bar without a maximum cannot be set: its tank keeps the level the simulator reported.
        if (slider->HasLimit()) {
            m_fuel.SetTankLevel(FuelIdOf(slider), LevelOf(slider));
        }
        pounds += FuelPounds(slider);
    }
    m_fuelTotal = RoundToInt(pounds);
    UpdateWeights();
}

void DockWidgetLoadeditor::OnSliderPayloadChanged(int)
{
    double total = 0.0;
    const std::vector<AircraftPayloadStation> stations = m_payload.GetStations();
    for (int i = 0; i < m_payloadSliders.size(); ++i) {
        const SliderWidgetLoad* slider = m_payloadSliders[i];
        const double pounds =
            slider->GetUnit() == kKilograms ? slider->GetValue() / m_kilogramsPerPound : slider->GetValue();
        total += pounds;
        m_payloadTotal = RoundToInt(total);
        if (stations.size() < static_cast<std::size_t>(i) + 1) {
            return;
        }
        AircraftPayloadStation station = stations[static_cast<std::size_t>(i)];
        station.weight = static_cast<float>(pounds);
        m_payload.SetStation(station, i);
    }
    // A bar the user set changes its cabin's passengers.
    ShowPassengers(m_spreading);
    UpdateWeights();
}

void DockWidgetLoadeditor::OnSpinBoxChanged(int count)
{
    const QObject* counter = sender();
    if (!counter) {
        return;
    }
    const int type = counter->property("Typ").toInt();
    const int paxWeight = counter->property("PaxWeight").toInt();
    // Stations without a maximum hold no passengers: their bars cannot be set.
    QList<SliderWidgetLoad*> cabin;
    for (SliderWidgetLoad* slider : m_payloadSliders) {
        if (slider->property("Typ").toInt() == type && slider->HasLimit()) {
            cabin.append(slider);
        }
    }
    // A counter left from the profile before has no bars of its class.
    if (cabin.isEmpty()) {
        return;
    }
    // Whole units as the bars show them, so that what is sent is what the bars show.
    const double factor = InKilograms() ? m_kilogramsPerPound : 1.0;
    QVector<double> maxima;
    QVector<int> caps;
    for (const SliderWidgetLoad* slider : cabin) {
        maxima << slider->GetMax();
        caps << TruncateToInt(slider->GetMax());
    }
    const QVector<int> shares =
        ShareByMaxima(RoundToInt(static_cast<double>(count) * paxWeight * factor), maxima, caps);
    const QSpinBox* before = m_spreading;
    m_spreading = qobject_cast<const QSpinBox*>(counter);
    for (int i = 0; i < cabin.size(); ++i) {
        cabin[i]->setValue(shares[i], true);
    }
    m_spreading = before;
}

void DockWidgetLoadeditor::OnCheckBoxOnFuelAsWeight(bool)
{
    const std::vector<AircraftFuelTank> tanks = m_fuel.GetTanks();
    if (tanks.empty() || tanks.size() != static_cast<std::size_t>(m_fuelSliders.size())) {
        return;
    }
    for (int i = 0; i < m_fuelSliders.size(); ++i) {
        ShowTank(m_fuelSliders[i], tanks[static_cast<std::size_t>(i)]);
        m_fuelSliders[i]->refresh();
    }
}

void DockWidgetLoadeditor::UpdateWeights()
{
    const qint64 cross = qint64(m_payloadTotal) + m_fuelTotal + m_emptyWeight;
    m_crossWeight =
        static_cast<int>(std::clamp<qint64>(cross, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const bool kg = InKilograms();
    const auto shown = [this, kg](int pounds) { return kg ? RoundToInt(pounds * m_kilogramsPerPound) : pounds; };
    const auto text = [kg](qint64 value) {
        return (kg ? QStringLiteral("%1 kg") : QStringLiteral("%1 lbs")).arg(value);
    };
    // A profile made from a folder scan may give no limits: 0 would read as a limit every load breaks.
    const auto limit = [&](int pounds) { return pounds > 0 ? text(shown(pounds)) : tr("no limit set"); };
    m_ui->lineEdit_max_takoff_weight->setText(limit(m_maxTakeOffWeight));
    m_ui->lineEdit_max_land_weight->setText(limit(m_maxLandingWeight));
    m_ui->lineEdit_emptyweight->setText(text(shown(m_emptyWeight)));
    m_ui->lineEdit_payloadTotal->setText(text(shown(m_payloadTotal)));
    m_ui->lineEdit_fuelTotal->setText(text(shown(m_fuelTotal)));
    // The sum of the three fields as they are shown, so that a pilot adding them up finds it; each
    // is rounded to the unit shown.
    m_ui->lineEdit_crossweight->setText(
        text(qint64(shown(m_emptyWeight)) + shown(m_payloadTotal) + shown(m_fuelTotal)));
    const bool over = m_maxTakeOffWeight > 0 && m_crossWeight > m_maxTakeOffWeight;
    m_ui->lineEdit_crossweight->setStyleSheet(over ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

void DockWidgetLoadeditor::RequestLoad()
{
    ++m_loadRequests;
    emit sigConnectWorkerNewJob(Job(JobGetPayload, QStringLiteral("Loadeditor request payload")));
    emit sigConnectWorkerNewJob(Job(JobGetFuel, QStringLiteral("Loadeditor request fuel")));
}

void DockWidgetLoadeditor::SendLoad()
{
    // The jobs carry the load shown at the click.
    emit sigConnectWorkerNewJob(connectjobs::SetFuel(m_fuel, QStringLiteral("Loadeditor set fuel")));
    emit sigConnectWorkerNewJob(connectjobs::SetPayload(m_payload, QStringLiteral("Loadeditor set payload")));
    emit sigConnectWorkerNewJob(connectjobs::ShowText(QStringLiteral("Set Fuel and Payload")));
}

void DockWidgetLoadeditor::OnPushButtonRefresh()
{
    // The list again too: one that was refused, or has changed, is read as it is now. A profile
    // shown anew asks for the load itself.
    const int requested = m_loadRequests;
    LoadAircraftList();
    if (m_loadRequests == requested) {
        RequestLoad();
    }
}

void DockWidgetLoadeditor::OnPushButtonAccept()
{
    SendLoad();
}

void DockWidgetLoadeditor::OnPushButtonAcceptandClose()
{
    SendLoad();
    hide();
}

void DockWidgetLoadeditor::OnPushButtonCancel()
{
    hide();
}
