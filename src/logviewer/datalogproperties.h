#pragma once
// The run properties of a data log: a modeless sheet of seven pages that
// shows and edits the run-properties area of the log's header (or of the
// comparison log's) in place. Pages read the header when first shown and
// write it back on OK; pages never shown write nothing.

#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/le_bytes.h"
#include "logs/datalogdoc.h"

class CNumericEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class CDataLogPropertySheet;
class CPrefs;

// The header's chassis and free-parameter records are laid out as the
// preferences keep them.
using ChassisRecord = DatalogChassis;
using MiscRecord = DatalogMisc;
ChassisRecord ReadChassisRecord(orv::cfg::ImageView header);
void WriteChassisRecord(orv::cfg::ImageRef header, const ChassisRecord& record);
MiscRecord ReadMiscRecord(orv::cfg::ImageView header, std::size_t at);
void WriteMiscRecord(orv::cfg::ImageRef header, std::size_t at, const MiscRecord& record);

// A page: its text and number fields bound to header offsets.
class CDataLogPropertyPage : public QWidget {
  Q_OBJECT
 public:
  CDataLogPropertyPage(CDataLogPropertySheet* sheet, int resourceId, const char* caption);
  int ResourceId() const { return m_resourceId; }
  const char* Caption() const { return m_caption; }
  bool WasShown() const { return m_shown; }
  // First showing: read the header into the fields.
  void InitPage();
  // OK: write every field the user changed back into the header and mark
  // the log modified.
  void ApplyPage();
  // The preferences of the sheet's log (the chassis and run defaults).
  CPrefs& Preferences() const;

 protected:
  // Each field remembers what it showed after reading the header: OK writes
  // back only the fields whose text or value changed since, so an untouched
  // field keeps its bytes exactly (CR LF line ends, bytes after the zero).
  struct TextField {
    std::size_t at;
    std::size_t size;
    QWidget* edit;  // QLineEdit or QPlainTextEdit
    QString shown;
  };
  struct NumberField {
    std::size_t at;
    CNumericEdit* edit;
    double shown = 0.0;
  };
  static QString FieldText(const TextField& field);
  QLineEdit* AddText(std::size_t at, std::size_t size, int id);
  QPlainTextEdit* AddNotes(std::size_t at, std::size_t size, int id);
  CNumericEdit* AddNumber(std::size_t at, int id, double max, double step, const char* display, const char* edit);
  virtual void OnInit() {}
  virtual void OnApply() {}
  orv::cfg::ImageRef Header() const;

  CDataLogPropertySheet* m_sheet;
  std::vector<TextField> m_texts;
  std::vector<NumberField> m_numbers;

 private:
  int m_resourceId;
  const char* m_caption;
  bool m_shown = false;
};

class CDataLogPropertyPageGeneral : public CDataLogPropertyPage {
  Q_OBJECT
 public:
  explicit CDataLogPropertyPageGeneral(CDataLogPropertySheet* sheet);
  // The read-only lines, in their order.
  std::vector<QLabel*> InfoLabels() const { return m_info; }
  QPlainTextEdit* Notes() const { return m_notes; }

 protected:
  void OnInit() override;

 private:
  std::vector<QLabel*> m_info;
  QPlainTextEdit* m_notes;
};

class CDataLogPropertyPageDrag : public CDataLogPropertyPage {
  Q_OBJECT
 public:
  explicit CDataLogPropertyPageDrag(CDataLogPropertySheet* sheet);
  CNumericEdit* Field(int id) const;
  QLabel* Split(int i) const { return m_splits[i]; }

 protected:
  void OnInit() override;

 private:
  void OnChanged(int id, double value);
  void ShowSplit(int i, double from, double to);
  QLabel* m_splits[4];
};

class CDataLogPropertyPageAmbient : public CDataLogPropertyPage {
  Q_OBJECT
 public:
  explicit CDataLogPropertyPageAmbient(CDataLogPropertySheet* sheet);
};

class CDataLogPropertyPageChassis : public CDataLogPropertyPage {
  Q_OBJECT
 public:
  explicit CDataLogPropertyPageChassis(CDataLogPropertySheet* sheet);
  void ShowChassis(const ChassisRecord& record);
  ChassisRecord ControlsRecord() const;
  CNumericEdit* Field(int id) const;
  QLabel* Total() const { return m_total; }
  QLabel* Front() const { return m_front; }
  QLabel* Left() const { return m_left; }
  QPushButton* SaveDefaults() const { return m_save; }
  QPushButton* LoadDefaults() const { return m_load; }

 protected:
  void OnInit() override;

 private:
  void ShowFigures(float lf, float rf, float lr, float rr);
  QLineEdit* m_tires;
  QLabel* m_total;
  QLabel* m_front;
  QLabel* m_left;
  QPushButton* m_save;
  QPushButton* m_load;
};

class CDataLogPropertyPageMisc1 : public CDataLogPropertyPage {
  Q_OBJECT
 public:
  CDataLogPropertyPageMisc1(CDataLogPropertySheet* sheet, int n = 1);
  void ShowMisc(const MiscRecord& record);
  MiscRecord ControlsRecord() const;
  QLineEdit* Edit(int i) const { return m_edits[i]; }  // 0 description, 1-8 parameters, 9-16 informations
  QPushButton* SaveDefaults() const { return m_save; }
  QPushButton* LoadDefaults() const { return m_load; }

 private:
  int m_n;
  QLineEdit* m_edits[17];
  QPushButton* m_save;
  QPushButton* m_load;
};

class CDataLogPropertyPageMisc2 : public CDataLogPropertyPageMisc1 {
  Q_OBJECT
 public:
  explicit CDataLogPropertyPageMisc2(CDataLogPropertySheet* sheet) : CDataLogPropertyPageMisc1(sheet, 2) {}
};

class CDataLogPropertyPageDyno : public CDataLogPropertyPage {
  Q_OBJECT
 public:
  explicit CDataLogPropertyPageDyno(CDataLogPropertySheet* sheet);
};

class CDataLogPropertySheet : public QDialog, public IDataLogWindow {
  Q_OBJECT
 public:
  static constexpr const char* kTitle = "Datalog Properties";
  static constexpr const char* kComparisonTitle = "Comparison Properties";

  explicit CDataLogPropertySheet(QWidget* parent = nullptr);
  ~CDataLogPropertySheet() override;
  void SetOwner(CDataLogDoc* doc, bool comparison);
  orv::cfg::ImageRef GetHeader() const;
  void SetModified();
  CDataLogDoc* Document() const { return m_doc; }
  bool IsComparison() const { return m_comparison; }

  // Made by the document's command: titled, owned, shown.
  static CDataLogPropertySheet* Open(CDataLogDoc& doc, bool comparison);

  void BringToFront() override;
  // The document's own close: it forgets the window itself and may be gone
  // before the window is finally deleted.
  void Close() override;

  QTabWidget* Tabs() const { return m_tabs; }
  QPushButton* OkButton() const { return m_okButton; }
  QPushButton* CancelButton() const { return m_cancelButton; }
  CDataLogPropertyPageGeneral& General() { return m_general; }
  CDataLogPropertyPageDrag& Drag() { return m_drag; }
  CDataLogPropertyPageAmbient& Ambient() { return m_ambient; }
  CDataLogPropertyPageChassis& Chassis() { return m_chassis; }
  CDataLogPropertyPageMisc1& Misc1() { return m_misc1; }
  CDataLogPropertyPageMisc2& Misc2() { return m_misc2; }
  CDataLogPropertyPageDyno& Dyno() { return m_dyno; }

 private:
  void OnOK();
  std::vector<CDataLogPropertyPage*> Pages();

  CDataLogDoc* m_doc = nullptr;
  bool m_comparison = false;
  QTabWidget* m_tabs;
  CDataLogPropertyPageGeneral m_general;
  CDataLogPropertyPageDrag m_drag;
  CDataLogPropertyPageAmbient m_ambient;
  CDataLogPropertyPageChassis m_chassis;
  CDataLogPropertyPageMisc1 m_misc1;
  CDataLogPropertyPageMisc2 m_misc2;
  CDataLogPropertyPageDyno m_dyno;
  QPushButton* m_okButton;
  QPushButton* m_cancelButton;
};
