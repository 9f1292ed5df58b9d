#pragma once

#include <QString>

// One ICAO rename kept in "icaosoldnew.dat": an airport's old code and the code it has now.
struct OldIcao
{
    QString oldIcao;
    QString newIcao;
};
