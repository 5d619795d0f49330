#include "desktop/program.hpp"

#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded images of up to tens of megabytes come and go while a level loads (on a GPU device
    // each is freed once uploaded). glibc raises its mmap threshold to the size of each such block
    // freed, after which the next ones land in the heap and stay resident when freed; a fixed
    // threshold gives every large buffer back to the system at once.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Vinesnap::Desktop::Program::Main(args, std::cout, std::cerr);
}
