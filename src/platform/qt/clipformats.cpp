/*
 * Hands out format numbers by position in a list that only grows: the first name registered gets
 * 0xC000, the second 0xC001. Subtracting the base turns a number back into its name.
 */
#include "platform/qt/clipformats.h"

#include <vector>

int g_cfCIO = 0;
int g_cfChannel = 0;

namespace {
// Registered numbers start where the system's did.
constexpr int kFirstFormat = 0xC000;
std::vector<std::string>& Names() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

int RegisterClipboardFormat(const std::string& name) {
  if (name.empty()) return 0;
  auto& names = Names();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return kFirstFormat + static_cast<int>(i);
  names.push_back(name);
  return kFirstFormat + static_cast<int>(names.size() - 1);
}

QString ClipboardMimeType(int format) {
  const auto& names = Names();
  const int i = format - kFirstFormat;
  if (i < 0 || i >= static_cast<int>(names.size())) return {};
  // Only the name is lower-cased, so "CIO" travels as "application/x-orvane-cio".
  return QStringLiteral("application/x-orvane-") + QString::fromStdString(names[static_cast<std::size_t>(i)]).toLower();
}
