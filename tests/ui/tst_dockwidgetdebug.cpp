/*
 * Tests the debug dock and the log file. FormatLine escapes an item and marks warnings and errors
 * in color. AppendLine adds a line to a list of at most kMaxLines entries, and the read-only view
 * is filled from that list by the event loop in batches. LogFile is tested on its own: Write adds
 * one level-prefixed line that is readable at once, the first successful Open keeps an earlier
 * file under a previous name, and writes after a failed Open are dropped until a later Open
 * succeeds.
 */
#include <QtTest>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "ui/dockwidgetdebug.h"
#include "ui/logfile.h"

class TestDockWidgetDebug : public QObject
{
    Q_OBJECT

private slots:
    void formAtStart();
    void formatLine_data();
    void formatLine();
    void appendShowsRichAndPlain();
    void outsideMarkupShownLiterally();
    void clear();
    void boundedLines();
    void burstShownByTheEventLoop();
    void logFileLines();
    void logFileOpenOnce();
    void logFileMissingFolder();
};

void TestDockWidgetDebug::formAtStart()
{
    DockWidgetDebug dock(nullptr);
    QCOMPARE(dock.windowTitle(), QStringLiteral("Debug"));
    QCOMPARE(dock.allowedAreas(), Qt::AllDockWidgetAreas);
    auto* view = dock.findChild<QTextEdit*>(QStringLiteral("textEdit_outputDebug"));
    QVERIFY(view);
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
    // Links stay clickable with the mouse even though outside markup is escaped.
    QVERIFY(view->textInteractionFlags() & Qt::LinksAccessibleByMouse);
}

void TestDockWidgetDebug::formatLine_data()
{
    // Levels 0 and 1, and any level that is not known, give the escaped item alone. Level 2 wraps
    // it in orange bold and level 3 in red bold, each with a space inside the tags and a trailing
    // space after them. Line breaks become br tags.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("line");

    QTest::newRow("debug plain") << "12:00:00:000 - a" << 0 << "12:00:00:000 - a";
    QTest::newRow("notification plain") << "x" << 1 << "x";
    QTest::newRow("warning orange") << "w" << 2 << "<b style=\"color:orange\"> w </b> ";
    QTest::newRow("error red") << "e" << 3 << "<b style=\"color:red\"> e </b> ";
    QTest::newRow("unknown plain") << "u" << 5 << "u";
    // Text from outside (a METAR, a server answer) cannot change the view.
    QTest::newRow("outside markup escaped")
        << "<img src=\"x\"><table>&" << 1 << "&lt;img src=&quot;x&quot;&gt;&lt;table&gt;&amp;";
    QTest::newRow("bold escaped") << "Folder: <b>/w/</b>" << 1 << "Folder: &lt;b&gt;/w/&lt;/b&gt;";
    QTest::newRow("link escaped") << "<a href=\"/w/x/\"> x </a>" << 3
                                  << "<b style=\"color:red\"> &lt;a href=&quot;/w/x/&quot;&gt; x &lt;/a&gt; </b> ";
    QTest::newRow("line breaks") << "a\nb" << 0 << "a<br>b";
}

void TestDockWidgetDebug::formatLine()
{
    QFETCH(QString, item);
    QFETCH(int, level);
    QTEST(DockWidgetDebug::FormatLine(item, level), "line");
}

void TestDockWidgetDebug::appendShowsRichAndPlain()
{
    DockWidgetDebug dock(nullptr);
    dock.AppendLine(DockWidgetDebug::FormatLine(QStringLiteral("first <x> & y"), 1));
    dock.AppendLine(DockWidgetDebug::FormatLine(QStringLiteral("broken"), 3));
    dock.AppendLine(DockWidgetDebug::FormatLine(QStringLiteral("after"), 1));
    // The plain text gives back the original characters of the escaped entities, and the error
    // line keeps the trailing space added by FormatLine.
    QCOMPARE(dock.GetText(), QStringLiteral("first <x> & y\nbroken \nafter"));
    auto* view = dock.findChild<QTextEdit*>(QStringLiteral("textEdit_outputDebug"));
    const QString html = view->toHtml();
    QVERIFY(html.contains(QStringLiteral("color:#ff0000")));
    // The highlight of an error does not run on into the next line.
    QTextCursor cursor(view->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    QCOMPARE(cursor.charFormat().foreground().color(), QTextCharFormat().foreground().color());
    // Each AppendLine adds one list entry.
    QCOMPARE(dock.GetLines().size(), 3);
}

void TestDockWidgetDebug::outsideMarkupShownLiterally()
{
    DockWidgetDebug dock(nullptr);
    const QString item = QStringLiteral("EDDF <b>bold</b> <a href=\"https://example.invalid/\">link</a>");
    dock.AppendLine(DockWidgetDebug::FormatLine(item, 1));
    dock.AppendLine(DockWidgetDebug::FormatLine(item, 3));
    // Each line reads back as the raw item; the error copy ends with the space that FormatLine
    // adds.
    QCOMPARE(dock.GetText(), item + QLatin1Char('\n') + item + QLatin1Char(' '));
    // No part of either line is a link, and the notification has no bold part.
    auto* view = dock.findChild<QTextEdit*>(QStringLiteral("textEdit_outputDebug"));
    for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            QVERIFY(!fragment.fragment().charFormat().isAnchor());
            if (block == view->document()->firstBlock()) {
                QCOMPARE(fragment.fragment().charFormat().fontWeight(), int(QFont::Normal));
            }
        }
    }
}

void TestDockWidgetDebug::clear()
{
    DockWidgetDebug dock(nullptr);
    dock.AppendLine(QStringLiteral("one"));
    dock.AppendLine(QStringLiteral("two"));
    // OnClear empties only the view.
    dock.OnClear();
    QCOMPARE(dock.GetText(), QString());
    // The list keeps its entries; the next line shows on an empty view.
    QCOMPARE(dock.GetLines().size(), 2);
    dock.AppendLine(QStringLiteral("three"));
    QCOMPARE(dock.GetText(), QStringLiteral("three"));
}

void TestDockWidgetDebug::boundedLines()
{
    DockWidgetDebug dock(nullptr);
    // Adding kMaxLines+25 numbered lines drops the 25 oldest, so both the list and the view run
    // from "25" to kMaxLines+24.
    for (int i = 0; i < DockWidgetDebug::kMaxLines + 25; ++i) {
        dock.AppendLine(QString::number(i));
    }
    const QStringList lines = dock.GetLines();
    QCOMPARE(lines.size(), DockWidgetDebug::kMaxLines);
    QCOMPARE(lines.first(), QStringLiteral("25"));
    const QStringList shown = dock.GetText().split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), DockWidgetDebug::kMaxLines);
    QCOMPARE(shown.first(), QStringLiteral("25"));
    QCOMPARE(shown.last(), QString::number(DockWidgetDebug::kMaxLines + 24));
}

void TestDockWidgetDebug::burstShownByTheEventLoop()
{
    // A calculation over a long route logs a line per point at once: the lines reach the view from
    // the event loop, in batches, in order, and the view keeps its last lines.
    DockWidgetDebug dock(nullptr);
    auto* view = dock.findChild<QTextEdit*>(QStringLiteral("textEdit_outputDebug"));
    const int burst = 2 * DockWidgetDebug::kMaxLines + 50;
    for (int i = 0; i < burst; ++i) {
        dock.AppendLine(QString::number(i));
    }
    // Right after the loop the view is still empty, while the list already holds the last line.
    QCOMPARE(view->toPlainText(), QString());
    QCOMPARE(dock.GetLines().last(), QString::number(burst - 1));
    // QTRY_COMPARE runs the event loop until the last line appears or the wait times out.
    QTRY_COMPARE(view->document()->lastBlock().text(), QString::number(burst - 1));
    QCOMPARE(view->document()->blockCount(), DockWidgetDebug::kMaxLines);
    // With kMaxLines written as N, the view holds lines N+50 through 2N+49.
    QCOMPARE(view->document()->firstBlock().text(), QString::number(burst - DockWidgetDebug::kMaxLines));
}

void TestDockWidgetDebug::logFileLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nimbravav3.log"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Stands in for the log left by a previous run.
        old.write("a line of the last run\n");
    }
    LogFile log;
    QVERIFY(log.Open(path));
    log.Write(QStringLiteral("14:03:07:512 - FSUIPC lib found"), 1);
    log.Write(QStringLiteral("d"), 0);
    log.Write(QStringLiteral("w"), 2);
    log.Write(QStringLiteral("<b style> e"), 3);
    log.Write(QStringLiteral("u"), 5);
    // An unknown level such as 5 or -1 is written with the Unknown prefix.
    log.Write(QStringLiteral("n"), -1);
    log.Write(QString::fromUtf8("Z\xc3\xbcrich"), 1);
    // Flushed at once: readable while the log is still open.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each line is the level name, a colon and a space, then the item unescaped.
    QCOMPARE(QString::fromLocal8Bit(file.readAll()),
             QString::fromUtf8("Notification: 14:03:07:512 - FSUIPC lib found\nDebug: d\nWarning: w\nError: <b style> "
                               "e\nUnknown: u\nUnknown: n\nNotification: Z\xc3\xbcrich\n"));
    // The log of the run before, kept beside it.
    QFile previous(dir.filePath(QStringLiteral("nimbravav3.previous.log")));
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("a line of the last run\n"));
}

void TestDockWidgetDebug::logFileOpenOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.log"));
    LogFile log;
    QVERIFY(log.Open(path));
    log.Write(QStringLiteral("kept"), 1);
    // A second open neither empties nor moves the file.
    QVERIFY(log.Open(dir.filePath(QStringLiteral("b.log"))));
    log.Write(QStringLiteral("too"), 1);
    // The second Open keeps the first path.
    QCOMPARE(log.FileName(), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Notification: kept\nNotification: too\n"));
}

void TestDockWidgetDebug::logFileMissingFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/nimbravav3.log"));
    LogFile log;
    QVERIFY(!log.Open(path));
    // The open failed, so this write creates no file.
    log.Write(QStringLiteral("dropped"), 3);
    QVERIFY(!QFile::exists(path));
    // The folder appears later (the controller's folder step): the next open succeeds.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("missing")));
    QVERIFY(log.Open(path));
    log.Write(QStringLiteral("first"), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Notification: first\n"));
}

QTEST_MAIN(TestDockWidgetDebug)
#include "tst_dockwidgetdebug.moc"
