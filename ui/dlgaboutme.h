#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class DlgAboutMe;
}

// The modal About box: logo, name, version and the versions of the libraries the program runs on.
class DlgAboutMe : public QDialog
{
    Q_OBJECT

public:
    explicit DlgAboutMe(QWidget* parent = nullptr);
    ~DlgAboutMe() override;

    void SetVersion(const QString& version);

    // The library lines of the box, each named: OpenSSL as built against, OpenSSL found at run time
    // ("none loaded" when none is), "zlib %1", "Qt %1" with the Qt the program runs with.
    static QStringList LibraryLines();

private:
    std::unique_ptr<Ui::DlgAboutMe> m_ui;
};
