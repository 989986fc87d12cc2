#pragma once
// The edit of one math-channel formula. It keeps two forms of the text: the
// stored form holds channel references as "[002]", the shown form as the
// channel's name "[RPM]". The user edits the shown form; every edit is made
// on the stored form and the shown form rebuilt from it, so a reference acts
// as one character (the caret skips it, a click selects all of it, a
// backspace removes all of it).

#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "configdoc/channel_tables.h"

class CEditFormula : public QLineEdit {
  Q_OBJECT
 public:
  explicit CEditFormula(QWidget* parent = nullptr);

  // Names the references (an empty name: "Unknown Channel %i").
  void SetChannelNames(std::function<std::string(ChannelId)> names) { m_names = std::move(names); }

  // A stored form longer than the formula field holds is cut to it.
  void SetFormula(const std::string& stored);
  std::string GetFormula() const { return m_stored; }
  const std::string& Shown() const { return m_shown; }
  // Rebuilds the shown form, places the caret and (after an edit) takes the
  // focus; a formula merely shown leaves the focus where it is.
  void RefreshText(bool takeFocus = true);
  // Checks the formula (references and expression); an invalid one shows red
  // until checked again.
  bool Validate();
  bool IsValid() const { return m_valid; }

  // Edits at the selection. Refused (nothing changes) when the stored form
  // would grow past the formula field.
  void InsertChar(char ch);
  void InsertChannel(ChannelId id);
  void DeleteBack();

  // The stored position of shown `position`; a position inside a reference
  // goes to its "[" (range start) or past its "]" (range end).
  int MapShownToStored(int position, bool rangeStart) const;
  // The shown selection as a stored range [start, end).
  std::pair<int, int> MapSelection() const;

 signals:
  void focusGained();
  // The stored form changed by an edit.
  void formulaChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Reference {
    int storedStart, storedEnd;  // "[" and "]" in the stored form
    int shownStart, shownEnd;    // the same in the shown form
  };
  std::string NameOf(ChannelId id) const;
  void Rebuild();
  int StoredToShown(int stored) const;
  // A shown position strictly inside a reference (after "[" up to "]")
  // moves out of it: to its "[" or past its "]".
  int SnapOut(int position, bool toStart) const;
  void SkipReference(bool movedLeft);
  void Replace(int start, int end, const std::string& text, int caretStored);

  std::string m_stored;
  std::string m_shown;
  std::vector<Reference> m_refs;
  int m_caret = 0;
  bool m_valid = true;
  std::function<std::string(ChannelId)> m_names;
};
