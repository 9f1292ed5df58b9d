/*
 * Wraps a form that describes a weather snapshot before it is stored. The caller fills title,
 * location, time and button text through the setters and runs the dialog. The form's single button
 * accepts it, and the caller then reads back what the user edited.
 */
#include "ui/dlgwxfiledlg.h"

#include "ui_dlgwxfiledlg.h"

DlgWxFileDlg::DlgWxFileDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::DlgWxFileDlg>())
{
    ui->setupUi(this);
    connect(ui->pushButton_OpenFileDlg, &QPushButton::clicked, this, &QDialog::accept);
}

DlgWxFileDlg::~DlgWxFileDlg() = default;

void DlgWxFileDlg::SetTitle(const QString& text)
{
    ui->lineEdit_Title->setText(text);
}

void DlgWxFileDlg::SetLocation(const QString& text)
{
    ui->lineEdit_airport->setText(text);
}

void DlgWxFileDlg::SetDateTime(const QDateTime& value)
{
    // The spec is set first so that the edit shows the value in its own spec instead of converting
    // it to the edit's previous spec. GetDateTime then returns it in that same spec.
    ui->dateTimeEdit->setTimeSpec(value.timeSpec());
    ui->dateTimeEdit->setDateTime(value);
}

void DlgWxFileDlg::SetButtonText(const QString& text)
{
    ui->pushButton_OpenFileDlg->setText(text);
}

void DlgWxFileDlg::SetDownloadNoteShown(bool shown)
{
    ui->label_5->setVisible(shown);
}

QString DlgWxFileDlg::GetTitle() const
{
    return ui->lineEdit_Title->text();
}

QString DlgWxFileDlg::GetDescription() const
{
    return ui->textEdit_description->toPlainText();
}

QString DlgWxFileDlg::GetLocation() const
{
    return ui->lineEdit_airport->text();
}

QDateTime DlgWxFileDlg::GetDateTime() const
{
    return ui->dateTimeEdit->dateTime();
}
