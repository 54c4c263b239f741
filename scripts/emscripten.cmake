# The browser build: Debian's emscripten, and node to run the test programs, which needs
# --no-experimental-fetch to start emscripten's output. Only the test programs catch C++
# exceptions (tests/ turns them on): the page catches none, and catching would route every call
# that may throw through a wrapper in JavaScript.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The largest fields need more than the first 16 MB.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sALLOW_MEMORY_GROWTH=1")
find_program(VERMO_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VERMO_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)
