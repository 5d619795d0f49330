#include "support/sdl_leak_suppressions.hpp"
