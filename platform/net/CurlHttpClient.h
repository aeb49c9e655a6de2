#pragma once
// The libcurl back end of `HttpClient`, on the multi interface: every rule that HttpClient.h lists
// is enforced here, for redirects too.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace platform {

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(HttpClientOptions options = {});
  ~CurlHttpClient() override;  // running transfers are dropped without their callbacks
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId Send(HttpRequest request, Callback callback) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  std::size_t ActiveCount() const override;
  const HttpClientOptions& Options() const override { return options_; }
  void SetOptions(HttpClientOptions options) override { options_ = std::move(options); }

  struct Transfer;

 private:
  void Fail(HttpRequestId id, Callback callback, std::string error);

  HttpClientOptions options_;
  void* multi_ = nullptr;
  HttpRequestId nextId_ = 1;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
  struct Refused {
    HttpRequestId id;
    Callback callback;
    std::string error;
  };
  std::vector<Refused> refused_;
};

}  // namespace platform
