/*
 * Builds an aircraft folder tree on disk for scanner tests: two well-formed aircraft folders whose
 * config files differ in name case, one config nested a level too deep, a text file that is not a
 * config, and a config placed directly in Airplanes, each written line by line.
 */
#include "support/simobjects.h"

#include <QDir>
#include <QtTest>

#include "support/textfile.h"

namespace testsupport {

namespace {

// QVERIFY2 returns from this helper only, so when mkpath fails the write below is skipped and the
// test is marked failed, but the caller carries on.
void WriteIn(const QString& folder, const QString& name, const QStringList& lines)
{
    QVERIFY2(QDir().mkpath(folder), qPrintable(folder));
    WriteTextFile(folder + QLatin1Char('/') + name, lines);
}

} // namespace

QString MakeSimObjects(const QString& root)
{
    // cleanPath removes doubled separators coming from root, and the path ends in Airplanes, so it
    // never has a trailing slash.
    const QString airplanes = QDir::cleanPath(root + QStringLiteral("/SimObjects/Airplanes"));
    WriteIn(airplanes + QStringLiteral("/Beech Baron 58"), QStringLiteral("Aircraft.cfg"),
            {QStringLiteral("[fltsim.0]"), QStringLiteral("title=Beech Baron 58"),
             QStringLiteral("ui_manufacturer=\"Beechcraft\""), QStringLiteral("ui_type=Baron 58"),
             QString(), QStringLiteral("[fltsim.1]"), QStringLiteral("title=Beech Baron 58 Paint2"), QString(),
             QStringLiteral("[WEIGHT_AND_BALANCE]"), QStringLiteral("max_gross_weight = 5500"),
             QStringLiteral("empty_weight = 3500")});
    // Lower-case aircraft.cfg here against Aircraft.cfg above gives both spellings of the file
    // name.
    WriteIn(airplanes + QStringLiteral("/Cessna 172"), QStringLiteral("aircraft.cfg"),
            {QStringLiteral("[fltsim.0]"), QStringLiteral("title=Cessna 172SP"),
             QStringLiteral("ui_manufacturer=\"Cessna\""), QStringLiteral("ui_type=172 Skyhawk"),
             QStringLiteral("atc_model=C172"), QString(), QStringLiteral("[WEIGHT_AND_BALANCE]"),
             QStringLiteral("max_gross_weight = 2550"), QStringLiteral("empty_weight = 1680"),
             QStringLiteral("station_load.0 = 170, 11.0, -1.5, 0.0"), QStringLiteral("station_name.0 = \"Pilot\""),
             QString(), QStringLiteral("[Reference Speeds]"), QStringLiteral("cruise_speed = 124")});
    WriteIn(airplanes + QStringLiteral("/Deep/model"), QStringLiteral("aircraft.cfg"),
            {QStringLiteral("[fltsim.0]"), QStringLiteral("title=Too Deep")});
    WriteIn(airplanes, QStringLiteral("readme.txt"), {QStringLiteral("title=Not An Aircraft")});
    WriteIn(airplanes, QStringLiteral("aircraft.cfg"),
            {QStringLiteral("[fltsim.0]"), QStringLiteral("title=Loose Glider")});
    return airplanes;
}

} // namespace testsupport
