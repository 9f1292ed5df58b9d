#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

#include "navdata/qairport.h"
#include "navdata/qwaypoint.h"

class DbManager;

// The steps of a navigation database rebuild, without a window: connect and make the tables,
// then airports (with runways), navaids and waypoints, each table emptied and filled in one
// transaction, so that a failure leaves it as it was. Progress, Cancel and the clock come in
// through Hooks; the settings dialog shows them, tests and the benchmark drive them directly.
class NavDbRebuild : public QObject
{
    Q_OBJECT

public:
    // What the rebuild reads from; folder only names it in messages.
    struct Lists
    {
        QVector<QAirport> airports;
        QVector<QWaypoint> navaids;
        QVector<QWaypoint> waypoints;
        QString folder;
    };

    // All optional. Every 100 records (and before each table) canceled is asked; when it is
    // false, step gets the record index, the table's count and the label, and may let events
    // run. range is told each table's count. clock gives milliseconds on a steady clock.
    struct Hooks
    {
        std::function<void(qint64 total)> range;
        std::function<bool()> canceled;
        std::function<void(qint64 value, qint64 total, const QString& label)> step;
        std::function<qint64()> clock;
    };

    enum class Result { Finished, Canceled, Failed, NoAirports };

    // Rows that went in and were committed, per table.
    struct Counts
    {
        qint64 airports = 0;
        qint64 runways = 0;
        qint64 navaids = 0;
        qint64 waypoints = 0;
    };

    explicit NavDbRebuild(DbManager& db, QObject* parent = nullptr);
    ~NavDbRebuild() override;

    void SetHooks(Hooks hooks);

    // Opens the database and makes the tables it lacks; false (reported) when either fails.
    bool Connect();
    // Replaces the four tables' rows with the lists. A list without airports changes nothing.
    Result Fill(const Lists& lists);

    Counts Committed() const { return m_committed; }

    // Cancelled rebuilds end with this status.
    static QString CanceledText();

signals:
    // The one-line database status the dialog shows.
    void sigStatus(QString text);
    void sigDebugString(QString text, int level);

private:
    enum class Table { Airports, Navaids, Waypoints };
    template <typename Item> Result FillTable(Table table, const QVector<Item>& items);
    bool Clear(Table table);
    bool Insert(Table table, const QAirport& airport);
    bool Insert(Table table, const QWaypoint& point);
    // The manager's last error; one of a full disk in words, with the folder.
    QString ErrorText() const;
    // Reports the manager's last error and, inside a transaction, rolls it back: Failed.
    Result Fail(bool rollback);
    Result Cancel(bool commit);
    void Report(const QString& status, const QString& line, int level);
    bool Canceled() const;
    // Milliseconds since the previous restart.
    qint64 Restart();

    DbManager& m_db;
    Hooks m_hooks;
    QElapsedTimer m_timer;
    qint64 m_lastTick = 0;
    Counts m_committed;
};
