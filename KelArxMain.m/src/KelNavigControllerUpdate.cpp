// The controller's update list and its flush at the end of the application's transaction.
#include <algorithm>
#include <string>

#include "KelARXTrace.h"
#include "KelArxKept.h"
#include "KelArxNodeRefresh.h"
#include "KelError.h"
#include "KelErrorReport.h"
#include "KelNavigController.h"
#include "KelNavigControllerMaps.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNavigPathUpdateScope.h"
#include "KelNavigUpdateQueue.h"

namespace {

using ElementList = KelListValKelBaseUnknown_var;

// The fixed places the end of transaction names in its reports.
constexpr const char* kReportSource = "KelArxMain.m/src/KelNavigController";
constexpr int kNoPrivateDataLine = 371;
constexpr int kRethrowLine = 542;
constexpr int kRethrowSeverity = 1;

}  // namespace

// Finds the entry by implementation, so an object put five times in one transaction has one entry
// and one turn in the flush, at the place of its first request. A null object, or one without an
// implementation, queues nothing.
void KelNavigController::PutInUpdateList(KelBaseUnknown* object) {
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  KelBaseUnknown* implementation = object ? object->GetImpl(0) : nullptr;
  if (implementation) {
    if (out) out->PrintController(this, "KelNavigController::PutInUpdateList :", "\n");
    if (!_liste_update) {
      _liste_update = new KelHashObject(200);
      if (out) out->Print("KelNavigController::PutInUpdateList : _liste_update=NEW\n");
    }
    auto* entry = KelNavigUpdateMap(_liste_update).Get(implementation);
    if (!entry) {
      _liste_update->Insert(implementation, _updateQueue->Append(implementation, KelNavigControllerUpdateType));
      // This count keeps the implementation alive while it waits; Flush gives it back once the
      // entry is gone.
      implementation->AddRef();
      if (out) out->Print("KelNavigController::PutInUpdateList : add object of type=%s\n", implementation->IsA());
    } else if (entry->type == KelNavigVisualUpdate && KelNavigControllerUpdateType == KelNavigFullUpdate) {
      // An entry is raised from visual to full but never lowered: visual then full gives full,
      // full then visual stays full.
      entry->type = KelNavigFullUpdate;
    }
  }
  if (out)
    out->Print("KelNavigController::PutInUpdateList : _liste_update size=%d\n",
               _liste_update ? _liste_update->Size() : 0);
}

// `data` must be the KelNavigController pointer itself, since the cast from void* checks nothing.
// The locals are destroyed in reverse order, so the reference that keeps the controller alive goes
// after the lock, the flushing flag and the path scope that still use it. Without a container it
// returns early and the queued entries stay.
void KelNavigController::EndTransaction(KelCommand*, int, void* data) {
  auto* controller = static_cast<KelNavigController*>(data);
  if (!controller) return;
  if (!controller->_pvtData) KelFatalErrorSimple("contPrivateData", kReportSource, kNoPrivateDataLine);
  if (controller->_flushing) return;               // the running flush takes what was queued meanwhile
  const KelBaseUnknown_var keepAlive(controller);  // an element update may let the application drop it
  KelNavigPathUpdateScope scope(controller->_pvtData);
  if (scope.IsOutermost()) KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(controller->_pvtData);
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  if (out) out->PrintController(controller, "KelNavigController::EndTransaction{ ", "\n");
  const KelINavigContainer_var container(controller->_container);
  if (!container) return;

  // Locked for the flush, and no more on every way out of it, errors of any kind included.
  const KelArxKept lock = KelArxKeptVariable(_CtrlerInLock, controller);
  const KelArxKept flushing = KelArxKeptVariable(controller->_flushing, true);
  KelToolkitCompatContext context;
  try {
    // Read below as yes or no: a mark set before the flush is enough to update the container, even
    // when no element changes.
    int toBeUpdated = container->GetMarked();
    if (out) {
      out->Print("KelNavigController::EndTransaction : liste_update size=%d\n",
                 controller->_liste_update ? controller->_liste_update->Size() : 0);
      out->Print("KelNavigController::EndTransaction : 0 : to_be_updated=%d\n", toBeUpdated);
    }
    if (controller->_liste_update && controller->_instancesList && controller->_elementsList) {
      controller->Flush(toBeUpdated);
      // Flush returns only once the queue has run out, so no pending entry loses its key here. If
      // Flush throws, this is skipped, and the entry being flushed and those behind it stay in
      // both map and queue.
      delete controller->_liste_update;
      controller->_liste_update = nullptr;
      if (out) out->Print("KelNavigController::EndTransaction : liste_update=NULL\n");
    }
    if (toBeUpdated) container->Update();
    // Cleared only after the update, so that marks already acted on do not ask for another one at
    // the next end of transaction.
    container->SetMarked(0);
  } catch (KelError& error) {
    if (KelARXTrace* err = KelARXTrace::GetARXTraceErrAct())
      err->Print("KelNavigController::EndTransaction : Error throw\n");
    UnlockControllerForRedraw();
    const char* file = error.GetSourceFile() ? error.GetSourceFile() : "undefined";
    KelUnicodeString line;
    line.BuildFromNum(error.GetSourceLine(), "%d");
    const std::string text =
        std::string("Exception Rethrown ! Original Exception thrown in ") + file + " at line " + line.ConvertToChar();
    KelErrorLog::Write(kRethrowSeverity, kReportSource, kRethrowLine, "ARX_Rethrow", text.c_str());
    context.Rethrow();
  }
  if (out) out->PrintController(controller, "KelNavigController::EndTransaction} ", "\n");
}

// Works from the front of the queue until it is empty. An object that reports itself null has its
// elements removed from the view; any other has them updated in place. `toBeUpdated` is raised,
// never reset, and tells EndTransaction whether the container needs its own update.
void KelNavigController::Flush(int& toBeUpdated) {
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  const KelINavigContainer_var container(_container);
  int counter = 0;
  // Oldest first; entries put during the flush are flushed too.
  while (KelNavigUpdateEntry* entry = _updateQueue->Front()) {
    KelBaseUnknown* const object = entry->implementation;
    ++counter;
    ElementList* elements = KelNavigElementsMap(_elementsList).Get(object);
    if (out) out->Print("KelNavigController::EndTransaction : liste_elem size=%d\n", elements ? elements->Size() : 0);

    if (object && object->IsNull()) {
      while (elements && elements->Size() > 0) {
        toBeUpdated = 1;
        const KelBaseUnknown_var first = (*elements)[1];
        const int before = elements->Size();
        if (KelINavigElement_var element{first.get()}) {
          element->Remove(1);
        } else if (KelINavigContainer_var asContainer{first.get()}) {
          asContainer->Remove(1);
        }
        if (elements->Size() < before) continue;
        // The removal did not reach the controller through the view's delete event: unregister
        // the element here, as that event would have, so that the loop ends.
        if (KelARXTrace* err = KelARXTrace::GetARXTraceErrAct())
          err->Print("KelNavigController::EndTransaction : element not removed by Remove, unregistered\n");
        RemoveElement(first);
        // Locate gives 0 for an element it does not find, and max turns that into position 1, so
        // the list still loses an entry and the loop moves on.
        if (elements->Size() >= before) elements->RemovePosition(std::max(1, elements->Locate(first)));
      }
    } else if (elements && object) {
      for (int i = 1; i <= elements->Size(); ++i) {
        if (out) out->Print("KelNavigController::EndTransaction ( %d ) to_be_updated=%d\n", i, toBeUpdated);
        const KelBaseUnknown_var handle = (*elements)[i];  // the list may change during the update
        if (KelINavigElement_var element{handle.get()}) {
          const KelArxKept depth(_depth, [this](int kept) { _depth = kept; });
          if (entry->type == KelNavigFullUpdate) {
            element->Update();
            // Added, not assigned, so a later element that finds no mark cannot cancel an earlier
            // one: 1 then 0 stays 1.
            toBeUpdated += container->GetMarked();
          } else if (KelArxNodeRefresh* node = KelArxNodeRefresh::Of(element->GetImpl(1))) {
            // Both are always called.
            const int textChanged = node->UpdateText();
            // Kept out of the condition below, where || would skip the icon whenever the text had
            // changed.
            const int iconChanged = node->UpdateIcon();
            if (textChanged || iconChanged) toBeUpdated = 1;
          }
        } else if (KelINavigContainer_var asContainer{handle.get()}) {
          asContainer->Update();
        }
      }
    }
    if (out) out->Print("KelNavigController::EndTransaction : %d : to_be_updated=%d\n", counter, toBeUpdated);
    // The key goes first, then the queue entry, and the count last, because `object` is still
    // needed for the removal. Until this point a new request for the same object joins this entry,
    // so an update that queues its own object does not add another turn.
    _liste_update->RemoveValue(object);
    _updateQueue->PopFront();
    object->Release();
  }
}
