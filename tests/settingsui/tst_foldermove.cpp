/*
 * Tests FolderMove, which moves a folder tree into another folder: files are renamed or, where a
 * rename fails, copied and then removed, while clashes, hidden entries and skipped folders stay in
 * the source. Each file is reported to a log callback with a level and each step to a progress
 * callback with done and total. Tree gives each test a temporary old/ and new/ pair and records
 * both callbacks. Relate is checked on its own, on how two paths lie to each other once a missing
 * slash, dot steps and symlinks are resolved.
 */
#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "settingsui/foldermove.h"
#include "support/filesizelimit.h"
#include "support/textfile.h"

namespace {

// One log call; in these tests level 1 is a moved file and level 3 a file that could not be moved.
struct Line
{
    QString text;
    int level;
};

// A source tree and an empty target beside it, with the lines and progress of one move.
struct Tree
{
    Tree()
    {
        QDir(dir.path()).mkpath(QStringLiteral("old"));
        QDir(dir.path()).mkpath(QStringLiteral("new"));
        // Both callbacks are set before any Move, so every line and step is recorded in order.
        move.SetLog([this](const QString& text, int level) { lines.append({text, level}); });
        move.SetProgress([this](int done, int total) { progress.append(qMakePair(done, total)); });
    }

    QString Old(const QString& path = QString()) const { return dir.path() + QStringLiteral("/old/") + path; }
    QString New(const QString& path = QString()) const { return dir.path() + QStringLiteral("/new/") + path; }

    bool Write(const QString& path, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A short write counts as a failure, so the tests' QVERIFY calls catch it.
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    QStringList Lines(int level) const
    {
        QStringList texts;
        for (const Line& line : lines) {
            if (line.level == level) {
                texts << line.text;
            }
        }
        return texts;
    }

    // Every file below folder, hidden ones too, as relative paths.
    static QStringList Files(const QString& folder)
    {
        QStringList files;
        // Hidden and System are needed because QDir::Files alone leaves hidden files out, and the
        // checks of .hidden and .cache depend on seeing them.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << QDir(folder).relativeFilePath(it.next());
        }
        // Sorted because iteration order depends on the file system.
        files.sort();
        return files;
    }

    QTemporaryDir dir;
    FolderMove move;
    QList<Line> lines;
    QList<QPair<int, int>> progress;
};

QString Moved(const QString& from, const QString& to)
{
    return QStringLiteral("(Settings) - move file %1 to %2").arg(from, to);
}

QString NotMoved(const QString& from, const QString& to)
{
    return QStringLiteral("(Settings) - Error: can not move file %1 to %2").arg(from, to);
}

} // namespace

class TestFolderMove : public QObject
{
    Q_OBJECT

private slots:
    void movesTree();
    void copiesWhereRenameFails_data();
    void copiesWhereRenameFails();
    void copyOnFullDiskKeepsSource();
    void relate_data();
    void relate();
};

void TestFolderMove::movesTree()
{
    Tree tree;
    const QStringList visible{QStringLiteral("aircraftfiles/a320.cfg"), QStringLiteral("flights/2024/f1.flt"),
                              QStringLiteral("nimbravav3.log"), QStringLiteral("profiles/p.ini"),
                              QStringLiteral("storedwx/w1.wx")};
    for (const QString& file : visible) {
        QVERIFY(tree.Write(tree.Old(file), file.toUtf8()));
    }
    // Hidden entries, a name the target has already, a folder kept back, an empty folder.
    QVERIFY(tree.Write(tree.Old(QStringLiteral(".hidden")), "h"));
    QVERIFY(tree.Write(tree.Old(QStringLiteral(".cache/c.bin")), "c"));
    QVERIFY(tree.Write(tree.Old(QStringLiteral("res/clash.txt")), "source"));
    QVERIFY(tree.Write(tree.New(QStringLiteral("res/clash.txt")), "target"));
    QVERIFY(tree.Write(tree.Old(QStringLiteral("tmp/download.gz")), "d"));
    QVERIFY(QDir().mkpath(tree.Old(QStringLiteral("Charts"))));
    // Skip takes the folder path with its trailing slash; tmp/ is neither moved nor made in the
    // target.
    tree.move.Skip(tree.Old(QStringLiteral("tmp/")));

    // Count gives 6 here: the five visible files plus res/clash.txt, counted although its move
    // fails; hidden entries and the skipped tmp/ are not counted.
    QCOMPARE(tree.move.Count(tree.Old()), visible.size() + 1);
    tree.move.Move(tree.Old(), tree.New());

    // "storedwx/", in no list of the program's folders, comes with its file.
    QStringList inTarget = QStringList(visible) << QStringLiteral("res/clash.txt");
    inTarget.sort();
    QCOMPARE(Tree::Files(tree.New()), inTarget);
    for (const QString& file : visible) {
        QCOMPARE(testsupport::ReadFile(tree.New(file)), file.toUtf8());
    }
    // The clash keeps the target's content, and its source stays with a level-3 line.
    QCOMPARE(testsupport::ReadFile(tree.New(QStringLiteral("res/clash.txt"))), QByteArray("target"));
    QCOMPARE(Tree::Files(tree.Old()), (QStringList{".cache/c.bin", ".hidden", "res/clash.txt", "tmp/download.gz"}));
    QCOMPARE(testsupport::ReadFile(tree.Old(QStringLiteral("res/clash.txt"))), QByteArray("source"));
    // The emptied folders stay; an empty one is made in the target too.
    QVERIFY(QDir(tree.Old(QStringLiteral("flights/2024"))).exists());
    QVERIFY(QDir(tree.New(QStringLiteral("Charts"))).exists());
    QVERIFY(!QDir(tree.New(QStringLiteral("tmp"))).exists());

    QStringList moved;
    for (const QString& file : visible) {
        // Expected moved lines use native separators; both lists are sorted, so the check does not
        // depend on the order files are visited.
        moved << Moved(QDir::toNativeSeparators(tree.Old(file)), QDir::toNativeSeparators(tree.New(file)));
    }
    QStringList movedLines = tree.Lines(1);
    movedLines.sort();
    moved.sort();
    QCOMPARE(movedLines, moved);
    QCOMPARE(tree.Lines(3), QStringList{NotMoved(tree.Old(QStringLiteral("res/clash.txt")),
                                                 tree.New(QStringLiteral("res/clash.txt")))});
    // One progress step per counted file, the last one reading 6 of 6, so a failed file still
    // advances the bar.
    QCOMPARE(tree.progress.size(), visible.size() + 1);
    QCOMPARE(tree.progress.last(), qMakePair(visible.size() + 1, visible.size() + 1));
}

void TestFolderMove::copiesWhereRenameFails_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("small file") << QByteArray("[weather]\nupdatetime=300\n");
    // Several copy chunks and a part one.
    QTest::newRow("large file") << QByteArray(200 * 1024 + 17, 'x');
}

void TestFolderMove::copiesWhereRenameFails()
{
    QFETCH(QByteArray, content);
    Tree tree;
    // As between two file systems.
    tree.move.SetRename([](const QString&, const QString&) { return false; });
    QVERIFY(tree.Write(tree.Old(QStringLiteral("profiles/a.ini")), content));
    // A known, non-default mask, so the check below shows the copy carries permissions over.
    QVERIFY(QFile::setPermissions(tree.Old(QStringLiteral("profiles/a.ini")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QFile::Permissions permissions = QFile::permissions(tree.Old(QStringLiteral("profiles/a.ini")));
    tree.move.Move(tree.Old(), tree.New());

    QCOMPARE(Tree::Files(tree.New()), QStringList{QStringLiteral("profiles/a.ini")});
    QCOMPARE(testsupport::ReadFile(tree.New(QStringLiteral("profiles/a.ini"))), content);
    QCOMPARE(QFile::permissions(tree.New(QStringLiteral("profiles/a.ini"))), permissions);
    // A good copy removes the source file, leaving no files in the source tree.
    QVERIFY(Tree::Files(tree.Old()).isEmpty());
    // A copied file is logged once at level 1, the same as a renamed one.
    QCOMPARE(tree.Lines(1).size(), 1);
    QVERIFY(tree.Lines(3).isEmpty());
}

void TestFolderMove::copyOnFullDiskKeepsSource()
{
    Tree tree;
    tree.move.SetRename([](const QString&, const QString&) { return false; });
    const QByteArray content(256 * 1024, 'w');
    QVERIFY(tree.Write(tree.Old(QStringLiteral("weatherfiles/big.wx")), content));
    QVERIFY(tree.Write(tree.Old(QStringLiteral("weatherfiles/small.wx")), "s"));
    {
        // The size limit is held only for the block around the move.
        const testsupport::FileSizeLimit full;
        full.Apply(64 * 1024);
        tree.move.Move(tree.Old(), tree.New());
    }
    // The file that fits is moved; the other stays whole and leaves nothing behind in the target.
    QCOMPARE(testsupport::ReadFile(tree.Old(QStringLiteral("weatherfiles/big.wx"))), content);
    QCOMPARE(Tree::Files(tree.Old()), QStringList{QStringLiteral("weatherfiles/big.wx")});
    QCOMPARE(Tree::Files(tree.New()), QStringList{QStringLiteral("weatherfiles/small.wx")});
    // Only the big file's failure is logged; its source is kept, so nothing is lost when the copy
    // cannot finish.
    QCOMPARE(tree.Lines(3), QStringList{NotMoved(tree.Old(QStringLiteral("weatherfiles/big.wx")),
                                                 tree.New(QStringLiteral("weatherfiles/big.wx")))});
}

void TestFolderMove::relate_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("relation");

    // Relations are carried as ints so a plain data column can hold them.
    const int apart = int(FolderMove::Relation::Apart);
    const int same = int(FolderMove::Relation::Same);
    const int nested = int(FolderMove::Relation::Nested);
    const int notAbsolute = int(FolderMove::Relation::NotAbsolute);
    // Below the test's folder: "work/" exists, "link/" points at it, "new/" does not exist.
    QTest::newRow("two folders") << "{root}/work/" << "{root}/new/NimbravaV3/" << apart;
    // A path that only starts with the source's text is not inside it: folders are compared whole.
    QTest::newRow("a name that starts the same") << "{root}/work/" << "{root}/work2/" << apart;
    QTest::newRow("the same folder") << "{root}/work/" << "{root}/work/" << same;
    // A missing last slash, a dot step and a link all resolve to the same folder.
    QTest::newRow("without the last slash") << "{root}/work/" << "{root}/work" << same;
    QTest::newRow("with a dot step") << "{root}/work/" << "{root}/new/../work/" << same;
    QTest::newRow("through a link") << "{root}/work/" << "{root}/link/" << same;
    QTest::newRow("into its own subfolder") << "{root}/work/" << "{root}/work/sub/" << nested;
    // Nested holds either way round: target inside source or source inside target.
    QTest::newRow("into the folder holding it") << "{root}/work/" << "{root}/" << nested;
    QTest::newRow("into its subfolder through a link") << "{root}/work/" << "{root}/link/inner/" << nested;
    // An empty or relative path on either side gives NotAbsolute.
    QTest::newRow("from an empty folder") << "" << "{root}/new/" << notAbsolute;
    QTest::newRow("from a relative folder") << "work/" << "{root}/new/" << notAbsolute;
    QTest::newRow("to a relative folder") << "{root}/work/" << "new/" << notAbsolute;
}

void TestFolderMove::relate()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, relation);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work")));
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/work"), dir.path() + QStringLiteral("/link")));
    // {root} stands for the temporary folder; rows with empty or relative paths hold no
    // placeholder and stay as written.
    source.replace(QStringLiteral("{root}"), dir.path());
    target.replace(QStringLiteral("{root}"), dir.path());
    QCOMPARE(int(FolderMove::Relate(source, target)), relation);
}

QTEST_GUILESS_MAIN(TestFolderMove)
#include "tst_foldermove.moc"
