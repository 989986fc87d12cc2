/*
 * Finds and sets key=value lines in sectioned text, and wraps both in calls that take a file path.
 * A read goes from the file through Lookup to FindProfileValue; a write loads the whole text, lets
 * SetProfileValue build the new one and replaces the file in a single step. Both directions use
 * the same line, section and key helpers and stop at the first match, so the line a write replaces
 * is the one a read would find. Nothing is cached between calls.
 */
#include "platform/core/profile.h"

#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

#include <optional>
#include <vector>

namespace orv {
namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The views point into `text`, which must outlive them. A newline at the very end adds no empty
// line: "a\nb\n" gives "a" and "b", while "a\n\n" gives "a" and "".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// "[name]" -> name; nullopt for lines that are not section headers.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  std::size_t close = t.find(']');
  // A header without its closing bracket still counts: "[Main" names the section Main. With a
  // bracket, whatever follows it on the line is ignored.
  if (close == std::string_view::npos) return Trim(t.substr(1));
  return Trim(t.substr(1, close - 1));
}

// Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". Without "=" it returns false
// and leaves both outputs as they were.
bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return true;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key) {
  bool inSection = false;
  for (std::string_view line : SplitLines(text)) {
    if (auto name = SectionName(line)) {
      if (inSection) return std::nullopt;  // only the first matching section counts
      inSection = EqualsNoCase(*name, Trim(section));
      continue;
    }
    if (!inSection) continue;
    std::string_view k, v;
    if (KeyOf(line, k, v) && EqualsNoCase(k, Trim(key))) {
      // The length test keeps a lone quote from being taken as a pair. Trimming came before this,
      // so blanks inside the quotes survive.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      return std::string(v);
    }
  }
  return std::nullopt;
}

namespace {

std::optional<std::string> Lookup(std::string_view section, std::string_view key, const std::string& path) {
  std::string text;
  if (path.empty() || !ReadWholeFile(path, text)) return std::nullopt;
  return FindProfileValue(text, section, key);
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path,
                                    std::size_t bufferSize) {
  // The default serves only when the key is absent: a key with an empty value gives an empty
  // string. The default is trimmed like a stored value, but keeps its quotes.
  std::string v = Lookup(section, key, path).value_or(std::string(Trim(defaultValue)));
  if (bufferSize > 0 && v.size() > bufferSize - 1) v.resize(bufferSize - 1);
  return v;
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path) {
  std::optional<std::string> v = Lookup(section, key, path);
  if (!v || v->empty()) return defaultValue;
  return ParseInt(*v);
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
  // One CRLF anywhere makes every line of the result end in CRLF, so a file with mixed endings
  // comes out uniform. Empty text, as for a new file, starts with CRLF.
  const bool crlf = text.empty() || text.find("\r\n") != std::string_view::npos;
  const std::string nl = crlf ? "\r\n" : "\n";
  std::vector<std::string_view> lines = SplitLines(text);
  const std::string newLine = std::string(Trim(key)) + "=" + std::string(value);

  // Locate the first matching section, its matching key and its last non-blank line.
  std::optional<std::size_t> sectionAt, keyAt, lastInSection;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i])) {
      if (inSection) break;
      if (EqualsNoCase(*name, Trim(section))) {
        inSection = true;
        sectionAt = i;
        lastInSection = i;
      }
      continue;
    }
    if (!inSection) continue;
    // Remembering the last non-blank line puts a new key ahead of the blank lines that separate
    // sections. With "[A]", "x=1", "", "[B]" it is index 1, so the key goes in at index 2.
    if (!Trim(lines[i]).empty()) lastInSection = i;
    std::string_view k, v;
    if (!keyAt && KeyOf(lines[i], k, v) && EqualsNoCase(k, Trim(key))) keyAt = i;
  }

  std::vector<std::string> out(lines.begin(), lines.end());
  if (keyAt) {
    out[*keyAt] = newLine;
  } else if (sectionAt) {
    // lastInSection is set together with sectionAt, so it holds a value here; in a section without
    // entries it is the header itself.
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(*lastInSection + 1), newLine);
  } else {
    while (!out.empty() && Trim(out.back()).empty()) out.pop_back();
    out.push_back("[" + std::string(Trim(section)) + "]");
    out.push_back(newLine);
  }
  std::string result;
  // Each line gets an ending, so the result closes with one even when the old text did not.
  for (const std::string& l : out) {
    result += l;
    result += nl;
  }
  return result;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
  if (path.empty()) return false;
  std::string text;
  bool exists = ReadWholeFile(path, text);
  if (!exists && FileExists(path)) return false;  // present but unreadable: leave it alone
  return WriteFileAtomic(path, SetProfileValue(text, section, key, value));
}

}  // namespace orv
