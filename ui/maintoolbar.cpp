/*
 * Builds the toolbar's widgets in the constructor's order: the load editor's action, the profile
 * box, a read-only title field, the checklist button and the record box. The record box and the
 * RecorderEnable setting follow each other: a toggle writes the setting, and the settings'
 * valueChanged signal sets the box again. SetAircraftTitle stores the checklist path that
 * OnClickedChecklistButton later hands to the UrlOpener it was given, and picks the button's
 * picture.
 */
#include "ui/maintoolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "services/settings.h"
#include "ui/plaintooltip.h"
#include "ui/profileswitch.h"

namespace {

QIcon ButtonIcon(const QString& resource)
{
    // Scaled to a height of 20 pixels; a resource that does not load gives an empty icon instead.
    const QPixmap picture(resource);
    return picture.isNull() ? QIcon() : QIcon(picture.scaledToHeight(20, Qt::SmoothTransformation));
}

} // namespace

MainToolbar::MainToolbar(QToolBar* toolbar, Settings* settings, QAction* loadEditorToggle, ProfileSwitch& profiles,
                         UrlOpener openUrl)
    : m_settings(settings), m_openUrl(std::move(openUrl))
{
    toolbar->addAction(loadEditorToggle);
    toolbar->addSeparator();

    // The profile in use, which the settings read when they were made.
    toolbar->addWidget(profiles.CreateBox(toolbar));
    toolbar->addSeparator();

    m_titleEdit = new QLineEdit(toolbar);
    m_titleEdit->setReadOnly(true);
    toolbar->addWidget(m_titleEdit);

    m_checklistButton = new QToolButton(toolbar);
    m_checklistButton->setIcon(ButtonIcon(QStringLiteral(":/images/search")));
    // Records which resource the icon came from, since the icon itself does not tell it.
    m_checklistButton->setProperty("picture", QStringLiteral(":/images/search"));
    toolbar->addWidget(m_checklistButton);
    connect(m_checklistButton, &QToolButton::clicked, this, &MainToolbar::OnClickedChecklistButton);
    toolbar->addSeparator();

    m_recordBox = new QCheckBox(QCoreApplication::translate("NimbravaView", "Record flight"), toolbar);
    m_recordBox->setChecked(m_settings->getRecorderEnable());
    toolbar->addWidget(m_recordBox);
    connect(m_recordBox, &QCheckBox::toggled, this, [this](bool on) { m_settings->setRecorderEnable(on); });
    // The box follows the setting whoever changes it (a profile, the last good copy's values taken).
    connect(m_settings, &Settings::valueChanged, this, [this](SettingKey key) {
        // Other keys are ignored; when the box already shows the value, setChecked emits no
        // toggled, so a change made from the box stops here.
        if (key == SettingKey::RecorderEnable)
            m_recordBox->setChecked(m_settings->getRecorderEnable());
    });
}

void MainToolbar::SetAircraftTitle(const QString& title, const QString& checklist, bool known)
{
    // Only the title is compared: the same title with another checklist or known flag changes
    // nothing.
    if (title == m_aircraftTitle) {
        return;
    }
    m_aircraftTitle = title;
    ShowAircraftTitle(title);
    // A path is shown as it stands, never read as markup.
    m_checklistPath = checklist;
    m_checklistButton->setToolTip(PlainToolTip(checklist));
    QString picture = QStringLiteral(":/images/search");
    // The picture: not known gives search; known with an empty checklist gives ok; known with a
    // checklist gives checklist.
    if (known) {
        picture = checklist.isEmpty() ? QStringLiteral(":/images/ok") : QStringLiteral(":/images/checklist");
    }
    m_checklistButton->setIcon(ButtonIcon(picture));
    m_checklistButton->setProperty("picture", picture);
}

void MainToolbar::ShowAircraftTitle(const QString& title)
{
    m_titleEdit->setText(title);
    // A long title shows its start (the maker and type), not its end; the tooltip holds it whole.
    m_titleEdit->setCursorPosition(0);
    m_titleEdit->setToolTip(PlainToolTip(title));
}

void MainToolbar::OnClickedChecklistButton()
{
    const QString& path = m_checklistPath;
    // Empty before any title is set and for a title that has no checklist.
    if (path.isEmpty()) {
        return;
    }
    // The opener's result only chooses the debug line; nothing is shown to the user.
    if (m_openUrl(QUrl::fromLocalFile(path))) {
        qDebug() << "Open Checklist " << path;
    } else {
        qDebug() << "Can not open checklist " << path;
    }
}
