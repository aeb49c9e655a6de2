#pragma once
// The figures that bench/run prints, from the results of one benchmark binary: each of our
// benchmarks ("<area>.<what>") is paired with its reference ("<area>.<what>@<reference>") of
// the same variant (arguments, threads), and the pair gives one line
//
//   BENCH <name> <ns> ns ref <reference> <ns> ns ratio <ours/reference>
//
// A figure that is not a fair ratio gives no BENCH line but a failure line naming it, and the
// report is not ok:
//
//   BENCH-FAILED <name>: <what went wrong>
//
// (ours failed, e.g. SkipWithError; the reference failed or was not measured; a reference has
// no benchmark of ours). Kept apart from the benchmark library so that the rules are tested
// on their own.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Result {
  std::string name;     // as registered: "<area>.<what>" or "<area>.<what>@<reference>"
  std::string variant;  // "" or "/<args>[/threads:<n>]": pairs only match the same variant
  double ns = 0;        // real time per iteration
  bool failed = false;
  std::string error;
};

struct Report {
  std::vector<std::string> lines;
  bool ok = true;
};

class Pairs {
 public:
  // A later result of the same name and variant replaces an earlier one; a failure is kept.
  void Add(Result result);
  // Lines sorted by name and variant.
  Report Build() const;

 private:
  struct Figure {
    std::string reference;  // for references: the name after '@'
    double ns = 0;
    bool failed = false;
    std::string error;
  };
  using Key = std::pair<std::string, std::string>;  // (ours, variant)
  static void Store(std::map<Key, Figure>& into, const Key& key, Figure figure);

  std::map<Key, Figure> ours_;
  std::map<Key, Figure> refs_;
};

}  // namespace bench
