/*
 * Runs HTTP requests as per-frame routines on one shared scene object, with a component and
 * running count for each kind. Download and Request both fill a Job and pass it to Launch, which
 * starts Run; Run waits for a free place, sends, polls for the reply and calls back. The Job is
 * shared by the routine, its guard and any failure posted for later, so its callbacks outlive the
 * routine when that is stopped early.
 */
#include "player/data/ResourceDownloader.h"

#include <utility>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/net/HttpClient.h"
#include "platform/core/Object.h"

namespace Corvanta::Player {

namespace {

constexpr char kHostName[] = "WebResProvider";

struct SharedState {
  platform::Handle<platform::GameObject> host;
  platform::Handle<ResourceDownloader> uri;
  platform::Handle<ResourceDownloader> web;
};

SharedState& State() {
  static SharedState state;
  return state;
}

}  // namespace

// `counter` holds its own reference to the component's count, so the guard can still decrement it
// after the component is gone. `counted` and `delivered` tell the guard what is left to do.
struct ResourceDownloader::Job {
  std::string url;
  platform::HttpHeaders headers;
  int limit = 0;
  SuccessCallback onSuccess;
  FailureCallback onFailure;
  std::optional<platform::HttpResponse> response;
  platform::HttpRequestId requestId = 0;
  std::shared_ptr<int> counter;
  bool counted = false;
  bool delivered = false;
  bool followRedirects = true;
};

ResourceDownloader& ResourceDownloader::Shared(Kind kind) {
  SharedState& s = State();
  platform::Handle<ResourceDownloader>& slot = kind == Kind::UriDownloads ? s.uri : s.web;
  // The remembered component may have been destroyed with its scene, so it is checked on each
  // call. If the host survives, a component already on it is reused before a new one is added; the
  // kind must be compared because both kinds sit on the same host.
  if (ResourceDownloader* d = slot.Get(); d && !d->IsDestroyed()) return *d;
  platform::GameObject* host = s.host.Get();
  if (!host || host->IsDestroyed()) {
    host = platform::GameObject::Create(kHostName);
    s.host = host;
  }
  ResourceDownloader* d = nullptr;
  for (ResourceDownloader* c : host->GetComponents<ResourceDownloader>()) {
    if (c->kind() == kind) d = c;
  }
  if (!d) d = host->AddComponent<ResourceDownloader>(kind);
  slot = d;
  return *d;
}

ResourceDownloader& ResourceDownloader::ForUriProviders() { return Shared(Kind::UriDownloads); }
ResourceDownloader& ResourceDownloader::ForWebRequests() { return Shared(Kind::WebRequests); }
void ResourceDownloader::ResetShared() { State() = SharedState{}; }

void ResourceDownloader::Download(std::string address, int limit, BodyCallback callback) {
  auto job = std::make_shared<Job>();
  job->url = std::move(address);
  job->limit = limit;
  // Success and failure both need the one callback, so they share it instead of each holding a
  // copy.
  auto shared = std::make_shared<BodyCallback>(std::move(callback));
  job->onSuccess = [shared](base::Bytes body, platform::HttpHeaders) {
    if (*shared) (*shared)(std::move(body));
  };
  // The failure handler captures a copy of the address; capturing the job that stores the handler
  // would form a cycle and keep the job alive.
  const std::string url = job->url;
  job->onFailure = [shared, url](std::string error) {
    base::LogWarning("ResourceDownloader: download of " + url + " failed: " + error);
    if (*shared) (*shared)(std::nullopt);
  };
  Launch(std::move(job));
}

void ResourceDownloader::Request(std::string url, platform::HttpHeaders headers, int limit,
                                 SuccessCallback onSuccess, FailureCallback onFailure,
                                 bool followRedirects) {
  auto job = std::make_shared<Job>();
  job->followRedirects = followRedirects;
  job->url = std::move(url);
  job->headers = std::move(headers);
  job->limit = limit;
  job->onSuccess = std::move(onSuccess);
  job->onFailure = std::move(onFailure);
  Launch(std::move(job));
}

void ResourceDownloader::Launch(std::shared_ptr<Job> job) {
  if (StartRoutine(Run(this, job))) return;
  // The host object is inactive: fail in the next frame rather than never.
  platform::App::Current().Post([job] {
    if (job->onFailure) job->onFailure("the downloader is not active");
  });
}

platform::Routine ResourceDownloader::Run(ResourceDownloader* self, std::shared_ptr<Job> job) {
  job->counter = self->running_;
  // For a routine stopped before it has delivered: counts the job out, cancels its transfer
  // and reports the failure in the next frame.
  struct Guard {
    std::shared_ptr<Job> job;
    ~Guard() {
      // A job stopped while still waiting for a place has not been counted and has request id 0,
      // so just its failure is posted.
      if (job->counted) --*job->counter;
      if (job->delivered) return;
      if (job->requestId != 0) platform::HttpClient::Shared().Cancel(job->requestId);
      // Copies the job into the closure, since the guard itself is gone by the next frame.
      platform::App::Current().Post([job = job] {
        if (job->onFailure) job->onFailure("the download was stopped");
      });
    }
  } guard{job};

  // With a limit of 2, a count of 2 lets the request through and makes it 3, and the next one
  // waits. Nothing suspends between this test and the increment, so no other routine can take the
  // place in between.
  if (job->limit >= 1) {
    while (*job->counter > job->limit) co_await platform::NextFrame();
  }
  ++*job->counter;
  job->counted = true;
  platform::HttpRequest request;
  request.url = job->url;
  request.headers = job->headers;
  request.followRedirects = job->followRedirects;
  // The reply handler holds the job weakly, so a reply arriving after the job has been released is
  // dropped.
  std::weak_ptr<Job> weak = job;
  job->requestId = platform::HttpClient::Shared().Send(std::move(request),
                                                       [weak](platform::HttpResponse r) {
                                                         if (auto j = weak.lock()) j->response = std::move(r);
                                                       });
  while (!job->response) co_await platform::NextFrame();

  // Set before the callbacks, so the guard does not report a failure on top of an outcome already
  // handed over.
  job->delivered = true;
  platform::HttpResponse response = std::move(*job->response);
  try {
    if (response.Succeeded()) {
      if (job->onSuccess) job->onSuccess(std::move(response.body), std::move(response.headers));
    } else if (job->onFailure) {
      job->onFailure(response.ErrorText());
    }
  } catch (const std::exception& e) {
    base::LogError(std::string("ResourceDownloader: a completion callback threw: ") + e.what());
  }
  // The request still counts as running during its callback. Clearing `counted` stops the guard
  // from decrementing again; if an exception not derived from std::exception escapes, the flag is
  // still set and the guard counts the job out.
  --*job->counter;
  job->counted = false;
}

}  // namespace Corvanta::Player
