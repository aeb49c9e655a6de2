/*
 * Holds the process-wide HTTP client, built on first use by the installed factory or else as a
 * CurlHttpClient, and has a frame service poll it.
 */
#include "platform/net/HttpClient.h"

#include <memory>
#include <utility>

#include "platform/core/FrameServiceSlot.h"
#include "platform/net/CurlHttpClient.h"

namespace platform {

namespace {
std::unique_ptr<HttpClient>& SharedSlot() {
  static std::unique_ptr<HttpClient> client;
  return client;
}

// The current App polls the shared client once per frame.
void EnsureFrameService() {
  static FrameServiceSlot slot;
  slot.Ensure("http", [] {
    // Looks the slot up on each call, so a client dropped or replaced since registration is not
    // reached through an old pointer.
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
  // References obtained earlier from Shared dangle after this.
  SharedSlot().reset();
  BackendSlot() = std::move(factory);
}

}  // namespace platform
