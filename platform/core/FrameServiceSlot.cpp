#include "platform/core/FrameServiceSlot.h"

#include "platform/core/App.h"

namespace platform {

namespace {

// Lives in the registered service: when the App drops its services, the slot reads "not
// registered" again. It holds the flag weakly, so a slot that goes first is no trouble.
struct Mark {
  std::weak_ptr<bool> registered;
  ~Mark() {
    if (auto flag = registered.lock()) *flag = false;
  }
};

}  // namespace

void FrameServiceSlot::Ensure(const std::string& name, const std::function<void()>& service) {
  if (*registered_) return;
  *registered_ = true;
  auto mark = std::make_shared<Mark>();
  mark->registered = registered_;
  App::Current().AddFrameService(name, [mark, service] { service(); });
}

}  // namespace platform
