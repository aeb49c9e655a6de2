#include "platform/net/HttpClient.h"

#include <memory>
#include <utility>

#include "platform/core/App.h"
#include "platform/net/CurlHttpClient.h"

namespace platform {

namespace {
std::unique_ptr<HttpClient>& SharedSlot() {
  static std::unique_ptr<HttpClient> client;
  return client;
}

// Whether the current App polls the shared client. The App's services go away with it (a
// reset), and with them the mark below, which clears the flag so the next use registers again.
bool frameServiceRegistered = false;
struct FrameServiceMark {
  ~FrameServiceMark() { frameServiceRegistered = false; }
};

void EnsureFrameService() {
  if (frameServiceRegistered) return;
  frameServiceRegistered = true;
  auto mark = std::make_shared<FrameServiceMark>();
  App::Current().AddFrameService("http", [mark] {
    if (auto& client = SharedSlot()) client->Poll();
  });
}

HttpClient::Factory& BackendSlot() {
  static HttpClient::Factory factory;
  return factory;
}
}  // namespace

HttpClient& HttpClient::Shared() {
  auto& slot = SharedSlot();
  if (!slot) {
    const Factory& factory = BackendSlot();
    slot = factory ? factory(HttpClientOptions{}) : std::make_unique<CurlHttpClient>();
  }
  EnsureFrameService();
  return *slot;
}

void HttpClient::ResetShared() { SharedSlot().reset(); }

void HttpClient::UseBackend(Factory factory) {
  SharedSlot().reset();
  BackendSlot() = std::move(factory);
}

}  // namespace platform
