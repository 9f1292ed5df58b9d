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
    QTextEdit* view = m_ui->textEdit_outputDebug;
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    if (!view->document()->isEmpty()) {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    // Always rich text: FormatLine has escaped everything that came from outside.
    cursor.insertHtml(line);
    m_lines.append(line);
    while (m_lines.size() > kMaxLines) {
        m_lines.removeFirst();
    }
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

QString DockWidgetDebug::GetText() const
{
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
