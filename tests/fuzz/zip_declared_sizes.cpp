// Zip archives whose headers declare sizes the data does not have, built from the input so that
// huge declarations are reachable from a few bytes: the input gives, per entry, a name, its
// data (stored or deflated) and the sizes and CRC its local and central headers declare.
// Loading an entry takes memory for what really arrives: no single allocation may exceed the
// whole archive by more than the reader's chunk (sanitizer builds watch every allocation).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "player/data/ResourceProvider.h"
#include "player/data/ZipResourceProvider.h"

using Corvanta::Player::ResourceProvider;
using Corvanta::Player::ZipResourceProvider;
using fuzzsupport::Check;

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return v;
  }
  std::string Text(std::size_t max) {
    const std::size_t n = std::min<std::size_t>(Byte() % (max + 1), size_ - std::min(pos_, size_));
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  bool Done() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string Deflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct Entry {
  std::string name;
  std::string stored;  // the bytes in the archive
  std::uint16_t method = 0;
  std::uint32_t crc = 0, compressed = 0, size = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::Quiet();
  Input in(data, size);
  std::vector<Entry> entries;
  while (!in.Done() && entries.size() < 4) {
    Entry e;
    const std::uint8_t flags = in.Byte();
    e.name = in.Text(16);
    if (e.name.empty()) e.name = "e" + std::to_string(entries.size());
    const std::string content = in.Text(64);
    e.method = (flags & 1) ? 8 : 0;
    e.stored = e.method ? Deflate(content) : content;
    e.crc = (flags & 2) ? in.U32() : static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                                                      static_cast<uInt>(content.size())));
    e.compressed = (flags & 4) ? in.U32() : static_cast<std::uint32_t>(e.stored.size());
    // Declared sizes: as is, or scaled far beyond the data (up to the reader's limit and past it).
    e.size = (flags & 8) ? in.U32() : static_cast<std::uint32_t>(content.size());
    if (flags & 16) e.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(0xFFFFFFFEu, std::uint64_t{e.size} << 12));
    entries.push_back(std::move(e));
  }
  std::string zip, central;
  for (const Entry& e : entries) {
    const std::uint32_t offset = static_cast<std::uint32_t>(zip.size());
    Put32(zip, 0x04034b50);
    Put16(zip, 20), Put16(zip, 0), Put16(zip, e.method), Put16(zip, 0), Put16(zip, 0x21);
    Put32(zip, e.crc), Put32(zip, e.compressed), Put32(zip, e.size);
    Put16(zip, static_cast<std::uint32_t>(e.name.size())), Put16(zip, 0);
    zip += e.name + e.stored;
    Put32(central, 0x02014b50);
    Put16(central, 20), Put16(central, 20), Put16(central, 0), Put16(central, e.method), Put16(central, 0),
        Put16(central, 0x21);
    Put32(central, e.crc), Put32(central, e.compressed), Put32(central, e.size);
    Put16(central, static_cast<std::uint32_t>(e.name.size())), Put16(central, 0), Put16(central, 0), Put16(central, 0),
        Put16(central, 0);
    Put32(central, 0), Put32(central, offset);
    central += e.name;
  }
  const std::uint32_t centralAt = static_cast<std::uint32_t>(zip.size());
  zip += central;
  Put32(zip, 0x06054b50);
  Put16(zip, 0), Put16(zip, 0);
  Put16(zip, static_cast<std::uint32_t>(entries.size())), Put16(zip, static_cast<std::uint32_t>(entries.size()));
  Put32(zip, static_cast<std::uint32_t>(central.size())), Put32(zip, centralAt), Put16(zip, 0);

  auto provider = std::make_shared<ZipResourceProvider>(base::Bytes(zip.begin(), zip.end()));
  // What one load may take at once: the archive's own size, the reader's chunk and the
  // decompressor's state, never what the headers declare.
  fuzzsupport::HeapWatch watch(zip.size() + (4u << 20));
  for (const Entry& e : entries) {
    std::optional<base::Bytes> bytes;
    ResourceProvider::LoadData(provider, e.name,
                               ResourceProvider::BytesCallback([&](std::optional<base::Bytes> b) { bytes = std::move(b); }));
    if (bytes) Check(bytes->size() <= 64);  // never more than the entry holds
  }
  return 0;
}
