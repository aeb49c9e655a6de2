#pragma once
// The one error convention for readers of outside data (files, downloads, server answers):
// a read gives a Result, which holds either the value or the message of the failure that
// stopped it. Making a failure also logs it (to the process log, which tests capture), so a
// caller that only needs "value or nothing" checks the result and is done: nothing to catch,
// no second channel to listen to. Programmer errors are not results; they assert.
//
//   base::Result<Image> r = ReadImage(bytes);
//   if (!r) return nullptr;          // already logged: r.error() says why
//   Use(*r);
#include <cassert>
#include <string>
#include <utility>
#include <variant>

#include "base/Log.h"

namespace base {

template <class T>
class Result {
 public:
  // A value (which may itself be a null pointer or an empty optional: "nothing there").
  Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}

  // A failure, logged once at `level` as "<message>" (messages carry their reader's prefix).
  static Result Failure(std::string message, LogLevel level = LogLevel::Warning) {
    Log(level, message);
    return Result(Failed{std::move(message)});
  }
  // A failure already logged elsewhere (passing one result's failure on as another's).
  template <class U>
  static Result FailureOf(const Result<U>& other) {
    assert(!other.ok());
    return Result(Failed{other.error()});
  }

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only for a result that is ok (asserted).
  T& value() & {
    assert(ok());
    return std::get<0>(data_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(data_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(data_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or `fallback` for a failure.
  T ValueOr(T fallback) && { return ok() ? std::get<0>(std::move(data_)) : std::move(fallback); }

  // The failure's message; empty for a result that is ok.
  const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(data_).message;
  }

 private:
  struct Failed {
    std::string message;
  };
  explicit Result(Failed f) : data_(std::in_place_index<1>, std::move(f)) {}
  std::variant<T, Failed> data_;
};

}  // namespace base
