#include "KelArxSwitches.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

#include "KelEnvironment.h"

namespace {

// A text switch: the value is copied, so a later change of the environment cannot move it.
struct TextSwitch {
  bool defined = false;
  std::string value;

  explicit TextSwitch(const char* name) {
    if (const char* text = KelGetEnv(name)) {
      defined = true;
      value = text;
    }
  }
  const char* Get() const { return defined ? value.c_str() : nullptr; }
};

struct Switches {
  KelArxSwitches::NumberSwitches numbers{KelArxSwitches::ToInteger(KelGetEnv("KelARXTracesLevel"), 0),
                                         KelArxSwitches::ToInteger(KelGetEnv("KelARXTracesInst"), 0),
                                         KelArxSwitches::ToInteger(KelGetEnv("KelARXRedrawLock"), 1),
                                         KelArxSwitches::ToInteger(KelGetEnv("KelARXCreateNodeUpdateElem"), 1),
                                         KelGetEnv("ARX_FORCE_INSTANCE_PATH_LOAD") != nullptr};
  TextSwitch traceDir{"KelTraceDir"};
  TextSwitch arxTraces{"ARX_TRACES"};
};

// Built on the first call and never destroyed, so that static initialisers of other files and
// code that runs at unload read the same values whatever the order of initialisation.
const Switches& Stored() {
  static const Switches* const switches = new Switches();
  return *switches;
}

}  // namespace

const KelArxSwitches::NumberSwitches* KelArxSwitches::_numbers = nullptr;

const KelArxSwitches::NumberSwitches& KelArxSwitches::ReadNumbers() {
  _numbers = &Stored().numbers;
  return *_numbers;
}

namespace {
// Reads every switch while the library is loaded.
[[maybe_unused]] const int loadTimeRead = (KelArxSwitches::TraceDir(), KelArxSwitches::TracesLevel());
}  // namespace

const char* KelArxSwitches::TraceDir() { return Stored().traceDir.Get(); }
const char* KelArxSwitches::ArxTraces() { return Stored().arxTraces.Get(); }

int KelArxSwitches::ToInteger(const char* text, int defaultValue) {
  if (!text) return defaultValue;
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(text);
  while (std::isspace(*cursor)) ++cursor;
  bool negative = false;
  if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
  // Saturates just past INT_MAX, which is enough for both signs.
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  long long magnitude = 0;
  for (; std::isdigit(*cursor); ++cursor) magnitude = std::min(magnitude * 10 + (*cursor - '0'), limit);
  return static_cast<int>(negative ? -magnitude : std::min(magnitude, limit - 1));
}
