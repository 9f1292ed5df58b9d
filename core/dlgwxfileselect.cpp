#include "core/dlgwxfileselect.h"

#include "ui_dlgwxfileselect.h"

DlgWxFileSelect::DlgWxFileSelect(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::DlgWxFileSelect>())
{
    ui->setupUi(this);
    connect(ui->pushButton_openFile, &QPushButton::clicked, this, &QDialog::accept);
}

DlgWxFileSelect::~DlgWxFileSelect() = default;

QListWidget* DlgWxFileSelect::GetFileList() const
{
    return ui->listWidget_files;
}

void DlgWxFileSelect::ShowFileData(const WXFileData& data)
{
    ui->lineEdit_title->setText(data.title);
    ui->plainTextEdit_description->setPlainText(data.desc);
    ui->lineEdit_location->setText(data.location);
    ui->lineEdit_datetime->setText(data.time.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
}
