/*
 * Keeps each command's father pointer and the father's list of children in step through SetFather,
 * and passes a notification from command to command until one returns nonzero.
 */
#include "KelCommand.h"

#include <algorithm>

KEL_IMPLEMENT_CLASS(KelCommand, KelEventSubscriber, KelTypeOfClass_Implementation, "KelNull", "KelPlatform")

KelCommand::KelCommand(KelCommand* father, const char* name) : _name(name ? name : "") { SetFather(father); }

KelCommand::~KelCommand() {
  SetFather(nullptr);
  // Children are orphaned, not deleted. Calling SetFather here instead would erase from _children
  // while this loop walks it.
  for (KelCommand* child : _children) child->_father = nullptr;
}

void KelCommand::SetFather(KelCommand* father) {
  if (father == _father) return;
  if (_father) {
    auto& siblings = _father->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _father = father;
  if (_father) _father->_children.push_back(this);
}

void KelCommand::ReceiveNotification(KelCommand* sender, KelNotification* notification) {
  // A loop, not a recursion: command trees can be deep.
  for (KelCommand* command = this; command; command = command->_father)
    if (command->HandleNotification(sender, notification)) return;
}

int KelCommand::HandleNotification(KelCommand*, KelNotification*) { return 0; }

void KelCommandDeletion(KelCommand* command) {
  if (command) command->Release();
}
