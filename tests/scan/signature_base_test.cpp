/*
 * Checks the helpers around the signature base: record number to detection name, program path to
 * folder, folder to base path and message, file size to record count. The path cases come in two
 * sets, since separators and the native string type differ between Windows and elsewhere. The
 * measuring cases run MeasureBase on an in-memory file system that can be told to refuse an open.
 */
#include "scan/signature_base.h"

#include <gtest/gtest.h>

#include "scan_fixtures.h"

namespace scan::testing {
namespace {

// Numbers count from 1; 0 and the numbers tried past the last name give an empty string, not an
// error.
TEST(SignatureBaseTest, DetectionNamesFollowTheRecordNumber) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, ""},
      {1, "Worm.Win32.DipNet.f"},
      {2, "Trojan.Win32.PdPinch.f"},
      {3, "Trojan.DownLoader.1746"},
      {4, "Trojan.Pinch"},
      {5, "BackDoor.Haxdoor"},
      {6, ""},
      {100000, ""},
  };
  for (const auto& [record, name] : cases) EXPECT_EQ(DetectionName(record), name) << record;
}

#ifdef _WIN32
// The separator stays in the result, so a file name can be appended directly; comparing the
// native() strings makes its loss show. A dot in a folder name, as in a.b, ends nothing.
TEST(SignatureBaseTest, AppDirEndsAtTheLastBackslashOrColon) {
  EXPECT_EQ(AppDirOf(L"C:\\Tools\\scan.exe").native(), L"C:\\Tools\\");
  EXPECT_EQ(AppDirOf(L"C:scan.exe").native(), L"C:");
  EXPECT_EQ(AppDirOf(L"\\\\srv\\share\\a.b\\scan.exe").native(), L"\\\\srv\\share\\a.b\\");
  EXPECT_EQ(AppDirOf(L"scan.exe").native(), L"");
}

TEST(SignatureBaseTest, BasePathAndNotFoundMessage) {
  EXPECT_EQ(BasePathOf(L"C:\\Tools\\").native(), L"C:\\Tools\\base.vidb");
  EXPECT_EQ(NotFoundMessage(BasePathOf(L"C:\\Tools\\")), L"Файл C:\\Tools\\base.vidb не найден.");
}
#else
TEST(SignatureBaseTest, AppDirEndsAtTheLastSlash) {
  EXPECT_EQ(AppDirOf("/opt/tools/scan").native(), "/opt/tools/");
  EXPECT_EQ(AppDirOf("/scan").native(), "/");
  EXPECT_EQ(AppDirOf("scan").native(), "");
}

TEST(SignatureBaseTest, BasePathAndNotFoundMessage) {
  EXPECT_EQ(BasePathOf("/opt/tools/").native(), "/opt/tools/base.vidb");
  EXPECT_EQ(NotFoundMessage(BasePathOf("/opt/tools/")), u8"Файл /opt/tools/base.vidb не найден.");
}
#endif

TEST(SignatureBaseTest, RecordCountIsTheSizeInWholeRecords) {
  // A record takes 20 bytes and a partial one at the end is not counted: 45 bytes give 2 records
  // with 5 left over, 19 give none.
  const std::pair<std::size_t, std::uint64_t> cases[] = {
      {0, 0}, {19, 0}, {20, 1}, {45, 2}, {100, 5}, {120, 6}, {2'000'100, 100'005},
  };
  for (const auto& [size, records] : cases) {
    MemoryFileSystem fs;
    fs.Write("base.vidb", Bytes(size, 1));
    const BaseMeasure measured = MeasureBase(fs, "base.vidb");
    EXPECT_EQ(measured.Records(), records) << size;
    EXPECT_EQ(measured.bytes, size);
    EXPECT_EQ(measured.Unusable(), records == 0 ? std::optional(ScanEnd::NoRecords) : std::nullopt)
        << size;
    // MeasureBase must have closed the base by the time it returns.
    EXPECT_EQ(fs.OpenCount(), 0);
  }
}

// Only a base that is not there is missing: one that is there but cannot
// be opened is said to be so, with why.
TEST(SignatureBaseTest, ABaseThatCannotBeOpenedIsNotMeasured) {
  const std::pair<int, ScanEnd> cases[] = {
      {kFileNotFound, ScanEnd::BaseMissing},       {kPathNotFound, ScanEnd::BaseMissing},
      {kSharingViolation, ScanEnd::BaseUnreadable}, {kAccessDenied, ScanEnd::BaseUnreadable},
      {kNotRegularFile, ScanEnd::BaseUnreadable},   {kDevicePath, ScanEnd::BaseUnreadable},
  };
  for (const auto& [code, end] : cases) {
    MemoryFileSystem fs;
    // The base is there in every case, so the outcome comes from the code of the failed open
    // alone.
    fs.Write("base.vidb", Bytes(100, 1));
    fs.FailOpen("base.vidb", {code});
    const BaseMeasure measured = MeasureBase(fs, "base.vidb");
    // The next line dereferences unopened, so the test must stop here if it is empty.
    ASSERT_TRUE(measured.unopened) << code;
    EXPECT_EQ(measured.unopened->code, code);
    EXPECT_EQ(measured.Records(), 0u) << code;
    EXPECT_EQ(measured.Unusable(), end) << code;
  }
  MemoryFileSystem empty;
  EXPECT_EQ(MeasureBase(empty, "base.vidb").Unusable(), ScanEnd::BaseMissing);
}

}  // namespace
}  // namespace scan::testing
