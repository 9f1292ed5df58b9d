#include "services/userprompt.h"

UserPrompt::~UserPrompt() = default;
