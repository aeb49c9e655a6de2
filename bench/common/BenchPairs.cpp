/*
 * Sorts results into two maps, ours and references, under the same key of base name and variant,
 * then joins them. Add splits the name and Store settles repeated results; Build only reads, so it
 * belongs after the last Add. Each entry of ours yields one line, and a reference adds a line only
 * when it has no partner.
 */
#include "common/BenchPairs.h"

#include <cstdio>

namespace bench {

namespace {

std::string Number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Three decimals; a ratio below 0.1 (ours far quicker than its reference, as playback against
// real time) with three significant digits instead, so that it does not print as 0.000.
std::string Ratio(double ratio) { return Number(ratio < 0.1 ? "%.3g" : "%.3f", ratio); }

}  // namespace

void Pairs::Store(std::map<Key, Figure>& into, const Key& key, Figure figure) {
  // try_emplace gets a copy, so figure is still whole for the assignment below. A good figure can
  // be replaced by a failure, but not the reverse.
  auto [it, added] = into.try_emplace(key, figure);
  if (added || it->second.failed) return;
  it->second = std::move(figure);
}

void Pairs::Add(Result result) {
  Figure figure{"", result.ns, result.failed, result.error};
  // "base.inflate@zlib_inflate" is stored under "base.inflate" with the reference "zlib_inflate".
  // A second reference for the same name and variant would share that key and take the first one's
  // place.
  const auto at = result.name.find('@');
  if (at == std::string::npos) {
    Store(ours_, {result.name, result.variant}, std::move(figure));
  } else {
    figure.reference = result.name.substr(at + 1);
    Store(refs_, {result.name.substr(0, at), result.variant}, std::move(figure));
  }
}

Report Pairs::Build() const {
  Report report;
  auto fail = [&report](const std::string& name, const std::string& what) {
    report.lines.push_back("BENCH-FAILED " + name + ": " + what);
    report.ok = false;
  };
  for (const auto& [key, ours] : ours_) {
    const std::string name = key.first + key.second;
    if (ours.failed) {
      fail(name, ours.error.empty() ? "failed" : ours.error);
      continue;
    }
    const auto ref = refs_.find(key);
    if (ref == refs_.end()) {
      fail(name, "no reference measured");
      continue;
    }
    const Figure& r = ref->second;
    if (r.failed) {
      fail(name, "reference " + r.reference + " failed: " + (r.error.empty() ? "failed" : r.error));
      continue;
    }
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(r.ns > 0) || !(ours.ns > 0)) {
      fail(name, "no time measured");
      continue;
    }
    report.lines.push_back("BENCH " + name + " " + Number("%.1f", ours.ns) + " ns ref " + r.reference + " " +
                           Number("%.1f", r.ns) + " ns ratio " + Ratio(ours.ns / r.ns));
  }
  for (const auto& [key, r] : refs_) {
    if (!ours_.count(key)) fail(key.first + "@" + r.reference + key.second, "a reference without a benchmark of ours");
  }
  return report;
}

}  // namespace bench
