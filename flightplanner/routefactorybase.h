#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <limits>

#include "navdata/qflightplan.h"

class Settings;

// An online source of ready-made routes between two airports. The planner window owns one,
// shows its progress and log lines, and compares plans with the user it identified.
class RouteFactoryBase : public QObject
{
    Q_OBJECT

public:
    // The user id before a successful user query. No plan carries it: plans without a user have
    // -1, and the replies' numbers are read within +-2147483647.
    static constexpr int kUserUnknown = std::numeric_limits<int>::min();

    RouteFactoryBase(Settings* settings, QObject* parent = nullptr);
    ~RouteFactoryBase() override;

    // True when the service answers.
    virtual bool checkRouteDataBase();
    virtual bool Reserved12();
    // Appends the plans found to out; 0 when the search ran, other values when it could not.
    virtual int getFlightplans(const QString& from, const QString& to, QList<QFlightplan>& out, int limit);
    virtual QString GetLogoUrl();

    int GetUserId() const { return m_userId; }
    QString GetUserName() const { return m_userName; }
    QString GetLocation() const { return m_location; }

signals:
    void sigProgressBar(qlonglong value, qlonglong total, QString text);
    void sigDebugString(QString item, int level);

public slots:
    void OnProgressBar(qlonglong value, qlonglong total, QString text);
    void OnDebugString(QString item, int level);

protected:
    Settings* m_settings;
    int m_userId = kUserUnknown;
    QString m_userName;
    QString m_location;
};
