#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Corvale {

// Collects the lines written through "Corvale Log" while it lives, laid out exactly
// as the console and the log file get them. Tests read what was logged through it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything captured so far, each line ending in LF.
  std::string text() const;
  std::vector<std::string> lines() const;
  void clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace Corvale
