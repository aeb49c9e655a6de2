#pragma once
// The app's small private files (text history, settings, local save, cached manifest, ...).
// Each file lives under <persistent data>/usrdata/<name>, compressed with a checksum:
//
//   int32 compressed length | int32 length | int32 CRC-32 of the data | raw deflate payload
//
// (little-endian). Each write first keeps the last valid version as "<name>.backup", and a
// read of a damaged file falls back to that backup. Callers never see paths or headers.
// A name is a relative path inside usrdata/ ("save.dat", "history/c1.dat"); names that are
// rooted, have empty, "." or ".." segments, or end in ".backup" are refused with a log line
// (writes give false, reads null).
// All operations are static, synchronous and main-thread only; none throws.
#include <optional>
#include <string>

#include "base/Bytes.h"
#include "base/Nullable.h"

namespace Corvanta::Player {

class UserDataStore {
 public:
  // The stored bytes, or null when neither the file nor its backup is valid.
  static std::optional<base::Bytes> ReadBytes(const base::NullableString& name);
  // The stored bytes as UTF-8 text, or null.
  static base::NullableString ReadText(const base::NullableString& name);
  // Null bytes are stored as an empty array. False when nothing was written.
  static bool WriteBytes(const base::NullableString& name, const std::optional<base::Bytes>& bytes);
  // The UTF-8 bytes of the text, without a byte-order mark; null stores an empty array.
  static bool WriteText(const base::NullableString& name, const base::NullableString& text);

  // The file layout, exposed for tests and tools.
  static base::Bytes Pack(base::ByteSpan data);
  static std::optional<base::Bytes> Unpack(base::ByteSpan file);
  // Where a name is stored.
  static std::string PathOf(const std::string& name);
};

}  // namespace Corvanta::Player
