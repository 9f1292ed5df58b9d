/*
 * Builds the paste dialog in code: a plain text box, a link label and OK/Cancel, stacked
 * vertically. Text reads the box and SetText fills it.
 */
#include "plannerui/dialogroutefinder.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

const QString DialogRouteFinder::kFreeRoutePage = QStringLiteral("http://rfinder.asalink.net/free/");

// Each child gets this dialog as its parent, so Qt deletes them with it.
DialogRouteFinder::DialogRouteFinder(QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)), m_link(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    setWindowTitle(tr("Copy and Paste route from Routefinder"));
    setFixedSize(400, 300);
    setWhatsThis(tr("<b>Routefinder</b><br>copy this from RouteFinder and insert here<br>"
                    "<img src=':/images/routefinderexample'/>"));

    m_link->setTextFormat(Qt::RichText);
    // The page address is HTML-escaped so that characters in it cannot break the anchor markup.
    m_link->setText(QStringLiteral("<a href=\"%1\">RouteFinder</a>").arg(kFreeRoutePage.toHtmlEscaped()));
    // The link only shows where the text comes from; the label opens nothing.
    m_link->setOpenExternalLinks(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_link);
    layout->addWidget(m_buttons);

    // OK and Cancel end the dialog through accept and reject, and the caller's exec result tells
    // the two apart.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString DialogRouteFinder::Text() const
{
    return m_text->toPlainText();
}

void DialogRouteFinder::SetText(const QString& text)
{
    m_text->setPlainText(text);
}
