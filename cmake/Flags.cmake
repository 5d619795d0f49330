# Compiler flags shared by every target of the project.
#
# Levels are proven winnable by replaying recorded input, so the physics must give the same bits on
# every build: no fused multiply-add contraction, no fast-math, SSE floating point (x86-64 default).
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)

if(VINESNAP_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The decoding threads of the movie player are checked for data races in a build of their own.
if(VINESNAP_TSAN)
    if(VINESNAP_SANITIZE OR VINESNAP_FUZZ)
        message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer.")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(VINESNAP_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (configure with CXX=clang++).")
endif()

# In a fuzz build every library carries the fuzzer's coverage instrumentation and the sanitizers;
# the fuzz programs themselves link libFuzzer's main.
if(VINESNAP_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# A sanitizer's report needs function names and lines (inlined frames included), not variables:
# line tables alone, compressed, keep these builds at about a third of their disk, which a CI
# machine has little of, and compile faster. Configure with CMAKE_BUILD_TYPE=Debug to step
# through locals.
if((VINESNAP_SANITIZE OR VINESNAP_FUZZ OR VINESNAP_TSAN) AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    add_compile_options(-g1 -gz)
    add_link_options(-gz)
endif()

# LLVM's linker links a sanitized test program about four times faster than the GNU one, and a
# build ends on a tail of such links. It links the same objects and libraries.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VINESNAP_HAVE_LLD)
if(VINESNAP_HAVE_LLD)
    foreach(kind EXE SHARED MODULE)
        string(APPEND CMAKE_${kind}_LINKER_FLAGS " -fuse-ld=lld")
    endforeach()
else()
    message(STATUS "lld not found: linking with the compiler's default linker (slower).")
endif()
