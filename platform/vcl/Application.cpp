/*
 * Passes message handling and the program's path to the backend in use, and holds the handler that
 * errors caught by Guarded reach.
 */
#include "Application.h"

#include "Backend.h"

#include <cstdio>
#include <utility>

void TApplication::ProcessMessages() { Backend().ProcessMessages(); }

std::string TApplication::ExeName() const { return Backend().ProgramFile(); }

void TApplication::HandleException(const std::exception& error) {
  // With no handler set, the message goes to stderr.
  if (FOnException) FOnException(error);
  else std::fprintf(stderr, "%s\n", error.what());
}

void TApplication::SetOnException(TExceptionHandler handler) { FOnException = std::move(handler); }

void TApplication::SetTitle(std::string title) { FTitle = std::move(title); }

TApplication& Application() {
  // Made on the first call.
  static TApplication application;
  return application;
}
