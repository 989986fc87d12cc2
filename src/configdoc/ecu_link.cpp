/*
 * Holds the process-wide link pointer and hands out a shared do-nothing link while it is null.
 */
#include "configdoc/ecu_link.h"

namespace {
IEcuLink*& Installed() {
  static IEcuLink* link = nullptr;
  return link;
}
}  // namespace

IEcuLink& NullEcuLink() {
  static IEcuLink link;
  return link;
}

IEcuLink& CurrentEcuLink() { return Installed() ? *Installed() : NullEcuLink(); }

void SetCurrentEcuLink(IEcuLink* link) { Installed() = link; }
