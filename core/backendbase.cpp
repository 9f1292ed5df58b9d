#include "core/backendbase.h"

BackendBase::~BackendBase() = default;
