/*
 * Checks the About dialog's fixed form and its library lines. The dialog is shown with its object
 * name, title, icon, app name, default version label, and a read-only box of exactly four lines:
 * OpenSSL built against, OpenSSL in use, zlib, and Qt. Expected OpenSSL and Qt texts are taken at
 * run time from QSslSocket and qVersion, so the test follows the libraries actually present. A
 * second test replaces the version label and closes the dialog through OK.
 */
#include <QtTest>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSslSocket>

#include "ui/dlgaboutme.h"

class TestDlgAboutMe : public QObject
{
    Q_OBJECT

private slots:
    void formAndLibraries();
    void version();
};

void TestDlgAboutMe::formAndLibraries()
{
    DlgAboutMe dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Nimbrava"));
    QVERIFY(!dialog.windowIcon().isNull());
    auto* icon = dialog.findChild<QLabel*>(QStringLiteral("label_icon"));
    QVERIFY(icon);
    QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_AppName"))->text(), QStringLiteral("Nimbrava 3.0"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_version"))->text(), QStringLiteral("v 3.00.1"));

    auto* infos = dialog.findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit_infos"));
    QVERIFY(infos->isReadOnly());
    const QStringList lines = infos->toPlainText().split(QLatin1Char('\n'));
    // Exactly four lines, so no trailing newline or extra line is allowed.
    QCOMPARE(lines.size(), 4);
    // Each line says what it names.
    QCOMPARE(lines.at(0), QStringLiteral("OpenSSL (built against): ") + QSslSocket::sslLibraryBuildVersionString());
    QVERIFY(!QSslSocket::sslLibraryBuildVersionString().isEmpty());
    const QString inUse = QSslSocket::sslLibraryVersionString();
    // With no OpenSSL loaded at run time, the version string is empty and the dialog must write
    // "none loaded" instead.
    QCOMPARE(lines.at(1),
             QStringLiteral("OpenSSL (in use): ") + (inUse.isEmpty() ? QStringLiteral("none loaded") : inUse));
    // Only the major version is fixed; the rest of the zlib line may vary.
    QVERIFY(lines.at(2).startsWith(QStringLiteral("zlib 1.")));
    // The Qt the program runs with, not a fixed number.
    QCOMPARE(lines.at(3), QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
}

void TestDlgAboutMe::version()
{
    DlgAboutMe dialog;
    // SetVersion replaces the default "v 3.00.1" label text as given, with no reformatting.
    dialog.SetVersion(QStringLiteral("v3.0.0.0"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_version"))->text(), QStringLiteral("v3.0.0.0"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = dialog.findChild<QDialogButtonBox*>();
    box->button(QDialogButtonBox::Ok)->click();
    // OK accepts the dialog and hides it, even though it was opened with show rather than exec.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestDlgAboutMe)
#include "tst_dlgaboutme.moc"
