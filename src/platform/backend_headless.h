// The headless backend for tests: keys from a script, output into the screen model, a virtual clock.
#pragma once

#include <memory>
#include <string_view>

#include "platform/backend.h"

std::unique_ptr<KitBackend> make_headless_backend(std::string_view keys);
