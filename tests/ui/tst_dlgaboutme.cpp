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
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About me"));
    QVERIFY(!dialog.windowIcon().isNull());
    auto* icon = dialog.findChild<QLabel*>(QStringLiteral("label_icon"));
    QVERIFY(icon);
    QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_AppName"))->text(), QStringLiteral("Nimbrava 3.0"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_version"))->text(), QStringLiteral("v 3.00.1"));

    auto* infos = dialog.findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit_infos"));
    QVERIFY(infos->isReadOnly());
    const QStringList lines = infos->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QSslSocket::sslLibraryBuildVersionString());
    QVERIFY(!lines.at(0).isEmpty());
    // Empty when no OpenSSL library could be loaded at run time; the build line stays.
    QCOMPARE(lines.at(1), QSslSocket::sslLibraryVersionString());
    QVERIFY(lines.at(2).startsWith(QStringLiteral("zlib 1.")));
    // The Qt the program runs with, not a fixed number.
    QCOMPARE(lines.at(3), QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
}

void TestDlgAboutMe::version()
{
    DlgAboutMe dialog;
    dialog.SetVersion(QStringLiteral("v3.0.0.0"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_version"))->text(), QStringLiteral("v3.0.0.0"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = dialog.findChild<QDialogButtonBox*>();
    box->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestDlgAboutMe)
#include "tst_dlgaboutme.moc"
