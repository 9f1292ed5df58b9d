/*
 * Lets the user pick a UTC date and time for historical weather and choose two extra downloads.
 * The caller narrows the calendar with SetDateRange and may call SetAvailable with the spans that
 * hold weather and a preset moment. From then on accept() checks the chosen moment against those
 * spans and, when it falls outside, keeps the dialog open with a red explanation. Once the dialog
 * is accepted, the caller reads GetDateTime and the two check boxes.
 */
#include "ui/dlghistorywx.h"

#include "core/controllerhistorywx.h"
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
    // Only the first entry is used as the earliest date and the last as the latest; any entries
    // between them are ignored.
    if (dates.size() < 2) {
        return;
    }
    m_ui->calendarWidget->setMinimumDate(dates.first());
    m_ui->calendarWidget->setMaximumDate(dates.last());
}

void DlgHistoryWX::SetAvailable(const QVector<HistorySpan>& spans, const QDateTime& preset)
{
    // This is set even when spans is empty, and in that case accept() refuses every moment.
    m_limited = true;
    m_spans = spans;
    if (preset.isValid()) {
        // The preset is converted before it is split, so 14:30 at UTC+2 shows as 12:30 on the
        // calendar's UTC date. An invalid preset leaves both fields as they were.
        const QDateTime utc = preset.toUTC();
        m_ui->calendarWidget->setSelectedDate(utc.date());
        m_ui->timeEdit->setTime(utc.time());
    }
    // This clears the red colour that an earlier refusal in accept() may have left.
    m_ui->label_available->setStyleSheet(QString());
    m_ui->label_available->setText(AvailableText());
}

QString DlgHistoryWX::AvailableText() const
{
    if (m_spans.isEmpty()) {
        return tr("The history list holds no weather.");
    }
    return tr("Weather exists for %1.").arg(ControllerHistoryWX::SpansText(m_spans));
}

void DlgHistoryWX::accept()
{
    // The numbers shown are UTC.
    const QDateTime chosen(m_ui->calendarWidget->selectedDate(), m_ui->timeEdit->time(), Qt::UTC);
    bool inside = !m_limited;
    for (const HistorySpan& span : m_spans) {
        // Spans are half-open, so with a span of 00:00 to 06:00, a choice of 06:00 is refused. The
        // comparison works on instants, so a span given in another time spec still matches.
        inside = inside || (span.from <= chosen && chosen < span.to);
    }
    if (!inside) {
        m_ui->label_available->setStyleSheet(QStringLiteral("color: rgb(180, 0, 0);"));
        m_ui->label_available->setText(
            tr("No weather for %1 UTC. ").arg(chosen.toString(QStringLiteral("yyyy-MM-dd hh:mm"))) + AvailableText());
        return;
    }
    QDialog::accept();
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
