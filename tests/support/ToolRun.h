#pragma once
// Runs a built tool (build/bin/<tool>) as a user runs it, with its standard input from a string
// and both outputs captured through files in a scratch folder.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tooltest {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs `program` (a shell command line, already quoted) with the arguments given. `scratch`
// holds the files of standard input and both outputs. A program that never ends fails the test
// (exit 124 after 120 s) instead of hanging it.
inline Result RunProgram(const std::filesystem::path& scratch, const std::string& program,
                         const std::vector<std::string>& args, const std::string& input = "") {
  std::string cmd = "timeout 120 " + program;
  for (const auto& a : args) cmd += " " + Quote(a);
  const auto in = scratch / "stdin.txt", out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  std::ofstream(in, std::ios::binary) << input;
  cmd += " <" + Quote(in.string()) + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
  const int status = std::system(cmd.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

// Runs a built tool, build/bin/<tool>.
inline Result RunTool(const std::filesystem::path& scratch, const std::string& tool, const std::vector<std::string>& args,
                      const std::string& input = "") {
  return RunProgram(scratch, Quote(std::string(CORVANTA_BINARY_DIR) + "/bin/" + tool), args, input);
}

}  // namespace tooltest
