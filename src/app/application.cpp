#include "app/application.h"

// A namespace-scope object: constructed during static initialisation, and
// its destructor registered to run at exit right after the constructor
// returns.
Application application;

Application::Application() {
  mainWindow = nullptr;
  height = 0;
  width = 0;
}

Application::~Application() {
  textFont.ReleaseFont();
  graphicsContext.ReleaseGraphics();
}
