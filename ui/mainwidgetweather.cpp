#include "ui/mainwidgetweather.h"

#include <QEvent>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QCompleter>
#include <QListWidgetItem>
#include <QMenu>
#include <QMouseEvent>
#include <QRect>

#include "aviation/grib.h"
#include "platform/simwindowfinder.h"
#include "resources/nimbravaresources.h"
#include "services/stringhelpers.h"
#include "ui/plaintooltip.h"
#include "ui/tablewidgetgrid.h"
#include "ui/widgetmetarundock.h"
#include "ui_mainwidgetweather.h"

int MainWidgetWeather::s_displayCount = 0;

namespace {

// Window classes of the simulators' main windows, in the order they are looked for.
const char* const kSimulatorWindowClasses[] = {"AceApp", "FS98MAIN", "X-System"};

// Line breaks, tabs and carriage returns become blanks; one pass halves runs of blanks.
QString CleanTaf(QString taf)
{
    taf.replace(QLatin1Char('\n'), QLatin1Char(' '));
    taf.replace(QLatin1Char('\t'), QLatin1Char(' '));
    taf.replace(QLatin1Char('\r'), QLatin1Char(' '));
    taf.replace(QStringLiteral("  "), QStringLiteral(" "));
    return taf;
}

} // namespace

MainWidgetWeather::MainWidgetWeather(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Form_weather>())
{
    nimbrava::InitNimbravaResources();
    m_ui->setupUi(this);
    setWindowTitle(tr("Weather"));
    // Shown only while there is an age to say.
    m_ui->label_weatherAge->hide();

    connect(m_ui->pushButton_searchMetar, &QPushButton::clicked, this, &MainWidgetWeather::OnGetMetarClicked);
    connect(m_ui->lineEdit_GetMetar, &QLineEdit::returnPressed, this, &MainWidgetWeather::OnGetMetarClicked);
    connect(m_ui->listWidget_metarRaw, &QListWidget::itemDoubleClicked, this,
            &MainWidgetWeather::OnMetarListWidgetItemDblClicked);
    connect(m_ui->listWidget_metarRaw, &QWidget::customContextMenuRequested, this, &MainWidgetWeather::OnContextMenu);
}

MainWidgetWeather::~MainWidgetWeather()
{
    // Goes while this panel is whole, so that its destroyed() handler finds the panel intact.
    delete m_undock;
}

void MainWidgetWeather::DisplayMetar(const aviation::weather::Metar& metar)
{
    QString text = WStringToQString(metar.GetRawText());
    const QString taf = WStringToQString(metar.GetTaf());
    if (taf.length() >= 11) {
        text += QStringLiteral(" \nTAF ") + CleanTaf(taf);
    }
    if (metar.GetLatitude() == 0.0 && metar.GetLongitude() == 0.0) {
        text = tr("No metar found");
    }
    if (text == m_lastText) {
        return;
    }
    m_lastText = text;

    // Reports made from land SYNOPs carry "LAND" where a METAR has the station code.
    if (text.startsWith(QLatin1String("LAND"))) {
        text.replace(QLatin1String("LAND"), WStringToQString(metar.GetName()));
    }
    if (m_undock) {
        m_undock->SetText(text);
    }

    QString toolTip = WStringToQString(metar.GetInfoText(0));
    if (metar.GetSynopVisibility() != -1) {
        toolTip += QStringLiteral("\nVis from Synop: %1m").arg(metar.GetSynopVisibility());
    }
    auto* item = new QListWidgetItem(text);
    item->setToolTip(PlainToolTip(toolTip));
    item->setBackground(s_displayCount % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240));
    m_ui->listWidget_metarRaw->insertItem(0, item);

    m_metars.insert(WStringToQString(metar.GetICAO()), metar);
    ++s_displayCount;
}

void MainWidgetWeather::SetUpperAirTable(const aviation::weather::Grib& grib)
{
    m_ui->tableWidget_upperair->SetGrib(grib);
}

void MainWidgetWeather::SetWeatherTime(const QString& text)
{
    m_ui->label_weatherTime->setText(text);
}

void MainWidgetWeather::SetWeatherAge(const QString& text)
{
    m_ui->label_weatherAge->setText(text);
    m_ui->label_weatherAge->setVisible(!text.isEmpty());
}

void MainWidgetWeather::SetUpperAirInfo(const QString& text)
{
    m_ui->label_upperAir->setText(text);
}

QLineEdit* MainWidgetWeather::GetMetarLineEdit() const
{
    return m_ui->lineEdit_GetMetar;
}

void MainWidgetWeather::SetAirportIdents(const QStringList& idents)
{
    auto* completer = new QCompleter(idents, m_ui->lineEdit_GetMetar);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_ui->lineEdit_GetMetar->setCompleter(completer);
    completer->popup()->installEventFilter(this);
}

bool MainWidgetWeather::eventFilter(QObject* watched, QEvent* event)
{
    // An open completer list takes the next press anywhere to close itself; a press on Get Metar
    // also asks for the METAR, so that one click is enough.
    auto* popup = qobject_cast<QWidget*>(watched);
    if (popup != nullptr && event->type() == QEvent::MouseButtonPress && popup->isVisible()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        QPushButton* button = m_ui->pushButton_searchMetar;
        const QPoint onButton = button->mapFromGlobal(press->globalPos());
        if (!popup->rect().contains(press->pos()) && button->isEnabled() && button->rect().contains(onButton) &&
            press->button() == Qt::LeftButton) {
            popup->hide();
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWidgetWeather::OnGetMetarClicked()
{
    const QString icao = m_ui->lineEdit_GetMetar->text().toUpper();
    m_ui->lineEdit_GetMetar->setText(icao);
    if (!icao.isEmpty()) {
        emit OnMetarRequest(icao);
    }
}

void MainWidgetWeather::OnMetarListWidgetItemDblClicked(QListWidgetItem* item)
{
    if (!item) {
        return;
    }
    // The cached report is looked up only; a line of no cached station is ignored.
    const auto found = m_metars.constFind(item->text().left(4));
    Q_UNUSED(found);
}

void MainWidgetWeather::OnContextMenu(QPoint pos)
{
    QListWidget* list = m_ui->listWidget_metarRaw;
    QMenu menu(tr("Context menu"), this);
    QAction* clear = menu.addAction(tr("Clear Content"));
    QAction* copy = menu.addAction(tr("Copy Metar"));
    QAction* undock = menu.addAction(tr("New metar window on top"));
    undock->setEnabled(m_undock == nullptr);

    QAction* chosen = menu.exec(list->viewport()->mapToGlobal(pos));
    if (chosen == clear) {
        // The last text and the cache stay: the report last shown comes back only when it changes.
        list->clear();
    } else if (chosen == copy) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (!selected.isEmpty()) {
            QApplication::clipboard()->setText(selected.first()->text());
        }
    } else if (chosen == undock) {
        OnDlgMetarUndock();
    }
}

void MainWidgetWeather::OnBackgroundIcao(QString icao, bool isFalse)
{
    Q_UNUSED(icao);
    if (isFalse) {
        m_ui->lineEdit_GetMetar->setPalette(m_savedPalette);
        return;
    }
    QPalette palette = m_ui->lineEdit_GetMetar->palette();
    palette.setColor(QPalette::All, QPalette::Text, Qt::red);
    m_ui->lineEdit_GetMetar->setAutoFillBackground(true);
    m_ui->lineEdit_GetMetar->setPalette(palette);
}

void MainWidgetWeather::OnBackgroundIcao(QString icao)
{
    OnBackgroundIcao(icao, false);
}

void MainWidgetWeather::OnEnableGetMetarButton(bool enabled)
{
    m_ui->pushButton_searchMetar->setEnabled(enabled);
}

void MainWidgetWeather::OnEnableGetMetarButton()
{
    OnEnableGetMetarButton(true);
}

void MainWidgetWeather::OnDlgMetarUndock()
{
    if (m_undock) {
        return;
    }
    m_undock = new WidgetMetarUndock(this);
    m_undock->show();

    for (const char* windowClass : kSimulatorWindowClasses) {
        QRect simulatorWindow;
        if (platform::FindSimulatorWindow(QString::fromLatin1(windowClass), simulatorWindow)) {
            m_undock->move(simulatorWindow.left() + 20, simulatorWindow.top() + 20);
            break;
        }
    }
    connect(m_undock, &QObject::destroyed, this, [this]() { m_undock = nullptr; });
}

void MainWidgetWeather::changeEvent(QEvent* event)
{
    // A new translator was installed: the form's own texts follow it.
    if (event->type() == QEvent::LanguageChange) {
        // The core's texts (the weather's time and age) are not the form's: they stay.
        const QString time = m_ui->label_weatherTime->text();
        const QString age = m_ui->label_weatherAge->text();
        m_ui->retranslateUi(this);
        m_ui->label_weatherTime->setText(time);
        m_ui->label_weatherAge->setText(age);
    }
    QWidget::changeEvent(event);
}
