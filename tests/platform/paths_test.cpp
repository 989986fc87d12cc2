/*
 * Checks how paths are joined, how the documents folder is found and how files are replaced as a
 * whole. What the tests write goes into temporary folders. The lookup test changes environment
 * variables, which belong to the whole process, and removes one source after another, so its steps
 * must keep their order. The write tests read their files back with ReadWholeFile and compare the
 * bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/core/paths.h"
#include "support/unprivileged_user.h"
#include "support/temp_documents.h"

using namespace orv;

// Exactly one slash ends up between two parts, whether neither, one or both bring their own. An
// empty part adds no slash, so a relative name stays relative.
TEST(Paths, Join) {
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
  EXPECT_EQ(JoinPath("a/", "b"), "a/b");
  EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(JoinPath("a", ""), "a");
}

TEST(Paths, DocumentsFolderOverrideAndXdgFallbacks) {
  orvtest::TempDocuments docs;
  // This folder ends in a slash, so subfolder names can be appended directly, as the folder test
  // below does. GetUserDocumentsDir returns its path without one, even when the variable has it.
  EXPECT_EQ(GetDocumentsFolder(), docs.Root() + "/Orvane/ORVX V3/");

  // Without the override: XDG_DOCUMENTS_DIR, then the user-dirs file, then ~/Documents.
  orvtest::TempDir home;
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  // The pointer from getenv may become invalid once the environment changes, so the text is copied
  // now. Later the pointer only tells whether the variable was set at all.
  const char* xdgCfg = std::getenv("XDG_CONFIG_HOME");
  std::string savedCfg = xdgCfg ? xdgCfg : "";
  ::unsetenv("ORVANE_DOCUMENTS");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", home.Path().c_str(), 1);
  ::setenv("XDG_DOCUMENTS_DIR", "/x/docs/", 1);
  EXPECT_EQ(GetUserDocumentsDir(), "/x/docs");
  ::unsetenv("XDG_DOCUMENTS_DIR");
  // Nothing has created this folder in the temporary home: the fallback is a name, not a check
  // that the folder exists.
  EXPECT_EQ(GetUserDocumentsDir(), home.Path() + "/Documents");
  // With XDG_CONFIG_HOME unset, the user-dirs file is looked for in .config under HOME. Its $HOME
  // must be replaced by the current value, here the temporary home.
  std::filesystem::create_directories(home.Path() + "/.config");
  ASSERT_TRUE(WriteFileAtomic(home.Path() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
  EXPECT_EQ(GetUserDocumentsDir(), home.Path() + "/Dokumente");
  ::setenv("HOME", savedHome.c_str(), 1);
  // An unset variable stays unset; setting it to an empty text would be a different state.
  if (xdgCfg) ::setenv("XDG_CONFIG_HOME", savedCfg.c_str(), 1);
  ::setenv("ORVANE_DOCUMENTS", docs.Root().c_str(), 1);
}

TEST(Paths, ProgramFoldersAreCreated) {
  orvtest::TempDocuments docs;
  ASSERT_TRUE(EnsureProgramFolders());
  for (const char* sub : kProgramSubFolders) EXPECT_TRUE(DirectoryExists(GetDocumentsFolder() + sub)) << sub;
  EXPECT_TRUE(EnsureProgramFolders());  // again: nothing to do
}

TEST(Paths, AtomicWriteKeepsTheOldFileOnFailure) {
  orvtest::TempDir dir;
  std::string path = dir.File("a.bin");
  // The length is given because the text holds a zero byte: without it the string would end after
  // "old". It shows that contents are handled as bytes, not as C strings.
  ASSERT_TRUE(WriteFileAtomic(path, std::string("old\0data", 8)));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_EQ(text, std::string("old\0data", 8));

  {
    // Root is not held back by permission bits, so the write has to run as an ordinary user for
    // the read-only folder to refuse it.
    orvtest::AsUnprivilegedUser user({dir.Path()});
    ::chmod(dir.Path().c_str(), 0555);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(path, "new", &error));
    EXPECT_FALSE(error.empty());
    ::chmod(dir.Path().c_str(), 0755);
  }
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_EQ(text, std::string("old\0data", 8));
  // A missing parent folder is a failure; the writer does not create it.
  EXPECT_FALSE(WriteFileAtomic(dir.File("missing/a.bin"), "x"));
  // No temporary files are left behind.
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) count += e.is_regular_file();
  EXPECT_EQ(count, 1);
}

TEST(Paths, AtomicWriterTakesPiecesOfAnySize) {
  // One piece of many MB (handed to the system a MB at a time, the disk set
  // to work behind it), then small ones: the file holds them all in order.
  orvtest::TempDir dir;
  const std::string path = dir.File("big.bin");
  std::string big(std::size_t(21) << 20, '\0');
  // The varied bytes make a dropped or shifted piece show in the comparison, which a block of
  // zeros would hide.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) >> 7);
  AtomicFileWriter out;
  ASSERT_TRUE(out.Open(path));
  ASSERT_TRUE(out.Write("head", 4));
  ASSERT_TRUE(out.Write(big));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(out.Write("tail", 4));
  ASSERT_TRUE(out.Commit());
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  // 4 bytes of head, 21 MiB and 1000 tails of 4 bytes make 22,024,100 bytes.
  ASSERT_EQ(text.size(), 4 + big.size() + 4000);
  EXPECT_EQ(text.compare(0, 4, "head"), 0);
  EXPECT_EQ(text.compare(4, big.size(), big), 0);
  EXPECT_EQ(text.compare(4 + big.size(), 4, "tail"), 0);
  EXPECT_EQ(text.compare(text.size() - 4, 4, "tail"), 0);

  // Several files at once: each one whole.
  const std::string a = dir.File("a.bin"), b = dir.File("b.bin");
  // The view passes the first 9 MiB without copying them; big must outlive the call.
  ASSERT_TRUE(WriteFilesAtomic({{a, std::string_view(big).substr(0, 9 << 20)}, {b, "second"}}));
  ASSERT_TRUE(ReadWholeFile(a, text));
  EXPECT_EQ(text, big.substr(0, 9 << 20));
  ASSERT_TRUE(ReadWholeFile(b, text));
  EXPECT_EQ(text, "second");
}
