#include "resources/nimbravaresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitAll()
{
    // One line per .qrc file of this folder, named after the file (shape.qrc has its own, in
    // basemapresources.cpp):
    Q_INIT_RESOURCE(airports);
    Q_INIT_RESOURCE(wxstations);
    Q_INIT_RESOURCE(ui);
    Q_INIT_RESOURCE(mainwindow);
    Q_INIT_RESOURCE(map);
}

namespace nimbrava {

void InitNimbravaResources()
{
    static std::once_flag once;
    std::call_once(once, InitAll);
}

} // namespace nimbrava
