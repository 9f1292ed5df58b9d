/*
 * A Qt Test suite for the aviation string helpers: splitting, trimming, number formatting and
 * narrow-to-wide conversion. The split slot runs the wide and the narrow splitter on the same row
 * and compares both against one expected list, so the two must behave alike.
 */
#include <QtTest>

#include "aviation/wstringhelpers.h"

Q_DECLARE_METATYPE(std::vector<std::wstring>)

class TestWStringHelpers : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void splitAppends();
    void trim_data();
    void trim();
    void numbers();
    void conversions();
};

void TestWStringHelpers::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Empty pieces between delimiters are kept, but a trailing one is dropped. Empty text gives no
    // pieces, and a leading delimiter gives an empty first piece.
    QTest::newRow("empty piece kept, trailing dropped") << "a,b,,c," << QStringList{"a", "b", "", "c"};
    QTest::newRow("no delimiter") << "abc" << QStringList{"abc"};
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("leading delimiter") << ",x" << QStringList{"", "x"};
}

void TestWStringHelpers::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    std::vector<std::wstring> wide;
    aviation::SplitWString(text.toStdWString(), L',', wide);
    std::vector<std::string> narrow;
    aviation::SplitString(text.toStdString(), ',', narrow);

    QStringList fromWide;
    for (const auto& piece : wide) {
        fromWide << QString::fromStdWString(piece);
    }
    QStringList fromNarrow;
    for (const auto& piece : narrow) {
        fromNarrow << QString::fromStdString(piece);
    }
    QCOMPARE(fromWide, expected);
    QCOMPARE(fromNarrow, expected);
}

void TestWStringHelpers::splitAppends()
{
    // The splitter appends to the vector and does not clear it, so "kept" stays first, followed by
    // x and y.
    std::vector<std::wstring> out{L"kept"};
    aviation::SplitWString(L"x|y", L'|', out);
    QCOMPARE(out.size(), std::size_t(3));
    QVERIFY(out.front() == L"kept");
}

void TestWStringHelpers::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("both ends") << "  EDDF  "
                               << "EDDF";
    QTest::newRow("spaces only") << "   "
                                 << "";
    // Only spaces are trimmed, so the leading tab survives.
    QTest::newRow("tab kept") << "\tX "
                              << "\tX";
    QTest::newRow("inner kept") << " a b "
                                << "a b";
}

void TestWStringHelpers::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    std::wstring value = text.toStdWString();
    aviation::TrimWString(value);
    QCOMPARE(QString::fromStdWString(value), expected);
}

void TestWStringHelpers::numbers()
{
    QVERIFY(aviation::NumberToWString(0) == L"0");
    QVERIFY(aviation::NumberToWString(42) == L"42");
    // This is the largest unsigned 64-bit value, which checks that all 20 digits come out.
    QVERIFY(aviation::NumberToWString(18446744073709551615ull) == L"18446744073709551615");
}

void TestWStringHelpers::conversions()
{
    QVERIFY(aviation::MultiByteToWString(nullptr).empty());
    QVERIFY(aviation::MultiByteToWString("METAR") == L"METAR");
    // The explicit length of 4 keeps the embedded NUL, so the conversion must go past it and keep
    // 'c'.
    const std::wstring widened = aviation::StringToWString(std::string("ab\0c", 4));
    QCOMPARE(widened.size(), std::size_t(4));
    QCOMPARE(widened[3], L'c');
    // A byte the locale cannot read does not end the text.
    QCOMPARE(aviation::MultiByteToWString("a\xff"
                                          "b")
                 .size(),
             std::size_t(3));
}

QTEST_GUILESS_MAIN(TestWStringHelpers)
#include "tst_wstringhelpers.moc"
