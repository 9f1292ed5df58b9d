/*
 * Builds the About box. The constructor runs InitNimbravaResources and then setupUi, and fills the
 * text area with LibraryLines, which asks Qt's SSL layer, zlib and Qt for their versions at run
 * time. SetVersion only sets the version label.
 */
#include "ui/dlgaboutme.h"

#include <QDebug>
#include <QSslSocket>

#include <zlib.h>

#include "resources/nimbravaresources.h"
#include "ui_dlgaboutme.h"

DlgAboutMe::DlgAboutMe(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::DlgAboutMe>())
{
    nimbrava::InitNimbravaResources();
    m_ui->setupUi(this);
    const QStringList lines = LibraryLines();
    for (const QString& line : lines) {
        m_ui->plainTextEdit_infos->appendPlainText(line);
    }
    // LibraryLines always returns four lines, so indexes 0 to 2 exist; the debug output gets both
    // OpenSSL lines and zlib's.
    qDebug() << lines.at(0) << lines.at(1) << lines.at(2);
}

DlgAboutMe::~DlgAboutMe() = default;

void DlgAboutMe::SetVersion(const QString& version)
{
    m_ui->label_version->setText(version);
}

QStringList DlgAboutMe::LibraryLines()
{
    const QString inUse = QSslSocket::sslLibraryVersionString();
    return {QStringLiteral("OpenSSL (built against): ") + QSslSocket::sslLibraryBuildVersionString(),
            QStringLiteral("OpenSSL (in use): ") + (inUse.isEmpty() ? QStringLiteral("none loaded") : inUse),
            QStringLiteral("zlib %1").arg(QString::fromLatin1(zlibVersion())),
            QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()))};
}
