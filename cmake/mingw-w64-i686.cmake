# Cross-compiling for 32-bit Windows, where the calls between the program and
# the system take a calling convention of their own (stdcall): the tests
# build it once so that a callback declared without one fails to compile.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
