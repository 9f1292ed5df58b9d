/*
 * Wraps the designer form of the export dialog. Each getter reports whether its format's check box
 * is ticked at the moment it is asked.
 */
#include "plannerui/dialogexportfp.h"

#include "ui_dialogexportfp.h"

// setupUi builds the form's widgets under this dialog before any getter can read them.
DialogExportFP::DialogExportFP(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Dialog_ExportFP>())
{
    m_ui->setupUi(this);
}

DialogExportFP::~DialogExportFP() = default;

bool DialogExportFP::PmdgWind() const
{
    return m_ui->checkBox_exportPMDGWind->isChecked();
}

bool DialogExportFP::Prepar3D() const
{
    return m_ui->checkBox_P3D->isChecked();
}

bool DialogExportFP::Fsx() const
{
    return m_ui->checkBox_FSX->isChecked();
}

bool DialogExportFP::Fs2004() const
{
    return m_ui->checkBox_FS2004->isChecked();
}

bool DialogExportFP::XPlane() const
{
    return m_ui->checkBox_xplane->isChecked();
}

bool DialogExportFP::AerosoftAirbus() const
{
    return m_ui->checkBox_aerosoftAirbusFP->isChecked();
}
