#define VINESNAP_LSAN_DEFAULTS_HERE
#include "support/sdl_leak_suppressions.hpp"
