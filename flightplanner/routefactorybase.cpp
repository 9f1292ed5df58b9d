/*
 * Default behaviour for a route source without a service: the check reports false, a search
 * returns 1 without running, and there is no logo. The two slots re-emit their arguments as
 * signals, so other objects can report through this source.
 */
#include "flightplanner/routefactorybase.h"

RouteFactoryBase::RouteFactoryBase(Settings* settings, QObject* parent) : QObject(parent), m_settings(settings)
{
}

RouteFactoryBase::~RouteFactoryBase() = default;

bool RouteFactoryBase::checkRouteDataBase()
{
    return false;
}

bool RouteFactoryBase::Reserved12()
{
    return true;
}

int RouteFactoryBase::getFlightplans(const QString& /*from*/, const QString& /*to*/, QList<QFlightplan>& /*out*/,
                                     int /*limit*/)
{
    return 1;
}

QString RouteFactoryBase::GetLogoUrl()
{
    return QString();
}

void RouteFactoryBase::OnProgressBar(qlonglong value, qlonglong total, QString text)
{
    emit sigProgressBar(value, total, text);
}

void RouteFactoryBase::OnDebugString(QString item, int level)
{
    emit sigDebugString(item, level);
}
