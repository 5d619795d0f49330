#pragma once

// A private X server for the windowed tests of one test process. Every test of such a suite runs
// as its own process under ctest, so each gets its own server and no test sees another's windows,
// focus or pointer:
//
//   void SetUp() override { ASSERT_TRUE(XvfbDisplay::Ensure(error)) << error; }
//
// The first call starts Xvfb on a free display (the server picks it itself, so parallel tests
// never race for a number), points DISPLAY at it for this process and the programs it starts,
// and keeps it until the process ends. A machine without Xvfb fails the test: it is never skipped.

#include <string>

namespace Vinesnap::Testing {

class XvfbDisplay {
public:
    static constexpr const char* Screen = "1920x1080x24";

    XvfbDisplay() = delete;

    // True once the server runs and DISPLAY names it; false with the reason otherwise.
    static bool Ensure(std::string& error);
    // The same with a server that resets whenever its last client leaves, as a player's own X
    // server may: it refuses connections for a moment then, the moment the OpenGL device restarts
    // SDL's video. The first Ensure of a process decides which server it gets.
    static bool EnsureResetting(std::string& error);
};

} // namespace Vinesnap::Testing
