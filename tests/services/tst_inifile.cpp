/*
 * Tests for the program's INI reader and writer. ParseIni turns raw bytes into IniContents: a
 * status, values keyed as "group/key", a reason text and a flag for a missing last line break.
 * ReadIniFile does the same from a path, WriteIniFile saves a whole set of values, MoveFileOver
 * puts one file in place of another, ShownBytes renders bytes for messages, and IniDamagedLines
 * lists the lines a file cannot give. Reading is checked against QSettings' own INI format, so
 * whatever QSettings writes must read back the same, type included. The write tests check that a
 * failed save leaves the old file as it was and no stray files in the folder.
 */
#include <QtTest>

#include <QSettings>

#include "services/inifile.h"
#include "services/replacefile.h"
#include "support/filesizelimit.h"
#include "support/testdata.h"

namespace {

// A missing or unreadable file reads as an empty array, so a comparison with the expected bytes
// fails instead of stopping the test.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte went out; a short write counts as a failure.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The program's own INI reader and its safe writer.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void typedValuesRefused_data();
    void typedValuesRefused();
    void readsWhatTheSettingsLayerWrites();
    void writeReplacesWhole();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void moveFileOver();
    void shownBytes_data();
    void shownBytes();
    void damagedLines_data();
    void damagedLines();
};

void TestIniFile::reading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("badForm");

    QTest::newRow("plain") << QByteArray("[main]\nprofile=a.ini\n") << "main/profile" << QVariant("a.ini") << false;
    // Keys in the General section come back without a group, while "[%General]" is the escaped
    // name of a real group called General.
    QTest::newRow("general section") << QByteArray("[General]\nx=1\n") << "x" << QVariant("1") << false;
    QTest::newRow("%General") << QByteArray("[%General]\nx=1\n") << "General/x" << QVariant("1") << false;
    // A backslash in a key acts as the group separator, and %23 is the percent escape that reads
    // back as "#".
    QTest::newRow("backslash in a key") << QByteArray("[Positions]\n1\\lat=50\n") << "Positions/1/lat"
                                        << QVariant("50") << false;
    QTest::newRow("escaped key") << QByteArray("[a]\n%23Comment=x\n") << "a/#Comment" << QVariant("x") << false;
    // Quotes keep the spaces and the comma inside as one string. Without quotes, a comma splits
    // the value into a QStringList, which the type check in reading() tells apart from a single
    // string.
    QTest::newRow("quoted with comma") << QByteArray("[a]\nb=\" x, y \"\n") << "a/b" << QVariant(" x, y ") << false;
    QTest::newRow("list") << QByteArray("[a]\nb=x, y\n") << "a/b" << QVariant(QStringList{"x", "y"}) << false;
    QTest::newRow("comment after a value") << QByteArray("[a]\nb=x ; note\n") << "a/b" << QVariant("x") << false;
    QTest::newRow("escapes") << QByteArray("[a]\nb=\\t\\x41\\101\\\\\n") << "a/b" << QVariant("\tAA\\") << false;
    QTest::newRow("wide escape") << QByteArray("[a]\nb=\\x20ac\n") << "a/b" << QVariant(QString(QChar(0x20ac)))
                                 << false;
    QTest::newRow("utf-8 with a mark") << QByteArray("\xef\xbb\xbf[a]\nb=\xc3\xa4\n") << "a/b"
                                       << QVariant(QString::fromUtf8("\xc3\xa4")) << false;
    // An @ByteArray value keeps embedded zero bytes, three bytes here, and a doubled @@ in the row
    // after the float stands for a literal leading @.
    QTest::newRow("byte array") << QByteArray("[a]\nb=@ByteArray(x\\0y)\n") << "a/b"
                                << QVariant(QByteArray("x\0y", 3)) << false;
    QTest::newRow("float of a profile") << QByteArray("[a]\nb=@Variant(\\0\\0\\0\\x87@ \\0\\0)\n") << "a/b"
                                        << QVariant(2.5f) << false;
    QTest::newRow("doubled at") << QByteArray("[a]\nb=@@x\n") << "a/b" << QVariant("@x") << false;
    // When a section appears twice, the value from the later block replaces the earlier one.
    QTest::newRow("later line wins") << QByteArray("[a]\nb=1\n[c]\nd=2\n[a]\nb=3\n") << "a/b" << QVariant("3")
                                     << false;
    // Qt's reader reads on after these and says the file is badly formed; so does ours.
    QTest::newRow("open section") << QByteArray("[weather\nupdatetime=900\n[interface]\nport=4711\n")
                                  << "interface/port" << QVariant("4711") << true;
    QTest::newRow("line without =") << QByteArray("[a]\njunk\nb=1\n") << "a/b" << QVariant("1") << true;
}

void TestIniFile::reading()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, badForm);
    const IniContents contents = ParseIni(text);
    QCOMPARE(contents.status, badForm ? IniContents::Status::BadForm : IniContents::Status::Ok);
    QCOMPARE(contents.values.value(key), value);
    // Equal QVariants can hold different types, so the type is compared on its own. A list row
    // must produce a QStringList, and the float row a float.
    QCOMPARE(contents.values.value(key).userType(), value.userType());
}

void TestIniFile::typedValuesRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    // The line that once crashed the program at start.
    QTest::newRow("crash input") << testsupport::ReadData(QStringLiteral("services/typedvalue.ini"));
    // Typed values are refused wherever they appear: behind an escape that produces the @, inside
    // quotes, as one item of a list, as a date-time, or as a float payload of another length than
    // the one reading() accepts.
    QTest::newRow("hidden behind an escape") << QByteArray("[a]\nb=\\x40Variant(\\0\\0\\0\\xb7\\x42\\x18h\\0\\0)\n");
    QTest::newRow("quoted") << QByteArray("[a]\nb=\"@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x1)\"\n");
    QTest::newRow("in a list") << QByteArray("[a]\nb=x, @Variant(\\0\\0\\0\\x87@ \\0\\0)\n");
    QTest::newRow("date and time") << QByteArray("[a]\nb=@DateTime(\\0\\0\\0\\x10\\0)\n");
    QTest::newRow("float too long") << QByteArray("[a]\nb=@Variant(\\0\\0\\0\\x87\\0@ \\0\\0\\0)\n");
}

// Nothing of such a file is used, and the reason is given in words.
void TestIniFile::typedValuesRefused()
{
    QFETCH(QByteArray, text);
    // Valid lines come first in every row, which shows that one refused value throws away the
    // whole file, those lines included, not just its own key.
    const IniContents contents = ParseIni("[main]\nprofile=a.ini\n" + text);
    QCOMPARE(contents.status, IniContents::Status::Refused);
    QVERIFY(!contents.Usable());
    QVERIFY(contents.values.isEmpty());
    QVERIFY2(contents.reason.contains(QStringLiteral("typed value")), qPrintable(contents.reason));
}

// Whatever the settings layer writes for the values the program keeps comes back the same.
void TestIniFile::readsWhatTheSettingsLayerWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.ini"));
    // The values cover what a writer must quote or escape: commas, semicolons, quotes and
    // backslashes, a leading @ that must not become a typed value, non-ASCII text with a newline,
    // raw bytes including zero and 0xff, a float, a list item holding a comma, nested groups, the
    // General group and an empty string.
    const IniValues values{
        {QStringLiteral("text"), QStringLiteral(" spaces, comma; semicolon \"quotes\" \\ back")},
        {QStringLiteral("at"), QStringLiteral("@Variant(not typed)")},
        {QStringLiteral("wide"), QString::fromUtf8("\xc3\xa4\xe2\x82\xac\n")},
        {QStringLiteral("bytes"), QByteArray("\0\x01\xff", 3)},
        {QStringLiteral("float"), QVariant(-0.1f)},
        {QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b, c")}},
        {QStringLiteral("group/sub/key with space"), QStringLiteral("x")},
        {QStringLiteral("General/x"), QStringLiteral("y")},
        {QStringLiteral("empty"), QString()},
    };
    {
        // The QSettings object lives in its own block, so its destructor writes the file before
        // ReadIniFile opens it.
        QSettings settings(path, QSettings::IniFormat);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
    }
    const IniContents contents = ReadIniFile(path);
    QCOMPARE(contents.status, IniContents::Status::Ok);
    // A file written by QSettings must not be reported as ending in the middle of a line.
    QVERIFY(!contents.endsMidLine);
    QCOMPARE(contents.values, values);
    // The float is checked on its own so that it comes back as a float, not as a double or as text
    // that happens to compare equal.
    QCOMPARE(contents.values.value(QStringLiteral("float")).userType(), int(QMetaType::Float));
}

void TestIniFile::writeReplacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/file.ini"));
    QString error;
    // The "sub" folder does not exist yet, so the writer has to create it.
    QVERIFY2(WriteIniFile(path, {{QStringLiteral("a/b"), 1}, {QStringLiteral("c"), true}}, error), qPrintable(error));
    QVERIFY2(WriteIniFile(path, {{QStringLiteral("a/b"), 2}}, error), qPrintable(error));
    // The second save replaces the first rather than merging: key c is gone, and only group a with
    // b=2 remains, in exactly this layout.
    QCOMPARE(ReadAll(path), QByteArray("[a]\nb=2\n"));
    // The listing shows that no temporary or backup file is left next to the result.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files), QStringList{"file.ini"});
}

void TestIniFile::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<qint64>("room");
    QTest::newRow("full") << qint64(0);
    // Fifty keys, each with a value of about 25 characters, need far more than 100 bytes, so the
    // limit stops the write either at once or part-way through.
    QTest::newRow("room for a part") << qint64(100);
}

// A save the disk cannot take reports the reason and leaves the file before it as it was.
void TestIniFile::fullDiskKeepsOldFile()
{
    QFETCH(qint64, room);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nimbrava.ini"));
    const QByteArray before("[main]\nprofile=a.ini\n");
    QVERIFY(WriteAll(path, before));
    IniValues values;
    for (int i = 0; i < 50; ++i)
        values.insert(QStringLiteral("group%1/key").arg(i), QStringLiteral("a value of some length %1").arg(i));
    QString error;
    bool written = true;
    {
        // The limit holds only inside this block, so the checks after it read and list the folder
        // without it.
        testsupport::FileSizeLimit limit;
        limit.Apply(static_cast<rlim_t>(room));
        written = WriteIniFile(path, values, error);
    }
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    // The bytes from before the save are unchanged and the folder holds only the original file, so
    // no partial copy is left behind.
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"nimbrava.ini"});
}

// The downloaded file takes the place of the old one in one step; a failed move keeps the old one.
void TestIniFile::moveFileOver()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("202612150000.gz"));
    const QString fresh = dir.filePath(QStringLiteral("download.tmp"));
    QVERIFY(WriteAll(target, "old"));
    QVERIFY(WriteAll(fresh, "new"));
    QString error;
    // After a successful move, the target holds the new bytes and the source name no longer
    // exists.
    QVERIFY2(MoveFileOver(fresh, target, error), qPrintable(error));
    QCOMPARE(ReadAll(target), QByteArray("new"));
    QVERIFY(!QFile::exists(fresh));

    // A missing source makes the move fail, names that file in the error and leaves the target as
    // the earlier move left it.
    QVERIFY(!MoveFileOver(dir.filePath(QStringLiteral("gone.tmp")), target, error));
    QVERIFY(error.contains(QStringLiteral("gone.tmp")));
    QCOMPARE(ReadAll(target), QByteArray("new"));
}

void TestIniFile::shownBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain text") << QByteArray("range 150") << "range 150";
    QTest::newRow("UTF-8 letters") << QByteArray("Z\xc3\xbcrich \xe2\x82\xac") << QString::fromUtf8("Zürich €");
    // Printable ASCII passes through, so "[2J" after the escape byte stays as text. Tab and DEL
    // are shown as \x09 and \x7f, in lower-case hex.
    QTest::newRow("control bytes") << QByteArray("\x01\x1b[2J\t\x7f") << "\\x01\\x1b[2J\\x09\\x7f";
    QTest::newRow("Latin-1 byte") << QByteArray("Caf\xe9") << "Caf\\xe9";
    // Bytes that do not form a full, valid UTF-8 sequence are shown one at a time as \xNN. This
    // covers a Latin-1 letter, a sequence cut short, stray continuation bytes and the zero byte.
    QTest::newRow("UTF-8 cut in the middle") << QByteArray("a\xe2\x82") << "a\\xe2\\x82";
    QTest::newRow("a stray continuation") << QByteArray("\x80\xbf") << "\\x80\\xbf";
    QTest::newRow("zero byte") << QByteArray("a\0b", 3) << "a\\x00b";
}

// A piece of a file quoted in a message shows its text, and every byte that is none as \xNN.
void TestIniFile::shownBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(ShownBytes(bytes), shown);
    // The reason for a line the reader cannot take quotes it so.
    const IniContents contents = ParseIni(bytes + "\nx=1\n");
    QCOMPARE(contents.status, IniContents::Status::BadForm);
    QVERIFY2(contents.reason.endsWith(shown), qPrintable(contents.reason));
}

void TestIniFile::damagedLines_data()
{
    QTest::addColumn<QByteArray>("data");
    // "key|shown" per damaged line.
    QTest::addColumn<QStringList>("damaged");
    // A comment line, an empty line, a quoted value with a space, CRLF line ends, a byte order
    // mark and valid UTF-8 all count as undamaged.
    QTest::newRow("whole") << QByteArray("; note\n[weather]\nrange=150\n\n[paths]\nsim=\"C:/a b\"\n") << QStringList();
    QTest::newRow("windows line ends, byte order mark")
        << QByteArray("\xef\xbb\xbf[weather]\r\nrange=150\r\n") << QStringList();
    QTest::newRow("text in UTF-8") << QByteArray("[paths]\nsim=/sims/J\xc3\xbcrgen\n") << QStringList();
    // For a line without "=", the key is its text up to the first space, prefixed with the
    // section: "port 18205" under [interface] gives interface/port.
    QTest::newRow("no \"=\"") << QByteArray("[interface]\nport 18205\nip=1.2.3.4\n")
                              << QStringList{"interface/port|port 18205"};
    // A control byte or an invalid UTF-8 byte damages the line. It is reported under the key
    // before "=", shown with the byte escaped.
    QTest::newRow("a control byte") << QByteArray("[weather]\nrange=1\x03" "50\n")
                                    << QStringList{"weather/range|range=1\\x0350"};
    QTest::newRow("a broken UTF-8 sequence") << QByteArray("[weather]\nrange=1\xff" "50\n")
                                             << QStringList{"weather/range|range=1\\xff50"};
    // A last line with no line break counts as damaged, even though it holds a complete key=value
    // pair.
    QTest::newRow("cut in the last line") << QByteArray("[interface]\nport=182") << QStringList{"interface/port|port=182"};
    // The keys below a broken section name go where the reader puts them; the name names none.
    QTest::newRow("a section name without \"]\"") << QByteArray("[weather\nrange=150\n") << QStringList{"|[weather"};
    // In the General group, the key carries no group prefix.
    QTest::newRow("the general group") << QByteArray("[General]\nx y\n") << QStringList{"x|x y"};
}

// Lines a damaged file cannot give, with the setting each would have set.
void TestIniFile::damagedLines()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, damaged);
    QStringList found;
    for (const IniDamagedLine& line : IniDamagedLines(data))
        found << line.key + QLatin1Char('|') + line.shown;
    QCOMPARE(found, damaged);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
