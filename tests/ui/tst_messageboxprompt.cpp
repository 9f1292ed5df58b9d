// The window's prompt: the controller's messages and questions as modal message boxes over the
// window.

#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

#include <functional>

#include "support/shownlabel.h"
#include "ui/messageboxprompt.h"

namespace {

// Runs once the box is open: hands it to look, then presses its button with that role.
void AnswerNextBox(std::function<void(QMessageBox&)> look, QMessageBox::StandardButton press)
{
    // The zero-delay timer fires inside the event loop of the modal box that the next prompt call
    // opens, so this helper must be called before that call; the box is found as the application's
    // active modal widget.
    QTimer::singleShot(0, [look, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        look(*box);
        // Clicking the standard button closes the box and ends its modal loop, which lets the
        // blocked prompt call return to the test.
        box->button(press)->click();
    });
}

} // namespace

class TestMessageBoxPrompt : public QObject
{
    Q_OBJECT

private slots:
    void show_data();
    void show();
    void ask_data();
    void ask();
    void plainTextShownLiterally();
};

void TestMessageBoxPrompt::show_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("shown");
    // Icons travel as ints because the columns are int; each row pairs the prompt's icon with the
    // QMessageBox icon the box is expected to carry.
    QTest::newRow("information") << int(UserPrompt::Icon::Information) << int(QMessageBox::Information);
    QTest::newRow("warning") << int(UserPrompt::Icon::Warning) << int(QMessageBox::Warning);
    QTest::newRow("critical") << int(UserPrompt::Icon::Critical) << int(QMessageBox::Critical);
}

void TestMessageBoxPrompt::show()
{
    QFETCH(int, icon);
    QFETCH(int, shown);
    QMainWindow window;
    MessageBoxPrompt prompt(&window);
    QString seen;
    AnswerNextBox(
        [&](QMessageBox& box) {
            // Title and text are joined with '|' so one comparison after the box closes checks
            // both; if no box ever opened, seen stays empty and that comparison fails.
            seen = box.windowTitle() + QLatin1Char('|') + box.text();
            QCOMPARE(int(box.icon()), shown);
            // Built with the window as its parent, the prompt must parent its box to that window.
            QCOMPARE(box.parentWidget(), &window);
            // A plain message offers only Ok, the button the timer then presses.
            QCOMPARE(box.standardButtons(), QMessageBox::Ok);
        },
        QMessageBox::Ok);
    prompt.Show(UserPrompt::Icon(icon), QStringLiteral("Nimbrava - Weather"), QStringLiteral("Weather saved"));
    QCOMPARE(seen, QStringLiteral("Nimbrava - Weather|Weather saved"));
}

void TestMessageBoxPrompt::ask_data()
{
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestMessageBoxPrompt::ask()
{
    QFETCH(int, press);
    QFETCH(bool, answer);
    // No parent here: this test checks only the offered buttons and the returned answer.
    MessageBoxPrompt prompt;
    QMessageBox::StandardButtons offered;
    AnswerNextBox([&](QMessageBox& box) { offered = box.standardButtons(); }, QMessageBox::StandardButton(press));
    // Ask blocks until the timer presses the row's button; Yes must map to true and No to false.
    QCOMPARE(prompt.Ask(QStringLiteral("Nimbrava - WX File"), QStringLiteral("Delete?")), answer);
    QCOMPARE(offered, QMessageBox::Yes | QMessageBox::No);
}

void TestMessageBoxPrompt::plainTextShownLiterally()
{
    // Text from outside (a version from the info file) as the box shows it.
    const QString text = QStringLiteral("Please download new version <b>9</b> <a href=\"https://elsewhere.example/\">x</a>.\n"
                                        "This version is no longer supported.\n");
    MessageBoxPrompt prompt;
    QString shown;
    AnswerNextBox(
        [&](QMessageBox& box) {
            // The box's text label is looked up by that object name; without it the check fails
            // before any text is read.
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            // ShownText gives what the label really displays, so rendered markup would differ from
            // the input.
            shown = testsupport::ShownText(*label);
        },
        QMessageBox::Ok);
    prompt.ShowPlainText(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava 3.0"), text);
    // The tags and the link must come through unrendered, character for character, newlines
    // included.
    QCOMPARE(shown, text);
}

QTEST_MAIN(TestMessageBoxPrompt)
#include "tst_messageboxprompt.moc"
