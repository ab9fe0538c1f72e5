// The run-time errors of the program, each with its fixed message.
// Every error the program raises derives from Exception, so one handler can show any of them.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message);
  const std::string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

class EIntOverflow : public Exception {
public:
  EIntOverflow();
};

class ERangeError : public Exception {
public:
  ERangeError();
};

class EInvalidOp : public Exception {
public:
  EInvalidOp();
};

class EDivByZero : public Exception {
public:
  EDivByZero();
};

// A list index outside the list; the message names the index.
class EListError : public Exception {
public:
  explicit EListError(long long index);
};
