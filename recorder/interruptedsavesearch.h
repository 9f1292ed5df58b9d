#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

// Looks for the whole flights that saves cut off at the program's end, or its rescues for want of
// room, left behind, on a thread of its own: a start never waits for the disk (a large stranger
// among them is passed over by its size). GUI thread calls; sigFound arrives there too.
class InterruptedSaveSearch : public QObject
{
    Q_OBJECT

public:
    explicit InterruptedSaveSearch(QObject* parent = nullptr);
    // Waits for a search under way.
    ~InterruptedSaveSearch() override;

    // Looks through the flights folder and the rescue folders.
    void Start(const QString& flightsFolder, const QStringList& rescueFolders);

signals:
    // Those in the flights folder, and those left elsewhere (each once).
    void sigFound(QStringList cutOff, QStringList leftElsewhere);

private:
    QThreadPool m_pool;
};
