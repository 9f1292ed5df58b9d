/*
 * Tests for RunningInstance, which lets one program at a time claim a given settings file. The
 * first instance's Claim succeeds. A later instance on the same file fails to claim and can call
 * RaiseOther, which makes the holder emit raiseRequested. A lock whose recorded process has ended
 * is taken over, a holder that does not listen makes RaiseOther fail, and AskBringUp puts one
 * question to a prompt and returns the answer.
 */
#include <QtTest>

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include "services/runninginstance.h"
#include "support/fakeprompt.h"

class TestRunningInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartOnTheSameFile_data();
    void secondStartOnTheSameFile();
    void otherFilesRunSideBySide();
    void lockOfAnEndedProgramIsTakenOver();
    void silentHolderDoesNotAnswer();
    void question_data();
    void question();

private:
    QString Ini(const QTemporaryDir& dir, const QString& name = QStringLiteral("nimbrava.ini")) const
    {
        return dir.filePath(name);
    }
};

void TestRunningInstance::secondStartOnTheSameFile_data()
{
    QTest::addColumn<QString>("secondPath");
    QTest::newRow("same path") << "nimbrava.ini";
    // The dot folder spells the same file another way, so both spellings must lead to the same
    // claim.
    QTest::newRow("path through a dot folder") << "./nimbrava.ini";
}

void TestRunningInstance::secondStartOnTheSameFile()
{
    QFETCH(QString, secondPath);
    QTemporaryDir dir;
    RunningInstance first(Ini(dir));
    QVERIFY(first.Claim());
    QSignalSpy raised(&first, &RunningInstance::raiseRequested);

    RunningInstance second(Ini(dir, secondPath));
    QVERIFY(!second.Claim());
    QVERIFY(second.RaiseOther());
    QVERIFY(raised.wait(5000));
    QCOMPARE(raised.size(), 1);

    // The settings store locks "<file>.lock" while it writes: the running program must not hold it.
    QLockFile writing(Ini(dir) + QStringLiteral(".lock"));
    // tryLock with no wait succeeds only while nobody holds that lock file.
    QVERIFY(writing.tryLock(0));
}

void TestRunningInstance::otherFilesRunSideBySide()
{
    QTemporaryDir one;
    QTemporaryDir two;
    RunningInstance first(Ini(one));
    RunningInstance second(Ini(two));
    QVERIFY(first.Claim());
    QVERIFY(second.Claim());
    // Each file gets its own server name, so claims on different files do not collide.
    QVERIFY(RunningInstance::ServerName(Ini(one)) != RunningInstance::ServerName(Ini(two)));

    QTemporaryDir three;
    {
        // Destroying a claimed instance gives up the claim, so the next instance on the same file
        // succeeds.
        RunningInstance ended(Ini(three));
        QVERIFY(ended.Claim());
    }
    RunningInstance next(Ini(three));
    QVERIFY(next.Claim());
}

void TestRunningInstance::lockOfAnEndedProgramIsTakenOver()
{
    // A program killed on the file left its lock behind: its process is gone.
    QProcess ended;
    // Starting and then killing a process yields a process id that no longer runs.
    ended.start(QStringLiteral("sleep"), QStringList{QStringLiteral("60")});
    QVERIFY(ended.waitForStarted(30000));
    const qint64 gone = ended.processId();
    ended.kill();
    QVERIFY(ended.waitForFinished(30000));
    QTemporaryDir dir;
    QFile lock(Ini(dir) + QStringLiteral(".running"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // The stale lock records that id, the application name and the host name, one per line.
    lock.write(QByteArray::number(gone) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();

    RunningInstance next(Ini(dir));
    QVERIFY(next.Claim());
    QSignalSpy raised(&next, &RunningInstance::raiseRequested);
    RunningInstance second(Ini(dir));
    QVERIFY(!second.Claim());
    QVERIFY(second.RaiseOther());
    QVERIFY(raised.wait(5000));
}

void TestRunningInstance::silentHolderDoesNotAnswer()
{
    // The file is locked by something that does not listen: the later start learns it at once.
    QTemporaryDir dir;
    QLockFile holder(Ini(dir) + QStringLiteral(".running"));
    QVERIFY(holder.tryLock(0));
    RunningInstance second(Ini(dir));
    QVERIFY(!second.Claim());
    // The holder is a plain lock with nothing listening, so RaiseOther returns false within the
    // short wait it is given.
    QVERIFY(!second.RaiseOther(200));
}

void TestRunningInstance::question_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("bring it up") << true;
    QTest::newRow("quit") << false;
}

void TestRunningInstance::question()
{
    QFETCH(bool, answer);
    testsupport::FakePrompt prompt;
    prompt.answers = {answer};
    QTemporaryDir dir;
    // The prompt answers from its list and records each question. Exactly one question must be
    // asked, and it must name the cleaned settings path.
    QCOMPARE(RunningInstance::AskBringUp(prompt, Ini(dir)), answer);
    QCOMPARE(prompt.questions.size(), 1);
    const QString text = prompt.questions.first();
    QVERIFY2(text.contains(QStringLiteral("already running")), qPrintable(text));
    QVERIFY2(text.contains(QDir::cleanPath(Ini(dir))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("No quits this start")), qPrintable(text));
}

QTEST_MAIN(TestRunningInstance)
#include "tst_runninginstance.moc"
