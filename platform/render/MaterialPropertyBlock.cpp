/*
 * Keeps vector arrays in a list whose first used_ slots are live; Clear only lowers that count, so
 * later arrays reuse the slots and their storage.
 */
#include "platform/render/MaterialPropertyBlock.h"

#include "base/Log.h"

namespace platform {

void MaterialPropertyBlock::SetVectorArray(int id, std::span<const Vector4> values) {
  if (values.size() > kMaxArrayLength) {
    base::LogWarning("MaterialPropertyBlock::SetVectorArray: " + std::to_string(values.size()) +
                     " entries cut to " + std::to_string(kMaxArrayLength));
    values = values.first(kMaxArrayLength);
  }
  Array* slot = nullptr;
  for (std::size_t i = 0; i < used_; ++i)
    if (arrays_[i].id == id) slot = &arrays_[i];
  if (!slot) {
    // A retired slot is taken before the list grows. It still carries its former id, hence the
    // assignment below.
    if (used_ == arrays_.size()) arrays_.emplace_back();
    slot = &arrays_[used_++];
    slot->id = id;
  }
  slot->values.assign(values.begin(), values.end());
}

// The span views the block's own storage, so setting that array again or clearing the block
// invalidates it.
std::span<const Vector4> MaterialPropertyBlock::GetVectorArray(int id) const {
  for (std::size_t i = 0; i < used_; ++i)
    if (arrays_[i].id == id) return arrays_[i].values;
  return {};
}

void MaterialPropertyBlock::Clear() {
  for (std::size_t i = 0; i < used_; ++i) arrays_[i].values.clear();
  used_ = 0;
}

}  // namespace platform
