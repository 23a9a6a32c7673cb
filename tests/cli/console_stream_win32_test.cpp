// ConsoleStreamBuf, scancli.exe's standard output, over pipes and over a
// writer that takes less than it is given or fails as a pipe or disk does.

#include "cli/console_stream_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "cli/yara_rules.h"
#include "memory_file_system.h"

namespace scancli {
namespace {

// Takes at most `most` bytes per call, or fails with `error` from call
// number `failAt` on; keeps what it took and each call's size.
struct TestWriter {
  std::size_t most = 1u << 20;
  int failAt = 0;  // 0: never
  DWORD error = 0;
  std::string taken;
  std::vector<std::size_t> calls;

  ConsoleStreamBuf::ByteWriter Bind() {
    return [this](const char* data, DWORD size, DWORD& written) -> DWORD {
      calls.push_back(size);
      if (failAt != 0 && static_cast<int>(calls.size()) >= failAt) return error;
      written = static_cast<DWORD>(std::min<std::size_t>(size, most));
      taken.append(data, written);
      return 0;
    };
  }
};

std::string Text(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "Проверено: " + std::to_string(text.size()) + "\n";
  return text;
}

TEST(ConsoleStreamBufTest, ShortWritesAreCarriedOnUntilEverythingIsWritten) {
  TestWriter writer;
  writer.most = 3;
  const std::string text = Text(10000);
  {
    ConsoleStreamBuf buf(nullptr, writer.Bind());
    std::ostream out(&buf);
    out << text << std::flush;
    EXPECT_TRUE(out.good());
    out << "конец\n";
  }  // the rest is written when the buffer goes
  EXPECT_EQ(writer.taken, text + "конец\n");
}

TEST(ConsoleStreamBufTest, AFailedWriteIsKeptAndNothingMoreIsWritten) {
  struct Case {
    DWORD error;
    bool pipeClosed;
  };
  for (const Case c : {Case{ERROR_NO_DATA, true}, Case{ERROR_BROKEN_PIPE, true},
                       Case{ERROR_PIPE_NOT_CONNECTED, true}, Case{ERROR_DISK_FULL, false}}) {
    TestWriter writer;
    writer.most = 5;
    writer.failAt = 2;
    writer.error = c.error;
    ConsoleStreamBuf buf(nullptr, writer.Bind());
    std::ostream out(&buf);
    out << "0123456789\n" << std::flush;
    EXPECT_TRUE(out.bad()) << c.error;
    EXPECT_EQ(buf.error(), c.error);
    EXPECT_EQ(buf.pipeClosed(), c.pipeClosed) << c.error;
    out.clear();
    out << "more\n" << std::flush;
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(writer.calls.size(), 2u) << c.error;
    EXPECT_EQ(writer.taken, "01234");
  }
}

// The YARA rules of a large base go out as they are made, in chunks, rather
// than all at once at the end.
TEST(ConsoleStreamBufTest, ALongOutputGoesOutInChunksAsItIsMade) {
  scan::testing::MemoryFileSystem fs;
  fs.Write("base.vidb", scan::testing::Bytes(200 * scan::kRecordSize, 0x41));
  auto base = fs.OpenForReading("base.vidb", scan::Sharing::ReadWriteDelete);
  ASSERT_TRUE(base.ok());
  TestWriter writer;
  ConsoleStreamBuf buf(nullptr, writer.Bind());
  std::ostream out(&buf);

  std::size_t before = 0;
  for (std::uint64_t n = 1; n <= 200; ++n) before += YaraRule(n, scan::Signature{}).size();
  EXPECT_FALSE(WriteYaraRules(**base, 200, out));

  EXPECT_EQ(writer.taken.size(), before);  // every rule arrived
  const std::size_t largest = *std::max_element(writer.calls.begin(), writer.calls.end());
  EXPECT_LT(largest, ConsoleStreamBuf::kChunk + YaraRule(200, scan::Signature{}).size());
  EXPECT_GE(writer.calls.size(), writer.taken.size() / (2 * ConsoleStreamBuf::kChunk));
}

// Over a real anonymous pipe: everything arrives; with the reading end
// closed, the failure reads as a closed pipe.
TEST(ConsoleStreamBufTest, OverARealPipe) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16));
  const std::string text = Text(20000);
  {
    ConsoleStreamBuf buf(writeEnd);
    EXPECT_FALSE(buf.isConsole());
    std::ostream out(&buf);
    out << text << std::flush;
    EXPECT_TRUE(out.good());
  }
  std::string got(text.size(), '\0');
  DWORD read = 0, total = 0;
  while (total < got.size() &&
         ::ReadFile(readEnd, &got[total], static_cast<DWORD>(got.size() - total), &read, nullptr) &&
         read > 0) {
    total += read;
  }
  EXPECT_EQ(got, text);

  ::CloseHandle(readEnd);
  {
    ConsoleStreamBuf buf(writeEnd);
    std::ostream out(&buf);
    out << "x\n" << std::flush;
    EXPECT_TRUE(out.bad());
    EXPECT_TRUE(buf.pipeClosed()) << buf.error();
  }
  ::CloseHandle(writeEnd);
}

TEST(SystemErrorTextTest, CarriesTheCode) {
  const std::string text = SystemErrorText(ERROR_DISK_FULL);
  EXPECT_NE(text.find("(код 112)"), std::string::npos) << text;
  EXPECT_NE(text.back(), '.');
}

}  // namespace
}  // namespace scancli
