#include "configdoc/ui/configdoc_dialogs.h"

#include <QApplication>

#include "configdoc/configdoc.h"
#include "configdoc/ui/dlgchoosemapsensor.h"
#include "configdoc/ui/dlgconfigproperties.h"
#include "configdoc/ui/dlgconverttolibrary.h"
#include "configdoc/ui/dlgdatalogconfig.h"

void InstallConfigDocDialogs() {
  CConfigDoc::DialogHooks& hooks = CConfigDoc::Dialogs();
  hooks.chooseMapSensor = [](CConfigDoc& doc) {
    CDlgChooseMAPSensor dlg(nullptr);
    return dlg.DoModalForDocument(&doc);
  };
  hooks.properties = [](CConfigDoc& doc) {
    CDlgConfigProperties dlg(&doc, QApplication::activeWindow());
    return dlg.DoModal();
  };
  hooks.exportToLibrary = [](CConfigDoc& doc) {
    CDlgConvertToLibrary dlg(&doc, QApplication::activeWindow());
    return dlg.DoModal();
  };
  hooks.ecuLogging = [](CConfigDoc& doc) {
    CDlgDatalogConfig dlg(QApplication::activeWindow());
    return dlg.DoModalForDoc(&doc);
  };
}
