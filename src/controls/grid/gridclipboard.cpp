/*
 * Passes clipboard reads and writes to Qt's application clipboard through one shared object.
 */
#include "controls/grid/gridclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class SystemClipboard final : public IGridClipboard {
 public:
  const QMimeData* GetData() const override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
  }
  void SetData(std::unique_ptr<QMimeData> data) override {
    // QClipboard takes ownership of the released data; without a clipboard the unique_ptr deletes
    // it.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(data.release());
  }
};

}  // namespace

IGridClipboard& SystemGridClipboard() {
  static SystemClipboard system;
  return system;
}
