#pragma once
// Helpers for scancli's tests: arguments and paths from UTF-8, a run of the
// tool in-process with everything it prints captured, and a file system that
// lets a test change the base between the scan's steps. The temporary folder
// is the test kit's.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/native_text.h"
#include "cli/scan_cli.h"
#include "memory_file_system.h"
#include "scripted_file_system.h"
#include "temp_folder.h"

namespace scancli::testing {

inline scan::Path P(const std::string& utf8) { return PathFromUtf8(utf8); }

inline std::vector<NativeString> Args(std::initializer_list<std::string> utf8) {
  std::vector<NativeString> args;
  for (const std::string& a : utf8) args.push_back(P(a).native());
  return args;
}

// `text` in UTF-16 after its byte order mark, as Windows tools write a list.
inline std::string Utf16(std::u16string_view text, bool little = true) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = char(unit & 0xFF), high = char(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// Where a list's case applies: everywhere; on Windows; where the system
// reads 8-bit text that is not UTF-8 in Windows' Cyrillic code page, 1251
// (Windows set so, and Wine under a Russian locale); or where names are
// bytes and 8-bit text is UTF-8 only (Linux).
enum class Where { Both, Windows, ReadingCp1251, NamesAreBytes };

// Why a case does not apply here; empty where it does.
inline std::string NotHere(Where where) {
  if (where == Where::Windows && !kBackslashIsSeparator) return "a Windows path form";
  if (where == Where::ReadingCp1251 && AnsiCodePage() != 1251) {
    return "the system reads 8-bit text in code page " + std::to_string(AnsiCodePage()) + ", not 1251";
  }
  if (where == Where::NamesAreBytes && AnsiCodePage() != 0) return "names are no bytes here";
  return "";
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A stream buffer that takes `capacity` bytes and then fails every write, as
// a full disk does; what it took is in `taken`.
class FullStreamBuf final : public std::streambuf {
 public:
  explicit FullStreamBuf(std::size_t capacity) : capacity_(capacity) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (taken.size() >= capacity_) return traits_type::eof();
    taken += traits_type::to_char_type(c);
    return c;
  }

 private:
  const std::size_t capacity_;
};

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline CliRun RunCli(const std::vector<NativeString>& args, CliEnvironment env) {
  std::ostringstream out, err;
  CliRun run;
  run.status = RunScanCli(args, out, err, env);
  run.out = out.str();
  run.err = err.str();
  return run;
}

using scan::testing::TempFolder;

using scan::testing::ScriptedFileSystem;

}  // namespace scancli::testing
