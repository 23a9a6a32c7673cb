// scancli shows a path the way the user named it, whatever form the scan
// opened it in.
#include "cli/named_forms.h"

#include <gtest/gtest.h>


namespace scancli::testing {
namespace {

using scan::Path;

// Opens every path under a root of its own, as Windows opens C:\x as
// \\?\C:\x.
class RootedFileSystem final : public scan::FileSystem {
 public:
  // Going through Path gives the literal the platform's own character type, which is wide on
  // Windows.
  static Path::string_type Root() { return Path("/verbatim/").native(); }
  // Never fails, and gives each path a form that differs from the one typed: "demo" becomes
  // "/verbatim/demo".
  scan::Result<Path> Canonical(const Path& path) override { return Path(Root() + path.native()); }
  scan::Result<std::unique_ptr<scan::RandomAccessFile>> OpenForReading(const Path&,
                                                                       scan::Sharing) override {
    // Nothing can be opened here, so the forms shown have to come from Canonical and the paths'
    // own text.
    return scan::IoError{scan::kFileNotFound};
  }
  std::int64_t Now() override { return 0; }
  std::int64_t TimestampResolution() override { return 1; }
};

Path Under(const Path& folder, const char* name) { return folder / Path(name); }

TEST(NamedFormsTest, APathIsShownUnderTheNearestNamedPathAsItWasNamed) {
  RootedFileSystem fs;
  const Path demo("demo"), sub = Under("demo", "sub"), file("x.exe"), demo2("demo2");
  // "demo/sub" lies inside "demo" and is named after it, and "demo2" shares its first letters, so
  // the list holds both a nested folder and a lookalike.
  const NamedForms names(fs, {demo.native(), file.native(), demo2.native(), sub.native()});
  // Builds the path as the scan would report it: "demo/a.exe" turns into "/verbatim/demo/a.exe".
  const auto opened = [](const Path& p) { return Path(RootedFileSystem::Root() + p.native()); };

  const struct {
    const char* name;
    Path opened, shown;
  } cases[] = {
      {"a file in a named folder", opened(Under(demo, "a.exe")), Under(demo, "a.exe")},
      {"a file deeper down", opened(Under(Under(demo, "other"), "b.exe")),
       Under(Under(demo, "other"), "b.exe")},
      {"a named folder inside another", opened(Under(sub, "c.exe")), Under(sub, "c.exe")},
      {"a named file", opened(file), file},
      {"a folder whose name begins like another's", opened(Under(demo2, "d.exe")),
       Under(demo2, "d.exe")},
      {"a named folder itself", opened(demo), demo},
      {"a path in no named folder", Path("/elsewhere/e.exe"), Path("/elsewhere/e.exe")},
  };
  for (const auto& c : cases) {
    // Comparing native() checks the exact spelling, separators included.
    EXPECT_EQ(names.Shown(c.opened).native(), c.shown.native()) << c.name;
  }
}

// "alias" is another name of the folder /real, which is its own canonical
// form.
class AliasFileSystem final : public scan::FileSystem {
 public:
  // Only the folder's other name is rewritten, so "alias" and "/real" meet in one canonical form.
  scan::Result<Path> Canonical(const Path& path) override {
    return path == Path("alias") ? Path("/real") : path;
  }
  scan::Result<std::unique_ptr<scan::RandomAccessFile>> OpenForReading(const Path&,
                                                                       scan::Sharing) override {
    return scan::IoError{scan::kFileNotFound};
  }
  std::int64_t Now() override { return 0; }
  std::int64_t TimestampResolution() override { return 1; }
};

// The opened path is /real/a.exe in each row and only the named list changes. With both names
// given, the earlier one decides: alias before /real shows alias/a.exe, and the reverse order
// shows /real/a.exe.
TEST(NamedFormsTest, AFolderNamedTwiceIsShownAsItWasFirstNamed) {
  AliasFileSystem fs;
  const Path real("/real"), alias("alias"), opened = Under(real, "a.exe");
  const struct {
    const char* name;
    std::vector<Path::string_type> named;
    Path shown;
  } cases[] = {
      {"canonical form first", {real.native(), alias.native()}, opened},
      {"other name first", {alias.native(), real.native()}, Under(alias, "a.exe")},
      {"canonical form only", {real.native()}, opened},
  };
  // Built anew for each row, because the order of names is given at construction.
  for (const auto& c : cases) {
    EXPECT_EQ(NamedForms(fs, c.named).Shown(opened).native(), c.shown.native()) << c.name;
  }
}

}  // namespace
}  // namespace scancli::testing
