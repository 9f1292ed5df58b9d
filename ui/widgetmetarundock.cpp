#include "ui/widgetmetarundock.h"

#include <QEvent>

#include <QMenu>
#include <QMouseEvent>

#include "ui/mainwidgetweather.h"
#include "ui_widgetmetarundock.h"

WidgetMetarUndock::WidgetMetarUndock(MainWidgetWeather* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::WidgetMetarUndock>()), m_pressPosition(0, 0)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetMetarUndock::OnContextMenu);
}

WidgetMetarUndock::~WidgetMetarUndock() = default;

void WidgetMetarUndock::SetText(const QString& text)
{
    m_ui->label_metar->setText(text);
}

void WidgetMetarUndock::OnContextMenu(QPoint pos)
{
    QMenu menu(tr("Context menu"), this);
    QAction* close = menu.addAction(tr("Close"));
    if (menu.exec(mapToGlobal(pos)) == close) {
        // Deletes the window (delete on close); the panel forgets it through destroyed().
        this->close();
    }
}

void WidgetMetarUndock::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->pos();
    QWidget::mousePressEvent(event);
}

void WidgetMetarUndock::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        // Keeps the grab point under the pointer.
        move(mapToParent(event->pos() - m_pressPosition));
    }
}

void WidgetMetarUndock::changeEvent(QEvent* event)
{
    // A new translator was installed: the form's own texts follow it.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
