#include <cstdio>

// The process entry. The command line, the headless run and the desktop host are not built yet.
int main() {
    std::puts("Vinesnap: the game is not playable yet (no headless run and no window are built).");
    return 1;
}
