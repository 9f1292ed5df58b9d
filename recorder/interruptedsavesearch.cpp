/*
 * Searches the flights folder and then each rescue folder for interrupted saves on a pool thread,
 * leaving out the path it already found, and emits both lists in one signal.
 */
#include "recorder/interruptedsavesearch.h"

#include "recorder/flightsaver.h"

InterruptedSaveSearch::InterruptedSaveSearch(QObject* parent) : QObject(parent)
{
    // One thread, so searches from repeated Start calls run one after another.
    m_pool.setMaxThreadCount(1);
}

InterruptedSaveSearch::~InterruptedSaveSearch()
{
    // The queued task captures this, so the object must outlive it.
    m_pool.waitForDone();
}

void InterruptedSaveSearch::Start(const QString& flightsFolder, const QStringList& rescueFolders)
{
    m_pool.start(QRunnable::create([this, flightsFolder, rescueFolders] {
        const QStringList cutOff = FlightSaver::InterruptedSaves(flightsFolder);
        QStringList leftElsewhere;
        for (const QString& folder : rescueFolders) {
            for (const QString& path : FlightSaver::InterruptedSaves(folder)) {
                // A path already found in the flights folder or an earlier rescue folder is listed
                // only once.
                if (!cutOff.contains(path) && !leftElsewhere.contains(path))
                    leftElsewhere << path;
            }
        }
        emit sigFound(cutOff, leftElsewhere);
    }));
}
