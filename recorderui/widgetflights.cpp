#include "recorderui/widgetflights.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QToolButton>

#include <algorithm>

#include "recorderui/widgetflightmap.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "ui_widgetflights.h"

namespace {

const char kFileNameProperty[] = "filename";
const QString kTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm");
// "all" on the per-page choice.
constexpr int kAllItems = 1000;
// The last-page button asks for more pages than there can be; the display limits it.
constexpr int kLastPage = 1000000;

enum Column { ColId, ColName, ColReg, ColDep, ColDest, ColTakeOff, ColLanding, ColRate, ColAction, ColCount };

// A plain-text cell: texts read from flight files are never read as markup.
QTableWidgetItem* TextItem(const QString& text)
{
    auto* item = new QTableWidgetItem();
    item->setData(Qt::DisplayRole, text);
    return item;
}

QPushButton* RowButton(const QString& icon, const QString& objectName, const QString& fileName)
{
    auto* button = new QPushButton();
    button->setIcon(QIcon(icon));
    button->setObjectName(objectName);
    button->setProperty(kFileNameProperty, fileName);
    return button;
}

} // namespace

WidgetFlights::WidgetFlights(Settings* settings, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui_WidgetFlights>()), m_settings(settings)
{
    m_ui->setupUi(this);
    QTableWidget* table = m_ui->tableWidget_flights;
    table->setColumnCount(ColCount);
    table->setHorizontalHeaderLabels({tr("id"), tr("A/C name"), tr("Reg"), tr("Dep"), tr("Dest"), tr("Take-Off"),
                                      tr("Landing"), tr("LandingRate"), tr("Action")});
    // Rows come in id order; a header click sorts them otherwise.
    table->horizontalHeader()->setSortIndicator(ColId, Qt::AscendingOrder);

    ReadFlights(m_settings->getFlightsFolder());
    showItems(0);
    table->resizeColumnsToContents();

    connect(m_ui->toolButton_pagefirst, &QToolButton::clicked, this, [this] { showItems(currentPage = 1); });
    connect(m_ui->toolButton_pageback, &QToolButton::clicked, this, [this] { showItems(currentPage - 1); });
    connect(m_ui->toolButton_pagenext, &QToolButton::clicked, this, [this] { showItems(currentPage + 1); });
    connect(m_ui->toolButton_pagelast, &QToolButton::clicked, this, [this] { showItems(kLastPage); });
    // The pages are cut anew; the first of them is shown.
    connect(m_ui->comboBox_itemsPerPage, &QComboBox::currentTextChanged, this, [this] { showItems(1); });

    mapWindow = new WidgetFlightMap(nullptr);
    // A window of its own that neither keeps the program open nor outlives this one.
    mapWindow->setAttribute(Qt::WA_QuitOnClose, false);
    connect(mapWindow, &WidgetFlightMap::sigDebugString, this, &WidgetFlights::sigDebugString);
}

WidgetFlights::~WidgetFlights()
{
    delete mapWindow;
}

void WidgetFlights::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
}

void WidgetFlights::Init()
{
    mapWindow->Init();
}

bool WidgetFlights::ReadFlights(const QString& folder)
{
    flights.clear();
    const QDir dir(folder);
    m_folder = dir.absolutePath();
    const QStringList names = dir.entryList({QStringLiteral("*.flt")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        return false;
    }
    m_unreadable.clear();
    int counter = 0;
    for (const QString& name : names) {
        const QString path = m_folder + QDir::separator() + name;
        Flight flight;
        QString reason;
        // A file that holds no flight is listed as such, with the reason, so the user can delete it.
        if (!flight.LoadHeader(path, &reason)) {
            flight.fileName = path;
            m_unreadable.insert(path, reason);
        }
        flight.id = counter++;
        flights.append(flight);
    }
    return true;
}

int WidgetFlights::ItemsPerPage() const
{
    const QString text = m_ui->comboBox_itemsPerPage->currentText();
    return text == QStringLiteral("all") ? kAllItems : text.toInt();
}

void WidgetFlights::showItems(int page)
{
    const int perPage = ItemsPerPage();
    const int pages = (flights.size() + perPage - 1) / perPage;
    currentPage = std::max(std::min(page, pages), 1);

    m_ui->label_pagecurrent->setText(QStringLiteral("%1 of %2").arg(currentPage).arg(pages));
    m_ui->toolButton_pagelast->setText(QString::number(pages));

    QTableWidget* table = m_ui->tableWidget_flights;
    table->clearContents();
    pageFlights.clear();
    const int first = perPage * (currentPage - 1);
    for (int index = first; index < std::min(first + perPage, flights.size()); ++index) {
        pageFlights.append(flights[index]);
    }

    // Sorting while filling would move a row between its cells; the rows are sorted once whole.
    table->setSortingEnabled(false);
    table->setRowCount(pageFlights.size());
    for (int row = 0; row < pageFlights.size(); ++row) {
        AddFlightRow(row, pageFlights[row]);
    }
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
}

void WidgetFlights::AddFlightRow(int row, const Flight& flight)
{
    QTableWidget* table = m_ui->tableWidget_flights;
    auto* id = new QTableWidgetItem();
    // A number, so that the column sorts 2 before 10.
    id->setData(Qt::DisplayRole, flight.id);
    id->setData(Qt::UserRole, flight.fileName);
    id->setToolTip(flight.fileName);
    table->setItem(row, ColId, id);
    const auto unreadable = m_unreadable.constFind(flight.fileName);
    if (unreadable != m_unreadable.constEnd()) {
        QTableWidgetItem* name = TextItem(tr("unreadable: %1").arg(unreadable.value()));
        name->setToolTip(flight.fileName);
        table->setItem(row, ColName, name);
        for (int column : {ColReg, ColDep, ColDest, ColTakeOff, ColLanding})
            table->setItem(row, column, TextItem(QString()));
        table->setItem(row, ColRate, TextItem(QStringLiteral("--")));
    } else {
        table->setItem(row, ColName, TextItem(flight.aircraftName));
        table->setItem(row, ColReg, TextItem(flight.aircraftReg));
        table->setItem(row, ColDep, TextItem(flight.dep));
        table->setItem(row, ColDest, TextItem(flight.dest));
        table->setItem(row, ColTakeOff,
                       TextItem(flight.takeOffTime.isNull() ? QString() : flight.takeOffTime.toString(kTimeFormat)));
        // A flight saved before its landing (the connection ended) has no landing and no rate; nor
        // has a file without its end, whatever its header says.
        const bool whole = flight.fileState == Flight::FileState::Whole;
        const bool landed = whole && !flight.landingTime.isNull();
        QTableWidgetItem* landing = TextItem(landed ? flight.landingTime.toString(kTimeFormat) : tr("unfinished"));
        if (!whole) {
            landing->setData(Qt::DisplayRole, flight.fileState == Flight::FileState::CutShort ? tr("cut short")
                                                                                              : tr("damaged"));
            landing->setToolTip(flight.damage);
        }
        table->setItem(row, ColLanding, landing);
        table->setItem(row, ColRate,
                       TextItem(landed ? QStringLiteral("%1 ft/min").arg(flight.landingRate) : QStringLiteral("--")));
    }

    auto* actions = new QWidget();
    auto* layout = new QHBoxLayout(actions);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton* show = RowButton(QStringLiteral(":/images/search"), QStringLiteral("pushButton_show"), flight.fileName);
    QPushButton* remove =
        RowButton(QStringLiteral(":/images/icon_drop"), QStringLiteral("pushButton_delete"), flight.fileName);
    if (unreadable != m_unreadable.constEnd()) {
        show->setEnabled(false);
        show->setToolTip(tr("This file holds no flight: %1").arg(unreadable.value()));
    }
    layout->addWidget(show);
    layout->addWidget(remove);
    layout->addStretch();
    table->setCellWidget(row, ColAction, actions);

    connect(show, &QPushButton::clicked, this,
            [this, show] { ShowFlight(show->property(kFileNameProperty).toString()); });
    connect(remove, &QPushButton::clicked, this, [this, flight] { DeleteFlight(flight); });
}

void WidgetFlights::ShowFlight(const QString& fileName)
{
    Flight flight;
    QString reason;
    // A file gone since the list was read, or cut or damaged, opens no map: the user is told which
    // file and why, and a map already open keeps the flight it shows.
    if (flight.Load(fileName, &reason)) {
        mapWindow->show();
        mapWindow->ShowFlight(flight);
        return;
    }
    emit sigDebugString(QStringLiteral("(Rec) - Can not read flight file: %1 (%2)").arg(fileName, reason), 3);
    if (m_prompt) {
        reason[0] = reason.at(0).toUpper();
        m_prompt->ShowPlainText(UserPrompt::Icon::Warning, tr("Recorded Flights"),
                                tr("The flight file could not be read:\n%1\n\n%2.").arg(fileName, reason));
    }
}

void WidgetFlights::DeleteFlight(Flight flight)
{
    const QString path = flight.fileName;
    if (!m_prompt ||
        !m_prompt->Ask(tr("Delete Flight"), tr("Do you really want to delete the recorded flight?\n\n%1").arg(path))) {
        return;
    }
    // Only a file this list read from the flights folder is ever removed.
    const bool listed = std::any_of(flights.cbegin(), flights.cend(),
                                    [&path](const Flight& known) { return known.fileName == path; });
    const bool inFolder = QFileInfo(path).absolutePath() == m_folder;
    if (listed && inFolder && QFile::remove(path)) {
        emit sigDebugString(QStringLiteral("(Rec) - File removed: ") + path, 1);
    } else {
        emit sigDebugString(QStringLiteral("(Rec) - Can not remove file: ") + path, 3);
    }
    ReadFlights(m_settings->getFlightsFolder());
    showItems(currentPage);
}

void WidgetFlights::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit sigClosed();
}
