#pragma once
// A new Global Folder for tests: defaults in every image, the five required
// ICFs (and the given optional ones) flagged present.

#include <gtest/gtest.h>

#include <initializer_list>

#include "configdoc/configdoc.h"

struct TestFolder {
  explicit TestFolder(std::initializer_list<IcfType> optional = {}) {
    doc.SetAutoDelete(false);
    EXPECT_TRUE(doc.OnNewDocument());
    for (IcfType t : kIcfTypes)
      if (IcfKind(t).required) doc.Global().SetPresent(t, true);
    for (IcfType t : optional) doc.Global().SetPresent(t, true);
  }
  CIOMgr& io() { return doc.IoMgr(); }
  CConfigDoc doc;
};
