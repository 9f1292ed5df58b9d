#include "ui/dlghistorywx.h"

#include "resources/nimbravaresources.h"
#include "ui_dlghistorywx.h"

DlgHistoryWX::DlgHistoryWX(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::DlgHistoryWX>())
{
    nimbrava::InitNimbravaResources();
    m_ui->setupUi(this);
}

DlgHistoryWX::~DlgHistoryWX() = default;

void DlgHistoryWX::SetDateRange(const QVector<QDate>& dates)
{
    if (dates.size() < 2) {
        return;
    }
    m_ui->calendarWidget->setMinimumDate(dates.first());
    m_ui->calendarWidget->setMaximumDate(dates.last());
}

QDateTime DlgHistoryWX::GetDateTime() const
{
    return QDateTime(m_ui->calendarWidget->selectedDate(), m_ui->timeEdit->time(), Qt::LocalTime);
}

bool DlgHistoryWX::IsDownloadSynop() const
{
    return m_ui->checkBox_downloadSynop->isChecked();
}

bool DlgHistoryWX::IsDownloadGrib() const
{
    return m_ui->checkBox_downloadGrib->isChecked();
}
