#pragma once

namespace Vinesnap::Framework {

// The languages of the user interface. The values are stored in the preferences.
enum class Language : int {
    LANGEN = 0,
    LANGRU = 1,
    LANGDE = 2,
    LANGFR = 3,
    LANGES = 4,
    LANGIT = 5,
    LANGNL = 6,
    LANGPTBR = 7,
    LANGKO = 8,
    LANGJA = 9,
    LANGZH = 10,
    LANGZHTW = 11,
};

} // namespace Vinesnap::Framework
