#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QVector>

#include <memory>

namespace Ui {
class DlgHistoryWX;
}

// The history picker: the date and time of the historical weather to load, and whether to fetch
// the additional reports with it. The history controller limits the dates and reads the choice.
class DlgHistoryWX : public QDialog
{
    Q_OBJECT

public:
    explicit DlgHistoryWX(QWidget* parent = nullptr);
    ~DlgHistoryWX() override;

    // Limits the calendar to first..last of the dates; fewer than two dates leave it open.
    void SetDateRange(const QVector<QDate>& dates);
    // The chosen date and time as local time, unconverted: the form tells the user it is UTC.
    QDateTime GetDateTime() const;
    bool IsDownloadSynop() const;
    bool IsDownloadGrib() const;

private:
    std::unique_ptr<Ui::DlgHistoryWX> m_ui;
};
