/*
 * Escapes markup-looking text so Qt shows the tooltip literally.
 */
#include "ui/plaintooltip.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
