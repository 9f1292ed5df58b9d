#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Dialog_ExportFP;
}

// The export's choice of plan-file formats: a check box per format, all unticked at the start.
class DialogExportFP : public QDialog
{
    Q_OBJECT

public:
    explicit DialogExportFP(QWidget* parent = nullptr);
    ~DialogExportFP() override;

    bool PmdgWind() const;
    bool Prepar3D() const;
    bool Fsx() const;
    bool Fs2004() const;
    bool XPlane() const;
    bool AerosoftAirbus() const;

private:
    std::unique_ptr<Ui::Dialog_ExportFP> m_ui;
};
