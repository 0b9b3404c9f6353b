// The base of everything the world owns (game objects, components, resources), and `Ref`,
// the handle that turns null once its object is destroyed.
#pragma once

#include <memory>

namespace platform {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A number unique to this object for the whole run.
  int GetInstanceID() const { return id_; }
  // False once the object has been destroyed (its memory may live on until the frame ends).
  bool IsAlive() const { return token_ != nullptr; }
  std::weak_ptr<const char> LifeToken() const { return token_; }

 protected:
  // Called by the world when the object is destroyed: every Ref to it turns null.
  void Kill() { token_.reset(); }
  friend class World;

 private:
  std::shared_ptr<const char> token_;
  int id_;
};

// A handle to an object that reads as null once the object is destroyed. Delayed calls,
// messages and content references hold these, never a bare pointer that could dangle.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = static_cast<const Object*>(p)->LifeToken();
  }
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> token_;
};

}  // namespace platform
