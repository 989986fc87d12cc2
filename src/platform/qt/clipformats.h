#pragma once
// The program's private clipboard formats. Each registered name gets a
// process-wide number (as the system's registered formats did) and travels
// on the clipboard and in drag and drop as the MIME type
// "application/x-orvane-<name>".

#include <QString>
#include <string>

// Registered at start-up, in this order; 0 until then.
extern int g_cfCIO;      // "CIO": an I/O item dragged in the pin map
extern int g_cfChannel;  // "CChannel": a channel id dragged between channel lists

// The number of a format name (the same name always gets the same number);
// 0 for an empty name.
int RegisterClipboardFormat(const std::string& name);
// The MIME type of a registered number; empty for any other number.
QString ClipboardMimeType(int format);
