/*
 * The interface's virtual destructor, defined out of line.
 */
#include "services/modalrunner.h"

ModalRunner::~ModalRunner() = default;
