#include "resources/basemapresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitBaseMap()
{
    Q_INIT_RESOURCE(shape);
}

namespace nimbrava {

void InitBaseMapResources()
{
    static std::once_flag once;
    std::call_once(once, InitBaseMap);
}

} // namespace nimbrava
