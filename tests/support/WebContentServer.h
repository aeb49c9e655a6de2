#pragma once
// A content server for the web provider's tests, on 127.0.0.1: files under "/files/<name>",
// each with its own fault (a wrong, missing or empty "x-amz-meta-customhash", an error status,
// a delay), and a record of every request's headers and of the requests in flight.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/Codecs.h"
#include "player/data/WebResourceProvider.h"
#include "support/WebTestSupport.h"

namespace Corvanta::Player::testing_web {

class ContentServer {
 public:
  enum class Hash { Correct, Wrong, Missing, Empty };
  struct File {
    std::string body;
    Hash hash = Hash::Correct;
    int status = 200;
    int delayMs = 0;
  };

  ContentServer() {
    UseManyServerThreads(http_.server());
    http_.server().Get(R"(/files/(.+))", [this](const httplib::Request& q, httplib::Response& s) {
      const std::string name = q.matches[1];
      File file;
      std::string redirectTo;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const auto r = redirects_.find(name); r != redirects_.end()) redirectTo = r->second;
        ++hits_[name];
        seen_[name].push_back(q.headers);
        const auto it = files_.find(name);
        if (it == files_.end()) {
          s.status = 404;
          return;
        }
        file = it->second;
      }
      probe.Enter();
      if (file.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(file.delayMs));
      if (!redirectTo.empty()) {
        s.set_redirect(redirectTo, 302);
        probe.Leave();
        return;
      }
      s.status = file.status;
      switch (file.hash) {
        case Hash::Correct:
          s.set_header("x-amz-meta-customhash", base::Md5Hex(base::AsBytes(file.body)));
          break;
        case Hash::Wrong:
          s.set_header("x-amz-meta-customhash", base::Md5Hex(base::AsBytes(file.body + "x")));
          break;
        case Hash::Empty:
          s.set_header("x-amz-meta-customhash", "");
          break;
        case Hash::Missing:
          break;
      }
      s.set_content(file.body, "application/octet-stream");
      probe.Leave();
    });
    started_ = http_.Start() > 0;
  }
  // The handlers use the members below: stop serving before they go.
  ~ContentServer() { http_.Stop(); }
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  bool started() const { return started_; }
  void Put(const std::string& name, File file) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = std::move(file);
  }
  // The file is answered by a 302 redirect to `url` instead of its body.
  void Redirect(const std::string& name, const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    redirects_[name] = url;
  }
  int Hits(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_[name];
  }
  std::vector<httplib::Headers> Seen(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_[name];
  }
  std::string Url(const std::string& name) const { return http_.Url("/files/" + name); }

  // An entry for a file put on this server (hash and url from it).
  ResourceEntry Entry(const std::string& path, const std::string& name, const std::string& body,
                      int sizeKb = 1) {
    Put(name, File{body});
    ResourceEntry e;
    e.path = path;
    e.hash = base::Md5Hex(base::AsBytes(body));
    e.url = Url(name);
    e.sizeKb = sizeKb;
    return e;
  }

  ConcurrencyProbe probe;

 private:
  testing_http::TestHttpServer http_;
  std::mutex mutex_;
  std::map<std::string, File> files_;
  std::map<std::string, std::string> redirects_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::vector<httplib::Headers>> seen_;
  bool started_ = false;
};

}  // namespace Corvanta::Player::testing_web
