/*
 * Turns what a QLabel displays into plain text, reading markup as the label does, and captures a
 * real tooltip by showing it and reading its label window.
 */
#include "support/shownlabel.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

namespace testsupport {

QString ShownText(const QLabel& label)
{
    const bool markup = label.textFormat() == Qt::RichText ||
                        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!markup) {
        return label.text();
    }
    QTextDocument document;
    document.setHtml(label.text());
    QString text = document.toPlainText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

QString ShownToolTip(const QString& toolTip, QWidget& widget)
{
    QToolTip::showText(widget.mapToGlobal(QPoint(1, 1)), toolTip, &widget);
    QString shown;
    // Qt shows tooltips in a top-level QLabel named "qtooltip_label"; the last visible one found
    // wins, and finding none leaves the result empty.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(window);
        if (label != nullptr && label->objectName() == QLatin1String("qtooltip_label") && label->isVisible()) {
            shown = ShownText(*label);
        }
    }
    QToolTip::hideText();
    return shown;
}

} // namespace testsupport
