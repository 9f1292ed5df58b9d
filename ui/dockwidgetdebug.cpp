#include "ui/dockwidgetdebug.h"

#include <QEvent>

#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "ui_dockwidgetdebug.h"

DockWidgetDebug::DockWidgetDebug(QWidget* parent)
    : QDockWidget(parent), m_inner(new QWidget(this)), m_ui(std::make_unique<Ui::Form_debug>())
{
    m_ui->setupUi(m_inner);
    setWidget(m_inner);
    setWindowTitle(tr("Debug"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_ui->textEdit_outputDebug->document()->setMaximumBlockCount(kMaxLines);
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(0);
    connect(&m_showTimer, &QTimer::timeout, this, &DockWidgetDebug::ShowWaiting);
    connect(m_ui->textEdit_outputDebug, &QWidget::customContextMenuRequested, this, &DockWidgetDebug::showContextMenu);
}

DockWidgetDebug::~DockWidgetDebug() = default;

QString DockWidgetDebug::FormatLine(const QString& item, int level)
{
    // Reports carry text from outside (METARs, server answers, file names): all of it is shown as it
    // stands, never as markup or a link.
    QString text = item.toHtmlEscaped();
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (level == 3) {
        return QStringLiteral("<b style=\"color:red\"> ") + text + QStringLiteral(" </b> ");
    }
    if (level == 2) {
        return QStringLiteral("<b style=\"color:orange\"> ") + text + QStringLiteral(" </b> ");
    }
    return text;
}

void DockWidgetDebug::AppendLine(const QString& line)
{
    m_lines.append(line);
    while (m_lines.size() > kMaxLines) {
        m_lines.removeFirst();
    }
    // Lines the view would drop again at once are not put in at all.
    m_waiting.append(line);
    while (m_waiting.size() > kMaxLines) {
        m_waiting.removeFirst();
    }
    if (!m_showTimer.isActive()) {
        m_showTimer.start();
    }
}

void DockWidgetDebug::ShowWaiting()
{
    if (m_waiting.isEmpty()) {
        return;
    }
    QTextEdit* view = m_ui->textEdit_outputDebug;
    QTextCursor cursor(view->document());
    // One edit: the view lays out and trims to its last lines once for the whole batch.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    const int count = qMin(int(m_waiting.size()), kLinesPerPass);
    for (int i = 0; i < count; ++i) {
        if (!view->document()->isEmpty()) {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        // Always rich text: FormatLine has escaped everything that came from outside.
        cursor.insertHtml(m_waiting.at(i));
    }
    cursor.endEditBlock();
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + count);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    if (!m_waiting.isEmpty()) {
        m_showTimer.start();
    }
}

QString DockWidgetDebug::GetText()
{
    while (!m_waiting.isEmpty()) {
        ShowWaiting();
    }
    return m_ui->textEdit_outputDebug->toPlainText();
}

void DockWidgetDebug::showContextMenu(QPoint pt)
{
    std::unique_ptr<QMenu> menu(m_ui->textEdit_outputDebug->createStandardContextMenu(pt));
    menu->addAction(tr("Clear"), this, &DockWidgetDebug::OnClear);
    menu->exec(m_ui->textEdit_outputDebug->mapToGlobal(pt));
}

void DockWidgetDebug::OnClear()
{
    // Lines still waiting are older than the clear.
    m_waiting.clear();
    m_ui->textEdit_outputDebug->clear();
}

void DockWidgetDebug::changeEvent(QEvent* event)
{
    // A new translator was installed: the form's own texts follow it.
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(m_inner);
        setWindowTitle(tr("Debug"));
    }
    QDockWidget::changeEvent(event);
}
