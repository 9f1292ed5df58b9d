/*
 * Publishes the open aircraft profile through the editor's publish action, against a local HTTP
 * server that stands in for the web site. After a Yes to the question, the editor posts the
 * account id and hash to the check page, takes the user name from the JSON reply as the author
 * when the record has none, saves the file, and posts its name and content to the upload page.
 * Every outcome ends in one box from the fake prompt and re-enables the action. PublishRig builds
 * the settings, server and editor in that order for each test. The tests cover bad replies, stalls
 * and errors, a missing file, a No answer, the credentials dialog and where the secret is stored,
 * plain http, a second start during a run, and closing mid-run.
 */
#include "editorrig.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QSettings>
#include <QUrlQuery>

#include "services/memorycredentialstore.h"
#include "support/localhttpserver.h"
#include "support/outputcapture.h"
#include "support/textfile.h"

using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

// Registered so HttpResponse can serve as a data column in transferFailures_data.
Q_DECLARE_METATYPE(testsupport::HttpResponse)

namespace {

// The title of every box the publish action shows.
const QString kTitle = QStringLiteral("Nimbrava - Aircraft Editor");
const QString kQuestion =
    QStringLiteral("Are you sure you want to publish the file?\n\nThe file is sent to the server and checked by the admin.");
const QString kLoginFailed = QStringLiteral("Failed to get user data from the server.\n\n");
const QString kSent = QStringLiteral("The AircraftConfig has been sent to the server and is being checked.");
// Holds characters that need percent-encoding. The check body shows "a&b c" as "a%26b%20c".
const QString kUserId = QStringLiteral("a&b c");
// As with kUserId, this value tests the encoding. "+", "=", "/" and "é" become %2B, %3D, %2F and
// %C3%A9 in the check body.
const QString kHash = QStringLiteral("x+y=z/\u00e9");
// The check reply. Its user name, pilot1, becomes the author and the upload's file-name prefix.
const QByteArray kAccount = R"({"userid": 7, "username": "pilot1", "aircraftconfigfolder": "x"})";
const QString kCheckPath = QStringLiteral("/index.php");
const QString kUploadPath = QStringLiteral("/newfile.php");

// The expected bodies start with "?". It is stripped before decoding, so "?userid=a%26b%20c"
// yields "a&b c".
QString Field(const QByteArray& body, const QString& key)
{
    return QUrlQuery(QString::fromLatin1(body.mid(body.startsWith('?') ? 1 : 0)))
        .queryItemValue(key, QUrl::FullyDecoded);
}

// The editor over settings whose "url/host" is a local fake of the web site, the account's id and
// hash set, the secrets in memory; its profile "b737.cfg" opened with an empty author.
struct PublishRig
{
    // An empty host points the settings at the local server. A given host replaces it, as
    // plainHttpElsewhereSendsNothing does.
    explicit PublishRig(const QString& host = QString())
    {
        {
            // Scoped so QSettings writes the ini when it goes out of scope, before Settings reads
            // it.
            QSettings ini(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("url/host"), host.isEmpty() ? server.url(QString()) : host);
        }
        Settings::Environment environment;
        environment.credentials = credentials;
        // The random source always returns 0.
        environment.random = [] { return 0u; };
        settings = std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), environment);
        // Both the id and the hash are set, so no credentials dialog opens unless a test clears
        // one.
        settings->setRecUsername(kUserId);
        settings->setRecUserhash(kHash);
        QDir().mkpath(settings->getAircraftFilesFolder());
        editor = std::make_unique<Editor>(settings.get());
        // The publish timeout in milliseconds. transferFailures sets its own.
        editor->window->SetPublishTimeout(15000);
        // The default answers for both pages. publishesTheSavedProfile looks for the upload's
        // "saved" in the log.
        server.serveData(kCheckPath, kAccount, "application/json");
        server.serveData(kUploadPath, "saved");
    }

    // Saves FullProfile under the given author and opens it through the prompt's path. Returns the
    // editor's open file, or an empty string when the save fails.
    QString OpenProfile(const std::wstring& author = std::wstring())
    {
        Aircraft record = FullProfile();
        record.author = author;
        const QString path = settings->getAircraftFilesFolder() + QStringLiteral("b737.cfg");
        if (!AircraftConfigStore().SaveAircraftConfig(path, record))
            return QString();
        editor->prompt.paths << path;
        editor->Trigger(QStringLiteral("actionLoad"));
        return editor->window->GetOpenFile();
    }

    QAction* Action() const { return editor->window->findChild<QAction*>(QStringLiteral("actionPublish_AircraftConfig")); }

    // Answers the question with Yes and waits until the run has ended.
    bool Publish()
    {
        editor->prompt.answers << true;
        Action()->trigger();
        return QTest::qWaitFor([this] { return Action()->isEnabled(); }, 20000);
    }

    // Only the requests to one page, in the order they arrived.
    QList<testsupport::HttpRequest> Requests(const QString& path) const
    {
        QList<testsupport::HttpRequest> found;
        for (const testsupport::HttpRequest& request : server.requests()) {
            if (request.path == path.toUtf8())
                found << request;
        }
        return found;
    }

    // The text of every box shown, in order.
    QStringList Boxes() const
    {
        QStringList texts;
        for (const FakePrompt::Shown& shown : editor->prompt.shown)
            texts << shown.text;
        return texts;
    }

    // Members are built in this order and destroyed in reverse. The editor goes first, before the
    // settings it uses, and the temporary home goes last.
    testsupport::TemporaryHome home;
    LocalHttpServer server;
    // Shared with the Settings environment so tests can read what was stored as a secret.
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Editor> editor;
};

} // namespace

class TestAircraftPublish : public QObject
{
    Q_OBJECT

private slots:
    void publishesTheSavedProfile();
    void authorOfTheRecord_data();
    void authorOfTheRecord();
    void repliesWithoutAccount_data();
    void repliesWithoutAccount();
    void transferFailures_data();
    void transferFailures();
    void noFileOpen();
    void questionAnsweredNo();
    void credentialsDialog_data();
    void credentialsDialog();
    void credentialsStoredProtected();
    void plainHttpElsewhereSendsNothing();
    void oneRunAtATime();
    void closingDropsTheRun();
};

void TestAircraftPublish::publishesTheSavedProfile()
{
    PublishRig rig;
    // Captures program output, so the test can check the hash never appears there.
    testsupport::OutputCapture output;
    const QString path = rig.OpenProfile();
    QVERIFY(!path.isEmpty());
    QVERIFY(rig.Publish());

    QCOMPARE(rig.editor->prompt.questions, QStringList{kQuestion});
    const QList<testsupport::HttpRequest> checks = rig.Requests(kCheckPath);
    QCOMPARE(checks.size(), 1);
    // The check goes to index.php with its option and view in the query and the credentials in the
    // body.
    QCOMPARE(checks.first().target, QByteArray("/index.php?option=com_nimbrava_user&view=checkloginv3"));
    QCOMPARE(checks.first().method, QByteArray("POST"));
    QCOMPARE(checks.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The exact encoded body, with the leading "?empty=1".
    QCOMPARE(checks.first().body, QByteArray("?empty=1&userid=a%26b%20c&recorderhash=x%2By%3Dz%2F%C3%A9"));
    QCOMPARE(Field(checks.first().body, QStringLiteral("userid")), kUserId);
    QCOMPARE(Field(checks.first().body, QStringLiteral("recorderhash")), kHash);

    // The author came from the account and was saved before the upload.
    QCOMPARE(rig.editor->Text(QStringLiteral("lineEdit_author")), QStringLiteral("pilot1"));
    // Reloaded from disk to prove the author was saved, not just shown.
    AircraftConfigStore saved;
    QVERIFY(saved.LoadAircraftConfig(path));
    QCOMPARE(saved.GetAircraft().author, std::wstring(L"pilot1"));

    const QList<testsupport::HttpRequest> uploads = rig.Requests(kUploadPath);
    QCOMPARE(uploads.size(), 1);
    const QByteArray body = uploads.first().body;
    // The file name is the user name, "_acconfig_" and the profile's name. id is empty and type is
    // 3.
    QVERIFY2(body.startsWith("?empty=1&id=&type=3&filename=pilot1_acconfig_b737.cfg&content="), body.left(80));
    QCOMPARE(Field(body, QStringLiteral("filename")), QStringLiteral("pilot1_acconfig_b737.cfg"));
    // The content is the file as saved with its new author.
    QCOMPARE(Field(body, QStringLiteral("content")), QString::fromUtf8(testsupport::ReadFile(path)));
    QCOMPARE(uploads.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The upload carries no credential.
    QVERIFY(!body.contains("recorderhash"));

    // Exactly one box, the success notice.
    QCOMPARE(rig.editor->prompt.shown.size(), 1);
    QCOMPARE(rig.editor->prompt.shown.first().icon, UserPrompt::Icon::Information);
    QCOMPARE(rig.editor->prompt.shown.first().title, kTitle);
    QCOMPARE(rig.editor->prompt.shown.first().text, kSent);
    QVERIFY(rig.editor->LogTexts().join('\n').contains(QStringLiteral("saved")));

    const QString logged = output.text() + rig.editor->LogTexts().join('\n');
    // Neither the raw hash nor its encoded start may show up in output or log.
    for (const QString& secret : {kHash, QStringLiteral("x%2By%3Dz")})
        QVERIFY2(!logged.contains(secret), qPrintable(logged));
}

// Text typed into the author field counts only when the record already has an author. An empty
// record author always gives way to the account's pilot1, as the second row shows with "someone".
void TestAircraftPublish::authorOfTheRecord_data()
{
    QTest::addColumn<QString>("recordAuthor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("published");
    QTest::newRow("empty author takes the user name") << QString() << QString() << "pilot1";
    QTest::newRow("typed since loading, record still empty") << QString() << "someone" << "pilot1";
    QTest::newRow("author kept") << "Jane" << QString() << "Jane";
    QTest::newRow("author typed over a kept one") << "Jane" << "Joe" << "Joe";
}

void TestAircraftPublish::authorOfTheRecord()
{
    QFETCH(QString, recordAuthor);
    QFETCH(QString, typed);
    QFETCH(QString, published);
    PublishRig rig;
    // Typed after loading, so the record and the field can differ.
    const QString path = rig.OpenProfile(recordAuthor.toStdWString());
    if (!typed.isEmpty())
        rig.editor->Edit(QStringLiteral("lineEdit_author"))->setText(typed);
    QVERIFY(rig.Publish());
    QCOMPARE(rig.editor->Text(QStringLiteral("lineEdit_author")), published);
    AircraftConfigStore saved;
    QVERIFY(saved.LoadAircraftConfig(path));
    QCOMPARE(QString::fromStdWString(saved.GetAircraft().author), published);
    QCOMPARE(rig.Requests(kUploadPath).size(), 1);
}

// Each reply lacks a usable account. The reason is appended to kLoginFailed in the box and follows
// "(AircraftEditor) - " in the log.
void TestAircraftPublish::repliesWithoutAccount_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty object") << QByteArray("{}") << "JSON object is empty.";
    QTest::newRow("array") << QByteArray(R"(["pilot1"])") << "JSON is not an object.";
    QTest::newRow("no JSON") << QByteArray("Login=success") << "Failed to create JSON doc.";
    QTest::newRow("no user name") << QByteArray(R"({"userid": 7})") << "The server's answer holds no user name.";
}

void TestAircraftPublish::repliesWithoutAccount()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, reason);
    PublishRig rig;
    // Replaces the account reply the rig serves.
    rig.server.serveData(kCheckPath, reply, "application/json");
    const QString path = rig.OpenProfile();
    // Kept to show the file is untouched when the check fails.
    const QByteArray before = testsupport::ReadFile(path);
    QVERIFY(rig.Publish());
    QCOMPARE(rig.Requests(kCheckPath).size(), 1);
    QCOMPARE(rig.Requests(kUploadPath).size(), 0);
    QCOMPARE(rig.Boxes(), QStringList{kLoginFailed + reason});
    QCOMPARE(rig.editor->prompt.shown.first().icon, UserPrompt::Icon::Critical);
    QVERIFY(rig.editor->LogTexts().contains(QStringLiteral("(AircraftEditor) - ") + reason));
    // Nothing was saved either.
    QCOMPARE(testsupport::ReadFile(path), before);
    // No user name arrived, so the author field stays empty.
    QCOMPARE(rig.editor->Text(QStringLiteral("lineEdit_author")), QString());
}

// checkFails picks which page misbehaves. uploads is 0 when the check fails, because the run stops
// before uploading, and 1 when the upload itself fails.
void TestAircraftPublish::transferFailures_data()
{
    QTest::addColumn<bool>("checkFails");
    QTest::addColumn<HttpResponse>("response");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("uploads");
    QTest::newRow("check stalls") << true << HttpResponse::Stalled()
                                  << kLoginFailed + "The server did not answer in time." << 0;
    QTest::newRow("check answered 500") << true << HttpResponse::Error(500) << kLoginFailed + "Error transferring" << 0;
    QTest::newRow("upload stalls") << false << HttpResponse::Stalled()
                                   << "File could not be sent.\nThe server did not answer in time." << 1;
    QTest::newRow("upload answered 500") << false << HttpResponse::Error(500)
                                         << "File could not be sent.\nError transferring" << 1;
}

void TestAircraftPublish::transferFailures()
{
    QFETCH(bool, checkFails);
    QFETCH(HttpResponse, response);
    QFETCH(QString, box);
    QFETCH(int, uploads);
    PublishRig rig;
    // A short wait where the server stalls; a server that answers must never lose to it, however
    // slow the machine.
    rig.editor->window->SetPublishTimeout(response.mode == HttpResponse::Mode::Stall ? 300 : 60000);
    // Only the chosen page gets the bad response. The other keeps the rig's default.
    rig.server.setResponse(checkFails ? kCheckPath : kUploadPath, response);
    QVERIFY(!rig.OpenProfile().isEmpty());
    QVERIFY(rig.Publish());
    QCOMPARE(rig.Requests(kUploadPath).size(), uploads);
    QCOMPARE(rig.editor->prompt.shown.size(), 1);
    QCOMPARE(rig.editor->prompt.shown.first().icon, UserPrompt::Icon::Critical);
    // Compared by prefix, since more text may follow the reason.
    QVERIFY2(rig.Boxes().first().startsWith(box), qPrintable(rig.Boxes().first()));
    // The box shows no request query.
    QVERIFY(!rig.Boxes().first().contains(QStringLiteral("option=")));
}

// With no profile open, one information box appears. No question is asked, no dialog opens and no
// request is sent.
void TestAircraftPublish::noFileOpen()
{
    PublishRig rig;
    rig.Action()->trigger();
    QCOMPARE(rig.Boxes(), QStringList{QStringLiteral("No file open for publication.")});
    QCOMPARE(rig.editor->prompt.shown.first().title, kTitle);
    QCOMPARE(rig.editor->prompt.shown.first().icon, UserPrompt::Icon::Information);
    QVERIFY(rig.editor->prompt.questions.isEmpty());
    QCOMPARE(rig.editor->runner.dialogs, 0);
    QCOMPARE(rig.server.requestCount(), 0);
}

// A No leaves the action enabled at once, sends nothing and shows no box.
void TestAircraftPublish::questionAnsweredNo()
{
    PublishRig rig;
    QVERIFY(!rig.OpenProfile().isEmpty());
    rig.editor->prompt.answers << false;
    rig.Action()->trigger();
    QCOMPARE(rig.editor->prompt.questions, QStringList{kQuestion});
    QVERIFY(rig.Action()->isEnabled());
    QCOMPARE(rig.server.requestCount(), 0);
    QVERIFY(rig.Boxes().isEmpty());
}

// sent is the expected check body, and empty means no check request at all. The typed "secret+1"
// goes out as secret%2B1.
void TestAircraftPublish::credentialsDialog_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("dialogShown");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("both set: no dialog") << "7" << "h" << int(QDialog::Rejected) << false
                                         << QByteArray("?empty=1&userid=7&recorderhash=h");
    QTest::newRow("hash missing, OK") << "7" << QString() << int(QDialog::Accepted) << true
                                      << QByteArray("?empty=1&userid=9&recorderhash=secret%2B1");
    QTest::newRow("id missing, OK") << QString() << "h" << int(QDialog::Accepted) << true
                                    << QByteArray("?empty=1&userid=9&recorderhash=secret%2B1");
    QTest::newRow("hash missing, Cancel") << "7" << QString() << int(QDialog::Rejected) << true << QByteArray();
}

void TestAircraftPublish::credentialsDialog()
{
    QFETCH(QString, userId);
    QFETCH(QString, hash);
    QFETCH(int, answer);
    QFETCH(bool, dialogShown);
    QFETCH(QByteArray, sent);
    PublishRig rig;
    rig.settings->setRecUsername(userId);
    rig.settings->setRecUserhash(hash);
    QVERIFY(!rig.OpenProfile().isEmpty());
    bool masked = false;
    QStringList labels;
    // Rejects when a field is missing or not empty. Such a dialog then fails the body comparison.
    rig.editor->runner.onDialog = [&](QDialog& dialog) {
        auto* id = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_publishUserId"));
        auto* secret = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_publishUserHash"));
        if (!id || !secret)
            return int(QDialog::Rejected);
        // The hash field must hide what is typed.
        masked = secret->echoMode() == QLineEdit::Password;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        // Both start empty.
        if (!id->text().isEmpty() || !secret->text().isEmpty())
            return int(QDialog::Rejected);
        id->setText(QStringLiteral("9"));
        secret->setText(QStringLiteral("secret+1"));
        return answer;
    };
    QVERIFY(rig.Publish());
    // The dialog opens only when the id or the hash is missing.
    QCOMPARE(rig.editor->runner.dialogs, dialogShown ? 1 : 0);
    const QList<testsupport::HttpRequest> checks = rig.Requests(kCheckPath);
    QCOMPARE(checks.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(checks.first().body, sent);
    if (dialogShown) {
        QVERIFY(masked);
        QVERIFY(labels.contains(QStringLiteral(
            "enter your Nimbrava user data.\nYou will find the data in your Nimbrava user profile.")));
        QVERIFY(labels.contains(QStringLiteral("User-ID:")));
        QVERIFY(labels.contains(QStringLiteral("User-Hash:")));
    }
    // A rejected run leaves both stored values as they were.
    if (answer == QDialog::Rejected) {
        QCOMPARE(rig.settings->getRecUsername(), userId);
        QCOMPARE(rig.settings->getRecUserhash(), hash);
    }
}

// A hash typed into the dialog goes to the credential store, never into the ini file. The user id
// is written to the ini.
void TestAircraftPublish::credentialsStoredProtected()
{
    PublishRig rig;
    rig.settings->setRecUserhash(QString());
    QVERIFY(!rig.OpenProfile().isEmpty());
    rig.editor->runner.onDialog = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_publishUserId"))->setText(QStringLiteral("9"));
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_publishUserHash"))->setText(QStringLiteral("typed-secret"));
        return int(QDialog::Accepted);
    };
    testsupport::OutputCapture output;
    QVERIFY(rig.Publish());
    // Writes the ini so its text can be searched.
    rig.settings->save(QStringLiteral("nimbrava.ini"));
    // Retried, in case the store is written after the run ends.
    QTRY_COMPARE(rig.credentials->Value(QStringLiteral("rec/userhash")), QStringLiteral("typed-secret"));
    const QString ini = QString::fromUtf8(testsupport::ReadFile(rig.home.workingDirectory() + QStringLiteral("/nimbrava.ini")));
    QVERIFY2(!ini.contains(QStringLiteral("typed-secret")), qPrintable(ini));
    QVERIFY(ini.contains(QStringLiteral("username=9")));
    const QString logged = output.text() + rig.editor->LogTexts().join('\n');
    QVERIFY2(!logged.contains(QStringLiteral("typed-secret")), qPrintable(logged));
}

void TestAircraftPublish::plainHttpElsewhereSendsNothing()
{
    // Plain http to a name that is not this computer's: the fake site must not hear a thing.
    PublishRig rig(QStringLiteral("http://site.example"));
    testsupport::OutputCapture output;
    QVERIFY(!rig.OpenProfile().isEmpty());
    QVERIFY(rig.Publish());
    // The run stops at the host check with this reason, and no request reaches the server.
    QCOMPARE(rig.Boxes(),
             QStringList{kLoginFailed + QStringLiteral("The user data is only sent over an encrypted connection (https).")});
    QCOMPARE(rig.server.requestCount(), 0);
    QVERIFY(!output.text().contains(kHash));
}

// Held keeps the check's answer back until releaseHeld, so the run stays open while the action is
// triggered again.
void TestAircraftPublish::oneRunAtATime()
{
    PublishRig rig;
    rig.server.setResponse(kCheckPath, HttpResponse::Held(kAccount));
    QVERIFY(!rig.OpenProfile().isEmpty());
    rig.editor->prompt.answers << true << true;
    rig.Action()->trigger();
    // The action is disabled while the run is open.
    QVERIFY(!rig.Action()->isEnabled());
    // A second start while the first runs (a shortcut, a script) does nothing.
    rig.Action()->trigger();
    // Two Yes answers were queued, but only one question was asked.
    QCOMPARE(rig.editor->prompt.questions.size(), 1);
    rig.server.releaseHeld();
    QVERIFY(QTest::qWaitFor([&rig] { return rig.Action()->isEnabled(); }, 20000));
    QCOMPARE(rig.Requests(kCheckPath).size(), 1);
    QCOMPARE(rig.Requests(kUploadPath).size(), 1);
    QCOMPARE(rig.Boxes(), QStringList{kSent});
}

void TestAircraftPublish::closingDropsTheRun()
{
    PublishRig rig;
    rig.server.setResponse(kCheckPath, HttpResponse::Held(kAccount));
    QVERIFY(!rig.OpenProfile().isEmpty());
    rig.editor->prompt.answers << true;
    rig.Action()->trigger();
    // Waits until the check request has arrived, so the run is in flight when the window closes.
    QVERIFY(QTest::qWaitFor([&rig] { return rig.server.requestCount() == 1; }, 20000));
    rig.editor->window->close();
    rig.server.releaseHeld();
    // The window deletes itself once closed; the held answer finds nobody.
    QVERIFY(QTest::qWaitFor([&rig] { return rig.editor->window.isNull(); }, 20000));
    // Lets any late handling of the released answer run before the boxes are checked.
    QCoreApplication::processEvents();
    QVERIFY(rig.Boxes().isEmpty());
    QCOMPARE(rig.Requests(kUploadPath).size(), 0);
}

QTEST_MAIN(TestAircraftPublish)
#include "tst_aircraftpublish.moc"
