/*
 * Builds the trees and model objects of a redraw test, releases them at its end, and looks up the
 * redraw object and queued update entries behind a model object.
 */
#include "RedrawFixture.h"

#include "KelMetaClass.h"
#include "KelNavigUpdateEntry.h"

void RedrawFixture::TearDown() {
  // The fixture lets go of trees, models and application before the live-object check, since
  // whatever it still held would be reported there.
  trees.clear();
  models.clear();
  application.reset();
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

RedrawTestTree& RedrawFixture::MakeTree() {
  trees.push_back(std::make_unique<RedrawTestTree>(&journal));
  return *trees.back();
}

KitModelObject_var RedrawFixture::Model(const std::string& text) {
  models.push_back(KitModelObject::New({text}));
  return models.back();
}

KelRedrawObject* RedrawFixture::RedrawObjectOf(KelBaseUnknown* model) {
  const KelIRedrawEvent_var redraw(model);
  return redraw ? dynamic_cast<KelRedrawObject*>(redraw->GetImpl(1)) : nullptr;
}

int RedrawFixture::QueuedType(KelNavigController* controller, KelBaseUnknown* model) {
  KelHashObject* list = controller->GetUpdateList();
  const auto* entry = list ? static_cast<KelNavigUpdateEntry*>(list->Get(model->GetImpl(0))) : nullptr;
  return entry ? entry->type : 0;
}
