#include "core/backendbase.h"

BackendBase::BackendBase() : QMainWindow(nullptr)
{
}

BackendBase::~BackendBase() = default;
