/*
 * Window-part fakes that record what the controller tells them: each call goes to a FakeCallLog,
 * shared across the parts of one fake window or kept per part, and most setters also keep the
 * latest or every value in public fields for tests to read. Dialogs answer from queued answers
 * taken front first and fall back to a default once the queue is empty. Progress dialogs keep one
 * state per kind, opened by Show, updated only while open, and closed without being removed.
 */
#include "support/fakeparts.h"

#include <QColor>
#include <QTime>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/wind.h"

namespace testsupport {

namespace {

// Raw texts arrive as std::wstring; this turns them into the QStrings the recorded lists hold.
QString Raw(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

void FakeCallLog::Record(const QString& name, const QVariantList& arguments)
{
    // Appends in call order, so a position in calls is the order across every part sharing the
    // log.
    calls.append({name, arguments});
}

QList<QVariantList> FakeCallLog::CallsOf(const QString& name) const
{
    // A name never called gives an empty list, which makes CountOf 0.
    QList<QVariantList> found;
    for (const FakeCall& call : calls) {
        if (call.name == name)
            found.append(call.arguments);
    }
    return found;
}

int FakeCallLog::IndexOf(const QString& name) const
{
    // E.g. calls ShowSplash, CenterSplash, ShowSplash give IndexOf("ShowSplash") 0 and
    // IndexOf("ShowWindow") -1.
    for (int i = 0; i < calls.size(); ++i) {
        if (calls.at(i).name == name)
            return i;
    }
    return -1;
}

void FakeWeatherPanel::DisplayMetar(const aviation::weather::Metar& metar)
{
    shownMetars.append(Raw(metar.GetRawText()));
    // The logged argument is the text just stored, so shownMetars and the log agree.
    Record(QStringLiteral("DisplayMetar"), {shownMetars.last()});
}

void FakeWeatherPanel::SetUpperAirTable(const aviation::weather::Grib& grib)
{
    upperAirTables.append(Raw(grib.GetRawText()));
    // The log only notes that a table was set; its raw text is kept in upperAirTables.
    Record(QStringLiteral("SetUpperAirTable"));
}

void FakeWeatherPanel::SetUpperAirInfo(const QString& text)
{
    upperAirInfos.append(text);
    Record(QStringLiteral("SetUpperAirInfo"), {text});
}

void FakeWeatherPanel::SetWeatherTime(const QString& text)
{
    weatherTime = text;
    Record(QStringLiteral("SetWeatherTime"), {text});
}

void FakeWeatherPanel::SetWeatherAge(const QString& text)
{
    weatherAge = text;
    Record(QStringLiteral("SetWeatherAge"), {text});
}

void FakeWeatherPanel::EnableGetMetarButton(bool enabled)
{
    getMetarEnabled = enabled;
    Record(QStringLiteral("EnableGetMetarButton"), {enabled});
}

void FakeWeatherPanel::MarkMetarRequest(const QString& icao, bool found)
{
    // Only logged; no field keeps the requested identifier or whether it was found.
    Record(QStringLiteral("MarkMetarRequest"), {icao, found});
}

void FakeWeatherPanel::SetAirportIdents(const QStringList& idents)
{
    airportIdents = idents;
    // The identifiers are kept in airportIdents but not in the log.
    Record(QStringLiteral("SetAirportIdents"));
}

void FakeLiveData::ClearData()
{
    // The dock is emptied before logging, so afterwards it holds only what is set later.
    dock.clear();
    Record(QStringLiteral("ClearData"));
}

void FakeLiveData::SetSimInterfaceInfo(const QString& text)
{
    dock.insert(QStringLiteral("simInterfaceInfo"), text);
    Record(QStringLiteral("SetSimInterfaceInfo"), {text});
}

void FakeLiveData::SetDirectWindControl(const QString& text, bool hold)
{
    dock.insert(QStringLiteral("directWind"), text);
    Record(QStringLiteral("SetDirectWindControl"), {text, hold});
}

void FakeLiveData::SetJobCount(int count)
{
    dock.insert(QStringLiteral("jobCount"), QString::number(count));
    Record(QStringLiteral("SetJobCount"), {count});
}

void FakeLiveData::SetInfo(const QString& text)
{
    dock.insert(QStringLiteral("info"), text);
    Record(QStringLiteral("SetInfo"), {text});
}

void FakeLiveData::SetUpperAirInfo(const QString& text)
{
    dock[QStringLiteral("upperAirInfo")] = text;
    Record(QStringLiteral("SetUpperAirInfo"), {text});
}

void FakeLiveData::SetWeatherUpdateInfo(const QString& text)
{
    dock.insert(QStringLiteral("weatherUpdateInfo"), text);
    Record(QStringLiteral("SetWeatherUpdateInfo"), {text});
}

// Status and time go to the dock but are never logged, so CountOf for them stays 0; the colours
// are dropped.
void FakeLiveData::setFlightStatus(QString status, QColor, QColor)
{
    dock.insert(QStringLiteral("flightStatus"), status);
}

void FakeLiveData::setFlightTime(QTime time)
{
    // Kept as "hh:mm:ss", e.g. QTime(1, 5, 9) becomes "01:05:09".
    dock.insert(QStringLiteral("flightTime"), time.toString(QStringLiteral("hh:mm:ss")));
}

void FakeLiveData::SetFrequencys(const aviation::structs::RadioFrequencys&)
{
    Record(QStringLiteral("SetFrequencys"));
}

void FakeLiveData::SetTargetWind(const QString& text)
{
    dock.insert(QStringLiteral("targetWind"), text);
    Record(QStringLiteral("SetTargetWind"), {text});
}

void FakeLiveData::SetTargetWind(const aviation::weather::Wind& wind)
{
    // This overload logs direction and speed as doubles but writes nothing to the dock; only the
    // text overload fills targetWind.
    Record(QStringLiteral("SetTargetWind"), {double(wind.GetDirection()), double(wind.GetSpeed())});
}

void FakeLiveData::SetTargetWindTooltip(const QString& text)
{
    dock.insert(QStringLiteral("targetWindTooltip"), text);
    Record(QStringLiteral("SetTargetWindTooltip"), {text});
}

void FakeFrame::SetAircraftData(const aviation::structs::AircraftData&)
{
    // Only counts records; the data itself is not kept.
    ++aircraftRecords;
}

void FakeFrame::SetAircraftTitle(const QString& title, const QString& checklist, bool known)
{
    // Logged but not stored; ShowAircraftTitle is the one that sets aircraftTitle.
    Record(QStringLiteral("SetAircraftTitle"), {title, checklist, known});
}

void FakeFrame::ShowAircraftTitle(const QString& title)
{
    aircraftTitle = title;
    Record(QStringLiteral("ShowAircraftTitle"), {title});
}

void FakeFrame::setSystrayMessage(const QString& text)
{
    // Tray messages are kept in order but not logged.
    trayMessages.append(text);
}

void FakeFrame::OnOpenOptionDlg()
{
    Record(QStringLiteral("OnOpenOptionDlg"));
}

void FakeFrame::SetActionEnabled(FormAction action, bool enabled)
{
    // Action state goes to maps keyed by action, the last write winning; an action never set is
    // missing from the map, which contains() tells apart from an explicit false.
    actionEnabled.insert(action, enabled);
}

void FakeFrame::SetActionChecked(FormAction action, bool checked)
{
    actionChecked.insert(action, checked);
}

void FakeFrame::SetActionText(FormAction action, const QString& text)
{
    actionText.insert(action, text);
}

void FakeFrame::ShowSplashText(const QString& text)
{
    splashTexts.append(text);
}

void FakeFrame::CenterSplash()
{
    Record(QStringLiteral("CenterSplash"));
}

void FakeFrame::ShowSplash()
{
    splashShown = true;
    Record(QStringLiteral("ShowSplash"));
}

void FakeFrame::CloseSplash()
{
    // splashShown starts true, so only CloseSplash turns it false.
    splashShown = false;
    Record(QStringLiteral("CloseSplash"));
}

void FakeFrame::ShowWindow()
{
    windowShown = true;
    Record(QStringLiteral("ShowWindow"));
}

void FakePlanner::SetPlannerEngine(FlightplanWorker* engine)
{
    plannerEngine = engine;
}

void FakePlanner::SetPlannerMetars(const aviation::weather::MetarList& metars)
{
    // A null list logs 0 reports; otherwise the list's size.
    Record(QStringLiteral("SetPlannerMetars"), {metars ? int(metars->size()) : 0});
}

void FakePlanner::SetPlannerAirports(const QVector<QAirport>& airports)
{
    plannerAirports = airports;
    Record(QStringLiteral("SetPlannerAirports"), {airports.size()});
}

void FakePlanner::LoadPlannerAircraftList()
{
    Record(QStringLiteral("LoadPlannerAircraftList"));
}

void FakePlanner::PlannerWeatherChanged()
{
    Record(QStringLiteral("PlannerWeatherChanged"));
}

bool FakeLoadEditor::IsLoadEditorShown()
{
    // Answers from loadEditorShown, which only the test sets.
    return loadEditorShown;
}

void FakeLoadEditor::LoadLoadEditorAircraftList()
{
    Record(QStringLiteral("LoadLoadEditorAircraftList"));
}

void FakeLoadEditor::SetLoadEditorFuel(const aviation::structs::AircraftFuel&)
{
    Record(QStringLiteral("SetLoadEditorFuel"));
}

void FakeLoadEditor::SetLoadEditorPayload(const aviation::structs::AircraftPayload&)
{
    Record(QStringLiteral("SetLoadEditorPayload"));
}

void FakeDialogs::ShowRadar()
{
    ++radarOpened;
}

void FakeDialogs::SetCloudsRGB(const std::vector<unsigned char>& picture)
{
    // Keeps only the last picture but counts every one in cloudPictures.
    clouds = picture;
    ++cloudPictures;
}

void FakeDialogs::OpenWeatherSearch()
{
    Record(QStringLiteral("OpenWeatherSearch"));
}

void FakeDialogs::OpenAirportList()
{
    Record(QStringLiteral("OpenAirportList"));
}

void FakeDialogs::OpenAircraftEditor()
{
    Record(QStringLiteral("OpenAircraftEditor"));
}

bool FakeDialogs::IsFlightsShown()
{
    // Follows ShowFlights and CloseFlights, or what the test set.
    return flightsShown;
}

void FakeDialogs::ShowFlights()
{
    flightsShown = true;
    Record(QStringLiteral("ShowFlights"));
}

void FakeDialogs::CloseFlights()
{
    flightsShown = false;
    Record(QStringLiteral("CloseFlights"));
}

UpdaterChoice FakeDialogs::RunUpdater(const UpdateOffer& offer)
{
    updateOffers.append(offer);
    // Each offer is kept; answers come from the front, and once updaterAnswers is empty every call
    // gets a default UpdaterChoice.
    return updaterAnswers.isEmpty() ? UpdaterChoice() : updaterAnswers.takeFirst();
}

HistoryPick FakeDialogs::PickHistoryTime(const HistoryOffer& offer)
{
    // The offer's dates are also kept on their own in historyDates, one entry per call.
    historyDates.append(offer.dates);
    historyOffers.append(offer);
    return historyAnswers.isEmpty() ? HistoryPick() : historyAnswers.takeFirst();
}

std::optional<StoredWeatherDescription> FakeDialogs::DescribeStoredWeather(const StoredWeatherDescription& preset)
{
    descriptionPresets.append(preset);
    // An empty queue answers nullopt, as does a queued nullopt, so a test can queue a cancel ahead
    // of a real answer.
    return descriptionAnswers.isEmpty() ? std::nullopt : descriptionAnswers.takeFirst();
}

StoredWeatherChoice FakeDialogs::ChooseStoredWeather(const QList<WXFileData>& files, const StoredWeatherFiles&)
{
    storedLists.append(files);
    // The hook runs before the answer is taken, so an answer it pushes to storedAnswers is used by
    // this same call.
    if (onStoredList)
        onStoredList(files);
    return storedAnswers.isEmpty() ? StoredWeatherChoice() : storedAnswers.takeFirst();
}

void FakeDialogs::ShowWeatherEvents(const QByteArray& events)
{
    weatherEvents.append(events);
}

void FakeDialogs::ShowProgressDialog(ProgressDialog which, const QString& title, const QString& label, int maximum)
{
    ProgressDialogState state;
    state.title = title;
    state.label = label;
    state.labels = QStringList{label};
    state.maximum = maximum;
    state.open = true;
    // Replaces any earlier state of that kind whole: value goes back to 0 and labels restart with
    // the first label.
    progressDialogs.insert(which, state);
}

void FakeDialogs::SetProgressDialog(ProgressDialog which, int value, int maximum, const QString& label)
{
    // Like the window's: a dialog that is not open takes no more progress.
    if (!progressDialogs.value(which).open)
        return;
    ProgressDialogState& state = progressDialogs[which];
    // The label is taken even when maximum is 0 or less; value and maximum change only with a
    // positive maximum, e.g. (5, 0, "x") updates the label but keeps the value.
    state.label = label;
    state.labels.append(label);
    if (maximum > 0) {
        state.maximum = maximum;
        state.value = value;
    }
}

void FakeDialogs::CloseProgressDialog(ProgressDialog which)
{
    // A kind never shown is not added; a closed one keeps its state readable with open false.
    if (progressDialogs.contains(which))
        progressDialogs[which].open = false;
}

} // namespace testsupport
