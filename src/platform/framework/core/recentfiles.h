#pragma once
// The recent-file list: the last few paths opened or saved, newest first,
// kept between runs in the settings of organisation "Orvane EFI V3".

#include <string>
#include <vector>

class CRecentFileList {
 public:
  static constexpr const char* kOrganisation = "Orvane EFI V3";
  static constexpr const char* kSection = "Recent File List";

  // `settingsFile` empty: the user's settings of kOrganisation; otherwise
  // an ini file of that path (tests, or a program that keeps its settings
  // beside its preferences).
  explicit CRecentFileList(int size = 4, std::string settingsFile = {});

  int GetSize() const { return static_cast<int>(m_entries.size()); }  // the list's capacity
  // Entry `index` (0 the newest); empty when the slot is free or out of range.
  const std::string& operator[](int index) const;
  std::vector<std::string> Entries() const;  // the non-empty ones, newest first

  // Puts `path` first; the same path further down goes, and the oldest
  // drops off a full list. Writes the list.
  void Add(const std::string& path);
  // Removes entry `index`; the later ones move up. Writes the list.
  void Remove(int index);
  // The file-name part of entry `index` (text after the last "/").
  std::string GetDisplayName(int index) const;

  void ReadList();
  void WriteList() const;

 private:
  std::vector<std::string> m_entries;
  std::string m_settingsFile;
};
