#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QSettings>

#include "services/settings.h"
#include "support/programsettings.h"
#include "support/textfile.h"
#include "windowstart.h"

namespace {

using Start = WindowStart;

// What the user set: the own addresses, a range and times of their own, the bridge, kilograms
// and flights recorded.
const QList<QPair<QString, QString>> kUserValues = {
    {"recorder/enable", "true"},
    {"rec/usefstime", "true"},
    {"interface/interfacetype", "4"},
    {"interface/port", "18705"},
    {"units/weight", "2"},
    {"paths/sim", "/sims/xp12"},
    {"weather/wxservertype", "3"},
    {"waather/urlexternmetar", "http://127.0.0.1:18701/metar.txt"},
    {"waather/urlexterngrib", "http://127.0.0.1:18701/upper.grib2"},
    {"weather/range", "180"},
    {"weather/updatetime", "900"},
    {"weather/vis_max", "45500"},
    {"weather/griboff", "true"},
};

QString MainIni(const Start& start)
{
    return start.home.workingDirectory() + QStringLiteral("/nimbrava.ini");
}

QString CopyIni(const Start& start)
{
    return start.home.workFolder() + QStringLiteral("Backups/nimbrava.ini");
}

// The file as the damage leaves it.
QByteArray Damaged(const QByteArray& whole, const QString& how)
{
    if (how == QLatin1String("cut")) {
        // The first 60 % kept, up to the end of a line.
        const QByteArray part = whole.left(whole.size() * 6 / 10);
        return part.left(part.lastIndexOf('\n') + 1);
    }
    if (how == QLatin1String("group")) {
        const int begin = whole.indexOf("[url]");
        const int end = whole.indexOf("\n[", begin);
        return whole.mid(begin, end < 0 ? -1 : end + 1 - begin);
    }
    return QByteArray();
}

// The values of kUserValues as the settings in use give them.
QString InUse(const Settings& settings, const QString& key)
{
    const QHash<QString, std::function<QString()>> getters = {
        {"recorder/enable", [&] { return QVariant(settings.getRecorderEnable()).toString(); }},
        {"rec/usefstime", [&] { return QVariant(settings.getRecUseFsTime()).toString(); }},
        {"interface/interfacetype", [&] { return QString::number(ToInt(settings.getInterfaceType())); }},
        {"interface/port", [&] { return QString::number(settings.getInterfacePort()); }},
        {"units/weight", [&] { return QString::number(settings.getUnitsWeight()); }},
        {"paths/sim", [&] { return settings.getPathSim(); }},
        {"weather/wxservertype", [&] { return QString::number(ToInt(settings.getWxServerType())); }},
        {"waather/urlexternmetar", [&] { return settings.getUrlExternMetar(); }},
        {"waather/urlexterngrib", [&] { return settings.getUrlExternGrib(); }},
        {"weather/range", [&] { return QString::number(settings.getWeatherRange()); }},
        {"weather/updatetime", [&] { return QString::number(settings.getWeatherUpdateTime()); }},
        {"weather/vis_max", [&] { return QString::number(settings.getVisMax()); }},
        {"weather/griboff", [&] { return QVariant(settings.getGribOff()).toString(); }},
    };
    return getters.value(key)();
}

} // namespace

// nimbrava.ini cut at a line's end, emptied or left with one group reads whole; what it lost of its
// last good copy is offered back at the start, and neither an answer nor the closes after it take
// a value the user set from the copy.
class TestLostSettings : public QObject
{
    Q_OBJECT

private slots:
    void lostValuesOfferedAtStart_data();
    void lostValuesOfferedAtStart();
    void untouchedOkWritesNoDefault();
};

void TestLostSettings::lostValuesOfferedAtStart_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("take");
    for (const char* damage : {"cut", "emptied", "group"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, taken").arg(damage))) << damage << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, not taken").arg(damage))) << damage << false;
    }
}

void TestLostSettings::lostValuesOfferedAtStart()
{
    QFETCH(QString, damage);
    QFETCH(bool, take);
    Start start;
    for (const auto& [key, value] : kUserValues)
        start.SetIni(key, value);
    // A start with the file whole keeps its copy; the close writes the file as the program does.
    start.Open().close();
    const QMap<QString, QString> whole = testsupport::IniTextValues(MainIni(start));
    const QByteArray wholeBytes = testsupport::ReadFile(MainIni(start));
    start.Open().close();
    QCOMPARE(testsupport::IniTextValues(CopyIni(start)), whole);
    QCOMPARE(start.prompt.choiceQuestions.size(), 0);

    const QByteArray damaged = Damaged(wholeBytes, damage);
    QVERIFY(damage == QLatin1String("emptied") || !damaged.isEmpty());
    QVERIFY(start.home.writeFile(MainIni(start), damaged));
    const QMap<QString, QString> left = testsupport::IniTextValues(MainIni(start));
    // What the user set and the damage took.
    QStringList lost;
    for (const auto& [key, value] : kUserValues) {
        if (!left.contains(key))
            lost << key;
    }
    QVERIFY(!lost.isEmpty());
    QVERIFY(lost.contains(QStringLiteral("recorder/enable")) || damage == QLatin1String("cut"));

    for (int startsAfter = 0; startsAfter < 3; ++startsAfter) {
        const bool asked = startsAfter == 0 || !take;
        start.prompt.choiceAnswers = {take ? 0 : 1};
        NimbravaView& view = start.Open();
        if (asked) {
            QTRY_COMPARE(start.prompt.choiceQuestions.size(), 1);
            const QString question = start.prompt.choiceQuestions.takeFirst();
            for (const QString& key : lost)
                QVERIFY2(question.contains(QStringLiteral("\n") + key) ||
                             question.contains(QStringLiteral("Record flight (") + key + QStringLiteral(")")),
                         qPrintable(key + QStringLiteral(" not in:\n") + question));
            // A setting the file still gives, or whose copy holds the default, is not named.
            for (auto it = left.constBegin(); it != left.constEnd(); ++it)
                QVERIFY2(!question.contains(QStringLiteral("\n") + it.key() + QStringLiteral(":")),
                         qPrintable(it.key()));
            QVERIFY(!question.contains(QStringLiteral("weather/source")));
            if (lost.contains(QStringLiteral("recorder/enable")))
                QVERIFY2(question.contains(QStringLiteral(":\nRecord flight (recorder/enable): true in the copy, "
                                                          "false now\n")),
                         qPrintable(question));
            QVERIFY(question.endsWith(QStringLiteral("|Use the copy's values|Keep the defaults for now")));
            QTRY_VERIFY(!start.LogLines().filter(QStringLiteral("nimbrava.ini lacks the values of")).isEmpty());
        } else {
            QTest::qWait(50);
            QCOMPARE(start.prompt.choiceQuestions.size(), 0);
        }
        Settings* settings = view.GetSettings();
        for (const auto& [key, value] : kUserValues) {
            if (take || !lost.contains(key))
                QCOMPARE(InUse(*settings, key), value);
            else
                QVERIFY2(InUse(*settings, key) != value, qPrintable(key));
        }
        QCOMPARE(view.GetRecordBox()->isChecked(), take || !lost.contains(QStringLiteral("recorder/enable")));
        view.close();

        // The copy keeps every value the user set; the file holds them, or lacks the lost ones (no
        // default written in their place).
        const QMap<QString, QString> copy = testsupport::IniTextValues(CopyIni(start));
        const QMap<QString, QString> main = testsupport::IniTextValues(MainIni(start));
        for (const auto& [key, value] : kUserValues) {
            QCOMPARE(copy.value(key), value);
            if (take || !lost.contains(key))
                QCOMPARE(main.value(key), value);
            else
                QVERIFY2(!main.contains(key), qPrintable(key));
        }
    }
}

// After a start that lost values and kept the defaults, Settings and OK with nothing changed writes
// no default in their place, and the copy keeps the user's values.
void TestLostSettings::untouchedOkWritesNoDefault()
{
    Start start;
    for (const auto& [key, value] : kUserValues)
        start.SetIni(key, value);
    start.Open().close();
    start.Open().close();
    QVERIFY(start.home.writeFile(MainIni(start), Damaged(testsupport::ReadFile(MainIni(start)), "cut")));
    QVERIFY(!testsupport::IniTextValues(MainIni(start)).contains(QStringLiteral("waather/urlexternmetar")));

    start.prompt.choiceAnswers = {1};
    NimbravaView& view = start.Open();
    QTRY_COMPARE(start.prompt.choiceQuestions.size(), 1);
    QCOMPARE(view.GetSettings()->getUrlExternMetar(), QString());
    int dialogs = 0;
    start.runner.onDialog = [&dialogs](QDialog& shown) {
        ++dialogs;
        shown.accept();
        return shown.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(dialogs, 1);
    QVERIFY(!testsupport::ReadFile(MainIni(start)).contains("urlexternmetar"));
    QCOMPARE(testsupport::IniTextValues(CopyIni(start)).value(QStringLiteral("waather/urlexternmetar")),
             QStringLiteral("http://127.0.0.1:18701/metar.txt"));
    view.close();

    // Asked again, and taken this time.
    start.prompt.choiceAnswers = {0};
    NimbravaView& again = start.Open();
    QTRY_COMPARE(start.prompt.choiceQuestions.size(), 2);
    QTRY_COMPARE(again.GetSettings()->getUrlExternMetar(), QStringLiteral("http://127.0.0.1:18701/metar.txt"));
    QCOMPARE(testsupport::IniTextValues(MainIni(start)).value(QStringLiteral("waather/urlexternmetar")),
             QStringLiteral("http://127.0.0.1:18701/metar.txt"));
}

QTEST_MAIN(TestLostSettings)
#include "tst_lostsettings.moc"
