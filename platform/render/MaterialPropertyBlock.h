#pragma once
// Values given to one draw beside its material: vector arrays by property id, as the particle
// renderer sends its per-particle data. Setting an array again copies into the storage it has
// (no allocation when it is not longer than before). A draw submitted with a block keeps a copy
// of the block as it was at the call, so the same block can be refilled for the next draw.
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Math3D.h"
#include "platform/render/Shader.h"

namespace platform {

class MaterialPropertyBlock {
 public:
  // Longest array a block holds; longer input is cut (with a log line).
  static constexpr std::size_t kMaxArrayLength = 1023;

  void SetVectorArray(int id, std::span<const Vector4> values);
  void SetVectorArray(std::string_view name, std::span<const Vector4> values) {
    SetVectorArray(Shader::PropertyToID(name), values);
  }
  // Empty when the block has no array under that id.
  std::span<const Vector4> GetVectorArray(int id) const;
  std::span<const Vector4> GetVectorArray(std::string_view name) const {
    return GetVectorArray(Shader::PropertyToID(name));
  }
  bool isEmpty() const { return used_ == 0; }
  // Forgets the arrays' contents (keeps their storage for reuse).
  void Clear();

 private:
  struct Array {
    int id = -1;
    std::vector<Vector4> values;
  };
  std::vector<Array> arrays_;
  std::size_t used_ = 0;  // arrays_[0, used_) are live; the rest is storage kept for reuse
};

}  // namespace platform
