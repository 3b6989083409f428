// Captures what the program's code writes to std::cout while the object lives.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace test_support {

class StdoutCapture {
 public:
  StdoutCapture() : previous(std::cout.rdbuf(captured.rdbuf())) {}
  ~StdoutCapture() { std::cout.rdbuf(previous); }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  std::string text() const { return captured.str(); }

 private:
  std::ostringstream captured;
  std::streambuf* previous;
};

}  // namespace test_support
