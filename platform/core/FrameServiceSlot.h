#pragma once
// A frame service that a process-wide object keeps registered with whichever App is current:
// Ensure registers it with the current App the first time, and again after an App reset (the
// App's services go away with it, and with them the mark that says it was registered).
#include <functional>
#include <memory>
#include <string>

namespace platform {

class FrameServiceSlot {
 public:
  // Registers `service` under `name` unless it is registered with the current App already.
  void Ensure(const std::string& name, const std::function<void()>& service);

 private:
  std::shared_ptr<bool> registered_ = std::make_shared<bool>(false);
};

}  // namespace platform
