/*
 * Holds the route path for QML; created without a parent object.
 */
#include "map/routeprovider.h"

RouteProvider::RouteProvider() : QObject(nullptr) {}

RouteProvider::~RouteProvider() = default;

QVariantList RouteProvider::path() const
{
    return m_path;
}
