// KelApplication: the application object. It keeps the end-of-transaction subscriptions and
// offers the call that closes a transaction. The first application made is the main one.
//
//   KelApplication app;
//   app.Subscribe(1, command, data, &OnEndTransaction);
//   app.EndTransaction();               // calls OnEndTransaction(command, 1, data)
//   app.RemoveSubscribe(1, command);
#ifndef KelApplication_H
#define KelApplication_H

#include <vector>

class KelCommand;

// The function an end-of-transaction subscription calls: the command it was made under, the kind, its data.
using KelEndTransactionFunction = void (*)(KelCommand* command, int kind, void* data);

class KelApplication {
 public:
  // The first application object made is the process's (MainApplication()) until it goes.
  KelApplication();
  ~KelApplication();
  KelApplication(const KelApplication&) = delete;
  KelApplication& operator=(const KelApplication&) = delete;

  // The application object alive now, or null; not counted.
  static KelApplication* MainApplication();

  // Kind 1 is the end of transaction. Gives 0 on success, -1 when the function is missing.
  int Subscribe(int kind, KelCommand* command, void* data, KelEndTransactionFunction function);
  // Cancels every subscription of that kind made under the command; gives how many went.
  int RemoveSubscribe(int kind, KelCommand* command);
  // Closes the transaction: calls every end-of-transaction subscription in subscription order.
  // Subscriptions cancelled meanwhile are skipped; errors pass through to the caller.
  void EndTransaction();
  int GetNbSubscriptions(int kind) const;

 private:
  struct Subscription {
    int kind;
    KelCommand* command;
    void* data;
    KelEndTransactionFunction function;
    bool cancelled;
  };
  std::vector<Subscription> _subscriptions;
  int _running = 0;
};

#endif
