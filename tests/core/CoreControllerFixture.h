// The controller tests' fixture: an application, a test container and a controller over it,
// and helpers to make registered elements; it expects no live object at the end of each test.
#ifndef CoreControllerFixture_H
#define CoreControllerFixture_H

#include <gtest/gtest.h>

#include <memory>

#include "CoreTestElements.h"
#include "KelApplication.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KitModelObject.h"

class CoreControllerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the controller (done by SetUp with no father command; a test may make its own).
  void MakeController(KelCommand* father = nullptr);
  void DestroyController();
  // A new root instance over `model` and an element registered for it; the element's component
  // reference stays with the fixture.
  CoreTestElement* AddRegisteredElement(const KitModelObject_var& model, const std::string& name,
                                        KelNavigInstance** instance = nullptr);

  CoreJournal journal;
  std::unique_ptr<KelApplication> application;
  CoreTestContainer* container = nullptr;
  KelVar<KelNavigController> controller;
  std::vector<KelBaseUnknown_var> elements;
};

#endif
