/*
 * Holds the recent paths in a fixed number of slots, newest first, with free slots as empty
 * strings at the end. Add and Remove pair each erase with an insertion, so the capacity stays
 * constant, and both write the list to the settings at once. ReadList replaces the slots with what
 * is stored.
 */
#include "platform/framework/core/recentfiles.h"

#include <QSettings>
#include <QString>
#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<QSettings> OpenSettings(const std::string& file) {
  if (file.empty())
    return std::make_unique<QSettings>(QString::fromLatin1(CRecentFileList::kOrganisation),
                                       QString::fromLatin1(CRecentFileList::kOrganisation));
  return std::make_unique<QSettings>(QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())),
                                     QSettings::IniFormat);
}

// Keys count from one: slot 0 is stored as "File1".
QString Key(int i) { return QStringLiteral("File%1").arg(i + 1); }

}  // namespace

// At least one slot is made even for a size of zero or less, since Add relies on there being a
// last slot.
CRecentFileList::CRecentFileList(int size, std::string settingsFile)
    : m_entries(static_cast<std::size_t>(std::max(size, 1))), m_settingsFile(std::move(settingsFile)) {}

const std::string& CRecentFileList::operator[](int index) const {
  static const std::string empty;
  if (index < 0 || index >= GetSize()) return empty;
  return m_entries[static_cast<std::size_t>(index)];
}

std::vector<std::string> CRecentFileList::Entries() const {
  std::vector<std::string> out;
  for (const std::string& e : m_entries)
    if (!e.empty()) out.push_back(e);
  return out;
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  auto it = std::find(m_entries.begin(), m_entries.end(), path);
  // Either way one slot is freed before the insertion. With slots a, b, c, d, adding c gives c, a,
  // b, d, while adding e gives e, a, b, c.
  if (it == m_entries.end()) it = m_entries.end() - 1;  // the oldest drops off
  m_entries.erase(it);
  m_entries.insert(m_entries.begin(), path);
  WriteList();
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_entries.erase(m_entries.begin() + index);
  // A free slot at the end restores the capacity after the erase.
  m_entries.emplace_back();
  WriteList();
}

std::string CRecentFileList::GetDisplayName(int index) const {
  const std::string& path = (*this)[index];
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CRecentFileList::ReadList() {
  auto settings = OpenSettings(m_settingsFile);
  settings->beginGroup(QString::fromLatin1(kSection));
  std::vector<std::string> read;
  for (int i = 0; i < GetSize(); ++i) {
    std::string e = settings->value(Key(i)).toString().toStdString();
    if (!e.empty() && std::find(read.begin(), read.end(), e) == read.end()) read.push_back(e);
  }
  // Empty or repeated slots in a hand-edited file close up.
  std::fill(m_entries.begin(), m_entries.end(), std::string());
  // At most GetSize() entries were read, so the copy fits; the slots after them stay empty.
  std::copy(read.begin(), read.end(), m_entries.begin());
}

void CRecentFileList::WriteList() const {
  auto settings = OpenSettings(m_settingsFile);
  settings->beginGroup(QString::fromLatin1(kSection));
  for (int i = 0; i < GetSize(); ++i) {
    const std::string& e = m_entries[static_cast<std::size_t>(i)];
    // A free slot's key is removed, or a path stored there earlier would come back at the next
    // ReadList.
    if (e.empty())
      settings->remove(Key(i));
    else
      settings->setValue(Key(i), QString::fromUtf8(e.data(), static_cast<qsizetype>(e.size())));
  }
  settings->endGroup();
  settings->sync();
}
