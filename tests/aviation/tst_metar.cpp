/*
 * Qt Test cases for the Metar report decoder. Each case builds a Metar from a raw wide-string
 * line, calls Decode or DecodeHeader, and then checks the decoded wind, visibility, clouds,
 * weather, temperatures, pressure, flags or formatted info text. Data-driven slots pair a _data
 * table with a body that fetches its columns by name, and the helpers in the anonymous namespace
 * turn results into strings or one-decimal values so that table rows can compare them. Other cases
 * check that copies and assignments carry both decoded fields and fields set later, that lines up
 * to 1024 characters decode while longer ones stop with an error text, and that each Section has
 * fixed error texts. The header case keeps a FixedClock alive while the header is decoded, because
 * the observation time is placed relative to that clock.
 */
#include <QtTest>

#include <cmath>
#include <string>

#include "aviation/metar.h"
#include "support/fixedclock.h"

using aviation::weather::CloudLayer;
using aviation::weather::Metar;

namespace {

// Layers as "coverage@base/type", blank-separated, so a table row can hold them; a group of
// unknown base follows as "coverage@?/type".
QString CloudsText(const Metar& report)
{
    // Layers of known base are listed first and groups of unknown base after them, so the string
    // does not follow the report's order: "FEW/// BKN020" gives "7@2000/0 2@?/0".
    QStringList layers;
    for (const CloudLayer& layer : report.GetClouds()) {
        // GetBase is printed as returned, in feet as the rows show: FEW030 is expected as 3000,
        // the three digits times 100.
        layers << QString("%1@%2/%3").arg(layer.GetCoverage()).arg(layer.GetBase()).arg(layer.GetType());
    }
    for (const CloudLayer& layer : report.GetCloudsOfUnknownBase()) {
        layers << QString("%1@?/%2").arg(layer.GetCoverage()).arg(layer.GetType());
    }
    // An empty layer list joins to an empty string, which the CAVOK and SKC rows expect.
    return layers.join(' ');
}

// Converts the decoder's wide strings so that QCOMPARE and QTEST can compare them with QString
// columns and print them on failure.
QString Q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Rounds to one decimal so converted speeds and pressures compare exactly with the table: 5 MPS is
// 9.7192 kt, times 10 is 97.192, which rounds to 97 and comes back as 9.7.
double Rounded(double value)
{
    return std::round(value * 10.0) / 10.0;
}

} // namespace

// Each private slot is run by QTest as one test, and a slot named X_data supplies the rows for
// slot X.
class TestMetar : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void flags_data();
    void flags();
    void header();
    void headerKeepsPlacedIdentifier();
    void shortAndLongLines_data();
    void shortAndLongLines();
    void decodeAgainGivesSameResult();
    void seaLevelValues();
    void copyCarriesOwnFields();
    void infoText();
    void infoTextSaysNotReported();
    void infoTextSaysUnknownBases();
    void infoTextShowsVariableWind_data();
    void infoTextShowsVariableWind();
    void infoTextWithoutRawText();
    void sectionErrorTexts_data();
    void sectionErrorTexts();
};

// Columns are fetched by name in decode(). Row values must keep the column types exactly, so
// doubles are written with a decimal point and ints without one; otherwise QTest aborts on the
// type mismatch.
void TestMetar::decode_data()
{
    QTest::addColumn<QString>("raw");
    // status is what Decode returns. Most rows expect 0, and only the out-of-range and truncated
    // rows expect other values.
    QTest::addColumn<int>("status");
    // Direction 0.0 also appears for variable and calm winds, so only the notReported column tells
    // a missing wind apart.
    QTest::addColumn<double>("direction");
    // A speed of -1.0 is what the rows expect when the wind group is missing or cannot be read.
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("gust");
    // 9999 is expected for CAVOK, 10SM, "////" and the slashed row alike, so this column alone
    // does not show whether visibility was reported.
    QTest::addColumn<int>("visibility");
    QTest::addColumn<QString>("clouds");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("dewPoint");
    QTest::addColumn<double>("qnh");
    QTest::addColumn<QString>("weather");
    // Rows with a "-" weather group expect 1, rows with "+" expect 3, and rows without a sign
    // expect 2; the row that ends after visibility expects 0.
    QTest::addColumn<int>("intensity");
    // What the report does not state, of wind, temperature, dew point and QNH: no value for them.
    QTest::addColumn<QString>("notReported");

    // clang-format off
    QTest::newRow("plain") << "EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 15.0 << 8.0 << 1013.0 << "" << 2 << "";
    // CAVOK fills visibility with 9999 and leaves no cloud layers, and VRB leaves direction at 0.
    QTest::newRow("variable cavok") << "EDDF 131150Z VRB03KT CAVOK 21/11 Q1021"
        << 0 << 0.0 << 3.0 << 0.0 << 9999 << "" << 21.0 << 11.0 << 1021.0 << "" << 2 << "";
    // 10SM is held at 9999 m. A3012 is 30.12 inHg × 33.8639 = 1019.98 hPa, which is 1020.0 after
    // Rounded, and the M prefixes give negative temperatures.
    QTest::newRow("gust, 10SM, minus temps, inches") << "KJFK 131151Z 31015G25KT 10SM FEW250 M02/M08 A3012"
        << 0 << 310.0 << 15.0 << 25.0 << 9999 << "2@25000/0" << -2.0 << -8.0 << 1020.0 << "" << 2 << "";
    // Speeds in MPS are converted to knots: 5 × 1.94384 = 9.72, kept as 9.7. "M05/" leaves the dew
    // point unknown.
    QTest::newRow("mps, missing dew point") << "UUEE 131200Z 18005MPS 9999 BKN020 M05/ Q1005"
        << 0 << 180.0 << 9.7 << 0.0 << 9999 << "7@2000/0" << -5.0 << 0.0 << 1005.0 << "" << 2 << "dew";
    // The gust converts the same way: 10 MPS is 19.44 kt, kept as 19.4.
    QTest::newRow("mps gust") << "UUEE 131200Z 18005G10MPS 9999 OVC010 02/01 Q1005"
        << 0 << 180.0 << 9.7 << 19.4 << 9999 << "8@1000/0" << 2.0 << 1.0 << 1005.0 << "" << 2 << "";
    QTest::newRow("variable gust kt") << "EDDF 131150Z VRB05G15KT 9999 SCT040 18/09 Q1016"
        << 0 << 0.0 << 5.0 << 15.0 << 9999 << "4@4000/0" << 18.0 << 9.0 << 1016.0 << "" << 2 << "";
    // 2 MPS is 3.89 kt, kept as 3.9; in the gust row below, 7 MPS is 13.61 kt, kept as 13.6.
    QTest::newRow("variable mps") << "UUEE 131200Z VRB02MPS 9999 SCT040 18/09 Q1016"
        << 0 << 0.0 << 3.9 << 0.0 << 9999 << "4@4000/0" << 18.0 << 9.0 << 1016.0 << "" << 2 << "";
    QTest::newRow("variable gust mps") << "UUEE 131200Z VRB02G07MPS 9999 SCT040 18/09 Q1016"
        << 0 << 0.0 << 3.9 << 13.6 << 9999 << "4@4000/0" << 18.0 << 9.0 << 1016.0 << "" << 2 << "";
    // AUTO between the time and the wind is passed over, and the rest decodes exactly as in the
    // plain row.
    QTest::newRow("modifier") << "EDDF 131150Z AUTO 27010KT 9999 FEW030 15/08 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 15.0 << 8.0 << 1013.0 << "" << 2 << "";
    // A report without wind says everything else all the same.
    QTest::newRow("no wind group") << "EDDF 131150Z 9999 FEW030 15/08 Q1013"
        << 0 << 0.0 << -1.0 << 0.0 << 9999 << "2@3000/0" << 15.0 << 8.0 << 1013.0 << "" << 2 << "wind";
    // The four digits after Q are read as one number, so the leading zero gives 998.
    QTest::newRow("Q below 1000") << "EDDF 131150Z 27010KT 9999 FEW030 15/08 Q0998"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 15.0 << 8.0 << 998.0 << "" << 2 << "";
    // Q1450 makes Decode return 6 and leaves QNH unknown, while the groups before it keep their
    // values.
    QTest::newRow("Q out of range") << "EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1450 R25/290050"
        << 6 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 15.0 << 8.0 << 0.0 << "" << 2 << "qnh";
    // 1 1/2SM is 1.5 × 1609.344 m = 2414.0 m, and A2992 is 29.92 inHg, or 1013.2 hPa.
    QTest::newRow("whole and fraction SM") << "KXYZ 131151Z 27005KT 1 1/2SM BR OVC005 10/09 A2992"
        << 0 << 270.0 << 5.0 << 0.0 << 2414 << "8@500/0" << 10.0 << 9.0 << 1013.2 << "BR " << 2 << "";
    // 3/4SM is 1207.0 m. The "-" of "-SHRA" is left out of the text and gives intensity 1.
    QTest::newRow("fraction SM, light rain") << "KXYZ 131151Z 27005KT 3/4SM -SHRA BR BKN008 10/09 A2992"
        << 0 << 270.0 << 5.0 << 0.0 << 1207 << "7@800/0" << 10.0 << 9.0 << 1013.2 << "SHRA BR " << 1 << "";
    // 1/16SM is 100.58 m and the row expects 100, so the metre value is cut down, not rounded.
    // VV001 becomes a layer with coverage 8 at 100 ft, the same coverage as an OVC group.
    QTest::newRow("sixteenths SM") << "KXYZ 131151Z 27005KT 1/16SM FG VV001 10/10 A2992"
        << 0 << 270.0 << 5.0 << 0.0 << 100 << "8@100/0" << 10.0 << 10.0 << 1013.2 << "FG " << 2 << "";
    // Less than a quarter mile stays under it: 24 hundredths of a mile, where 1/4SM is 402 m.
    QTest::newRow("less than quarter SM") << "KXYZ 131151Z 27005KT M1/4SM FG VV001 M01/M01 A2990"
        << 0 << 270.0 << 5.0 << 0.0 << 386 << "8@100/0" << -1.0 << -1.0 << 1012.5 << "FG " << 2 << "";
    // 1/4SM is 402.3 m, kept as 402, which is above the 386 of M1/4SM.
    QTest::newRow("quarter SM") << "KXYZ 131151Z 27005KT 1/4SM FG VV001 M01/M01 A2990"
        << 0 << 270.0 << 5.0 << 0.0 << 402 << "8@100/0" << -1.0 << -1.0 << 1012.5 << "FG " << 2 << "";
    // More than 6SM is at least 6SM (9656.06 m), whole miles the nearest metre.
    QTest::newRow("more than 6SM") << "KXYZ 131151Z 27005KT P6SM FEW250 20/10 A3001"
        << 0 << 270.0 << 5.0 << 0.0 << 9657 << "2@25000/0" << 20.0 << 10.0 << 1016.3 << "" << 2 << "";
    // 5SM is 8046.7 m and 8046 is expected. A3001 gives 30.01 × 33.8639 = 1016.26, kept as 1016.3.
    QTest::newRow("single digit SM") << "KXYZ 131151Z 27005KT 5SM HZ SCT100 25/12 A3001"
        << 0 << 270.0 << 5.0 << 0.0 << 8046 << "4@10000/0" << 25.0 << 12.0 << 1016.3 << "HZ " << 2 << "";
    // KM visibility is multiplied by 1000. 03004MPS gives direction 30 and 4 × 1.94384 = 7.78 kt,
    // kept as 7.8.
    QTest::newRow("kilometres") << "ZXXX 131200Z 03004MPS 10KM SCT040 25/12 Q1008"
        << 0 << 30.0 << 7.8 << 0.0 << 10000 << "4@4000/0" << 25.0 << 12.0 << 1008.0 << "" << 2 << "";
    // The unknown-metres group "////" leaves visibility at 9999, and this table checks no separate
    // flag for it.
    QTest::newRow("unknown metres") << "EDDF 131150Z 27010KT //// FEW030 15/08 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 15.0 << 8.0 << 1013.0 << "" << 2 << "";
    // The P before the metres is dropped, so P9000 reads as 9000.
    QTest::newRow("metres above") << "EDDF 131150Z 27010KT P9000 FEW030 15/08 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9000 << "2@3000/0" << 15.0 << 8.0 << 1013.0 << "" << 2 << "";
    // Only the first visibility group counts: 1500SW leaves the 4000 in place.
    QTest::newRow("directional visibility skipped") << "EDDF 131150Z 27010KT 4000 1500SW BR BKN005 10/09 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 4000 << "7@500/0" << 10.0 << 9.0 << 1013.0 << "BR " << 2 << "";
    // "+" gives intensity 3 and is not part of the weather text, and the CB suffix gives layer
    // type 10.
    QTest::newRow("heavy thunderstorm, CB") << "EDDF 131150Z 24015G30KT 3000 +TSRA BKN015CB 22/19 Q1005"
        << 0 << 240.0 << 15.0 << 30.0 << 3000 << "7@1500/10" << 22.0 << 19.0 << 1005.0 << "TSRA " << 3 << "";
    // A TCU suffix gives type 11 and a layer without a suffix gives type 0; each layer is kept in
    // report order.
    QTest::newRow("TCU") << "EDDF 131150Z 24015KT 9999 FEW030TCU SCT050 22/19 Q1005"
        << 0 << 240.0 << 15.0 << 0.0 << 9999 << "2@3000/11 4@5000/0" << 22.0 << 19.0 << 1005.0 << "" << 2 << "";
    // A base the report leaves out is not made up: the group is kept apart, with no base.
    QTest::newRow("unknown height after another layer") << "EDDF 131150Z 27010KT 9999 FEW010 BKN/// 15/08 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@1000/0 7@?/0" << 15.0 << 8.0 << 1013.0 << "" << 2 << "";
    // With no known layer before it, the group of unknown base is the only entry.
    QTest::newRow("unknown height first") << "EDDF 131150Z 27010KT 9999 BKN/// 15/08 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "7@?/0" << 15.0 << 8.0 << 1013.0 << "" << 2 << "";
    // "//////CB" has neither coverage nor base, so it keeps coverage 0 and type 10 and is listed
    // after the known layer.
    QTest::newRow("FEW of unknown height, CB of unknown amount and height")
        << "ENBR 131150Z 14012KT 9999 FEW/// BKN020 //////CB 08/06 Q0995"
        << 0 << 140.0 << 12.0 << 0.0 << 9999 << "7@2000/0 2@?/0 0@?/10" << 8.0 << 6.0 << 995.0 << "" << 2 << "";
    // VV/// has no height, so like BKN/// it goes to the unknown-base list.
    QTest::newRow("vertical visibility not measured") << "EGLL 131150Z 00000KT 0100 FG VV/// 05/05 Q1020"
        << 0 << 0.0 << 0.0 << 0.0 << 100 << "8@?/0" << 5.0 << 5.0 << 1020.0 << "FG " << 2 << "";
    // VV002 is read in hundreds of feet, which gives 200 ft.
    QTest::newRow("vertical visibility") << "EGLL 131150Z 00000KT 0100 FG VV002 05/05 Q1020"
        << 0 << 0.0 << 0.0 << 0.0 << 100 << "8@200/0" << 5.0 << 5.0 << 1020.0 << "FG " << 2 << "";
    // NSC is not read as an empty sky: the row expects a layer at 5000 ft and the weather text
    // "NSC", and flags() checks that clouds stay unknown.
    QTest::newRow("no significant cloud") << "EDDF 131150Z 27010KT 9999 NSC 15/08 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "3@5000/0" << 15.0 << 8.0 << 1013.0 << "NSC" << 2 << "";
    // SKC leaves the cloud list empty, unlike NSC.
    QTest::newRow("sky clear") << "KXYZ 131151Z 27005KT 10SM SKC 20/10 A3001"
        << 0 << 270.0 << 5.0 << 0.0 << 9999 << "" << 20.0 << 10.0 << 1016.3 << "" << 2 << "";
    // "15///" is read as a missing dew point, the same as "15/".
    QTest::newRow("missing dew point slashes") << "EDDF 131150Z 27010KT 9999 FEW030 15/// Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 15.0 << 0.0 << 1013.0 << "" << 2 << "dew";
    // Only the dew point takes the M, so the temperature stays positive.
    QTest::newRow("positive temp, minus dew") << "EDDF 131150Z 27010KT 9999 FEW030 02/M03 Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 2.0 << -3.0 << 1013.0 << "" << 2 << "";
    // A six-letter group such as SHRASN is one weather entry, and the next group is still read as
    // weather.
    QTest::newRow("six-letter weather then more weather")
        << "EDDF 131150Z 27010KT 2000 -SHRASN BR OVC008 01/00 Q0998"
        << 0 << 270.0 << 10.0 << 0.0 << 2000 << "8@800/0" << 1.0 << 0.0 << 998.0 << "SHRASN BR " << 1 << "";
    // After a six-letter group the decoder still goes on to clouds, so BKN010CB is found.
    QTest::newRow("six-letter weather then clouds") << "EDDF 131150Z 27010KT 2000 +TSRAGR BKN010CB 18/16 Q1003"
        << 0 << 270.0 << 10.0 << 0.0 << 2000 << "7@1000/10" << 18.0 << 16.0 << 1003.0 << "TSRAGR" << 3 << "";
    // A line that stops after CAVOK makes Decode return 10. Temperature, dew point and QNH stay
    // unknown and intensity is 0, while wind and visibility are still set.
    QTest::newRow("ends after visibility") << "EDDF 131150Z 27010KT CAVOK"
        << 10 << 270.0 << 10.0 << 0.0 << 9999 << "" << 0.0 << 0.0 << 0.0 << "" << 0 << "temperature dew qnh";
    // Groups that cannot be read cost only themselves.
    QTest::newRow("lone M") << "EDDF 131150Z 27010KT 9999 FEW030 M Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 0.0 << 0.0 << 1013.0 << "" << 2 << "temperature dew";
    // "M/M" leaves both temperatures unknown, and the "-RA" before it still gives intensity 1.
    QTest::newRow("M/M") << "EDDF 131150Z 27010KT 9999 -RA FEW030 M/M Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 0.0 << 0.0 << 1013.0 << "RA " << 1
        << "temperature dew";
    // "12/M" keeps the temperature and drops only the dew point.
    QTest::newRow("minus dew without digits") << "EDDF 131150Z 27010KT 9999 FEW030 12/M Q1013"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << 12.0 << 0.0 << 1013.0 << "" << 2 << "dew";
    // With no Q group after "M05/", QNH stays unknown and the status stays 0.
    QTest::newRow("lone minus temperature at the end") << "EDDF 131150Z 27010KT 9999 FEW030 M05/"
        << 0 << 270.0 << 10.0 << 0.0 << 9999 << "2@3000/0" << -5.0 << 0.0 << 0.0 << "" << 2 << "dew qnh";
    // 2701KT has too few digits for direction and speed, so the whole wind is discarded rather
    // than half read.
    QTest::newRow("broken wind group") << "EDDF 131150Z 2701KT 9999 FEW030 15/08 Q1013"
        << 0 << 0.0 << -1.0 << 0.0 << 9999 << "2@3000/0" << 15.0 << 8.0 << 1013.0 << "" << 2 << "wind";
    // Each slashed group leaves its field unknown, yet Decode returns 0 and "Q////" is not taken
    // as a pressure.
    QTest::newRow("everything missing") << "EDDF 131150Z /////KT //// ////// ///// Q////"
        << 0 << 0.0 << -1.0 << 0.0 << 9999 << "" << 0.0 << 0.0 << 0.0 << "" << 2 << "wind temperature dew qnh";
    // clang-format on
}

// The status is checked twice, once as the return of Decode and once through GetStatus afterwards,
// and the two must agree.
void TestMetar::decode()
{
    QFETCH(QString, raw);
    QFETCH(int, status);

    Metar report(raw.toStdWString());
    QCOMPARE(report.Decode(), status);
    QCOMPARE(report.GetStatus(), status);
    // IsDecoded is true even for rows with a non-zero status such as 10.
    QVERIFY(report.IsDecoded());
    // Direction is compared as it is, while speed and gust go through Rounded because unit
    // conversions give long fractions.
    QTEST(report.GetWind().GetDirection(), "direction");
    QTEST(Rounded(report.GetWind().GetSpeed()), "speed");
    QTEST(Rounded(report.GetWind().GetGust()), "gust");
    QTEST(report.GetVisibility(), "visibility");
    QTEST(CloudsText(report), "clouds");
    QTEST(Q(report.GetWeatherText()), "weather");
    QTEST(report.GetIntensity(), "intensity");

    // The unknown fields are collected in a fixed order, so a row's notReported value must keep
    // the order "wind temperature dew qnh".
    QStringList notReported;
    if (!report.IsWindKnown())
        notReported << "wind";
    if (!report.IsTemperatureKnown())
        notReported << "temperature";
    if (!report.IsDewPointKnown())
        notReported << "dew";
    if (!report.IsQnhKnown())
        notReported << "qnh";
    QTEST(notReported.join(' '), "notReported");
    // Only what the report states has a value to compare.
    if (report.IsTemperatureKnown())
        QTEST(static_cast<double>(report.GetTemperature()), "temperature");
    if (report.IsDewPointKnown())
        QTEST(static_cast<double>(report.GetDewPoint()), "dewPoint");
    // QNH is rounded because inch reports convert to values such as 1013.21.
    if (report.IsQnhKnown())
        QTEST(Rounded(report.GetQNH()), "qnh");
}

// In the sector columns, -1 means there is no variable-sector group. The runway columns hold the
// raw groups, each followed by a blank.
void TestMetar::flags_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("windKnown");
    QTest::addColumn<bool>("windVariable");
    QTest::addColumn<bool>("visibilityKnown");
    QTest::addColumn<bool>("cloudsKnown");
    QTest::addColumn<bool>("cavok");
    QTest::addColumn<bool>("nsc");
    QTest::addColumn<int>("sectorFrom");
    QTest::addColumn<int>("sectorTo");
    QTest::addColumn<QString>("runwayRange");
    QTest::addColumn<QString>("runwayState");

    // clang-format off
    QTest::newRow("plain") << "EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1013"
        << true << false << true << true << false << false << -1 << -1 << "" << "";
    QTest::newRow("cavok") << "EDDF 131150Z VRB03KT CAVOK 21/11 Q1021"
        << true << true << true << true << true << false << -1 << -1 << "" << "";
    QTest::newRow("wind unknown") << "EDDF 131150Z /////KT 9999 FEW030 15/08 Q1013"
        << false << false << true << true << false << false << -1 << -1 << "" << "";
    QTest::newRow("no visibility group") << "EDDF 131150Z 27010KT FEW030 15/08 Q1013"
        << true << false << false << true << false << false << -1 << -1 << "" << "";
    // 240V300 is read as the sector from 240 to 300 and does not disturb the wind or the
    // visibility.
    QTest::newRow("variable sector") << "EDDF 131150Z 27010KT 240V300 9999 FEW030 15/08 Q1013"
        << true << false << true << true << false << false << 240 << 300 << "" << "";
    // NSC sets IsNsc but leaves IsCloudsKnown false.
    QTest::newRow("nsc") << "EDDF 131150Z 27010KT 9999 NSC 15/08 Q1013"
        << true << false << true << false << false << true << -1 << -1 << "" << "";
    // Each RVR group is kept as text with a trailing blank, and the main visibility 0800 still
    // decodes.
    QTest::newRow("runway visual ranges") << "EDDF 131150Z 27010KT 0800 R25L/0600N R25R/P1500 FG OVC002 05/05 Q1020"
        << true << false << true << true << false << false << -1 << -1 << "R25L/0600N R25R/P1500 " << "";
    // Runway states after QNH are gathered the same way, and NOSIG is not included.
    QTest::newRow("runway state") << "EDDF 131150Z 27010KT 9999 SCT030 M02/M04 Q1013 R25/290050 R18/290050 NOSIG"
        << true << false << true << true << false << false << -1 << -1 << "" << "R25/290050 R18/290050 ";
    QTest::newRow("variable gust") << "EDDF 131150Z VRB03G15KT 9999 FEW030 15/08 Q1013"
        << true << true << true << true << false << false << -1 << -1 << "" << "";
    QTest::newRow("variable mps") << "UUEE 131200Z VRB02MPS 9999 SCT040 18/09 Q1016"
        << true << true << true << true << false << false << -1 << -1 << "" << "";
    // Calm 00000KT counts as a known wind that is not variable.
    QTest::newRow("calm") << "EDDF 131150Z 00000KT 9999 FEW030 15/08 Q1013"
        << true << false << true << true << false << false << -1 << -1 << "" << "";
    QTest::newRow("gust") << "EDDF 131150Z 27010G25KT 9999 FEW030 15/08 Q1013"
        << true << false << true << true << false << false << -1 << -1 << "" << "";
    // clang-format on
}

void TestMetar::flags()
{
    QFETCH(QString, raw);
    Metar report(raw.toStdWString());
    report.Decode();
    QTEST(report.IsWindKnown(), "windKnown");
    // A variable wind keeps direction 0 for display, and says it is variable.
    QTEST(report.GetWind().IsVariable(), "windVariable");
    // windVariable is fetched again after QTEST has used it so that the body can branch on it.
    QFETCH(bool, windVariable);
    if (windVariable) {
        QCOMPARE(report.GetWind().GetDirection(), 0.0);
        // The copy is default-constructed and then assigned, so this checks that the assignment
        // operator, not the copy constructor, carries the variable flag.
        Metar copy;
        copy = report;
        QVERIFY(copy.GetWind().IsVariable());
    }
    QTEST(report.IsVisibilityKnown(), "visibilityKnown");
    QTEST(report.IsCloudsKnown(), "cloudsKnown");
    QTEST(report.IsCavok(), "cavok");
    QTEST(report.IsNsc(), "nsc");
    QTEST(report.GetWindVariableFrom(), "sectorFrom");
    QTEST(report.GetWindVariableTo(), "sectorTo");
    QTEST(Q(report.GetRunwayVisualRange()), "runwayRange");
    QTEST(Q(report.GetRunwayState()), "runwayState");
}

void TestMetar::header()
{
    // The clock must exist before DecodeHeader, because the month and year of the observation come
    // from it; here the clock reads day 14 at 12:00.
    testsupport::FixedClock clock(2026, 12, 14, 12, 0, 0);
    Metar report(L"EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1013");
    QCOMPARE(report.DecodeHeader(), 0);
    QCOMPARE(report.GetStatus(), 0);
    QVERIFY(report.IsHeaderDecoded());
    QVERIFY(!report.IsDecoded());
    QCOMPARE(Q(report.GetICAO()), QString("EDDF"));
    QCOMPARE(Q(report.GetTimeText()), QString("131150"));
    // "131150" becomes day 13 at 11:50 in the clock's own month and year.
    QCOMPARE(report.GetObservationTime(), testsupport::FixedClock::Seconds(2026, 12, 13, 11, 50));
    // Only the header is read.
    QCOMPARE(report.GetVisibility(), 30000);
    // After DecodeHeader alone, GetKind already returns 1.
    QCOMPARE(report.GetKind(), 1);

    // A day after today belongs to the previous month.
    Metar lastMonth(L"EDDF 302350Z 27010KT 9999 FEW030 15/08 Q1013");
    // Day 30 lies after the clock's day 14, so the expected time uses the month before the
    // clock's, at 23:50.
    lastMonth.DecodeHeader();
    QCOMPARE(lastMonth.GetObservationTime(), testsupport::FixedClock::Seconds(2026, 11, 30, 23, 50));

    // Without a header the decode goes on with the whole text.
    Metar headless(L"27010KT 9999 FEW030 15/08 Q1013");
    // Without an ICAO code and a time, the first group is taken as wind and the status is 0.
    QCOMPARE(headless.Decode(), 0);
    QVERIFY(headless.GetICAO().empty());
    QCOMPARE(headless.GetWind().GetDirection(), 270.0);
    QCOMPARE(headless.GetTemperature(), 15.0f);
}

// An identifier set with SetICAO before Decode survives the header parse, while the time is still
// taken from the line.
void TestMetar::headerKeepsPlacedIdentifier()
{
    Metar report(L"EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1013");
    report.SetICAO(L"XXXX");
    report.Decode();
    QCOMPARE(Q(report.GetICAO()), QString("XXXX"));
    QCOMPARE(Q(report.GetTimeText()), QString("131150"));
}

void TestMetar::shortAndLongLines_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("headerStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hasError");

    // Nine characters are too short for an ICAO code plus a time, so DecodeHeader and Decode both
    // return 7 and no error text is set.
    QTest::newRow("nine characters") << "EDDF 1311" << 7 << 7 << false;
    QTest::newRow("empty") << "" << 7 << 7 << false;
    // Long runs that the engine would otherwise follow character by character.
    QTest::newRow("long digit run") << "EDDF 131150Z 27010KT R25/" + QString(4000, '1') << 1 << 1 << true;
    QTest::newRow("long direction run") << "EDDF 131150Z 27010KT 9999" + QString(4000, 'N') << 1 << 1 << true;
    // "EDDF 131150Z 27010KT 9999" is 25 characters, so 999 N's make exactly 1024. The header
    // decodes with 0, and Decode returns 10 without an error text.
    QTest::newRow("directions at the limit")
        << "EDDF 131150Z 27010KT 9999" + QString(1024 - 25, 'N') << 0 << 10 << false;
    // This is the same limit with a 30-character prefix and 994 digits.
    QTest::newRow("at the limit") << "EDDF 131150Z 27010KT 9999 R25/" + QString(1024 - 30, '1') << 0 << 10 << false;
}

void TestMetar::shortAndLongLines()
{
    QFETCH(QString, raw);
    QFETCH(int, status);
    QFETCH(bool, hasError);

    Metar header(raw.toStdWString());
    QTEST(header.DecodeHeader(), "headerStatus");

    Metar report(raw.toStdWString());
    QCOMPARE(report.Decode(), status);
    QCOMPARE(report.GetStatus(), status);
    QCOMPARE(!report.GetErrorText().empty(), hasError);
    // On status 7 nothing is filled in: the ICAO code stays empty and visibility keeps its default
    // of 30000.
    if (status == 7) {
        QVERIFY(report.GetICAO().empty());
        QCOMPARE(report.GetVisibility(), 30000);
    }
}

// Decoding a copy of a decoded report again must not add its layers to the copied ones, so exactly
// two layers remain.
void TestMetar::decodeAgainGivesSameResult()
{
    Metar report(L"EDDF 131150Z 27010KT 9999 -RA FEW030 BKN045 15/08 Q1013");
    report.Decode();
    Metar copy(report);
    QCOMPARE(copy.Decode(), 0);
    QCOMPARE(CloudsText(copy), CloudsText(report));
    QCOMPARE(CloudsText(copy), QString("2@3000/0 7@4500/0"));
    QCOMPARE(Q(copy.GetWeatherText()), QString("RA "));
}

// At 1400 ft of elevation, both sea-level values gain 2.8 degrees (2 per 1000 ft), so -2 becomes
// 0.8 and -6 becomes -3.2. The cloud base adds the elevation: 3000 + 1400 = 4400 ft.
void TestMetar::seaLevelValues()
{
    Metar report(L"LSZH 131150Z 27010KT 9999 FEW030 M02/M06 Q1013");
    report.SetElevation(1400);
    report.Decode();
    // QCOMPARE on floats compares fuzzily, so 0.8f need not match bit for bit.
    QCOMPARE(report.GetTemperatureSeaLevel(), 0.8f);
    QCOMPARE(report.GetDewPointSeaLevel(), -3.2f);
    QCOMPARE(report.GetClouds().at(0).GetBaseAboveSeaLevel(), 4400);
}

void TestMetar::copyCarriesOwnFields()
{
    Metar report(L"EDDF 131150Z 27010KT 0800 R25L/0600N +TSRA BKN015CB 22/19 Q1005 R25/290050");
    report.Decode();
    // The TAF and the synop visibility are set after Decode, so copies must take them from the
    // object, not from reading the raw line again.
    report.SetTaf(L"TAF EDDF 131100Z 1312/1418 27010KT 9999 SCT030");
    report.SetSynopVisibility(7000);

    Metar assigned;
    // A default-constructed report has a synop visibility of -1.
    QCOMPARE(assigned.GetSynopVisibility(), -1);
    assigned = report;
    // The loop checks the assigned object and a copy-constructed temporary against the same
    // expectations.
    for (const Metar& copy : {assigned, Metar(report)}) {
        QVERIFY(copy.IsDecoded());
        QCOMPARE(Q(copy.GetTimeText()), QString("131150"));
        QCOMPARE(Q(copy.GetRunwayVisualRange()), QString("R25L/0600N "));
        QCOMPARE(Q(copy.GetWeatherText()), QString("TSRA "));
        QCOMPARE(copy.GetIntensity(), 3);
        QCOMPARE(Q(copy.GetRunwayState()), QString("R25/290050 "));
        QCOMPARE(Q(copy.GetTaf()), QString("TAF EDDF 131100Z 1312/1418 27010KT 9999 SCT030"));
        QCOMPARE(copy.GetSynopVisibility(), 7000);
        QCOMPARE(CloudsText(copy), QString("7@1500/10"));
    }
}

void TestMetar::infoText()
{
    Metar report(L"EDDF 131150Z 27010G22KT 240V300 9999 R25L/0600N -SHRA FEW030 BKN045CB 15/08 Q1013");
    report.SetName(L"Frankfurt");
    report.SetCountry(L"DE");
    report.SetLatitude(50.0333);
    report.SetLongitude(8.5706);
    report.SetElevation(364);
    report.Decode();
    // One line is printed per item in a fixed order. The gust is shown separately, the position
    // with two decimals, and QNH also in inches: 1013 / 33.8639 = 29.91.
    const QString expected = QString::fromUtf8("Info: 131150Z\n"
                                               "ICAO: EDDF\n"
                                               "Name: Frankfurt\n"
                                               "Country: DE\n"
                                               "Position: 50.03°, 8.57°\n"
                                               "Elevation: 364ft\n"
                                               "Wind: 270°/10 kt Gust 22kt\n"
                                               "Wind Variable: 240°-300°\n"
                                               "Visibility: 9999m\n"
                                               "RVR: R25L/0600N \n"
                                               "Weather phenomena: SHRA \n"
                                               "Clouds: Few at 3000ft\n"
                                               "Clouds: Broken at 4500ft\n"
                                               "Temperature/Dewpoint: 15°/8°\n"
                                               "QNH: 1013 hpa/29.91 Inch\n");
    QCOMPARE(Q(report.GetInfoText(0)), expected);
    // Passing 1200 instead of 0 makes the line show 1200m in place of the decoded 9999m.
    QVERIFY(Q(report.GetInfoText(1200)).contains("Visibility: 1200m\n"));
}

void TestMetar::infoTextSaysNotReported()
{
    // The line has no wind or cloud group, "////" gives no visibility, "M05/" gives no dew point
    // and "Q////" gives no pressure, and each of these is printed as not reported.
    Metar report(L"EDDF 131150Z //// M05/ Q////");
    report.Decode();
    const QString info = Q(report.GetInfoText(0));
    QVERIFY2(info.contains("Wind: not reported\n"), qPrintable(info));
    QVERIFY2(info.contains("Visibility: not reported\n"), qPrintable(info));
    QVERIFY2(info.contains("Clouds: not reported\n"), qPrintable(info));
    QVERIFY2(info.contains(QString::fromUtf8("Temperature/Dewpoint: -5°/not reported\n")), qPrintable(info));
    QVERIFY2(info.contains("QNH: not reported\n"), qPrintable(info));
}

void TestMetar::infoTextShowsVariableWind_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<QString>("shown");

    QTest::newRow("variable") << "VRB03KT"
                              << "Wind: VRB/3 kt\n";
    QTest::newRow("variable with gusts") << "VRB05G15KT"
                                         << "Wind: VRB/5 kt Gust 15kt\n";
    // 2 MPS is 3.89 kt, printed rounded as 4.
    QTest::newRow("variable in metres per second") << "VRB02MPS"
                                                   << "Wind: VRB/4 kt\n";
    QTest::newRow("north wind") << "36003KT" << QString::fromUtf8("Wind: 360°/3 kt\n");
    // Calm is a known direction, so it prints as 000° and not as VRB.
    QTest::newRow("calm") << "00000KT" << QString::fromUtf8("Wind: 000°/0 kt\n");
}

// A variable wind is shown as variable, not as the north wind its direction 0 would read as.
void TestMetar::infoTextShowsVariableWind()
{
    QFETCH(QString, wind);
    QFETCH(QString, shown);
    // The wind group is placed into an otherwise fixed line.
    Metar report(QStringLiteral("EDDF 131220Z %1 9999 FEW040 08/03 Q1012").arg(wind).toStdWString());
    report.Decode();
    const QString info = Q(report.GetInfoText(0));
    QVERIFY2(info.contains(shown), qPrintable(info));
}

void TestMetar::infoTextSaysUnknownBases()
{
    // Known layers print first and unknown-base ones after them, in the same order as CloudsText,
    // and a group with no coverage is printed by its type only.
    Metar report(L"ENBR 131150Z 14012KT 9999 FEW/// BKN020 //////CB 08/06 Q0995");
    report.Decode();
    const QString info = Q(report.GetInfoText(0));
    QVERIFY2(info.contains("Clouds: Broken at 2000ft\nClouds: Few, base not reported\n"
                           "Clouds: CB, amount and base not reported\n"),
             qPrintable(info));
    // A copy (as the stores hand out) keeps them.
    Metar copy;
    copy = report;
    QCOMPARE(CloudsText(copy), CloudsText(report));
}

void TestMetar::infoTextWithoutRawText()
{
    // Without raw text or Decode, only the station lines appear, with empty or zero values and no
    // weather lines.
    Metar report;
    report.SetICAO(L"EDDF");
    QCOMPARE(Q(report.GetInfoText(0)), QString::fromUtf8("Info: \nICAO: EDDF\nName: \nCountry: \n"
                                                         "Position: 0.00°, 0.00°\nElevation: 0ft\n"));
}

// Each section's two texts are pinned exactly, including their differing prefixes, so any change
// of wording fails here.
void TestMetar::sectionErrorTexts_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("regexError");
    QTest::addColumn<QString>("rangeError");

    using Section = Metar::Section;
    // clang-format off
    QTest::newRow("header") << int(Section::Header)
        << "(MetarDecoder) - Error: Metar ICAO Regex-Error" << "(MetarDecoder) - Error: Metar ICAO - out of range";
    QTest::newRow("wind") << int(Section::Wind)
        << "Error: Metar Wind Regex-Error" << "Error: Metar Wind - out of range";
    QTest::newRow("variable sector") << int(Section::VariableSector)
        << "Error: Metar Wind variableRegex-Error" << "Error: Metar Wind variable - out of range";
    QTest::newRow("visibility") << int(Section::Visibility)
        << "(Metar) - Error: Metar Visibility Regex-Error" << "(Metar) - Error: Metar Visibility - out of range";
    QTest::newRow("runway visual range") << int(Section::RunwayVisualRange)
        << "(Metar) - Error: Metar Runway Regex-Error" << "Error: Metar Runway - out of range";
    QTest::newRow("weather") << int(Section::Weather)
        << "(Metar) - Error: Metar Weather phenomena Regex-Error"
        << "(Metar) - Error: Metar Weather phenomena - out of range";
    QTest::newRow("clouds") << int(Section::Clouds)
        << "(Metar) - Error: Metar Cloud Regex-Error" << "(Metar) - Error: Metar Cloud - out of range";
    QTest::newRow("temperature") << int(Section::Temperature)
        << "(Metar) - Error: Metar Temp/Dew Regex-Error" << "(Metar) - Error: Metar Temp/Dew - out of range";
    QTest::newRow("pressure") << int(Section::Pressure)
        << "(Metar) - Error: Metar Pressure Regex-Error" << "Error: Metar Pressure - out of range";
    // The runway states after the pressure report as runway errors, not as pressure errors.
    QTest::newRow("runway state") << int(Section::RunwayState)
        << "(Metar) - Error: Metar Runway Regex-Error" << "Error: Metar Runway - out of range";
    // clang-format on
}

void TestMetar::sectionErrorTexts()
{
    QFETCH(int, section);
    // ErrorTexts is static and needs no report, and the texts come back as wide-character arrays.
    const Metar::SectionErrors texts = Metar::ErrorTexts(static_cast<Metar::Section>(section));
    QTEST(QString::fromWCharArray(texts.regexError), "regexError");
    QTEST(QString::fromWCharArray(texts.rangeError), "rangeError");
}

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestMetar)
#include "tst_metar.moc"
