#include "support/fakeview.h"

#include <QColor>
#include <QRegularExpression>
#include <QTime>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/wind.h"

namespace testsupport {

namespace {

QString Raw(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

FakeView::FakeView() = default;

FakeView::~FakeView() = default;

void FakeView::Record(const QString& name, const QVariantList& arguments)
{
    calls.append({name, arguments});
}

QList<FakeView::LogLine> FakeView::LinesWith(const QString& fragment) const
{
    QList<LogLine> found;
    for (const LogLine& line : logLines) {
        if (line.text.contains(fragment))
            found.append(line);
    }
    return found;
}

bool FakeView::HasLine(const QString& fragment, int level) const
{
    for (const LogLine& line : logLines) {
        if (line.level == level && line.text.contains(fragment))
            return true;
    }
    return false;
}

QStringList FakeView::Texts() const
{
    static const QRegularExpression prefix(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - "));
    QStringList texts;
    for (const LogLine& line : logLines)
        texts.append(QString(line.text).remove(prefix));
    return texts;
}

QList<QVariantList> FakeView::CallsOf(const QString& name) const
{
    QList<QVariantList> found;
    for (const Call& call : calls) {
        if (call.name == name)
            found.append(call.arguments);
    }
    return found;
}

int FakeView::IndexOf(const QString& name) const
{
    for (int i = 0; i < calls.size(); ++i) {
        if (calls.at(i).name == name)
            return i;
    }
    return -1;
}

void FakeView::SetConnectActionText(QString text)
{
    connectText = text;
}

void FakeView::OnOutputDebugstring(QString item, int level)
{
    logLines.append({item, level});
}

void FakeView::OnStatusbarStatus(QString text)
{
    statusTexts.append(text);
}

void FakeView::OnProgressBar(qint64 value, qint64 total, QString text)
{
    progress.append({value, total, text});
}

bool FakeView::checkStart()
{
    return true;
}

void FakeView::DisplayMetar(const aviation::weather::Metar& metar)
{
    shownMetars.append(Raw(metar.GetRawText()));
    Record(QStringLiteral("DisplayMetar"), {shownMetars.last()});
}

void FakeView::SetUpperAirTable(const aviation::weather::Grib& grib)
{
    upperAirTables.append(Raw(grib.GetRawText()));
    Record(QStringLiteral("SetUpperAirTable"));
}

void FakeView::SetWeatherTime(const QString& text)
{
    weatherTime = text;
    Record(QStringLiteral("SetWeatherTime"), {text});
}

void FakeView::SetWeatherAge(const QString& text)
{
    weatherAge = text;
    Record(QStringLiteral("SetWeatherAge"), {text});
}

void FakeView::EnableGetMetarButton(bool enabled)
{
    getMetarEnabled = enabled;
    Record(QStringLiteral("EnableGetMetarButton"), {enabled});
}

void FakeView::MarkMetarRequest(const QString& icao, bool found)
{
    Record(QStringLiteral("MarkMetarRequest"), {icao, found});
}

void FakeView::SetAirportIdents(const QStringList& idents)
{
    airportIdents = idents;
    Record(QStringLiteral("SetAirportIdents"));
}

void FakeView::ClearData()
{
    dock.clear();
    Record(QStringLiteral("ClearData"));
}

void FakeView::SetSimInterfaceInfo(const QString& text)
{
    dock.insert(QStringLiteral("simInterfaceInfo"), text);
    Record(QStringLiteral("SetSimInterfaceInfo"), {text});
}

void FakeView::SetDirectWindControl(const QString& text, bool hold)
{
    dock.insert(QStringLiteral("directWind"), text);
    Record(QStringLiteral("SetDirectWindControl"), {text, hold});
}

void FakeView::SetJobCount(int count)
{
    dock.insert(QStringLiteral("jobCount"), QString::number(count));
    Record(QStringLiteral("SetJobCount"), {count});
}

void FakeView::SetInfo(const QString& text)
{
    dock.insert(QStringLiteral("info"), text);
    Record(QStringLiteral("SetInfo"), {text});
}

void FakeView::SetWeatherUpdateInfo(const QString& text)
{
    dock.insert(QStringLiteral("weatherUpdateInfo"), text);
    Record(QStringLiteral("SetWeatherUpdateInfo"), {text});
}

void FakeView::SetAircraftData(const aviation::structs::AircraftData&)
{
    ++aircraftRecords;
}

void FakeView::SetAircraftTitle(const QString& title, const QString& checklist, bool known)
{
    Record(QStringLiteral("SetAircraftTitle"), {title, checklist, known});
}

void FakeView::ShowAircraftTitle(const QString& title)
{
    aircraftTitle = title;
    Record(QStringLiteral("ShowAircraftTitle"), {title});
}

void FakeView::setFlightStatus(QString status, QColor, QColor)
{
    dock.insert(QStringLiteral("flightStatus"), status);
}

void FakeView::setFlightTime(QTime time)
{
    dock.insert(QStringLiteral("flightTime"), time.toString(QStringLiteral("hh:mm:ss")));
}

void FakeView::SetFrequencys(const aviation::structs::RadioFrequencys&)
{
    Record(QStringLiteral("SetFrequencys"));
}

void FakeView::SetTargetWind(const QString& text)
{
    dock.insert(QStringLiteral("targetWind"), text);
    Record(QStringLiteral("SetTargetWind"), {text});
}

void FakeView::SetTargetWind(const aviation::weather::Wind& wind)
{
    Record(QStringLiteral("SetTargetWind"), {double(wind.GetDirection()), double(wind.GetSpeed())});
}

void FakeView::SetTargetWindTooltip(const QString& text)
{
    dock.insert(QStringLiteral("targetWindTooltip"), text);
    Record(QStringLiteral("SetTargetWindTooltip"), {text});
}

void FakeView::setSystrayMessage(const QString& text)
{
    trayMessages.append(text);
}

void FakeView::OnOpenOptionDlg()
{
    Record(QStringLiteral("OnOpenOptionDlg"));
}

void FakeView::SetActionEnabled(FormAction action, bool enabled)
{
    actionEnabled.insert(action, enabled);
}

void FakeView::SetActionChecked(FormAction action, bool checked)
{
    actionChecked.insert(action, checked);
}

void FakeView::SetActionText(FormAction action, const QString& text)
{
    actionText.insert(action, text);
}

void FakeView::ShowSplashText(const QString& text)
{
    splashTexts.append(text);
}

void FakeView::CenterSplash()
{
    Record(QStringLiteral("CenterSplash"));
}

void FakeView::ShowSplash()
{
    splashShown = true;
    Record(QStringLiteral("ShowSplash"));
}

void FakeView::CloseSplash()
{
    splashShown = false;
    Record(QStringLiteral("CloseSplash"));
}

void FakeView::ShowWindow()
{
    windowShown = true;
    Record(QStringLiteral("ShowWindow"));
}

void FakeView::SetPlannerEngine(FlightplanWorker* engine)
{
    plannerEngine = engine;
}

void FakeView::SetPlannerMetars(const std::vector<aviation::weather::Metar>& metars)
{
    Record(QStringLiteral("SetPlannerMetars"), {int(metars.size())});
}

void FakeView::SetPlannerAirports(const QVector<QAirport>& airports)
{
    plannerAirports = airports;
    Record(QStringLiteral("SetPlannerAirports"), {airports.size()});
}

void FakeView::LoadPlannerAircraftList()
{
    Record(QStringLiteral("LoadPlannerAircraftList"));
}

void FakeView::LoadLoadEditorAircraftList()
{
    Record(QStringLiteral("LoadLoadEditorAircraftList"));
}

bool FakeView::IsLoadEditorShown()
{
    return loadEditorShown;
}

void FakeView::SetLoadEditorFuel(const aviation::structs::AircraftFuel&)
{
    Record(QStringLiteral("SetLoadEditorFuel"));
}

void FakeView::SetLoadEditorPayload(const aviation::structs::AircraftPayload&)
{
    Record(QStringLiteral("SetLoadEditorPayload"));
}

void FakeView::ShowRadar()
{
    ++radarOpened;
}

void FakeView::SetCloudsRGB(const std::vector<unsigned char>& picture)
{
    clouds = picture;
    ++cloudPictures;
}

void FakeView::OpenWeatherSearch()
{
    Record(QStringLiteral("OpenWeatherSearch"));
}

void FakeView::OpenAirportList()
{
    Record(QStringLiteral("OpenAirportList"));
}

void FakeView::OpenAircraftEditor()
{
    Record(QStringLiteral("OpenAircraftEditor"));
}

bool FakeView::IsFlightsShown()
{
    return flightsShown;
}

void FakeView::ShowFlights()
{
    flightsShown = true;
    Record(QStringLiteral("ShowFlights"));
}

void FakeView::CloseFlights()
{
    flightsShown = false;
    Record(QStringLiteral("CloseFlights"));
}

UpdaterChoice FakeView::RunUpdater(const UpdateOffer& offer)
{
    updateOffers.append(offer);
    return updaterAnswers.isEmpty() ? UpdaterChoice() : updaterAnswers.takeFirst();
}

HistoryPick FakeView::PickHistoryTime(const HistoryOffer& offer)
{
    historyDates.append(offer.dates);
    historyOffers.append(offer);
    return historyAnswers.isEmpty() ? HistoryPick() : historyAnswers.takeFirst();
}

std::optional<StoredWeatherDescription> FakeView::DescribeStoredWeather(const StoredWeatherDescription& preset)
{
    descriptionPresets.append(preset);
    return descriptionAnswers.isEmpty() ? std::nullopt : descriptionAnswers.takeFirst();
}

StoredWeatherChoice FakeView::ChooseStoredWeather(const QList<WXFileData>& files, const StoredWeatherFiles&)
{
    storedLists.append(files);
    if (onStoredList)
        onStoredList(files);
    return storedAnswers.isEmpty() ? StoredWeatherChoice() : storedAnswers.takeFirst();
}

void FakeView::ShowWeatherEvents(const QByteArray& events)
{
    weatherEvents.append(events);
}

void FakeView::ShowProgressDialog(ProgressDialog which, const QString& title, const QString& label, int maximum)
{
    ProgressDialogState state;
    state.title = title;
    state.label = label;
    state.labels = QStringList{label};
    state.maximum = maximum;
    state.open = true;
    progressDialogs.insert(which, state);
}

void FakeView::SetProgressDialog(ProgressDialog which, int value, int maximum, const QString& label)
{
    // Like the window's: a dialog that is not open takes no more progress.
    if (!progressDialogs.value(which).open)
        return;
    ProgressDialogState& state = progressDialogs[which];
    state.label = label;
    state.labels.append(label);
    if (maximum > 0) {
        state.maximum = maximum;
        state.value = value;
    }
}

void FakeView::CloseProgressDialog(ProgressDialog which)
{
    if (progressDialogs.contains(which))
        progressDialogs[which].open = false;
}

} // namespace testsupport
