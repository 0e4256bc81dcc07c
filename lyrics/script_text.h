// ScriptTextHelper: counts, cuts and searches GBK texts in characters
// (UTF-16 code units) by running seven short JScript functions in a script
// host.  The host is the platform's (toolkit/platform.h: on Windows the COM
// object "ScriptControl"); where it cannot be made (and in the headless
// layer, which has none) an in-memory engine with the same JScript string
// semantics stands in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/platform.h"

namespace lyrics {

using tk::ScriptHost;
using tk::ScriptValue;

// The script handed to the host (one GBK text).
extern const char kScriptTextCode[];

// The in-memory host: the seven functions of kScriptTextCode over UTF-16
// with the string semantics of JScript (ECMAScript edition 3 as the
// classic engine has it: a negative start of substr counts as 0).  Sorting
// compares ASCII letters without case first, then code units.
std::unique_ptr<ScriptHost> MakeMemoryScriptHost();

namespace script_detail {
// The platform's host (tk::CreateScriptControlHost), or the in-memory host
// without it.
std::shared_ptr<ScriptHost> CreateScriptHost(const std::string& code);
}  // namespace script_detail

class ScriptTextHelper {
 public:
  // Runs Initialize.
  ScriptTextHelper();
  // Takes `engine` as it is (tests; an empty engine makes every operation
  // give 0 or ""); the script apartment is entered as by Initialize.
  explicit ScriptTextHelper(std::shared_ptr<ScriptHost> engine);
  // Runs Destroy unless it has run already.
  virtual ~ScriptTextHelper();
  ScriptTextHelper(const ScriptTextHelper&) = delete;
  ScriptTextHelper& operator=(const ScriptTextHelper&) = delete;

  void Initialize();
  void Uninitialize();

  // The operations, in slot order.  Positions and counts are 1-based and
  // count UTF-16 code units.
  virtual void Destroy();
  // A second helper on the same script host.  It takes a COM initialisation
  // of its own, so that its Destroy stays balanced.
  virtual std::unique_ptr<ScriptTextHelper> Clone();
  virtual int Length(const std::string& text);
  virtual std::string CharAt(const std::string& text, std::optional<int> position = std::nullopt);
  virtual std::string Mid(const std::string& text, int start, int count);
  virtual std::string Left(const std::string& text, int count);
  virtual std::string Right(const std::string& text, int count);
  virtual std::string ReplaceRange(const std::string& text, int start, int length,
                                   const std::string& replacement = "");
  // Replaces non-overlapping occurrences of `find` (whole GBK characters;
  // without case, ASCII letters only, unless caseSensitive) in the text from
  // character `start` on (absent or below 1: the whole text); all of them,
  // or the first `count`.
  virtual std::string ReplaceSubtext(const std::string& text, const std::string& find,
                                     const std::string& replacement = "",
                                     std::optional<int> start = std::nullopt,
                                     std::optional<int> count = std::nullopt,
                                     bool caseSensitive = false);
  // Position of the first `find` at or after `start`, or -1.
  virtual int Find(const std::string& text, const std::string& find,
                   std::optional<int> start = std::nullopt, bool ignoreCase = false);
  // Position of the last `find`, or -1; with a start, a forward search
  // from it (as Find).
  virtual int FindLast(const std::string& text, const std::string& find,
                       std::optional<int> start = std::nullopt, bool ignoreCase = false);
  virtual std::string Sort(const std::string& text, const std::string& separator);

 private:
  struct CloneTag {};
  ScriptTextHelper(CloneTag, std::shared_ptr<ScriptHost> engine);
  std::string RunText(const char* function, std::vector<ScriptValue> args);
  int RunNumber(const char* function, std::vector<ScriptValue> args);

  std::shared_ptr<ScriptHost> scriptEngine;
  bool apartmentEntered_ = false;
};

// The byte-string replacement of ReplaceSubtext on GBK text: occurrences
// start and end on character boundaries; count < 0 replaces all.
std::string ReplaceGbkText(const std::string& text, const std::string& find,
                           const std::string& replacement, int count, bool caseSensitive);
// ASCII letters to lower case; double-byte characters untouched.
std::string LowerGbkAscii(const std::string& text);

}  // namespace lyrics
