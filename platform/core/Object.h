#pragma once
// Base of every engine object (game objects and components) and the handles that refer to them.
//
// A handle is an index into a process-wide slot table plus a generation. Destroying an object
// retires its slot at once, so a handle kept anywhere resolves to null from then on, even while
// the memory lives on until the end of the frame. Lookups of stale handles are silent (checking
// whether something still exists is an ordinary question).
#include <cstdint>
#include <vector>

namespace platform {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names an object
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return generation != 0; }
};

class Object {
 public:
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId id() const { return id_; }
  // True once Destroy was asked for (the object may still be in memory until frame end).
  bool IsDestroyed() const { return retired_; }

  // The live object a handle id names, or null.
  static Object* Find(ObjectId id);
  // Objects currently registered (for leak checks in tests).
  static std::size_t LiveCount();

 protected:
  Object();
  // A copy is a new object with its own id (used by component cloning).
  Object(const Object&) : Object() {}
  // Makes every handle to this object stale. Called when destruction is requested.
  void Retire();

 private:
  friend class App;
  ObjectId id_;
  bool retired_ = false;
};

// A typed reference that goes null when its object is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* object) : id_(object ? object->id() : ObjectId{}) {}

  T* Get() const { return static_cast<T*>(Object::Find(id_)); }
  T* operator->() const { return Get(); }
  // The object while it lives, else null: a handle can stand where a pointer is taken.
  operator T*() const { return Get(); }
  ObjectId id() const { return id_; }
  bool operator==(const Handle& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* object) const { return Get() == object; }

 private:
  ObjectId id_;
};

}  // namespace platform
