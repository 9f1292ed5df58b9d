#include "core/controller.h"

#include "ui/dlgairportlist.h"

// The extra-airport editor: modal, no parent, gone when it returns.
void Controller::OnDialogAirportList()
{
    DlgAirportList dialog(m_weather, nullptr, StoreMutex());
    dialog.exec();
}
