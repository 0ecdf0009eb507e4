// KelCommand: a command of the application's command tree. It has a father; a notification it
// receives and does not handle travels up the father chain until a command handles it.
//
//   class Editor : public KelCommand {
//     int HandleNotification(KelCommand* sender, KelNotification* n) override { ...; return 1; }
//   };
//   child->SetFather(editor);
//   child->ReceiveNotification(child, &notification);   // reaches Editor::HandleNotification
//   KelCommandDeletion(child);
#ifndef KelCommand_H
#define KelCommand_H

#include <string>
#include <vector>

#include "KelEventSubscriber.h"

class KelNotification;

class KelCommand : public KelEventSubscriber {
  KEL_DECLARE_CLASS(KelCommand)
 public:
  // A command below `father` (none when null), named `name` (none when null).
  explicit KelCommand(KelCommand* father = nullptr, const char* name = nullptr);
  KelCommand(const KelCommand&) = delete;
  KelCommand& operator=(const KelCommand&) = delete;
  ~KelCommand() override;

  // The father command (not owned) and the command's name.
  void SetFather(KelCommand* father);
  KelCommand* GetFather() const { return _father; }
  const char* GetName() const { return _name.c_str(); }

  // Hands the command a notification; unhandled, it goes to the father.
  virtual void ReceiveNotification(KelCommand* sender, KelNotification* notification);

 protected:
  // Nonzero when this command handled the notification; the default handles nothing.
  virtual int HandleNotification(KelCommand* sender, KelNotification* notification);

 private:
  KelCommand* _father = nullptr;
  std::vector<KelCommand*> _children;
  std::string _name;
};

// Deletes a command: it leaves its father, and its children lose theirs.
void KelCommandDeletion(KelCommand* command);

#endif
