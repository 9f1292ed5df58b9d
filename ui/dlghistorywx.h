#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QVector>

#include <memory>

#include "core/viewtypes.h"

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
    // Opens at preset (UTC) and says for which times weather exists; OK then takes only a time
    // inside those spans and otherwise says which times have weather. Without a call every time
    // is taken.
    void SetAvailable(const QVector<HistorySpan>& spans, const QDateTime& preset);
    // The chosen date and time as local time, unconverted: the form tells the user it is UTC.
    QDateTime GetDateTime() const;
    bool IsDownloadSynop() const;
    bool IsDownloadGrib() const;

public slots:
    void accept() override;

private:
    QString AvailableText() const;

    std::unique_ptr<Ui::DlgHistoryWX> m_ui;
    bool m_limited = false;
    QVector<HistorySpan> m_spans;
};
