// The sanitizer build's own leak suppressions: a leak inside the system's
// D-Bus library (which Qt uses under X11) is not reported, so a clean quit
// exits with status 0; a leak in program code still is.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr const char* kLeakKind = "ORVANE_TEST_LEAK_KIND";

void* OpenDBusLibrary() { return dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_GLOBAL); }

}  // namespace

// Run only as the child of the test below: leaks one block the way it is told.
TEST(Sanitizer, ChildLeaks) {
  const char* kind = std::getenv(kLeakKind);
  if (!kind) GTEST_SKIP() << "the child of Sanitizer.LeaksInsideTheDBusLibraryAreNotReported";
  // The library makes (and this test loses) a message of its own: blocks
  // the library allocated itself, as the leak under X11 is.
  using NewMessage = void* (*)(const char*, const char*, const char*, const char*);
  NewMessage newMessage = nullptr;
  if (std::strcmp(kind, "dbus") == 0) {
    void* library = OpenDBusLibrary();
    ASSERT_NE(library, nullptr);
    newMessage = reinterpret_cast<NewMessage>(dlsym(library, "dbus_message_new_method_call"));
    ASSERT_NE(newMessage, nullptr);
  }
  // Allocated and lost on a thread of its own, whose stack is gone before
  // the leak check at exit looks for pointers.
  bool allocated = false;
  std::thread([&] {
    static void* volatile block = nullptr;
    block = newMessage ? newMessage("org.example.Test", "/", "org.example.Test", "Ping") : std::malloc(1032);
    allocated = block != nullptr;
    block = nullptr;
  }).join();
  EXPECT_TRUE(allocated);
}

TEST(Sanitizer, LeaksInsideTheDBusLibraryAreNotReported) {
  if (!kAddressSanitizer) GTEST_SKIP() << "not a sanitizer build";
  if (!OpenDBusLibrary()) GTEST_SKIP() << "no D-Bus library on this machine";
  auto run = [](const char* kind, std::string& err) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kLeakKind), QString::fromLatin1(kind));
    env.remove(QStringLiteral("LSAN_OPTIONS"));  // only what the program carries
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Sanitizer.ChildLeaks")});
    EXPECT_TRUE(child.waitForFinished(60000));
    err = child.readAllStandardError().toStdString();
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
  };
  std::string err;
  EXPECT_TRUE(run("dbus", err)) << err;
  EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
  // The same leak in program code fails the run: the check is on.
  EXPECT_FALSE(run("program", err));
  EXPECT_NE(err.find("LeakSanitizer"), std::string::npos) << err;
}
