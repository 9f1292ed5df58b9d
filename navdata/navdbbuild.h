#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "navdata/navdbrebuild.h"

class DbManager;

// A rebuild of the navigation database that cannot leave it cut: the new database is built in a
// file beside it and replaces it only once it is checked whole on disk. Until then the old one is
// left as it was, so Cancel, a failure, the program's end or a crash keep the previous database;
// what a crash leaves beside it is found and removed at the next start (RemoveUnfinished).
class NavDbBuild : public QObject
{
    Q_OBJECT

public:
    explicit NavDbBuild(QString database, QObject* parent = nullptr);
    // A build that was not put in place is removed.
    ~NavDbBuild() override;

    // The file a build of database is written to before it replaces it.
    static QString BuildingPath(const QString& database);
    // What a rebuild cut short left beside database, removed; the text that tells the user so,
    // empty when nothing was left (or a build of this program runs on it now).
    static QString RemoveUnfinished(const QString& database);

    // Starts the new file and makes its tables; false (reported) when it cannot.
    bool Begin();
    void SetHooks(NavDbRebuild::Hooks hooks);
    // Asked when the build stops unfinished: true (the program ends) leaves its file beside the
    // database, so that the next start says the update did not finish, as after a crash.
    void SetLeftForNextStart(std::function<bool()> programEnds);
    // Fills the new file and, when it is whole, puts it in place of the database. Anything but
    // Finished leaves the database as it was.
    NavDbRebuild::Result Finish(const NavDbRebuild::Lists& lists);

signals:
    void sigStatus(QString text);
    void sigDebugString(QString text, int level);

private:
    // The closed new file holds what was committed, and SQLite finds no fault in it.
    bool CheckBuilt(const NavDbRebuild::Counts& committed, QString& problem);
    bool PutInPlace(QString& problem);
    void Discard();
    void Report(const QString& status, const QString& line, int level);

    QString m_database;
    QString m_building;
    std::unique_ptr<DbManager> m_db;
    std::unique_ptr<NavDbRebuild> m_rebuild;
    bool m_claimed = false;
    std::function<bool()> m_programEnds;
};
