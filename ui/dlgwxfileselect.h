#pragma once

#include <QDialog>
#include <QList>

#include <memory>

#include "core/wxfiledata.h"

class QListWidget;

namespace Ui {
class DlgWxFileSelect;
}

// Lists the stored weather snapshots and shows the one selected; "Open WX-File" accepts once one is
// selected. The main
// window fills the list and reacts to its selection and context menu.
class DlgWxFileSelect : public QDialog
{
    Q_OBJECT

public:
    explicit DlgWxFileSelect(QWidget* parent = nullptr);
    ~DlgWxFileSelect() override;

    QListWidget* GetFileList() const;
    // One item per snapshot, named after its XML file, its description as the tooltip.
    void OnSetFileOnListwidget(const QList<WXFileData>& wxData);
    // Title, description, location and time ("yyyy-MM-dd hh:mm") of one snapshot.
    void ShowFileData(const WXFileData& data);

private:
    // "Open WX-File": accepts with a snapshot selected, else says that none was chosen.
    void OpenChosen();

    std::unique_ptr<Ui::DlgWxFileSelect> ui;
};
