# The browser build: Debian's emscripten, C++ exceptions on (the game's code throws), and node
# to run the test programs, which needs --no-experimental-fetch to start emscripten's output.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
# The largest fields need more than the first 16 MB.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
find_program(VERMO_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VERMO_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)
