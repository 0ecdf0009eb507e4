// KelError: the runtime's exception. It remembers the source file and line where it was first
// raised; rethrowing the same object keeps them.
//
//   KEL_THROW(KelError("view has no container"));
//   catch (KelError& e) { e.GetSourceFile(); e.GetSourceLine(); throw; }
#ifndef KelError_H
#define KelError_H

#include <exception>
#include <string>

class KelError : public std::exception {
 public:
  // An error with its message; where it was raised is set by KEL_THROW.
  explicit KelError(std::string message) : _message(std::move(message)) {}
  const char* what() const noexcept override { return _message.c_str(); }
  // Where the error was first raised; null and 0 when it was thrown without KEL_THROW.
  const char* GetSourceFile() const { return _file; }
  int GetSourceLine() const { return _line; }
  void SetRaisedAt(const char* file, int line) {
    if (!_file) {
      _file = file;
      _line = line;
    }
  }

 private:
  std::string _message;
  const char* _file = nullptr;
  int _line = 0;
};

// Raised by a handle that is used while it holds nothing.
class KelNullHandleError : public KelError {
 public:
  // The error of a null handle used as an interface (its name in the message).
  explicit KelNullHandleError(const char* interfaceName)
      : KelError(std::string("null handle used: the ") + (interfaceName ? interfaceName : "interface") +
                 " handle holds no object; check the query or creation that filled it") {}
};

// Throws `error` after noting the file and line; use KEL_THROW(error).
template <class E>
[[noreturn]] void KelRaise(E error, const char* file, int line) {
  error.SetRaisedAt(file, line);
  throw error;
}
#define KEL_THROW(error) KelRaise((error), __FILE__, __LINE__)

// The toolkit compatibility context: brackets work that may raise runtime errors on behalf of the
// interaction toolkit; a caught error leaves through its Rethrow.
class KelToolkitCompatContext {
 public:
  // Opens and closes the context around the work it brackets.
  KelToolkitCompatContext();
  ~KelToolkitCompatContext();
  KelToolkitCompatContext(const KelToolkitCompatContext&) = delete;
  KelToolkitCompatContext& operator=(const KelToolkitCompatContext&) = delete;
  // Raises the error being handled again; call it from within a catch block only.
  [[noreturn]] void Rethrow();
  static int Depth();  // how many contexts are open
};

#endif
