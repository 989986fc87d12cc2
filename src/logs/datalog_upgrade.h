#pragma once
// Converting data logs of header versions 1 and 2 into version 3 files
// written beside them. Every step is reported as one line of text.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace datalog {

// Where the converted log of `path` goes: its ".dl" extension (any letter
// case) becomes ".V3.dl"; a path without it gets ".V3.dl" appended.
std::string UpgradedPath(const std::string& path);

// Converts the log at `path` into UpgradedPath(path), reporting each step to
// `addLine`. True when the file was converted or needed no conversion. The
// source is only read; the new file is written to a temporary name and
// renamed into place, so a failure leaves no half-written file, and an
// earlier conversion of the same log is replaced.
bool UpgradeLogfile(const std::string& path, const std::function<void(const std::string&)>& addLine);

// The same conversion from memory: the lines are those of UpgradeLogfile,
// and `converted` gets the new file's bytes only when the conversion is
// complete (it is left alone otherwise).
bool UpgradeLogBytes(std::span<const std::uint8_t> log, std::vector<std::uint8_t>& converted,
                     const std::function<void(const std::string&)>& addLine);

}  // namespace datalog
