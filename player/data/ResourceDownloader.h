#pragma once
// The shared downloader behind the base-address and web resource providers: components on one
// scene object named "WebResProvider", created on first use. Each request is a routine resumed
// once per frame; it waits a frame at a time while more than `limit` requests of its kind are
// running (so at most limit + 1 run at once), then counts itself as running, sends the request
// through the shared HTTP client and, once it has completed, calls back and counts itself out.
//
// Two kinds of request keep separate counts: base-address downloads (`ForUriProviders`) and
// the web provider's requests with headers (`ForWebRequests`). Everything runs on the main
// thread; callbacks come from the frame loop, never from inside the call that started them.
// A request whose routine is stopped before it completes (its object was destroyed, say by a
// scene change) is cancelled and fails in the next frame, so no caller waits forever.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Bytes.h"
#include "platform/core/Component.h"
#include "platform/net/HttpHeaders.h"
#include "platform/core/Routine.h"

namespace Corvanta::Player {

class ResourceDownloader final : public platform::Component {
 public:
  enum class Kind { UriDownloads, WebRequests };

  using BodyCallback = std::function<void(std::optional<base::Bytes>)>;
  using SuccessCallback = std::function<void(base::Bytes body, platform::HttpHeaders headers)>;
  using FailureCallback = std::function<void(std::string error)>;

  explicit ResourceDownloader(Kind kind) : kind_(kind) {}

  // The shared downloaders (made, with their object, on first use and again if destroyed).
  static ResourceDownloader& ForUriProviders();
  static ResourceDownloader& ForWebRequests();
  // Forgets the shared object (its owner, the app, destroys it); used by tests.
  static void ResetShared();

  // GET of `address`; the body on success, null on any failure. A limit below 1 means no cap.
  void Download(std::string address, int limit, BodyCallback callback);
  // GET with headers, sent in order; a failure carries the error text. Requests whose
  // headers hold a secret pass followRedirects false, so no other address ever gets them.
  void Request(std::string url, platform::HttpHeaders headers, int limit,
               SuccessCallback onSuccess, FailureCallback onFailure, bool followRedirects = true);

  Kind kind() const { return kind_; }
  // Requests counted as running now.
  int running() const { return *running_; }

  struct Job;

 private:
  static ResourceDownloader& Shared(Kind kind);
  static platform::Routine Run(ResourceDownloader* self, std::shared_ptr<Job> job);
  void Launch(std::shared_ptr<Job> job);

  Kind kind_;
  // Shared with the running jobs, so that a job stopped with its routine counts itself out.
  std::shared_ptr<int> running_ = std::make_shared<int>(0);
};

}  // namespace Corvanta::Player
