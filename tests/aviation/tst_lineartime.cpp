// Reports built to make a matcher that backtracks slow: runs of letters, digits, slashes and blanks
// of growing length inside a group, and many groups no rule reads. Each decodes in a time that grows
// with its length and no faster. The bound of a long line is the cost of the same line with a short
// run, measured first, scaled by the lengths and a wide margin: a decoder that tries every way of
// cutting a run (the line a fuzzer found cost minutes at 20 letters) is far past it after a few
// letters, a linear one far below.

#include <QtTest>

#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "aviation/metar.h"
#include "aviation/synop.h"
#include "aviation/weathermanager.h"

using aviation::weather::Metar;
using aviation::weather::Synop;

namespace {

enum class Kind { Metar, Synop, Taf };

constexpr int kMargin = 10;
constexpr int kRepeats = 5;

// What the program does with a report of the kind: the stores' header decode, the full decode of a
// copy and its description; a TAF section loaded, looked up and shown with a METAR.
void Read(Kind kind, const std::wstring& text)
{
    switch (kind) {
    case Kind::Metar: {
        Metar stored(text);
        stored.DecodeHeader();
        Metar copy(stored);
        copy.Decode();
        copy.GetInfoText(0);
        break;
    }
    case Kind::Synop: {
        Synop stored(text);
        stored.ParseHeader();
        Synop copy(stored);
        copy.Decode();
        Metar metar;
        copy.ToMetar(metar);
        metar.GetInfoText(0);
        break;
    }
    case Kind::Taf: {
        aviation::weather::WeatherManager stores;
        stores.Initialize(text, aviation::weather::WeatherManager::SectionKind::Taf, false);
        Metar metar(L"EDDF 141250Z 27010KT 9999 FEW030 08/02 Q1015");
        metar.Decode();
        metar.SetTaf(stores.GetTaf(L"EDDF"));
        metar.GetInfoText(0);
        break;
    }
    }
}

qint64 ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The least processor time of a few reads: what the decode costs, without the machine's other work.
qint64 Cost(Kind kind, const std::wstring& text)
{
    qint64 least = -1;
    for (int i = 0; i < kRepeats; ++i) {
        const qint64 start = ThreadCpuNanoseconds();
        Read(kind, text);
        const qint64 spent = ThreadCpuNanoseconds() - start;
        least = least < 0 ? spent : std::min(least, spent);
    }
    return least;
}

// One read on a thread of its own, waited for up to a deadline: a decode that does not end is a
// failure of the test, not a test that never ends. The thread is left to itself then.
bool ReadsWithin(Kind kind, const std::wstring& text, int milliseconds)
{
    struct Shared
    {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
    };
    auto shared = std::make_shared<Shared>();
    std::thread reader([shared, kind, text] {
        Read(kind, text);
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->done = true;
        shared->ended.notify_all();
    });
    std::unique_lock<std::mutex> guard(shared->lock);
    const bool done = shared->ended.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                             [&shared] { return shared->done; });
    guard.unlock();
    if (done) {
        reader.join();
    } else {
        reader.detach();
    }
    return done;
}

std::wstring Line(const QString& pattern, const QString& unit, int count)
{
    return pattern.arg(unit.repeated(count)).toStdWString();
}

} // namespace

class TestLinearTime : public QObject
{
    Q_OBJECT

private slots:
    void decodesInLinearTime_data();
    void decodesInLinearTime();
};

void TestLinearTime::decodesInLinearTime_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("shortRun");
    QTest::addColumn<int>("longRun");

    const int metar = static_cast<int>(Kind::Metar);
    const int synop = static_cast<int>(Kind::Synop);
    const int taf = static_cast<int>(Kind::Taf);
    // The report lines stay under the longest line the decoders read (1,024 characters).
    QTest::newRow("METAR as the fuzzer found it, letters in a visibility group")
        << metar << "XAGJ 122350Z 0500NNNN350Z 0500%14KD 1H Y" << "N" << 4 << 960;
    QTest::newRow("METAR direction letters after a visibility")
        << metar << "EDDF 131150Z 27010KT 1500%1 FEW030 15/08 Q1013" << "NE" << 2 << 480;
    QTest::newRow("METAR direction letters, then no blank")
        << metar << "EDDF 131150Z 27010KT 1500%1X FEW030 15/08 Q1013" << "NDVS" << 1 << 240;
    QTest::newRow("METAR letters in a runway range")
        << metar << "EDDF 131150Z 27010KT 9999 R27/%1X FEW030 15/08 Q1013" << "N" << 4 << 960;
    QTest::newRow("METAR slashes in a runway range")
        << metar << "EDDF 131150Z 27010KT 9999 R27%1X FEW030 15/08 Q1013" << "/" << 4 << 960;
    QTest::newRow("METAR slashes and letters in a runway range")
        << metar << "EDDF 131150Z 27010KT 9999 R27%1X FEW030 15/08 Q1013" << "/N" << 2 << 480;
    QTest::newRow("METAR letters in a runway state")
        << metar << "EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1013 R27/1234%1X" << "N" << 4 << 900;
    QTest::newRow("METAR signs before a weather group")
        << metar << "EDDF 131150Z 27010KT 9999 %1RA FEW030 15/08 Q1013" << "+" << 4 << 960;
    QTest::newRow("METAR slashes as a group")
        << metar << "EDDF 131150Z 27010KT 9999 %1 15/08 Q1013" << "/" << 4 << 960;
    QTest::newRow("METAR digits as a group") << metar << "EDDF 131150Z 27010KT %1 Q1013" << "0" << 4 << 960;
    QTest::newRow("METAR letters as a group") << metar << "EDDF 131150Z %1 Q1013" << "N" << 4 << 960;
    QTest::newRow("METAR groups no rule reads") << metar << "EDDF 131150Z %1Q1013" << "NNNN4KD " << 1 << 120;
    QTest::newRow("METAR cloud-like groups")
        << metar << "EDDF 131150Z 27010KT 9999 %115/08 Q1013" << "BKN///NNNN " << 1 << 90;
    QTest::newRow("METAR blanks between groups") << metar << "EDDF 131150Z 27010KT%19999 Q1013" << " " << 4 << 960;
    QTest::newRow("SYNOP blanks in a ship header")
        << synop << "BBXX%1X 12345 99123 71234 41/// 10384" << " " << 4 << 960;
    QTest::newRow("SYNOP blanks in a ship header that does not fit") << synop << "BBXX%1X" << " " << 4 << 960;
    QTest::newRow("SYNOP blanks after a call sign")
        << synop << "BBXX DBAI%1X 99123 71234 41/// 10384" << " " << 4 << 960;
    QTest::newRow("SYNOP blanks in a mobile header")
        << synop << "OOXX%1X 12345 99123 71234 41/// 10384" << " " << 4 << 960;
    QTest::newRow("SYNOP blanks in a mobile header that does not fit") << synop << "OOXX%1X" << " " << 4 << 960;
    QTest::newRow("SYNOP blanks between groups")
        << synop << "AAXX 01001 10384 41///%1 10050 333 10050" << " " << 4 << 960;
    QTest::newRow("SYNOP digits") << synop << "AAXX 01001 10384 41/// %1" << "1" << 4 << 960;
    QTest::newRow("SYNOP slashes") << synop << "AAXX 01001 10384 %1 333" << "/" << 4 << 960;
    QTest::newRow("SYNOP letters") << synop << "AAXX 01001 10384 41/// %1" << "N" << 4 << 960;
    QTest::newRow("TAF letters in a block") << taf << "TAF EDDF 131100Z 1312/1418 %1 BECMG" << "N" << 16 << 65536;
    QTest::newRow("TAF slashes in a block") << taf << "TAF EDDF 131100Z 1312/1418 %1 BECMG" << "/" << 16 << 65536;
    QTest::newRow("TAF words without a blank line")
        << taf << "TAF EDDF 131100Z %1 1312/1418" << "TAF TAF\n" << 4 << 8192;
    QTest::newRow("TAF blocks") << taf << "%1TAF EDDF 131100Z 1312/1418" << "TAF ABCD 1\n\n" << 4 << 8192;
}

void TestLinearTime::decodesInLinearTime()
{
    QFETCH(int, kind);
    QFETCH(QString, pattern);
    QFETCH(QString, unit);
    QFETCH(int, shortRun);
    QFETCH(int, longRun);
    const Kind reader = static_cast<Kind>(kind);
    const std::wstring shortLine = Line(pattern, unit, shortRun);
    const std::wstring longLine = Line(pattern, unit, longRun);

    const qint64 shortCost = Cost(reader, shortLine);
    const double lengths = static_cast<double>(longLine.size()) / static_cast<double>(shortLine.size());
    const qint64 bound = static_cast<qint64>(kMargin * lengths * static_cast<double>(shortCost));
    // Waited for by the clock on the wall, which the machine's other work stretches: a generous
    // deadline only so that a slow decode fails instead of hanging; the bound is checked below.
    const int deadlineMs = static_cast<int>(std::max<qint64>(2000, bound / 1000000 * 5));
    QVERIFY2(ReadsWithin(reader, longLine, deadlineMs),
             qPrintable(QStringLiteral("no end within %1 ms; the short line cost %2 us")
                            .arg(deadlineMs)
                            .arg(shortCost / 1000)));
    const qint64 longCost = Cost(reader, longLine);
    QVERIFY2(longCost <= bound, qPrintable(QStringLiteral("%1 characters cost %2 us, %3 characters %4 us (bound %5 us)")
                                               .arg(shortLine.size())
                                               .arg(shortCost / 1000)
                                               .arg(longLine.size())
                                               .arg(longCost / 1000)
                                               .arg(bound / 1000)));
}

QTEST_APPLESS_MAIN(TestLinearTime)
#include "tst_lineartime.moc"
