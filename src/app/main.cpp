// The process frame around WinMain, as the desktop runtime gives it: static
// storage is initialised first (which constructs the application), then
// WinMain runs, and its result goes to exit, which runs the application's
// destructor.
#include <cstdlib>
#include <string>

#include "app/win_main.h"
#include "platform/windows_services.h"

int main(int argc, char** argv) {
  // The command line after the program's name; static, because exit does
  // not unwind this frame.
  static std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  std::exit(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT));
}
