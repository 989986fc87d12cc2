#pragma once
// Helpers of the file and range-check tests: fixture paths, whole-file
// reads, a link that records queued sends and scripted value prompts.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/value_prompt.h"

namespace foldertest {

inline std::string Fixture(const std::string& name) { return std::string(CONFIGDOC_FIXTURE_DIR) + "/" + name; }

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void CopyOver(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// A new document (defaults in every image) titled `title`, with the five
// required ICFs present as "Base.<extension>".
inline void MakeRequiredPresent(CConfigDoc& doc) {
  for (IcfType t : {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark}) {
    doc.Global().SetPresent(t, true);
    doc.Global().SetFileName(t, std::string("Base") + IcfKind(t).extension);
  }
}

// Restores a preference flag at the end of a test.
struct KeepPref {
  explicit KeepPref(bool& flag, bool value) : m_flag(flag), m_saved(flag) { flag = value; }
  ~KeepPref() { m_flag = m_saved; }
  bool& m_flag;
  bool m_saved;
};

struct Queued {
  std::uint32_t command, value, offset, length;
  bool operator==(const Queued&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Queued& q) {
  return os << std::hex << "{0x" << q.command << ", " << std::dec << q.value << ", " << q.offset << ", " << q.length
            << "}";
}

// A link that is open and online unless told otherwise and records sends.
struct QueueLink : IEcuLink {
  bool IsOpen() const override { return open; }
  bool IsOnline() const override { return online; }
  bool QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                    CConfigDoc*) override {
    queued.push_back({command, value, offset, length});
    return true;
  }
  bool open = true;
  bool online = true;
  std::vector<Queued> queued;
};

// Answers value prompts from a script and records every request; a prompt
// that was not scripted fails the test.
class ScriptedValues {
 public:
  ScriptedValues() {
    m_previous = SetValuePromptHook([this](const ValuePromptRequest& r) {
      requests.push_back(r);
      if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected value prompt: " << r.message;
        return r.minimum;
      }
      float v = m_answers.front();
      m_answers.pop_front();
      return v;
    });
  }
  ~ScriptedValues() {
    SetValuePromptHook(std::move(m_previous));
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted values were not asked for";
  }
  ScriptedValues& Answer(float v) {
    m_answers.push_back(v);
    return *this;
  }
  std::vector<ValuePromptRequest> requests;

 private:
  std::deque<float> m_answers;
  ValuePromptHook m_previous;
};

}  // namespace foldertest
