// The real line: the caller's stdin/stdout (remote) or the sysop's own terminal (local).
#pragma once

#include <memory>

#include "platform/backend.h"

std::unique_ptr<KitBackend> make_terminal_backend(bool remote);
