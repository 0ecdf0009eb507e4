/*
 * Writes the ARX_TRACES records and text lines to one process-wide stream, which stays silent
 * while that switch is unset. The print methods and the line fragments each take a
 * KelArxTracesHold before touching the stream. The hold's constructor goes through Acquire and its
 * destructor through Release, and both adjust one shared depth counter. The stream opens when that
 * depth leaves zero and closes when it returns there, so nested outputs land in order under one
 * opening.
 */
#include "KelArxTracesStream.h"

#include <cstring>
#include <string>

#include "KelArxSwitches.h"
#include "KelEnvironment.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNavigPathMemory.h"

namespace {

struct StreamState {
  KelTextStream stream;
  // Empty until the first Acquire picks the destination, then kept so that every later opening
  // goes to the same place.
  KelUnicodeString fileName;
  bool firstUseDone = false;
  // Number of holds alive; the stream may be written to only while this is above zero.
  int holdDepth = 0;
};

// Never destroyed: a controller destroyed while the process exits may still write a record. The
// file is closed between outputs, so nothing is left unwritten.
StreamState& State() {
  static StreamState* const state = new StreamState();
  return *state;
}

// The stream exists, closed, from the library's load on.
[[maybe_unused]] StreamState& loadTimeState = State();

KelUnicodeString ChooseFileName(const char* destination) {
  // The comparison is exact and case-sensitive, so "Console" would be taken as a folder.
  if (std::strcmp(destination, "console") == 0 || std::strcmp(destination, "stdout") == 0) return ">stdout";
  KelTimeRecord now{};
  KelGetCurrentTime(&now);
  // With a time of 1700000000 the file in the destination folder is "1700000000_ARX.txt".
  return KelMakePath(destination, std::to_string(now.time) + "_ARX.txt");
}

}  // namespace

bool KelArxTracesStream::IsActive() { return KelArxSwitches::ArxTraces() != nullptr; }

KelTextStream& KelArxTracesStream::Stream() { return State().stream; }

int KelArxTracesStream::HoldDepth() { return State().holdDepth; }

void KelArxTracesStream::Acquire() {
  if (!IsActive()) return;
  StreamState& state = State();
  if (!state.firstUseDone) {
    state.fileName = ChooseFileName(KelArxSwitches::ArxTraces());
    // Mode 0 empties the file once; the opening below uses mode 1, which appends, so later holds
    // keep what earlier ones wrote.
    state.stream.Open(state.fileName, 0);
    state.stream.Close();
    state.firstUseDone = true;
  }
  // Only the outermost hold opens: two nested holds take the depth 0, 1, 2, and the second finds
  // the stream already open.
  if (state.holdDepth == 0) state.stream.Open(state.fileName, 1);
  ++state.holdDepth;
}

void KelArxTracesStream::Release() {
  // The switch is fixed for the life of the process, so this test answers as it did in Acquire and
  // the depth stays balanced.
  if (!IsActive()) return;
  StreamState& state = State();
  if (--state.holdDepth == 0) state.stream.Close();
}

namespace {

// The paths of either table, in the table's own order.
template <class Each>
void ForEachPath(const KelHashTable* table, Each each) {
  // A null item asks for the first entry; each entry then serves as the position from which the
  // next is found.
  for (void* item = table->Next(nullptr); item; item = table->Next(item))
    each(*static_cast<const KelUnicodeString*>(item));
}

template <class Each>
void ForEachPath(const KelNavigPathMemory* table, Each each) {
  for (const auto& entry : *table) each(entry.first);
}

}  // namespace

template <class Table>
void KelArxTracesStream::PrintPaths(const Table* table, const char* heading, bool closingLine) {
  if (!IsActive() || !table) return;
  // Must be read before the hold below, which raises the depth to at least 1 and would make every
  // call look nested.
  const bool outermost = HoldDepth() == 0;
  KelArxTracesHold hold;
  KelTextStream& out = Stream();
  if (outermost) {
    if (heading) out << heading << "\n";
    out << "Print KelHashTable with address " << static_cast<const void*>(table) << "\n";
  }
  int index = 0;
  // Numbering starts at 0 in each call, nested or not.
  ForEachPath(table, [&](const KelUnicodeString& path) { out << index++ << " : " << path << "\n"; });
  if (closingLine) out << "\n";
}

void KelArxTracesStream::PrintHashTable(KelHashTable* table, const char* heading, bool closingLine) {
  PrintPaths<KelHashTable>(table, heading, closingLine);
}

void KelArxTracesStream::PrintPathTable(const KelNavigPathMemory* table, const char* heading, bool closingLine) {
  PrintPaths(table, heading, closingLine);
}

void KelArxTracesStream::PrintControllerState(KelNavigController* controller, const char* heading, bool closingLine) {
  if (!IsActive() || !controller) return;
  KelArxTracesHold hold;
  KelTextStream& out = Stream();
  KelNavigControllerPrivateData* data = KelNavigControllerPrivateData::GetPrivateDataFromController(controller);
  if (heading) out << heading << "\n";
  out << "Print CONTROLLER with address " << static_cast<const void*>(controller) << "\n";
  // Without private data the record is just the heading and the address line.
  if (data) {
    out << "_fastLookupCounter = " << data->GetFastLookupCounter() << "\n";
    const KelPointerSet& fromImpl = data->GetExpandedNodesFromImpl();
    out << "_ExpandedNodesFromImpl : size = " << static_cast<unsigned int>(fromImpl.Size()) << "\n";
    int index = 0;
    for (void* implementation : fromImpl) out << index++ << " : " << static_cast<const void*>(implementation) << "\n";
    const KelNavigPathMemory& fromPath = data->GetExpandedNodesFromPath();
    out << "_ExpandedNodesFromPath : size = " << static_cast<unsigned int>(fromPath.Size()) << " value - key print\n";
    // Restarted so that the second collection is numbered from 0 as well.
    index = 0;
    for (const auto& entry : fromPath)
      out << index++ << " : " << static_cast<const void*>(entry.second) << " " << entry.first << "\n";
    // Ends the private data part; with closingLine set, the record therefore finishes with two
    // empty lines.
    out << "\n";
  }
  if (closingLine) out << "\n";
}

void KelArxTracesStream::PrintInstanceState(KelNavigInstance* instance, const char* heading, bool closingLine) {
  if (!IsActive() || !instance) return;
  KelArxTracesHold hold;
  KelTextStream& out = Stream();
  if (heading) out << heading << "\n";
  out << "Print INSTANCE with address " << static_cast<const void*>(instance) << "\n";
  // Without private data the path line is left out, and the implementation line still follows.
  if (const KelNavigInstancePrivateData* data = instance->GetPvtData())
    out << "Path : " << data->GetCachedPath() << "\n";
  out << "Reference Impl : " << static_cast<const void*>(instance->GetReferenceImpl()) << "\n";
  if (closingLine) out << "\n";
}

KelArxTracesHold::KelArxTracesHold() { KelArxTracesStream::Acquire(); }

KelArxTracesHold::~KelArxTracesHold() { KelArxTracesStream::Release(); }

// Each fragment takes its own hold, which nests into any hold already open.
KelArxTracesLine::~KelArxTracesLine() {
  // The line end is written even when no fragment was. Outside any other hold, a line of two
  // fragments opens the stream three times, the last time here; an enclosing hold reduces that to
  // one opening.
  if (!KelArxTracesStream::IsActive()) return;
  KelArxTracesHold hold;
  KelArxTracesStream::Stream() << "\n";
}

KelArxTracesLine& KelArxTracesLine::operator<<(const char* text) {
  if (!KelArxTracesStream::IsActive()) return *this;
  KelArxTracesHold hold;
  KelArxTracesStream::Stream() << text;
  return *this;
}

KelArxTracesLine& KelArxTracesLine::operator<<(const void* pointer) {
  if (!KelArxTracesStream::IsActive()) return *this;
  KelArxTracesHold hold;
  KelArxTracesStream::Stream() << pointer;
  return *this;
}

KelArxTracesLine& KelArxTracesLine::operator<<(const KelUnicodeString& text) {
  if (!KelArxTracesStream::IsActive()) return *this;
  KelArxTracesHold hold;
  KelArxTracesStream::Stream() << text;
  return *this;
}

KelArxTracesLine& KelArxTracesLine::operator<<(int value) {
  if (!KelArxTracesStream::IsActive()) return *this;
  KelArxTracesHold hold;
  KelArxTracesStream::Stream() << value;
  return *this;
}

KelArxTracesLine& KelArxTracesLine::operator<<(unsigned int value) {
  if (!KelArxTracesStream::IsActive()) return *this;
  KelArxTracesHold hold;
  KelArxTracesStream::Stream() << value;
  return *this;
}
