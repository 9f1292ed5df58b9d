/*
 * Shows the stored weather snapshots in a list and one snapshot's details in the fields beside it.
 * The owner fills the list with OnSetFileOnListwidget and shows a selected entry with
 * ShowFileData. Pressing open accepts only with a selection; otherwise a hidden note appears, and
 * it disappears again as soon as the selection changes.
 */
#include "ui/dlgwxfileselect.h"

#include <QListWidget>

#include "ui/plaintooltip.h"
#include "ui_dlgwxfileselect.h"

namespace {

const QString ShownTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");

} // namespace

DlgWxFileSelect::DlgWxFileSelect(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::DlgWxFileSelect>())
{
    ui->setupUi(this);
    ui->label_notChosen->hide();
    connect(ui->pushButton_openFile, &QPushButton::clicked, this, &DlgWxFileSelect::OpenChosen);
    // A choice made after the word ends it.
    connect(ui->listWidget_files, &QListWidget::itemSelectionChanged, ui->label_notChosen, &QWidget::hide);
}

void DlgWxFileSelect::OpenChosen()
{
    // Without a choice the dialog stays open and says so: nothing would be loaded.
    if (ui->listWidget_files->selectedItems().isEmpty()) {
        // The wording depends on the cause: an empty list points the user to Save WX, while a
        // filled list asks them to select an entry.
        ui->label_notChosen->setText(ui->listWidget_files->count() == 0
                                         ? tr("No stored weather was chosen: there is none to choose. Save WX stores "
                                              "the weather in use.")
                                         : tr("No stored weather was chosen: select one in the list."));
        ui->label_notChosen->show();
        return;
    }
    accept();
}

DlgWxFileSelect::~DlgWxFileSelect() = default;

QListWidget* DlgWxFileSelect::GetFileList() const
{
    return ui->listWidget_files;
}

void DlgWxFileSelect::OnSetFileOnListwidget(const QList<WXFileData>& wxData)
{
    // The list is refilled from scratch, so calling this again replaces the entries instead of
    // adding to them.
    ui->listWidget_files->clear();
    for (const WXFileData& data : wxData) {
        // Passing the list as parent appends the item to it.
        auto* item = new QListWidgetItem(data.fileName, ui->listWidget_files);
        // Title, description and location come from the file: shown as they stand.
        item->setToolTip(PlainToolTip(QStringLiteral("%1\n%2\nLocation: %3\nDate: %4")
                                          .arg(data.title, data.desc, data.location, data.time.toString(ShownTimeFormat))));
    }
}

void DlgWxFileSelect::ShowFileData(const WXFileData& data)
{
    ui->lineEdit_title->setText(data.title);
    ui->plainTextEdit_description->setPlainText(data.desc);
    ui->lineEdit_location->setText(data.location);
    ui->lineEdit_datetime->setText(data.time.toString(ShownTimeFormat));
}
