/*
 * Each error type hands its text to the base constructor, which moves it into the one string that
 * Message() and what() both read.
 */
#include "Errors.h"

#include <utility>

Exception::Exception(std::string message) : FMessage(std::move(message)) {}

EIntOverflow::EIntOverflow() : Exception("Integer overflow") {}
ERangeError::ERangeError() : Exception("Range check error") {}
EInvalidOp::EInvalidOp() : Exception("Invalid floating point operation") {}
EDivByZero::EDivByZero() : Exception("Division by zero") {}
EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}
