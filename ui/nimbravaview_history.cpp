// The history picker the core's weather-history code runs.
#include "ui/nimbravaview.h"

#include "core/controller.h"
#include "core/controllerhistorywx.h"
#include "ui/dlghistorywx.h"

void NimbravaView::ConnectHistoryPicker()
{
    m_controller->GetHistory()->SetHistoryPicker([this](const QVector<QDate>& dates) {
        // Without parent, as the history code has always opened it.
        DlgHistoryWX dialog;
        dialog.SetDateRange(dates);
        HistoryPick pick;
        pick.result = RunDialog(dialog);
        pick.dateTime = dialog.GetDateTime();
        pick.downloadSynop = dialog.IsDownloadSynop();
        return pick;
    });
}
