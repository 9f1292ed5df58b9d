#include "core/controller.h"

#include "core/backendbase.h"

// The extra-airport editor: the window runs it over the weather stores.
void Controller::OnDialogAirportList()
{
    m_window->Dialogs().OpenAirportList();
}
