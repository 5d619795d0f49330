/*
 * Builds a German locale in a temporary folder, points LOCPATH at it and switches the process
 * over, recording any failure as text for the test to report.
 */
#include "support/decimal_comma_locale.hpp"

#include <clocale>
#include <cstdlib>
#include <string>

namespace Vinesnap::Testing {

DecimalCommaLocale::DecimalCommaLocale() {
    // A null name only queries. The result is copied because later setlocale calls may overwrite
    // it.
    savedLocale_ = std::setlocale(LC_ALL, nullptr);
    if (const char* locPath = std::getenv("LOCPATH")) {
        savedLocPath_ = locPath;
    }
    // glibc looks a "de_DE.UTF-8" locale up under its normalised name.
    const std::string target = (folder_.Path() / "de_DE.utf8").string();
    const std::string command = "localedef -c -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // Must precede setlocale, which searches this folder for the locale.
    setenv("LOCPATH", folder_.Path().c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        failure_ = "localedef could not make de_DE.UTF-8 (status " + std::to_string(status) +
                   "); is the package \"locales\" installed?";
    } else if (std::string(std::localeconv()->decimal_point) != ",") {
        failure_ = "de_DE.UTF-8 has no decimal comma";
    }
}

DecimalCommaLocale::~DecimalCommaLocale() {
    std::setlocale(LC_ALL, savedLocale_.c_str());
    // An unset LOCPATH is kept apart from an empty one.
    if (savedLocPath_) {
        setenv("LOCPATH", savedLocPath_->c_str(), 1);
    } else {
        unsetenv("LOCPATH");
    }
}

} // namespace Vinesnap::Testing
