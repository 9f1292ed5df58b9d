// The flight under way when the program ends: saved as a disconnect saves it, and what a full disk
// keeps goes where there is room, under the names the next start offers to restore.

#include "core/controller.h"

#include "core/backendbase.h"
#include "recorder/flightsaver.h"
#include "recorder/interruptedsavesearch.h"
#include "recorder/recorderworker.h"
#include "services/settings.h"

FlightSaver* Controller::SaveFlightAtProgramEnd()
{
    if (!m_recorder)
        return nullptr;
    m_recorder->ProgramEnds();
    FlightSaver* saver = m_recorder->GetSaver();
    // A disk that has room again takes them now.
    if (saver->KeptCount() > 0)
        saver->Retry();
    return saver->KeptCount() > 0 ? saver : nullptr;
}

QStringList Controller::RescueKeptFlights()
{
    if (!m_recorder)
        return QStringList();
    return m_recorder->GetSaver()->Rescue();
}

void Controller::FlightGoesOn()
{
    if (m_recorder)
        m_recorder->ProgramGoesOn();
}

void Controller::FlightRestored(const QString& path)
{
    if (m_recorder)
        m_recorder->GoOnWithRestored(path);
}

void Controller::OfferInterruptedFlightSaves()
{
    // Read away from the window: the start goes on meanwhile.
    auto* search = new InterruptedSaveSearch(this);
    connect(search, &InterruptedSaveSearch::sigFound, this,
            [this, search](const QStringList& cutOff, const QStringList& leftElsewhere) {
                search->deleteLater();
                OfferFoundFlightSaves(cutOff, leftElsewhere);
            });
    search->Start(m_settings->getFlightsFolder(), FlightSaver::RescueFolders());
}

void Controller::OfferFoundFlightSaves(const QStringList& cutOff, const QStringList& leftElsewhere)
{
    const QString flights = m_settings->getFlightsFolder();
    const QStringList found = cutOff + leftElsewhere;
    if (found.isEmpty())
        return;
    for (const QString& path : cutOff)
        EmitDebugString(
            QStringLiteral("(Rec) - A whole flight was found in a save cut off at the program's end: ") + path, 2);
    for (const QString& path : qAsConst(leftElsewhere))
        EmitDebugString(
            QStringLiteral("(Rec) - A whole flight left at the program's end for want of room was found: ") + path, 2);
    if (leftElsewhere.isEmpty()) {
        m_window->OnStatusbarStatus(
            found.size() == 1
                ? tr("A recorded flight was found in a save cut off at the program's end; the notice offers to "
                     "restore it.")
                : tr("%1 recorded flights were found in saves cut off at the program's end; the notice offers to "
                     "restore them.")
                      .arg(found.size()));
    } else {
        m_window->OnStatusbarStatus(
            found.size() == 1
                ? tr("A recorded flight the program's end left outside the flights folder was found; the notice "
                     "offers to restore it.")
                : tr("%1 recorded flights left at the program's end were found; the notice offers to restore them.")
                      .arg(found.size()));
    }
    // Flights left elsewhere go into the flights folder; those of the flights folder stay there.
    emit sigInterruptedFlightSaves(found, leftElsewhere.isEmpty() ? QString() : flights);
}
