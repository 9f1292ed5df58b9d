/*
 * Collects the criteria for a METAR search and shows the matches that come back in batches.
 * Pressing search clears the list, disables the button and emits sigStartWeatherSearch, and the
 * other side then reads the getters. Matches arrive through OnAddMetarsToList until
 * OnFinishedWeatherSearch re-enables the button and reports the count. A context menu names the
 * airport of the topmost selected report by asking the controller, which may already be gone.
 */
#include "ui/dlgweathersearch.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "aviation/station.h"
#include "core/controller.h"
#include "ui_dlgweathersearch.h"

DlgWeatherSearch::DlgWeatherSearch(Controller* owner, QWidget* parent)
    : QDialog(parent), ui(new Ui::Dialog_weatherSearch), m_owner(owner)
{
    ui->setupUi(this);

    // The criteria travel as one ';'-separated text, so neither field may hold a ';'.
    ui->lineEdit_weather->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z+\\- ]*")), this));
    ui->lineEdit_icao->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), this));

    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->pushButton_searchWeather, &QPushButton::clicked, this, &DlgWeatherSearch::OnPushButtonSearchWeather);
    connect(ui->listWidget_metars, &QWidget::customContextMenuRequested, this, &DlgWeatherSearch::showContextMenu);
    // Every match is one line: the list lays out tens of thousands without measuring each again
    // whenever more come.
    ui->listWidget_metars->setUniformItemSizes(true);
    // Raising the minimum above the maximum pushes the maximum 5 past it: a minimum of 30 with a
    // maximum of 25 gives 35. The spin box clamps that value to its own upper limit.
    connect(ui->spinBox_minWindSpeed, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (value > ui->spinBox_maxWindSpeed->value()) {
            ui->spinBox_maxWindSpeed->setValue(value + 5);
        }
    });
    connect(ui->spinBox_minVisibility, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (value > ui->spinBox_maxVisibility->value()) {
            // The same rule applies here with a step of 500: a minimum of 3000 against a maximum
            // of 2000 gives 4000.
            ui->spinBox_maxVisibility->setValue(value + 500);
        }
    });
}

DlgWeatherSearch::~DlgWeatherSearch()
{
    delete ui;
}

QString DlgWeatherSearch::GetIcao() const
{
    return ui->lineEdit_icao->text();
}

QString DlgWeatherSearch::GetWeather() const
{
    return ui->lineEdit_weather->text();
}

int DlgWeatherSearch::GetMinWindSpeed() const
{
    return ui->spinBox_minWindSpeed->value();
}

int DlgWeatherSearch::GetMaxWindSpeed() const
{
    return ui->spinBox_maxWindSpeed->value();
}

int DlgWeatherSearch::GetMinVisibility() const
{
    return ui->spinBox_minVisibility->value();
}

int DlgWeatherSearch::GetMaxVisibility() const
{
    return ui->spinBox_maxVisibility->value();
}

void DlgWeatherSearch::done(int result)
{
    // The base call hides the dialog and sets its result before sigClosed is emitted.
    QDialog::done(result);
    emit sigClosed();
}

void DlgWeatherSearch::showContextMenu(QPoint p)
{
    const QList<QListWidgetItem*> selected = ui->listWidget_metars->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    QListWidgetItem* first = selected.first();
    // selectedItems() is not in row order, so the lowest row is searched for explicitly.
    for (QListWidgetItem* item : selected) {
        if (ui->listWidget_metars->row(item) < ui->listWidget_metars->row(first)) {
            first = item;
        }
    }
    // The first four characters of the report are taken as the ICAO code.
    const QString icao = first->text().left(4);
    aviation::weather::Station airport;
    // When the controller is already gone, airport stays default-constructed and the menu shows
    // its name as it stands.
    if (m_owner) {
        m_owner->GetAirport(icao, airport);
    }
    QMenu menu(this);
    menu.addAction(tr("Airport %1, %2").arg(icao, QString::fromStdWString(airport.GetName())));
    ExecMenu(menu, ui->listWidget_metars->viewport()->mapToGlobal(p));
}

void DlgWeatherSearch::changeEvent(QEvent* event)
{
    // A new translator was installed: the form's own texts follow it.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QDialog::changeEvent(event);
}

void DlgWeatherSearch::ExecMenu(QMenu& menu, const QPoint& globalPos)
{
    menu.exec(globalPos);
}

void DlgWeatherSearch::OnPushButtonSearchWeather()
{
    ui->pushButton_searchWeather->setEnabled(false);
    // Clearing here means the count shown at the end covers only this search.
    ui->listWidget_metars->clear();
    ui->label_result->setText(tr("Searching..."));
    emit sigStartWeatherSearch();
}

void DlgWeatherSearch::OnAddMetarsToList(const QStringList& metars)
{
    ui->listWidget_metars->addItems(metars);
}

void DlgWeatherSearch::OnFinishedWeatherSearch()
{
    ui->pushButton_searchWeather->setEnabled(true);
    const int found = ui->listWidget_metars->count();
    // %n takes the plural form from the translation, for example "1 METAR(s) found." or its
    // translated singular.
    ui->label_result->setText(found == 0 ? tr("No METAR matches the search.") : tr("%n METAR(s) found.", "", found));
}

QString DlgWeatherSearch::GetResultText() const
{
    return ui->label_result->text();
}
