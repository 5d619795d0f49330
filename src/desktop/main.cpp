#include "desktop/program.hpp"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Vinesnap::Desktop::Program::Main(args, std::cout, std::cerr);
}
