/*
 * Out-of-line constructor and destructor, where the held helpers' types are complete for their
 * unique_ptrs.
 */
#include "ui/mainwindowparts.h"

#include "ui/languagemenu.h"
#include "ui/maintoolbar.h"
#include "ui/mainwindowdialogs.h"
#include "ui/mainwindowtray.h"
#include "ui/profileswitch.h"

MainWindowParts::MainWindowParts() = default;

MainWindowParts::~MainWindowParts() = default;
