// The application object: the program's message loop.
#pragma once

class TApplication {
public:
  // Handles every message that is waiting, then returns.
  void ProcessMessages();
};

// The one application object of the program.
TApplication& Application();
