/*
 * Uses the element's marked flag as a reply channel: each function saves it once its null checks
 * pass, presets it, calls out to the node or its modifier, reads the flag as the result and
 * restores it.
 */
#include "KelNavigNodeRefresh.h"

#include <memory>

#include "KelIGraphNode.h"
#include "KelINavigElement.h"
#include "KelINavigModify.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"

int KelArxUpdateNodeText(KelINavigElement* element) {
  if (!element) return 0;
  KelNavigInstance* instance = element->GetAssociatedInstance();
  KelIGraphNode_var node(element);
  if (!node || !instance) return 0;
  if (KelNavigInstancePrivateData* paths = instance->GetPvtData()) paths->ResetPath();
  const KelNavigController* controller = element->GetController();
  const int saved = element->GetMarked();
  // Preset to 1, so the result is also 1 when there is no controller or no strings and SetText is
  // skipped.
  element->SetMarked(1);
  if (controller) {
    const std::unique_ptr<KelListValKelUnicodeString> strings(instance->GetInformation(controller->GetNavigateIID()));
    if (strings) node->SetText(strings.get());
  }
  const int result = element->GetMarked();
  element->SetMarked(saved);
  return result;
}

int KelArxUpdateNodeIcon(KelINavigElement* element) {
  if (!element) return 0;
  KelNavigInstance* instance = element->GetAssociatedInstance();
  KelIGraphNode_var node(element);
  if (!instance || !node) return 0;
  KelINavigModify_var modify(node.get());
  if (!modify) return 0;
  const int saved = element->GetMarked();
  // Cleared first, so a mark left from before the call is not taken for one made by UpdateElem.
  element->SetMarked(0);
  modify->UpdateElem(instance);
  const int result = element->GetMarked() ? 1 : 0;
  element->SetMarked(saved);
  return result;
}
